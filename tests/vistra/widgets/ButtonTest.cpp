/*
 * Tests for the qel vistra button widgets, the typed radio button group and the XTools button
 * helpers. Each test builds widgets directly, attaches lambdas through `+=`, `=` or a named
 * listener list, and drives them with QTest mouse clicks or `click()`. The assertions then check
 * the order of callbacks, captured log lines, style sheet strings and sizes. The death test runs
 * its failing branch in a child process started by `kit::runSelf`, so the crash does not stop this
 * runner.
 */
#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/LogMessage.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XButtonGroup.h"
#include "qel/vistra/XButtonGroupTyped.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XGrowable.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XRadioButton.h"
#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QFontMetrics>
#include <QTest>

#include <thread>

using qel::XButton;

// Each pass builds a fresh button. The checked listener only fires in the checkable pass, so
// "checked 1" is appended to the expected order only then, after both click lists.
TEST(XButton, ClickFiresTheThreeListsInOrder)
{
    for (bool checkable : {false, true}) {
        XButton button("Go", "tip");
        EXPECT_EQ(button.toolTip(), "tip");
        button.setCheckable(checkable);
        QStringList calls;
        // A lambda with no argument and a lambda taking `XButton&` land in different lists. The
        // second one receives the button itself, so its call can read the text "Go".
        button += [&] { calls << "clicked"; };
        button += [&](XButton &b) { calls << "button " + b.text(); };
        button.listenerChecked += [&](bool on) { calls << QString("checked %1").arg(on); };
        QTest::mouseClick(&button, Qt::LeftButton);
        QStringList expected({"clicked", "button Go"});
        if (checkable)
            expected << "checked 1";
        EXPECT_EQ(calls, expected) << checkable;
    }
}

// The capture covers both passes. The expectations show the debug line keeps `<text>` for "Save"
// but drops it for an empty label.
TEST(XButton, EmptyClickListLogsAndTheOthersStillFire)
{
    kit::LogCapture log;
    for (const char *text : {"Save", ""}) {
        XButton button(text);
        button.setCheckable(true);
        int others = 0;
        button += [&](XButton &) { ++others; };
        button.listenerChecked += [&](bool) { ++others; };
        // `click()` needs no size or position, unlike `QTest::mouseClick`.
        button.click();
        EXPECT_EQ(others, 2);
    }
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XButton::XButton, <Save> pressed"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XButton::XButton, pressed"));
}

TEST(XButton, AssignmentReplacesAndArgumentsKeepWhatFalseLeaves)
{
    XButton button;
    int a = 0;
    int b = 0;
    button += [&] { ++a; };
    button += [&] { ++a; };
    // Plain `=` replaces every listener added before, which is why `a` stays 0 and one entry is
    // left.
    button = [&] { ++b; };
    EXPECT_EQ(button.listenerClicked.size(), 1);
    button.click();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);

    button.setCheckable(true);
    button.setChecked(true);
    // With both flags false, the checkable and checked state set above survive. The return value
    // is the button, so calls can be chained.
    EXPECT_EQ(button.set_args("t", "tip", false, false), &button);
    EXPECT_TRUE(button.isCheckable());
    EXPECT_TRUE(button.isChecked());
    EXPECT_EQ(button.text(), "t");
    EXPECT_EQ(button.set_growable()->sizePolicy(), qel::growableSizePolicy());
}

TEST(XButton, IconsAndTextForms)
{
    // The temporary directory gives a real PNG file on disk for `setImageIcon` to load.
    QTemporaryDir dir;
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString path = dir.filePath("icon.png");
    ASSERT_TRUE(image.save(path));

    XButton button("Text");
    EXPECT_TRUE(button.setImageIcon(path, QSize(8, 4)));
    EXPECT_EQ(button.iconSize(), QSize(8, 4));
    const qint64 key = button.icon().cacheKey();
    // An empty or missing path returns false and leaves the icon alone; the unchanged cache key
    // checks this.
    EXPECT_FALSE(button.setImageIcon("", QSize(8, 4)));
    EXPECT_FALSE(button.setImageIcon(dir.filePath("missing.png"), QSize(8, 4)));
    EXPECT_EQ(button.icon().cacheKey(), key) << "the icon stays";
    // With a zero width requested, the icon size falls back to the pixmap's own 20x10.
    EXPECT_TRUE(button.setPixmap(QPixmap::fromImage(image), QSize(0, 7)));
    EXPECT_EQ(button.iconSize(), QSize(20, 10));
    button.set_pix_map(QPixmap(5, 6));
    EXPECT_EQ(button.iconSize(), QSize(5, 6));
    EXPECT_EQ(button.set_args(QSize(4, 4), path, "New", "tip2"), &button);
    EXPECT_EQ(button.iconSize(), QSize(4, 4));
    EXPECT_EQ(button.toolTip(), "tip2");

    // The form is the class name, then `@objectName` when one is set, then the quoted text when
    // non-empty.
    EXPECT_EQ(button.toString(), "XButton, 'New'");
    button.setObjectName("ok");
    EXPECT_EQ(button.toString(), "XButton@ok, 'New'");
    EXPECT_EQ(XButton().toString(), "XButton");
    EXPECT_EQ(qel::XTools::widgetInfo(&button), "XButton@ok, 'New'");
    EXPECT_EQ(button.XEventPropagation<XButton>::toString(), "XEventPropagation<XButton>");

    button.setRollOverStyle(QColor(1, 2, 3), QColor(4, 5, 6), QColor(7, 8, 9));
    // The three colours become `#rrggbb` rules for hover, pressed and checked, in that order.
    EXPECT_EQ(button.styleSheet(), "QPushButton{;}:hover:!pressed{background-color:#010203}:pressed { "
                                   "background-color:#040506}:checked {background-color:#070809};");
}

