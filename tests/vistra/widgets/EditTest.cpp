/*
 * Tests for the line edit, the plain text edit and the highlighter wrappers, driven through real
 * Qt key, mouse, wheel, drop and context-menu events. Each test adds lambdas to the widget's
 * listener lists with +=, feeds events, and then compares the recorded calls or the widget's
 * state. The shortcut and context-menu tests show windows and wait under the hang guard timeout,
 * so they need a running QApplication on a usable platform. The highlighter test subclasses
 * XHighlighter so it can count visited blocks, and it checks a debug line logged on destruction.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/UserInput.h"

#include "qel/LogMessage.h"
#include "qel/vistra/XHighlighter.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XPlainTextEdit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QShortcut>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using qel::XLineEdit;
using qel::XPlainTextEdit;

TEST(XLineEdit, TrimmedTextAndItsListeners)
{
    // The constructor takes the text and the tooltip. text() and getString() return the trimmed
    // "abc" while unTrimmed_text() keeps the spaces, so the length is 3, not 6.
    XLineEdit edit("  abc ", "tip");
    EXPECT_EQ(edit.text(), "abc");
    EXPECT_EQ(edit.textLen(), 3u);
    EXPECT_TRUE(edit.hasContents());
    EXPECT_EQ(edit.unTrimmed_text(), "  abc ");
    EXPECT_EQ(edit.getString(), "abc");
    // A text of only spaces counts as having no contents, because hasContents follows the trimmed
    // text.
    edit.setText("   ");
    EXPECT_FALSE(edit.hasContents());
    // set_args returns the edit itself so calls can chain, and its empty tooltip argument clears
    // the earlier "tip".
    EXPECT_EQ(edit.set_args(" x ", ""), &edit);
    EXPECT_EQ(edit.toolTip(), "");

    QStringList calls;
    edit.listenerReturnPressed += [&](const QString &t) { calls << "return[" + t + "]"; };
    edit.listenerTextChanged += [&](const QString &t) { calls << "changed[" + t + "]"; };
    edit.listenerEditingFinished += [&](XLineEdit *e) { calls << QString("finished %1").arg(e == &edit); };
    // Return reports the trimmed text, so " x " arrives as "x".
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(calls.value(0), "return[x]");
    calls.clear();
    edit.setCursorPosition(3);
    QTest::keyClicks(&edit, "y ");
    // Unlike the return listener, the text-changed listener gets the untrimmed text, once per
    // typed character: position 3 is the end of " x ", so "y" and then " " are appended.
    EXPECT_EQ(calls, QStringList({"changed[ x y]", "changed[ x y ]"}));
    EXPECT_TRUE(edit.acceptDrops());
}

TEST(XLineEdit, ShortcutsDisabledLetTheWindowTakeTheKeys)
{
    // Runs once with shortcuts disabled and once enabled, each round in a fresh window so one
    // round's shortcut and focus cannot reach the next.
    for (bool disabled : {true, false}) {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *edit = new XLineEdit("some text");
        layout->addWidget(edit);
        int fired = 0;
        // Ctrl+A is both the window's shortcut and the edit's select-all, so the outcome shows
        // which of the two took the key.
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_A), &window);
        QObject::connect(shortcut, &QShortcut::activated, [&] { ++fired; });
        edit->setShortcutsDisabled(disabled);
        window.show();
        QApplication::setActiveWindow(&window);
        // Shortcuts only see keys in the active window, and the hang guard bounds the wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kit::kHangGuardMs));
        kit::clickAsUser(edit);
        ASSERT_TRUE(edit->hasFocus()) << "the click leaves the keyboard in the edit";
        // Clearing any selection left by the click means a selection afterwards can only come from
        // Ctrl+A.
        edit->deselect();
        kit::keyToWindow(edit, Qt::Key_A, Qt::ControlModifier);
        // Disabled: the window's shortcut fires once and nothing is selected. Enabled: the edit
        // uses Ctrl+A as select-all and the shortcut stays silent.
        EXPECT_EQ(fired, disabled ? 1 : 0) << disabled;
        EXPECT_EQ(edit->hasSelectedText(), !disabled) << disabled;
    }
}

TEST(XLineEdit, FlashGoesRedThenWhite)
{
    XLineEdit edit("x");
    edit.resize(80, 24);
    EXPECT_EQ(edit.get_col_flash(), QColor(Qt::red));
    // Right after the call, the centre pixel (40, 12) of the 80 x 24 widget is full red with
    // little green. The wait below then grabs again until that pixel is white.
    edit.flash_error_input(30);
    const QImage red = edit.grab().toImage();
    EXPECT_EQ(red.pixelColor(40, 12).red(), 255);
    EXPECT_LT(red.pixelColor(40, 12).green(), 50);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QColor c = edit.grab().toImage().pixelColor(40, 12);
            return c == QColor(Qt::white);
        },
        kit::kHangGuardMs));
}

TEST(XLineEdit, DroppedFilesReachTheLists)
{
    XLineEdit edit;
    QStringList names;
    edit.listenerDropFile += [&](const QString &n) { names << n; };
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/one")});
    QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Calling QObject::event directly delivers the drop to the edit's handler without a drag
    // session. The listener gets the local file path, not the URL.
    static_cast<QObject &>(edit).event(&drop);
    EXPECT_EQ(names, QStringList({"/tmp/one"}));
}

TEST(XPlainTextEdit, CountingAndJumpingSearch)
{
    // "one" starts at positions 0, 8 and 18 across the two lines, so the last match ends at 21.
    XPlainTextEdit edit("one two one\nthree one");
    EXPECT_EQ(edit.linesCount(), 2u);
    EXPECT_EQ(edit.countFind("one", true, QTextDocument::FindFlag()), 3u);
    EXPECT_EQ(edit.textCursor().position(), 21) << "on the last match";
    QTextCursor c = edit.textCursor();
    c.setPosition(4);
    edit.setTextCursor(c);
    // From position 4, with false, the count is 2: the matches at 8 and 18 that lie after the
    // cursor.
    EXPECT_EQ(edit.countFind("one", false, QTextDocument::FindFlag()), 2u);
    // With FindCaseSensitively, "ONE" matches nothing.
    EXPECT_EQ(edit.countFind("ONE", true, QTextDocument::FindCaseSensitively), 0u);

    // The capture records log messages from here on, so jumpFind's debug line can be checked.
    kit::LogCapture log;
    EXPECT_TRUE(edit.jumpFind("three", true, QTextDocument::FindFlag()));
    // After the jump the cursor sits past "two", and the search with false no longer finds it.
    EXPECT_FALSE(edit.jumpFind("two", false, QTextDocument::FindFlag()));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XPlainTextEdit::jumpFind, <three>"));
}

TEST(XPlainTextEdit, ContextMenuFunctionIsReplaced)
{
    XPlainTextEdit edit("text");
    edit.resize(200, 100);
    QStringList entries;
    // The menu runs its own event loop, so the read must be queued with a zero timer before the
    // event is sent. The timer fires inside that loop, records the entries that are not
    // separators, and closes the menu so that sendEvent returns.
    auto readMenuAndClose = [&entries] {
        QTimer::singleShot(0, [&entries] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *a : menu->actions()) {
                if (!a->isSeparator())
                    entries << a->text();
            }
            menu->close();
        });
    };
    // A second add_to_ContextMenu replaces the first function rather than adding to it. The checks
    // below show this: "Second" is the last entry, "First" is absent, and the standard Copy entry
    // appears once.
    edit.add_to_ContextMenu([](QMenu *m) { m->addAction("First"); });
    edit.add_to_ContextMenu([](QMenu *m) { m->addAction("Second"); });
    edit.show();
    readMenuAndClose();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
    // The event goes to the viewport, which is where a plain text edit takes its mouse-driven
    // events.
    QCoreApplication::sendEvent(edit.viewport(), &event);
    ASSERT_GE(entries.size(), 2) << qPrintable(entries.join("|"));
    EXPECT_EQ(entries.last(), "Second");
    EXPECT_FALSE(entries.contains("First"));
    EXPECT_TRUE(entries.filter("Copy").size() == 1) << qPrintable(entries.join("|"));
}

TEST(XPlainTextEdit, HandlersFireTheMixInLists)
{
    XPlainTextEdit edit("a\nb\nc");
    edit.resize(200, 100);
    QStringList calls;
    edit.listenerWheelDirection += [&](bool forward) { calls << QString("direction %1").arg(forward); };
    edit.listenerWheel += [&](const qel::XWheelEvent &) { calls << "wheel"; };
    edit.listenerMousePress += [&](const qel::XMouseEvent &) { calls << "press"; };
    edit.listenerKeyPress += [&](const qel::XQelKeyEvent &e) { calls << e.toString(); };
    // A vertical angle delta of -120 is one notch toward the user. It is reported as direction 0,
    // that is, forward is false.
    QWheelEvent toward(QPointF(5, 5), edit.mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(edit.viewport(), &toward);
    QTest::mousePress(edit.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::keyClick(&edit, Qt::Key_X);
    // The order shows that the generic wheel list fires before the direction list. "key:88" is the
    // key event's text for Qt::Key_X, whose value is 88.
    EXPECT_EQ(calls, QStringList({"wheel", "direction 0", "press", "key:88"}));
}

namespace {
// Stores the pattern and counts highlightBlock calls instead of colouring, so the test can see how
// many blocks a rehighlight visits.
class PatternHighlighter : public qel::XHighlighter
{
public:
    using XHighlighter::XHighlighter;
    void setPattern(const QString &p) override { pattern = p; }
    QString pattern;

protected:
    void highlightBlock(const QString &) override { ++blocks; }

public:
    int blocks = 0;
};
} // namespace

TEST(XHighlighter, DefaultsAndRehighlight)
{
    QTextDocument document("a\nb");
    kit::LogCapture log;
    {
        PatternHighlighter h(&document);
        EXPECT_TRUE(h.init());
        EXPECT_TRUE(h.isIgnoreCase());
        EXPECT_TRUE(h.isWholeWord());
        // The count is reset before update(), so only the rehighlight's visits are counted: two,
        // one for each block of "a\nb".
        h.blocks = 0;
        h.update();
        EXPECT_EQ(h.blocks, 2);
        h.setPattern("a");
        EXPECT_EQ(h.pattern, "a");
    }
    // The inner scope ends the highlighter's life before this check, so its destructor's debug
    // line is already in the capture.
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XHighlighter::~XHighlighter"));
}
