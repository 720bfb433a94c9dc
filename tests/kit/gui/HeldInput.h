#pragma once

#include <gtest/gtest.h>

namespace kit {

// What a test's user may leave held: a pointer button, a keyboard modifier, a
// grab of the pointer or the keyboard, an open popup. Qt keeps the buttons and
// modifiers of the last synthetic events it saw (QGuiApplication::mouseButtons()
// and keyboardModifiers()) and QTest its own copy of the buttons; an offscreen
// pointer move carries both into whatever window is under it, so a press left
// in one test turns the next test's moves into drags. The GUI test main makes
// this a listener: every test ends with nothing held, and the next starts as
// the first of a run does.
class HeldInput : public ::testing::EmptyTestEventListener
{
public:
    // Lets go of every held button and modifier, as a user's fingers do, over
    // no window of the test; ends grabs and closes open popups. A test whose
    // press took its window away (the release has nowhere to go) calls it.
    static void release();

    void OnTestEnd(const ::testing::TestInfo &test) override;
};

} // namespace kit
