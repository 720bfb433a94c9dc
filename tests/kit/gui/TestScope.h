#pragma once

#include <gtest/gtest.h>

#include <QObject>

namespace kit {

// Helpers a test arms and leaves running (the pollers of WhenShown.h) belong
// to the test: made children of object(), they are deleted when it ends, so
// a box that never showed in one test is not answered, nor a reference of it
// used, in the next. The GUI test main makes this a listener.
class TestScope : public ::testing::EmptyTestEventListener
{
public:
    // The parent of the running test's helpers; made when first asked for.
    static QObject *object();

    void OnTestEnd(const ::testing::TestInfo &test) override;
};

} // namespace kit
