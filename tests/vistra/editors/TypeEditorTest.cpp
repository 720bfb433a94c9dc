/*
 * Tests TypeEditor<T> for integers, reals, strings, comma-list geometry types and arrays. The Form
 * helper puts one editor in a shown, active XPanel, followed by another line edit, and records
 * every listener call into seen. Each test types text, presses Return, and then checks the calls
 * recorded, the current value, the focus and the logged warnings. The tests show that a refused
 * text leaves the value unchanged, fires only the error listener and keeps the focus in the
 * editor.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/vistra/TypeEditor.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XPanel.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qel;

namespace {

// A shown, active window holding the editor under test and a field after it,
// so a focus move is visible.
template <typename T>
struct Form
{
    // Listeners append to seen in the order they fire: "value" before "text:" on success, or
    // "error" alone. Tests assert active first, because key clicks and focus checks need the
    // window to be active.
    Form()
    {
        editor = window.add(new TypeEditor<T>(), false);
        after = window.createLineEdit(QStringLiteral("after"));
        editor->listenerAccept += [this](const T &) { seen << QStringLiteral("value"); };
        editor->listenerAcceptAsString += [this](const QString &text) { seen << QStringLiteral("text:") + text; };
        editor->listenerParseError += [this] { seen << QStringLiteral("error"); };
        window.show();
        QApplication::setActiveWindow(&window);
        active = QTest::qWaitForWindowActive(&window, kit::kHangGuardMs);
    }
    // Types the text over the old one and presses Return.
    void enter(const QString &text)
    {
        XLineEdit *edit = editor->getLineEditor();
        edit->setFocus();
        // seen is cleared after setText and before Return, so it holds only what the Return press
        // caused.
        edit->setText(text);
        seen.clear();
        QTest::keyClick(edit, Qt::Key_Return);
    }
    bool focusInEditor() const { return editor->getLineEditor()->hasFocus(); }

    XPanel window{Qt::Vertical};
    TypeEditor<T> *editor = nullptr;
    XLineEdit *after = nullptr;
    QStringList seen;
    bool active = false;
};

} // namespace

TEST(TypeEditor, IntegerReturn)
{
    kit::LogCapture log;
    Form<int> form;
    ASSERT_TRUE(form.active);
    form.editor->setFlagFocusNextChild(false);
    // The blanks are trimmed for the value and the text listener, but the line edit keeps them.
    form.enter(QStringLiteral(" 42 "));
    EXPECT_EQ(form.editor->valueCurrent(), 42);
    EXPECT_EQ(form.seen, QStringList({"value", "text:42"}));
    EXPECT_TRUE(form.focusInEditor()) << "flag off: the focus stays";
    EXPECT_EQ(form.editor->getLineEditor()->unTrimmed_text(), " 42 ") << "the typed text stays as typed";

    form.seen.clear();
    QTest::keyClick(form.editor->getLineEditor(), Qt::Key_Return);
    EXPECT_EQ(form.seen, QStringList({"value", "text:42"})) << "a second Return accepts again";

    form.editor->setFlagFocusNextChild(true);
    form.enter(QStringLiteral("7"));
    EXPECT_EQ(form.seen, QStringList({"value", "text:7"}));
    EXPECT_TRUE(form.after->hasFocus()) << "flag on: the focus moves on";

    // An empty text is refused even with the focus-next flag on, and the focus stays in the
    // editor.
    form.enter(QString());
    EXPECT_EQ(form.seen, QStringList({"error"}));
    EXPECT_EQ(form.editor->valueCurrent(), 7);
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING, QStringLiteral("TypeEditor::parse, std, parsing problems with: ''")));
    EXPECT_TRUE(form.focusInEditor());
}

TEST(TypeEditor, OutOfRangeAndOverflow)
{
    kit::LogCapture log;
    Form<short> form;
    ASSERT_TRUE(form.active);
    form.editor->setValueMin(0);
    form.editor->setValueMax(255);
    form.editor->setValueCurrent(9);
    // 300 fits a short but lies above the maximum of 255, so the warning is a range one.
    form.enter(QStringLiteral("300"));
    EXPECT_EQ(form.seen, QStringList({"error"}));
    EXPECT_EQ(form.editor->valueCurrent(), 9);
    EXPECT_TRUE(form.focusInEditor());
    EXPECT_EQ(form.editor->getLineEditor()->text(), "300");
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING,
        QStringLiteral("TypeEditor::parse, parsed ok, object:300, but out of range => get_min:0, get_max:255")));
    log.clear();
    // 70000 is above the largest short, so the number fails to read and no range check is reached.
    form.enter(QStringLiteral("70000"));
    EXPECT_EQ(form.seen, QStringList({"error"}));
    log.sync();
    EXPECT_EQ(log.texts(LOG_LEVEL_WARNING),
        QStringList({"TypeEditor::parse, std, parsing problems with: '70000'"}))
        << "outside the type is a parse problem, not a range one";
    // Only plain integer text is accepted. An exponent, trailing letters or a doubled sign each
    // fail.
    for (const char *bad : {"1e2", "12abc", "\xd9\xa1\xd9\xa2", "+-1"}) {
        form.enter(QString::fromUtf8(bad));
        EXPECT_EQ(form.seen, QStringList({"error"})) << bad;
    }
    EXPECT_EQ(form.editor->valueCurrent(), 9);
}

TEST(TypeEditor, RealsRefuseNanAndInfinity)
{
    kit::LogCapture log;
    Form<double> form;
    ASSERT_TRUE(form.active);
    form.editor->setFlagFocusNextChild(false);
    form.enter(QStringLiteral("-0.5"));
    EXPECT_EQ(form.editor->valueCurrent(), -0.5) << "no limits set: negatives are inside";
    form.enter(QStringLiteral("0"));
    EXPECT_EQ(form.seen, QStringList({"value", "text:0"}));
    for (const char *bad : {"nan", "inf", "-inf", "1e400"}) {
        form.enter(QString::fromLatin1(bad));
        EXPECT_EQ(form.seen, QStringList({"error"})) << bad;
        EXPECT_EQ(form.editor->valueCurrent(), 0.0) << bad;
    }
    EXPECT_TRUE(log.contains(QStringLiteral("TypeEditor::parse, parsed ok, object:nan, but out of range")));
    form.editor->setValueCurrent(3.14159265);
    // Setting the value rewrites the line edit at once, with the full digits and no six-decimal
    // rounding.
    EXPECT_EQ(form.editor->getLineEditor()->text(), "3.14159265") << "shown at once";

    Form<float> floats;
    ASSERT_TRUE(floats.active);
    floats.editor->setValueCurrent(0.1f);
    EXPECT_EQ(floats.editor->getLineEditor()->text(), "0.1");
    floats.enter(QStringLiteral("1e-7"));
    EXPECT_EQ(floats.seen, QStringList({"value", "text:1e-07"}));
}

TEST(TypeEditor, TextLimitsAndNames)
{
    kit::LogCapture log;
    Form<QString> form;
    ASSERT_TRUE(form.active);
    form.editor->setFlagFocusNextChild(false);
    // Judging by the cases below, the limits are lengths of the trimmed text. "ab" has 2
    // characters and fails a minimum of 3, while "a b" has 3 and passes.
    form.editor->setStringMin(QStringLiteral("3"));
    form.enter(QStringLiteral(" ab "));
    EXPECT_EQ(form.seen, QStringList({"error"}));
    form.enter(QStringLiteral(" a b "));
    EXPECT_EQ(form.seen, QStringList({"value", "text:a b"})) << "trimmed, any text without the name";
    form.editor->setStringMax(QStringLiteral("4"));
    form.enter(QStringLiteral("abcde"));
    EXPECT_EQ(form.seen, QStringList({"error"}));
    log.sync();
    EXPECT_TRUE(log.texts(LOG_LEVEL_WARNING).isEmpty()) << "length checks are silent";

    // With the object name "name", the text must start with a letter, so "1abc" is refused and
    // "ab12" is accepted.
    form.editor->setObjectName(QStringLiteral("name"));
    form.enter(QStringLiteral("1abc"));
    EXPECT_EQ(form.seen, QStringList({"error"}));
    EXPECT_TRUE(log.contains(QStringLiteral("name must start_global with a letter")));
    form.enter(QStringLiteral("ab12"));
    EXPECT_EQ(form.seen, QStringList({"value", "text:ab12"}));
    EXPECT_EQ(form.editor->valueCurrent(), "ab12");
}

TEST(TypeEditor, CommaListEditors)
{
    kit::LogCapture log;
    Form<QPoint> point;
    ASSERT_TRUE(point.active);
    point.editor->setValueCurrent(QPoint(1, 2));
    EXPECT_EQ(point.editor->getLineEditor()->text(), "1,2");
    // Three pieces cannot make a point. The warning comes from smartParse and names the type.
    point.enter(QStringLiteral("1,2,3"));
    EXPECT_EQ(point.seen, QStringList({"error"}));
    EXPECT_EQ(point.editor->valueCurrent(), QPoint(1, 2));
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING, QStringLiteral("::smartParse<QPoint>, parsing problems with: '1,2,3'")));

    Form<QSize> size;
    ASSERT_TRUE(size.active);
    size.editor->setValueCurrent(QSize());
    EXPECT_EQ(size.editor->getLineEditor()->text(), "-1,-1");
    // The invalid size's text "-1,-1" is accepted back as a value.
    size.enter(size.editor->getLineEditor()->text());
    EXPECT_EQ(size.seen, QStringList({"value", "text:-1,-1"}));

    Form<GuiArray<int>> array;
    ASSERT_TRUE(array.active);
    array.enter(QStringLiteral("1, 2,3"));
    EXPECT_EQ(array.seen, QStringList({"value", "text:1,2,3"}));
    // An empty text gives an empty array and is accepted, unlike for point or size.
    array.enter(QString());
    EXPECT_EQ(array.seen, QStringList({"value", "text:"})) << "an empty array";

    // Read-only and tooltip go to the line edit.
    point.editor->setReadOnly(true);
    EXPECT_TRUE(point.editor->getLineEditor()->isReadOnly());
    point.editor->setToolTip(QStringLiteral("tip"));
    EXPECT_EQ(point.editor->getLineEditor()->toolTip(), "tip");
    // The tooltip is set only on the line edit; the editor widget's own tooltip stays empty.
    EXPECT_TRUE(point.editor->QWidget::toolTip().isEmpty());
    EXPECT_TRUE(point.editor->getLineEditor()->isShortcutsDisabled());
}

TEST(TypeEditor, FocusLater)
{
    Form<int> form;
    ASSERT_TRUE(form.active);
    form.after->setFocus();
    ASSERT_TRUE(form.after->hasFocus());
    // Even with a delay of 0, the focus move is not immediate, so it is awaited.
    form.editor->setFocusMS(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.focusInEditor(); }, kit::kHangGuardMs));
    // A label put in front of a shown editor is shown with it.
    XLabel *label = form.editor->insertLabel(QStringLiteral("late"), 0, int(Qt::AlignLeft));
    // The label is inserted at index 0 after the editor is already visible. It becomes visible
    // too, possibly later, so this is also awaited.
    EXPECT_TRUE(QTest::qWaitFor([&] { return label->isVisible(); }, kit::kHangGuardMs));
}