// The resize gives the button an area, so the centred QTest click lands on it.
TEST(XButton, ConsumedPressGivesNoClick)
{
    XButton button("x");
    button.resize(40, 20);
    int clicks = 0;
    button += [&] { ++clicks; };
    // Marking the press as consumed is expected to stop the click list from running.
    button.listenerMousePress += [](const qel::XMouseEvent &e) { e.setConsumed(true); };
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
}

TEST(XButton, TextFromAWorkerArrivesLater)
{
    XButton button("old");
    // `join` ensures `setString` has returned before the first check. The text only changes once
    // the posted events are delivered.
    std::thread worker([&] { button.setString("new"); });
    worker.join();
    EXPECT_EQ(button.text(), "old");
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(button.getString(), "new");
}

TEST(XCheckBox, StateBeforeClickAndCodeChangesFireOnlyState)
{
    qel::XCheckBox box("Check", "tip");
    box.resize(80, 20);
    QStringList calls;
    box.listenerClicked += [&] { calls << "clicked"; };
    box += [&](bool on) { calls << QString("checked %1").arg(on); };
    box.listenerState += [&](int state) { calls << QString("state %1").arg(state); };
    // The point (5, 10) lies at the left edge, so the click toggles the box. The state list runs
    // first with 2 (`Qt::Checked`), then clicked, then checked.
    QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    EXPECT_EQ(calls, QStringList({"state 2", "clicked", "checked 1"}));

    calls.clear();
    // A change made by code runs only the state list; 0 is `Qt::Unchecked`.
    box.setChecked(false);
    EXPECT_EQ(calls, QStringList({"state 0"}));
    box.setChecked(true);
    calls.clear();
    // Passing false unchecks the box, which again fires only the state list.
    EXPECT_EQ(box.set_args("Other", false, ""), &box);
    EXPECT_EQ(calls, QStringList({"state 0"}));
    EXPECT_EQ(box.text(), "Other");

    box = [&](bool) { calls << "only"; };
    EXPECT_EQ(box.listenerChecked.size(), 1);
    // A default-constructed box still reports state changes.
    qel::XCheckBox plain;
    int states = 0;
    plain.listenerState += [&](int) { ++states; };
    plain.setChecked(true);
    EXPECT_EQ(states, 1);
}

TEST(XRadioButton, OnlyTheTextConstructorConnectsItsList)
{
    qel::XRadioButton withText("A", "tip");
    qel::XRadioButton bare;
    int a = 0;
    int b = 0;
    withText.listenerClicked += [&] { ++a; };
    bare.listenerClicked += [&] { ++b; };
    // Only the text constructor's click list runs, so `a` becomes 1 and `b` stays 0.
    withText.click();
    bare.click();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(bare.set_args("B", true, "t"), &bare);
    EXPECT_TRUE(bare.isChecked());

    qel::XButtonGroup group;
    // `addRadio` hands back the same pointer it was given.
    EXPECT_EQ(group.addRadio(&bare), &bare);
    EXPECT_EQ(group.buttons().size(), 1);
}

namespace {
// The enum values double as button ids; Klingon (9) gets no button, to test the missing-id
// warning.
enum class Lang { English = 0, German = 1, Russian = 2, Klingon = 9 };
}

