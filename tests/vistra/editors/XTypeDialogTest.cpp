/*
 * Tests XTypeDialog, which builds an XPanelTypeEditors from a description node, fills it from a
 * data node, and writes it back through contentsToNode when Accept or OK is pressed. A field that
 * fails keeps the dialog open and leaves the node untouched. The button helper finds push buttons
 * by their text. The file also covers XTypeInfo, which builds descriptions with user-defined
 * fields registered in XWidgetRegistry, and a BaseEnum subclass whose value is clamped into its
 * range and round-tripped through an XNode child.
 */
#include "FormFixture.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/DarkStyleScope.h"
#include "kit/gui/PaintedBackground.h"

#include "qel/Attr.h"
#include "qel/XNode.h"
#include "qel/vistra/AbstractEditor.h"
#include "qel/vistra/BaseEnum.h"
#include "qel/vistra/EditorUserDefined.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XPanelTypeEditors.h"
#include "qel/vistra/XTypeDialog.h"
#include "qel/vistra/XTypeInfo.h"
#include "qel/vistra/XWidgetRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>

using qel::XNode;
using qel::XTypeDialog;

namespace {

// Field a is an int limited to 0..5 by get_min and get_max, so 9 is refused; b is a string.
const char *const kForm = "<Form><Attr name=\"a\" type=\"int\" get_min=\"0\" get_max=\"5\"/>"
                          "<Attr name=\"b\" type=\"string\"/></Form>";

// Returns the first push button whose text matches exactly, or nullptr if there is none.
QPushButton *button(QWidget *w, const QString &text)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Values and range set by the test; the texts are "v<i>".
struct Level : qel::BaseEnum
{
    QString getNodeType() const override { return QStringLiteral("Level"); }
    int getValue() const override { return value; }
    int getMinValue() const override { return min; }
    int getMaxValue() const override { return max; }
    int getDefaultValue() const override { return 0; }
    void setValue(int v) override { value = v; }
    QString getValueText(int v) const override { return QStringLiteral("v%1").arg(v); }
    // The value starts outside 1..3, so anything read afterwards was set by fromXNode. min and max
    // are public so the tests can move the range.
    int value = -100;
    int min = 1;
    int max = 3;
};

} // namespace

TEST(XTypeDialogForm, ButtonsOkAndAccept)
{
    const auto description = kit::parseDescription(QString::fromLatin1(kForm));
    const auto data = kit::parsePlain(QStringLiteral("<D a=\"1\"/>"));
    {
        // With both flags false the dialog has only OK; with the first flag true it has Accept as
        // well.
        XTypeDialog plain(description.get(), data.get(), false, false);
        EXPECT_NE(button(&plain, "OK"), nullptr);
        EXPECT_EQ(button(&plain, "Accept"), nullptr);
        EXPECT_EQ(button(&plain, "Cancel"), nullptr);
        EXPECT_EQ(plain.qelType(), "XTypeDialog");
    }
    XTypeDialog dialog(description.get(), data.get(), true, true);
    dialog.show();
    qel::AbstractEditor *a = dialog.getPanelEditors()->getEditorByName("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->valueCurrentAsString(), "1") << "filled from the data node";

    // OK with a value over the maximum leaves result() at 0 and keeps the node's "1". The flash is
    // waited out before the next presses.
    a->getLineEditor()->setText("9"); // above the maximum
    QTest::mouseClick(button(&dialog, "OK"), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible()) << "a bad field keeps the dialog open";
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return a->getLineEditor()->hasFocus(); }, kit::kHangGuardMs))
        << "the bad field is focused";
    EXPECT_EQ(data->getString("a"), "1");
    EXPECT_TRUE(QTest::qWaitFor([&] { return kit::paintedBackground(a) != QColor(Qt::red); }, kit::kHangGuardMs));

    a->setStringCurrent("4");
    dialog.getPanelEditors()->getEditorByName("b")->setStringCurrent("new");
    // Accept writes every field to the node but keeps the dialog open. Only OK closes it, with
    // QDialog::Accepted.
    QTest::mouseClick(button(&dialog, "Accept"), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(data->getString("a"), "4");
    EXPECT_EQ(data->getString("b"), "new") << "fields the node lacked are added";

    QTest::mouseClick(button(&dialog, "OK"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A refusal is seen: the field that does not read flashes red (its label too,
// also under the dark style sheet, which paints every widget's ground) and
// takes the focus; the data node keeps its values.
TEST(XTypeDialogForm, RefusedFieldFlashesInBothStyles)
{
    const auto description = kit::parseDescription(QString::fromLatin1(kForm));
    for (const bool darkStyle : {false, true}) {
        // The optional holds a DarkStyleScope only in the dark pass. It is destroyed at the end of
        // each iteration, so the dark sheet covers just that pass.
        std::optional<kit::DarkStyleScope> dark;
        if (darkStyle)
            dark.emplace();
        const auto data = kit::parsePlain(QStringLiteral("<D a=\"1\" b=\"x\"/>"));
        XTypeDialog dialog(description.get(), data.get(), true, false);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog, kit::kHangGuardMs));
        qel::AbstractEditor *a = dialog.getPanelEditors()->getEditorByName("a");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(kit::paintedBackground(a), QColor(Qt::red));
        // The whole node is serialized so that any change at all, not just to a or b, would be
        // seen.
        const QString before = XNode::saveNodeToString(data.get());
        a->getLineEditor()->setText("abc");
        dialog.getPanelEditors()->getEditorByName("b")->setStringCurrent("y");
        // Both buttons refuse in the same way. The wait at the end of each pass lets the flash
        // fade, so the red seen after Accept is new.
        for (const char *press : {"OK", "Accept"}) {
            QTest::mouseClick(button(&dialog, press), Qt::LeftButton);
            EXPECT_EQ(kit::paintedBackground(a), QColor(Qt::red)) << press << " dark:" << darkStyle;
            EXPECT_TRUE(a->getLineEditor()->hasFocus()) << press;
            EXPECT_TRUE(dialog.isVisible()) << press;
            EXPECT_EQ(XNode::saveNodeToString(data.get()), before) << press;
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return kit::paintedBackground(a) != QColor(Qt::red); }, kit::kHangGuardMs))
                << press << " dark:" << darkStyle;
        }
    }
}

