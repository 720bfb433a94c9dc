/*
 * Checks the process-wide switches of XTools: the show state read from the qelShowState
 * environment variable, the held keyboard modifiers and their text form, the debug flag, the GUI
 * hint and key-sequence validity. These are global, so each test puts them back before it ends by
 * unsetting the variable and setting the modifiers and the hint to 0.
 */
#include "kit/PrintQString.h"
#include "kit/LogCapture.h"

#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QKeySequence>

using qel::XTools;

TEST(XToolsSwitches, ShowStateFromTheEnvironment)
{
    struct Row
    {
        const char *value;   // nullptr: unset
        qel::QEL_SHOW_QELSTATE expected;
        bool warns;
    };
    // Only "0", "1" and "2" are accepted, and unset means the same as "0". Any other text, a
    // negative number or one too big to fit gives the in-case-of-error state and exactly one
    // warning.
    const Row rows[] = {{nullptr, qel::QEL_SHOW_QELSTATE_IN_CASE_OF_ERROR, false},
        {"0", qel::QEL_SHOW_QELSTATE_IN_CASE_OF_ERROR, false}, {"1", qel::QEL_SHOW_QELSTATE_ALWAYS, false},
        {"2", qel::QEL_SHOW_QELSTATE_NEVER, false}, {"7", qel::QEL_SHOW_QELSTATE_IN_CASE_OF_ERROR, true},
        {"x", qel::QEL_SHOW_QELSTATE_IN_CASE_OF_ERROR, true}, {"-1", qel::QEL_SHOW_QELSTATE_IN_CASE_OF_ERROR, true},
        {"99999999999999999999", qel::QEL_SHOW_QELSTATE_IN_CASE_OF_ERROR, true}};
    for (const Row &row : rows) {
        if (row.value)
            qputenv("qelShowState", row.value);
        else
            qunsetenv("qelShowState");
        // A fresh capture for each row, so the warning count belongs to that row's read alone.
        kit::LogCapture log;
        EXPECT_EQ(XTools::getQelShowState(), row.expected) << (row.value ? row.value : "unset");
        EXPECT_EQ(log.texts(qel::LOG_LEVEL_WARNING).size(), row.warns ? 1 : 0) << (row.value ? row.value : "unset");
    }
    // hideQelShowState writes "2" into the environment, which is then read back as the never
    // state.
    XTools::hideQelShowState();
    EXPECT_EQ(qgetenv("qelShowState"), "2");
    EXPECT_TRUE(XTools::isShowQelStateNever());
    XTools::setQelShowState(qel::QEL_SHOW_QELSTATE_ALWAYS);
    EXPECT_TRUE(XTools::isShowQelStateAlways());
    EXPECT_FALSE(XTools::isShowQelStateInCaseOfError());
    qunsetenv("qelShowState");
}

TEST(XToolsSwitches, Modifiers)
{
    struct Row
    {
        unsigned held;
        const char *text;
    };
    // The text lists the held modifiers in the fixed order SHIFT, CONTROL, ALT, META, joined by "
    // | "; none held gives an empty string.
    const Row rows[] = {{0, ""}, {Qt::MetaModifier, "META"}, {Qt::ShiftModifier | Qt::AltModifier, "SHIFT | ALT"},
        {Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier, "SHIFT | CONTROL | ALT | META"},
        {Qt::ControlModifier, "CONTROL"}};
    for (const Row &row : rows) {
        XTools::set_modifier(row.held);
        EXPECT_EQ(XTools::modifiers_as_string(), row.text);
    }
    XTools::set_modifier(Qt::ControlModifier | Qt::ShiftModifier);
    // is_modifier compares the whole set: Control alone does not match while Control and Shift are
    // held, whereas the single-key checks test one modifier each.
    EXPECT_FALSE(XTools::is_modifier(Qt::ControlModifier));
    EXPECT_TRUE(XTools::is_modifier(Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_TRUE(XTools::is_modifier_control());
    EXPECT_TRUE(XTools::is_modifier_shift());
    EXPECT_FALSE(XTools::is_modifier_alt());
    EXPECT_FALSE(XTools::is_modifier_meta());
    XTools::set_modifier(0);
}

TEST(XToolsSwitches, DebugFlagHintAndKeySequences)
{
    kit::LogCapture log;
    XTools::setDebug(true);
    EXPECT_TRUE(XTools::isDebug());
    XTools::setDebug(false);
    EXPECT_FALSE(XTools::isDebug());
    // Each setDebug call logs one debug line carrying the new value.
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_DEBUG), QStringList({"XTools::set_debug, true", "XTools::set_debug, false"}));
    XTools::setGuiHint(1);
    EXPECT_EQ(XTools::guiHint(), 1u);
    XTools::setGuiHint(0);
    // A default QKeySequence counts as invalid, and Ctrl+K counts as valid.
    EXPECT_FALSE(XTools::isValidKeySequence(QKeySequence()));
    EXPECT_TRUE(XTools::isValidKeySequence(QKeySequence(Qt::CTRL + Qt::Key_K)));
}