TEST(XButtonGroupTyped, ClicksSelectsAndCurrentValue)
{
    qel::XPanel panel(Qt::Horizontal);
    qel::XButtonGroupTyped<Lang> group(&panel);
    // Buttons are created inside the parent panel, which then counts two children.
    auto *en = group.createRadioButton("English", Lang::English);
    auto *de = group.createRadioButton("German", Lang::German);
    EXPECT_EQ(panel.countChildren(), 2);
    EXPECT_TRUE(de->isCheckable());
    EXPECT_EQ(en->text(), "English");

    QList<Lang> values;
    group.listenerValue += [&](Lang l) { values << l; };
    de->click();
    EXPECT_EQ(values, QList<Lang>({Lang::German}));

    kit::LogCapture log;
    // Selecting by code also notifies `listenerValue`, so English is appended. The unknown id only
    // logs a warning and adds nothing.
    group.select(Lang::English);
    EXPECT_TRUE(en->isChecked());
    EXPECT_EQ(group.currentEnum(), Lang::English);
    group.select(Lang::Klingon);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "XButtonGroupTyped<TYPE>::select, bt with ID:9 does not exist"));
    EXPECT_EQ(values, QList<Lang>({Lang::German, Lang::English}));

    qel::XPanel other(Qt::Horizontal);
    qel::XButtonGroupTyped<Lang> empty(&other);
    // With no button checked, the group returns the value 0 (English) and logs a warning.
    EXPECT_EQ(empty.currentEnum(), Lang::English);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "XButtonGroupTyped<Lang>::currentEnum, no current enum, return 0"));
}

TEST(XButtonGroupTypedDeathTest, ParentMustBeAPanel)
{
    // Inside the child, a plain `QWidget` parent is expected to exit with code 1 and print "pan ==
    // NULL". The parent reruns just this test and checks that output.
    if (kit::isChild()) {
        QWidget notAPanel;
        qel::XButtonGroupTyped<Lang> group(&notAPanel);
        group.createRadioButton("x", Lang::English);
        return;
    }
    const kit::ChildResult r = kit::runSelf("XButtonGroupTypedDeathTest.ParentMustBeAPanel");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("pan == NULL")) << r.out.constData();
}

TEST(XToolsButtons, StylesAndLongestLabel)
{
    XButton button;
    // The expected sheet maps the colours to hover, hover while checked, pressed (also used for
    // pressed while checked) and checked.
    qel::XTools::setXButton_Style(&button, Qt::green, QColor(255, 165, 0), Qt::yellow, Qt::red);
    EXPECT_EQ(button.styleSheet(),
        "QPushButton {}:hover:!pressed{background-color:#00ff00}:hover:checked{background-color:#ffa500}:pressed { "
        "background-color:#ffff00}:pressed:checked { background-color:#ffff00}:checked {background-color:#ff0000}");

    qel::XPanel panel(Qt::Vertical);
    auto *top = panel.add(new XButton("top"), false);
    auto *sub = panel.add(new qel::XPanel(Qt::Horizontal), false);
    auto *nested = sub->add(new XButton("nested"), false);
    // With false, only direct child buttons are styled; true also reaches the button in the sub
    // panel.
    qel::XTools::setXButtonsStyle(&panel, false, Qt::green, Qt::green, Qt::green, Qt::green);
    EXPECT_FALSE(top->styleSheet().isEmpty());
    EXPECT_TRUE(nested->styleSheet().isEmpty());
    qel::XTools::setXButtonsStyle(&panel, true, Qt::green, Qt::green, Qt::green, Qt::green);
    EXPECT_FALSE(nested->styleSheet().isEmpty());

    auto *deep = sub->add(new qel::XPanel(Qt::Horizontal), false)->add(new XButton("deep"), false);
    // Afterwards the top button's sheet holds a red checked rule. The button in the direct sub
    // panel gets the per-button rollover form, and the button two panels down stays unstyled.
    panel.setRollOverStyle(Qt::blue, Qt::gray, true);
    EXPECT_TRUE(top->styleSheet().contains(":checked {background-color:#ff0000}")) << qPrintable(top->styleSheet());
    EXPECT_TRUE(nested->styleSheet().startsWith("QPushButton{;}"));
    EXPECT_TRUE(deep->styleSheet().isEmpty()) << "only panels one level down take part";

    // An empty list, or one holding only an empty string, gives 10.
    EXPECT_EQ(qel::XTools::getLongestXLabel({}), 10u);
    qel::XLabel probe("a much longer text");
    // The expected width uses the same font metrics plus the label's left and right margins, so
    // the check does not depend on the installed font.
    const unsigned expected = static_cast<unsigned>(QFontMetrics(probe.font()).horizontalAdvance(probe.text()) +
                                                    probe.contentsMargins().left() + probe.contentsMargins().right());
    EXPECT_EQ(qel::XTools::getLongestXLabel({"i", "a much longer text", "mid"}), expected);
    EXPECT_EQ(qel::XTools::getLongestXLabel({""}), 10u);
}
