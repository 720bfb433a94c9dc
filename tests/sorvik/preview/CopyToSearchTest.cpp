/*
 * Tests for the text preview's "Copy to search" context-menu entry. The fixture opens a file whose
 * first line is 120 'x' characters and shows the window. Each test then fires a selection on the
 * view and sends a context-menu event to its viewport. A zero-delay timer queued before that
 * synchronous event runs while the popup is open, so the callback can inspect the menu and close
 * it. The tests check when the entry is enabled, that repeating the same text fires the listeners
 * once, and that only a chooser whose owner sits in a main window passes the text on as the
 * content pattern.
 */
#include "PreviewFixture.h"

#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "qel/LogMessage.h"
#include "qel/find/XRam.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XTextView.h"
#include "win/WinSorvik.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using previewtest::ChooserTest;

namespace {

class CopyToSearch : public ChooserTest
{
protected:
    void SetUp() override
    {
        ChooserTest::SetUp();
        // The first line holds 120 'x' characters, so any selection of 1 to 120 characters from
        // the start copies only 'x'.
        QByteArray line(120, 'x');
        writeFile("long.txt", line + "\nsecond line\n");
        chooser->select_file(file("long.txt"));
        view = &container->firstTextPreview()->get_XTextView();
        // The window is sized, shown and its events processed before a test runs, so the viewport
        // is on screen when the context-menu event reaches it.
        window->resize(900, 500);
        window->show();
        QCoreApplication::processEvents();
    }

    // Opens the text preview's context menu over a selection of `chars`
    // characters and hands it to `inspect`.
    void withMenu(int chars, const std::function<void(QMenu &)> &inspect)
    {
        // The selection comes from firing the view's own selection listener rather than from the
        // mouse, so the menu sees exactly `chars` characters starting at 0.
        view->listenerSelection.fire(qel::find::XRam(0, chars));
        bool seen = false;
        // This timer is queued before sendEvent because the popup runs its own loop inside the
        // handler, and the timer fires in that loop while the menu is the active popup. If no
        // popup is active, `seen` stays false and the expectation below fails.
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            seen = true;
            inspect(*menu);
            // Closing the menu ends its loop, so sendEvent returns.
            menu->close();
        });
        const QPoint p(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, p, view->viewport()->mapToGlobal(p));
        QCoreApplication::sendEvent(view->viewport(), &event);
        EXPECT_TRUE(seen);
    }

    // Scans every action and keeps the last one whose text is exactly "Copy to search". Returns
    // nullptr when none matches.
    static QAction *entry(QMenu &menu)
    {
        QAction *found = nullptr;
        for (QAction *a : menu.actions()) {
            if (a->text() == QLatin1String("Copy to search"))
                found = a;
        }
        return found;
    }

    qel::viewText::XTextView *view = nullptr;
};

TEST_F(CopyToSearch, TheEntryTakesSelectionsUpTo88Characters)
{
    const struct
    {
        int chars;
        bool enabled;
    } rows[] = {{0, false}, {1, true}, {88, true}, {89, false}, {121, false}};
    for (const auto &row : rows) {
        kit::LogCapture log;
        withMenu(row.chars, [&](QMenu &menu) {
            QAction *copy = entry(menu);
            ASSERT_NE(copy, nullptr) << row.chars;
            EXPECT_EQ(copy->isEnabled(), row.enabled) << row.chars;
            // The entry comes after a separator of its own.
            const int at = menu.actions().indexOf(copy);
            // at > 0 ensures that at - 1 is a valid index.
            ASSERT_GT(at, 0);
            EXPECT_TRUE(menu.actions().at(at - 1)->isSeparator());
        });
        // The "no selection" debug line is logged exactly when the entry is disabled, for both the
        // empty and the too-long selections.
        EXPECT_EQ(log.has(qel::LOG_LEVEL_DEBUG, "PanPreviewAsc::ini - no selection"), !row.enabled) << row.chars;
    }
}

TEST_F(CopyToSearch, TheSameTextTwiceTellsTheListenersOnce)
{
    QStringList told;
    container->copy_to_search.listener += [&](const QString &text) { told << text; };
    kit::LogCapture log;
    // For 5, 5, 7 the second 5 repeats the stored value. So the listeners hear "xxxxx" once, then
    // "xxxxxxx".
    for (int chars : {5, 5, 7}) {
        withMenu(chars, [&](QMenu &menu) {
            QAction *copy = entry(menu);
            ASSERT_NE(copy, nullptr);
            copy->trigger();
        });
    }
    EXPECT_EQ(told, QStringList({"xxxxx", "xxxxxxx"}));
    EXPECT_EQ(container->copy_to_search.get(), "xxxxxxx");
    // The container logs every trigger, so the 5-character text appears twice. The property fires
    // only on a change, which gives two events in all.
    EXPECT_EQ(log.countText("XContainerPreviews::addStandardPreviews, copy to search:'xxxxx'"), 2);
    EXPECT_EQ(log.countText("XProp_inline::operator, FIRE EVENT"), 2);
    // The chooser bound to the container hears it too.
    EXPECT_EQ(log.countText("ContextPreviews::ini, context menu, SEL CHANGED :'xxxxx'"), 1);
}

} // namespace

namespace {

// A chooser owned by a widget inside a WinSorvik and another owned by a free-standing widget are
// both bound to the same container.
TEST(CopyToSearchWindow, TheTextBecomesTheContentPatternOfTheOwnersMainWindow)
{
    sorvik::WinSorvik win;
    auto *owner = new QWidget(&win);
    sorvik::XContainerPreviews container;
    container.addStandardPreviews();
    sorvik::ContextPreviews chooser(QStringLiteral("CONTEXT-MAIN"));
    chooser.ini(owner, &container);
    QWidget elsewhere;
    sorvik::ContextPreviews other(QStringLiteral("CONTEXT-ELSEWHERE"));
    other.ini(&elsewhere, &container);

    kit::LogCapture log;
    // Assigning the property fires its listeners. Both choosers log the change, but only the one
    // under the main window sets the content pattern.
    container.copy_to_search = QStringLiteral("needle");
    // Only the chooser whose owner sits in a main window hands it on.
    EXPECT_EQ(log.countText("WinSorvik::set_content_pattern, <<<needle>>>"), 1);
    EXPECT_EQ(log.countText("ContextPreviews::ini, context menu, SEL CHANGED :'needle'"), 2);
    // comboContent may be null, so its text is checked only when the combo exists.
    if (win.comboContent) {
        EXPECT_EQ(win.comboContent->currentText(), "needle");
    }
}

} // namespace