TEST(XTypeDialogForm, ContentsToNodeNamesMissingFieldsAndSkipsBadOnes)
{
    const auto description = kit::parseDescription(QString::fromLatin1(kForm));
    const auto data = kit::parsePlain(QStringLiteral("<D a=\"1\"/>"));
    XTypeDialog dialog(description.get(), data.get(), false, false);
    dialog.getPanelEditors()->getEditorByName("a")->setStringCurrent("2");
    dialog.getPanelEditors()->getEditorByName("b")->setStringCurrent("x");
    kit::LogCapture log;
    // With false, only fields the node already has are written, so "a" changes and "b" is not
    // added. With true, missing fields are added.
    dialog.contentsToNode(data.get(), false);
    EXPECT_EQ(data->getString("a"), "2");
    EXPECT_FALSE(data->hasAttribute("b"));

    // The bad "a" is skipped and logged as a PARSE PROBLEM, and "b" is still written. The
    // missing-field log line comes from the earlier call with false.
    dialog.getPanelEditors()->getEditorByName("a")->getLineEditor()->setText("oops");
    dialog.contentsToNode(data.get(), true);
    EXPECT_EQ(data->getString("a"), "2") << "a field that does not parse is skipped";
    EXPECT_EQ(data->getString("b"), "x") << "the others are still written";
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("XTypeDialog::contentsToNode, field 'b' does not exist within:"));
    EXPECT_TRUE(log.contains("'a': PARSE PROBLEM"));
}

TEST(XTypeInfoEnum, UserDefinedFieldReachesItsWidget)
{
    // A fresh XTypeInfo already has autoLabel set to "true".
    qel::XTypeInfo info;
    EXPECT_EQ(info.getString("autoLabel"), "true");
    info.createSeparator();
    QLabel widget;
    // createUserDefined stores a registry key in _pointer_x_ that leads back to the widget. It
    // also sets the widget's tooltip from the options by turning each '|' into a line break.
    qel::Attr *named = info.createUserDefined(&widget, "pick", "Pick", "one|two");
    // A null widget with an empty name still adds an Attr, which is why countChildren is 3 with
    // the separator.
    qel::Attr *unnamed = info.createUserDefined(nullptr, QString(), QString(), QString());
    ASSERT_EQ(info.countChildren(), 3);
    EXPECT_EQ(named->getString("type"), "userDefined");
    EXPECT_FALSE(unnamed->hasName());
    EXPECT_EQ(qel::XWidgetRegistry::widget(named->getString("_pointer_x_")), &widget);
    EXPECT_EQ(widget.toolTip(), "one\ntwo");

    const auto data = kit::parsePlain(QStringLiteral("<D/>"));
    XTypeDialog dialog(&info, data.get(), false, true);
    // getUserDefinedEditor finds the dialog's editor by the Attr name and gives nullptr for an
    // unknown name.
    EXPECT_NE(dialog.getUserDefinedEditor("pick"), nullptr);
    EXPECT_EQ(dialog.getUserDefinedEditor("missing"), nullptr);
}

TEST(XTypeInfoEnum, FromXNodeClampsAndIterateStringsEnds)
{
    const auto parent = kit::parsePlain(QStringLiteral("<P><Level value=\"7\"/></P>"));
    Level level;
    // The child "Level" holds 7, which is clamped to the maximum of 3.
    level.fromXNode(parent.get());
    EXPECT_EQ(level.value, 3) << "above the maximum gives the maximum";

    const auto empty = kit::parsePlain(QStringLiteral("<P/>"));
    // With no child, fromXNode creates one, and its 0 is clamped to the minimum of 1.
    level.fromXNode(empty.get());
    EXPECT_EQ(level.value, 1) << "a new child's 0 clamped into the range";
    ASSERT_NE(empty->query("Level"), nullptr);
    level.value = 2;
    // toXNode writes into the existing child rather than adding a second one.
    level.toXNode(empty.get());
    EXPECT_EQ(empty->query("Level")->getString("value"), "2");
    EXPECT_EQ(empty->countChildren(), 1);

    QStringList seen;
    // iterateStrings runs from min to max inclusive: 1..3 gives v1, v2, v3, and min above max
    // gives nothing.
    level.iterateStrings([&seen](const QString &s) { seen << s; });
    EXPECT_EQ(seen, QStringList({"v1", "v2", "v3"}));
    seen.clear();
    level.min = 5;
    level.iterateStrings([&seen](const QString &s) { seen << s; });
    EXPECT_TRUE(seen.isEmpty());
    // With max at INT_MAX the loop stops after two values instead of wrapping.
    level.min = INT_MAX - 1;
    level.max = INT_MAX;
    level.iterateStrings([&seen](const QString &s) { seen << s; });
    EXPECT_EQ(seen.size(), 2) << "a maximum of INT_MAX ends";
}
