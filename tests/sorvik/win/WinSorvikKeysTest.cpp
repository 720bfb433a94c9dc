/*
 * Google Test cases that drive the main WinSorvik window through its keyboard shortcuts and check
 * what each key does. The MainWindowKeys fixture builds a small folder tree, activates the window
 * and parks the mouse. Its helpers then send keys the way a user's hand would: whole combinations,
 * modifiers pressed one by one, or clicks that give a field the keyboard. Each test follows the
 * same order: prepare state, activate the window, put the focus in a widget, capture the log, send
 * the key. It then polls with QTest::qWaitFor for a DEBUG line or a widget state. One test
 * compares the registered shortcut list against its own table, row by row and in order, and the
 * rest each cover one key's behaviour in detail.
 */
#include "MainWindowFixture.h"

#include "app/FindApplication.h"
#include "config/WinSorvikConfig.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/PopupDriver.h"
#include "kit/gui/UserInput.h"
#include "preview/ContextPreviews.h"
#include "preview/PanThumb.h"
#include "preview/PanelThumbs.h"
#include "preview/PreviewDir.h"
#include "qel/LogMessage.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/LWThread_Key_Press.h"
#include "qel/vistra/XBrowser.h"
#include "qel/vistra/XBrowserWindow.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XTableViewClassic.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTreeViewFiles.h"
#include "win/NavigationBar.h"
#include "win/WinTray.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

using sorvik::WinSorvik;

namespace {

// A key may open a box (no bookmarks, the rename input): it is dismissed once it shows.
void closeNextModal(QWidget *owner)
{
    // The timer is parented to `owner` and polls every 10 ms. If no dialog ever opens, it keeps
    // polling until the owner is destroyed.
    auto *answer = new QTimer(owner);
    QObject::connect(answer, &QTimer::timeout, [answer]() {
        // activeModalWidget() is null until the box is actually shown, and qobject_cast yields
        // null for any modal that is not a QDialog, so those ticks do nothing.
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            // The timer is stopped and scheduled for deletion before the reject, so a later tick
            // cannot dismiss a second, unrelated box.
            answer->stop();
            answer->deleteLater();
            dialog->reject();
        }
    });
    answer->start(10);
}

// Keys sent to a main window over a fixture folder: folders A and B with a
// file each, a.txt. Shortcuts only fire in the active window, so every key
// goes to an activated one.
class MainWindowKeys : public wintest::MainWindowFixture
{
protected:
    // The base SetUp runs first, because path() and writeFile() work relative to the folder it
    // provides.
    void SetUp() override
    {
        wintest::MainWindowFixture::SetUp();
        // After this loop and the line below, the tree holds three files: A/f.txt, B/f.txt and
        // a.txt. The file-pattern search below expects that count as "total:3".
        for (const char *name : {"A", "B"}) {
            QDir().mkpath(path(QString::fromLatin1(name)));
            writeFile(QString::fromLatin1(name) + QStringLiteral("/f.txt"), "f");
        }
        writeFile(QStringLiteral("a.txt"), "alpha\nbeta\n");
    }

    WinSorvik *activeWindow()
    {
        WinSorvik *win = window();
        // This is EXPECT, not ASSERT, so a failed activation is recorded but the window is still
        // returned and the test goes on.
        EXPECT_TRUE(activate(win));
        // Releasing Ctrl over the tree would force the entry under the mouse
        // into a preview (the shift control): the mouse rests on the path edit.
        QLineEdit *edit = win->navigationBar->editPath;
        QCursor::setPos(edit->mapToGlobal(edit->rect().center()));
        return win;
    }
    static bool activate(QWidget *win)
    {
        // Both calls are made, and the window then has up to kHangGuardMs to become active. The
        // helper returns false on timeout.
        win->activateWindow();
        QApplication::setActiveWindow(win);
        return QTest::qWaitForWindowActive(win, kit::kHangGuardMs);
    }
    // Sends a key with its modifiers, as one press and release, to the
    // window, which gives it to its focus widget as it gives a user's key.
    static void send(WinSorvik *win, int keyCombo)
    {
        // This splits one combined int into key and modifiers by masking. For example, Qt::ALT |
        // Qt::Key_H becomes Key_H with AltModifier.
        kit::keyToWindow(win, Qt::Key(keyCombo & ~int(Qt::KeyboardModifierMask)),
            Qt::KeyboardModifiers(keyCombo & int(Qt::KeyboardModifierMask)));
    }
    // The modifier keys among `modifiers` pressed one by one and held, or let
    // go in the opposite order, on the window, each with the modifiers held
    // before it, as a hand does around a key.
    static void modifierKeys(QWindow *window, Qt::KeyboardModifiers modifiers, bool press)
    {
        // The keys are listed in press order: Shift, then Ctrl, then Alt.
        const std::pair<Qt::Key, Qt::KeyboardModifier> keys[] = {
            {Qt::Key_Shift, Qt::ShiftModifier}, {Qt::Key_Control, Qt::ControlModifier}, {Qt::Key_Alt, Qt::AltModifier}};
        // On release, `held` starts from every given modifier. KeypadModifier is dropped because
        // no key is pressed for it here, so it is never held.
        Qt::KeyboardModifiers held = press ? Qt::KeyboardModifiers() : modifiers & ~Qt::KeypadModifier;
        for (int i = 0; i < 3; ++i) {
            // Releases walk the table backwards. For Ctrl+Shift, the presses are Shift (nothing
            // held) and then Ctrl (Shift held). The releases are Ctrl (Shift still held) and then
            // Shift (nothing held).
            const auto &key = keys[press ? i : 2 - i];
            // Modifiers outside the three in the table are skipped, which includes the keypad
            // flag.
            if (!(modifiers & key.second))
                continue;
            if (press) {
                QTest::simulateEvent(window, true, key.first, held, QString(), false);
                held |= key.second;
            } else {
                held &= ~Qt::KeyboardModifiers(key.second);
                QTest::simulateEvent(window, false, key.first, held, QString(), false);
            }
        }
    }
    // Waits until the application's key callback has run for every key press
    // so far: the watcher of the presses is idle, having handed its last call
    // to the GUI thread's queue, and the queue is run.
    static bool pressesTold()
    {
        // The helper returns false if the press watcher is still started after kHangGuardMs.
        if (!QTest::qWaitFor([] { return !qel::LWThread_Key_Press::pressed().isStarted(); }, kit::kHangGuardMs))
            return false;
        // Delivers the callback the watcher posted to the GUI thread, so the caller sees its
        // effect right after this returns.
        QCoreApplication::sendPostedEvents();
        return true;
    }
    // Gives the tree the keyboard as a user does: a click on its selected
    // entry, once the tree has gone to it, which chooses nothing new; with
    // nothing chosen yet, Tab until the tree has it. True when it has it.
    static bool focusTree(WinSorvik *win)
    {
        qel::XTreeViewFiles *tree = win->treeView;
        // An empty current path means nothing has been chosen, so there is no entry to click. Tab
        // moves the focus instead.
        if (win->current_file().filePath().isEmpty()) {
            // At most 50 Tabs, so a focus chain that never reaches the tree ends in false instead
            // of looping forever.
            for (int tab = 0; tab < 50 && QApplication::focusWidget() != tree; ++tab)
                kit::keyToWindow(win, Qt::Key_Tab);
            return QApplication::focusWidget() == tree;
        }
        // The selected entry's rectangle must be non-empty and lie wholly inside the viewport
        // before the click, or the click could land on another entry.
        const bool inSight = QTest::qWaitFor([tree] {
            const QRect item = tree->visualRect(tree->selected_ModelIndex());
            return !item.isEmpty() && tree->viewport()->rect().contains(item);
        }, kit::kHangGuardMs);
        if (!inSight)
            return false;
        kit::keyboardNowhere(win);
        // Clicking the centre of the already selected entry keeps the current choice unchanged.
        kit::clickAsUser(tree->viewport(), tree->visualRect(tree->selected_ModelIndex()).center());
        return QApplication::focusWidget() == tree;
    }
    // A click into a field of the window, as a user's; true when the
    // keyboard is there after it.
    static bool clickInto(QWidget *field)
    {
        kit::keyboardNowhere(field);
        kit::clickAsUser(field);
        // The focus may arrive after the click is processed, so it is polled instead of read once.
        return QTest::qWaitFor([field] { return field->hasFocus(); }, kit::kHangGuardMs);
    }
    static bool hasDebugLine(kit::LogCapture &log, const QString &part)
    {
        // QStringList::filter matches substrings, case-sensitively. A caller may therefore pass
        // just the start of a line, such as a prefix followed by a path.
        return !log.texts(qel::LOG_LEVEL_DEBUG).filter(part).isEmpty();
    }
    // Top-level windows other than the main window, deleted.
    static void closeOthers(WinSorvik *win)
    {
        // QPointer is used so that a window deleted along with an earlier one reads as null, and
        // deleting null does nothing.
        QList<QPointer<QWidget>> others;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // Only other main windows and help browsers are removed. Any other top-level widget,
            // such as the main window's own popups, is left.
            if (w != win && (dynamic_cast<WinSorvik *>(w) || dynamic_cast<qel::XBrowserWindow *>(w)))
                others << w;
        }
        for (const QPointer<QWidget> &w : others)
            delete w.data();
    }
    static std::vector<QWidget *> topLevel(const std::function<bool(QWidget *)> &pred)
    {
        std::vector<QWidget *> found;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (pred(w))
                found.push_back(w);
        }
        return found;
    }
    // The optional rows of the find panel with their switch bits.
    static std::vector<std::pair<std::uint32_t, QWidget *>> optionalRows(WinSorvik *win)
    {
        // Each find-panel row is paired with the filter bit that should show it. The tests set
        // bits and then poll each row's visibility.
        return {{WinSorvik::FILTER_PATTERN, win->comboPattern}, {WinSorvik::FILTER_NPATTERN, win->comboNPattern},
            {WinSorvik::FILTER_TIME, win->panelTime}, {WinSorvik::FILTER_SIZE, win->panelSize},
            {WinSorvik::FILTER_CONTENT, win->panelContent}};
    }
};

// Every key of the window, in the order they are registered: its log line
// and what it does.
TEST_F(MainWindowKeys, EachKeyReachesItsAction)
{
    WinSorvik *win = activeWindow();
    // The view keys only act once a preview has been chosen, as ViewKeysWaitForAChosenPreview
    // shows.
    ASSERT_TRUE(select(win, path(QStringLiteral("a.txt")))) << "a preview is chosen, so the view keys act";
    // Every Alt switch row below expects this bit to stay set alongside the bits it adds, until
    // Alt+0 clears them all.
    win->filterBits.set_flags(WinSorvik::FILTER_TEXT_FILES, true);
    // `popup` and `menuTitles` live outside the rows. The Alt+F lambdas capture them by reference,
    // and the driver must outlive the loop for the check after it.
    std::unique_ptr<kit::PopupDriver> popup;
    std::vector<QString> menuTitles;

    // `prepare` runs before activation and focus, and `effect` is polled until true. A null
    // function or an empty line skips that check.
    struct Row
    {
        const char *name;
        int key;
        QString line; // a DEBUG line that must appear
        std::function<void()> prepare;
        std::function<bool()> effect;
    };
    const std::uint32_t text = WinSorvik::FILTER_TEXT_FILES;
    // A predicate factory: the whole flags value must equal `bits`, so any extra or missing bit
    // fails the row.
    const auto bitsAre = [win](std::uint32_t bits) { return [win, bits]() { return win->filterBits.flags() == bits; }; };
    // The order must equal the registration order, which is checked below. Rows also depend on
    // their neighbours. Alt+Right has no prepare and expects B, undoing the step Alt+Left made
    // back to A. Alt+P through Alt+C each add one bit to the last row's value, since nothing
    // resets the flags between them.
    const std::vector<Row> rows = {
        {"Ctrl+1", Qt::CTRL | Qt::Key_1, "PreviewDir::on_active_win_view, dView:THUMB", nullptr,
            [win]() { return win->dirViewBits.flags() == WinSorvik::DIR_VIEW_THUMBS; }},
        {"Ctrl+2", Qt::CTRL | Qt::Key_2, "PreviewDir::on_active_win_view, dView:TABLE", nullptr,
            [win]() { return win->dirViewBits.flags() == WinSorvik::DIR_VIEW_TABLE; }},
        {"Ctrl+N", Qt::CTRL | Qt::Key_N, "WinSorvik::on_open_new_win", nullptr,
            [win]() {
                // Exactly one other main window must exist. closeOthers deletes it after the row,
                // so the count starts from zero again for later rows.
                return topLevel([win](QWidget *w) { return w != win && dynamic_cast<WinSorvik *>(w); }).size() == 1;
            }},
        // The other window took the current preview with it.
        {"F5", Qt::Key_F5, "WinSorvik::on_refresh, prevCurr@",
            [this, win]() { ASSERT_TRUE(select(win, path(QStringLiteral("B/f.txt")))); }, nullptr},
        {"F3", Qt::Key_F3, "WinSorvik::setup_hotkeys - F3", nullptr,
            [win]() {
                // topLevelWidgets() also lists windows that have a parent, so the help browser is
                // found here and must be a visible child of this window.
                return topLevel([win](QWidget *w) {
                    return w->isVisible() && w->parentWidget() == win && dynamic_cast<qel::XBrowserWindow *>(w);
                }).size() == 1;
            }},
        {"Esc", Qt::Key_Escape, "WinSorvik_find::on_escape_key",
            [win]() { win->stackFind->setCurrentWidget(win->pageContentResult); },
            [win]() { return win->stackFind->currentWidget() == win->pageFind; }},
        {"Return", Qt::Key_Return, "WinSorvik::on_find", nullptr, nullptr},
        {"Alt+B", Qt::ALT | Qt::Key_B, "WinSorvik::on_bookmarks", [win]() { closeNextModal(win); }, nullptr},
        // Hides the window: sent last, below.
        {"Alt+H", Qt::ALT | Qt::Key_H, QString(), nullptr, nullptr},
        {"Alt+Left", Qt::ALT | Qt::Key_Left, "WinSorvik::setup_hotkeys - LEFT",
            [this, win]() {
                // Two selections leave A then B in the history, giving Alt+Left one step back to
                // A.
                ASSERT_TRUE(select(win, path(QStringLiteral("A"))));
                ASSERT_TRUE(select(win, path(QStringLiteral("B"))));
            },
            [this, win]() { return win->current_file() == QFileInfo(path(QStringLiteral("A"))); }},
        {"Alt+Right", Qt::ALT | Qt::Key_Right, "WinSorvik::setup_hotkeys - RIGHT", nullptr,
            [this, win]() { return win->current_file() == QFileInfo(path(QStringLiteral("B"))); }},
        {"Alt+Up", Qt::ALT | Qt::Key_Up, "WinSorvik::setup_hotkeys - UP",
            [this, win]() { ASSERT_TRUE(select(win, path(QStringLiteral("A/f.txt")))); },
            [this, win]() { return win->current_file() == QFileInfo(path(QStringLiteral("A"))); }},
        {"Alt+Down", Qt::ALT | Qt::Key_Down, "WinSorvik::setup_hotkeys - DOWN", nullptr, nullptr},
        {"Alt+P", Qt::ALT | Qt::Key_P, QString(), nullptr, bitsAre(text | 2)},
        {"Alt+N", Qt::ALT | Qt::Key_N, QString(), nullptr, bitsAre(text | 2 | 4)},
        {"Alt+T", Qt::ALT | Qt::Key_T, QString(), nullptr, bitsAre(text | 2 | 4 | 8)},
        {"Alt+S", Qt::ALT | Qt::Key_S, QString(), nullptr, bitsAre(text | 2 | 4 | 8 | 16)},
        {"Alt+C", Qt::ALT | Qt::Key_C, QString(), nullptr, bitsAre(text | 2 | 4 | 8 | 16 | 128)},
        {"Alt+0", Qt::ALT | Qt::Key_0, QString(), nullptr, bitsAre(0)},
        {"Ctrl+Q", Qt::CTRL | Qt::Key_Q, "WinSorvik::quit_application - CANCEL",
            [win]() {
                // With confirmation on, Ctrl+Q asks first. The expected line is the CANCEL branch,
                // so the window survives for the rows that follow.
                sorvik::gConfig.flagConfirmQuit = true;
                // Answers the box once it shows: the window's activation
                // before the key runs the event loop, so a fixed delay could
                // pass before the box exists and leave it open for good.
                auto *answer = new QTimer(win);
                QObject::connect(answer, &QTimer::timeout, [answer]() {
                    if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                        answer->stop();
                        answer->deleteLater();
                        // Answering No keeps the application running, and the CANCEL line must
                        // appear in the log.
                        box->button(QMessageBox::No)->click();
                    }
                });
                answer->start(10);
            },
            nullptr},
        {"Alt+F", Qt::ALT | Qt::Key_F, QString(),
            [&popup, &menuTitles]() {
                // The driver's callback records every action title of the menu it sees. The effect
                // needs the menu seen with more than five titles.
                popup = std::make_unique<kit::PopupDriver>([&menuTitles](QMenu &menu) {
                    for (QAction *action : menu.actions())
                        menuTitles.push_back(action->text());
                });
            },
            [&popup, &menuTitles]() { return popup && popup->seen() && menuTitles.size() > 5; }},
        {"F2", Qt::Key_F2, "WinSorvik::on_rename", [win]() { closeNextModal(win); }, nullptr},
    };
    // The row count is pinned so that the registration comparison below and the row table cannot
    // silently drift apart.
    ASSERT_EQ(rows.size(), 22u);

    QStringList registered;
    QStringList table;
    // Only actions named "qel.hotkey" count. PortableText gives the same string form for the
    // registered sequences and the table's keys.
    for (QAction *action : win->actions()) {
        if (action->objectName() == QStringLiteral("qel.hotkey"))
            registered << action->shortcut().toString(QKeySequence::PortableText);
    }
    for (const Row &row : rows)
        table << QKeySequence(row.key).toString(QKeySequence::PortableText);
    // Compares the two lists element by element, so both the set of keys and their order must
    // match.
    EXPECT_EQ(registered, table) << "registered in this order";

    // Alt+H hides the window, or closes it without a tray, so it is skipped in the loop and sent
    // once after every other row.
    const int hideKey = Qt::ALT | Qt::Key_H;
    for (const Row &row : rows) {
        if (row.key == hideKey)
            continue;
        SCOPED_TRACE(row.name);
        // An ASSERT inside a prepare lambda only leaves that lambda. The failure is recorded, but
        // the row still runs.
        if (row.prepare)
            row.prepare();
        ASSERT_TRUE(activate(win));
        ASSERT_TRUE(focusTree(win)) << "a click on the tree's entry leaves the keyboard there";
        // Built after prepare and focusing, so the line waited for below is meant to come from
        // this row's key.
        kit::LogCapture log;
        send(win, row.key);
        if (!row.line.isEmpty()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return hasDebugLine(log, row.line); }, kit::kHangGuardMs))
                << row.line.toStdString();
        }
        if (row.effect) {
            EXPECT_TRUE(QTest::qWaitFor(row.effect, kit::kHangGuardMs));
        }
        // Removes the windows that Ctrl+N and F3 open, so they neither take the activation nor
        // skew the next rows' counts.
        closeOthers(win);
    }
    // The first recorded title of the Alt+F menu must name the pattern switch.
    EXPECT_TRUE(menuTitles.front().contains(QStringLiteral("Pattern"), Qt::CaseInsensitive))
        << "the filter-switch menu";

    // Without a tray the window may be deleted, and the QPointer then reads null instead of
    // dangling.
    QPointer<WinSorvik> guard(win);
    ASSERT_TRUE(activate(win));
    send(win, hideKey);
    // Which result is expected depends on whether the platform offers a system tray.
    if (sorvik::WinTray::has_system_tray()) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return guard && guard->isHidden(); }, kit::kHangGuardMs))
            << "hidden to the tray";
        EXPECT_FALSE(guard.isNull());
    } else {
        EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull() || !guard->isVisible(); }, kit::kHangGuardMs))
            << "without a tray the window closes";
    }
}

// After a click into the right-hand file list, Tab and Shift+Tab sent to the
// window move the focus out of it, and the other one brings it back, as out
// of every other widget of the window.
TEST_F(MainWindowKeys, TabAndShiftTabLeaveTheFileList)
{
    WinSorvik *win = activeWindow();
    // path() with no argument is the fixture's root, whose folder view lists A, B and a.txt.
    ASSERT_TRUE(select(win, path()));
    sorvik::PreviewDir *dir = win->preview_dir();
    ASSERT_NE(dir, nullptr);
    // The listing must be complete, with at least two entries, so that row 1 exists in the table.
    ASSERT_TRUE(QTest::qWaitFor([dir] { return !dir->is_listing() && dir->listing().size() >= 2; }, kit::kHangGuardMs));
    qel::XTableViewClassic *table = dir->table();
    // The table must also be visible and hold at least two rows before a cell can be clicked.
    ASSERT_TRUE(QTest::qWaitFor([table] { return table->isVisible() && table->model()->rowCount() >= 2; }, kit::kHangGuardMs));
    const struct
    {
        const char *name;
        Qt::KeyboardModifiers out;
        Qt::KeyboardModifiers back;
    } rows[] = {
        {"Tab", Qt::NoModifier, Qt::ShiftModifier},
        {"Shift+Tab", Qt::ShiftModifier, Qt::NoModifier},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(activate(win));
        // A cell inside the list: a walk along the cells would stay in it either way.
        kit::clickAsUser(table->viewport(), table->visualRect(table->model()->index(1, 1)).center());
        ASSERT_EQ(QApplication::focusWidget(), table);
        // `out` moves the focus away, and `back` below is the opposite direction. Tab is undone by
        // Shift+Tab and the reverse.
        kit::keyToWindow(win, Qt::Key_Tab, row.out);
        QWidget *focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && focus != table && !table->isAncestorOf(focus))
            << "the focus stayed on " << (focus ? focus->metaObject()->className() : "nothing");
        kit::keyToWindow(win, Qt::Key_Tab, row.back);
        // One step in the opposite direction must land exactly on the table again, not on a cell
        // widget inside it.
        EXPECT_EQ(QApplication::focusWidget(), table);
    }
}

// Return has two meanings: in the path edit it navigates to the typed path, and in a find row's
// edit it starts a search.
TEST_F(MainWindowKeys, ReturnInThePathEditSelectsInTheFindRowSearches)
{
    WinSorvik *win = activeWindow();
    ASSERT_TRUE(select(win, path(QStringLiteral("A"))));

    kit::LogCapture log;
    ASSERT_TRUE(clickInto(win->navigationBar->editPath));
    // The text is set directly rather than typed, and the Return that follows is what must act on
    // it.
    win->navigationBar->editPath->setText(path(QStringLiteral("B")));
    send(win, Qt::Key_Return);
    EXPECT_TRUE(waitCurrent(win, path(QStringLiteral("B")))) << "the typed path is selected";
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("WinSorvik::setup_hotkeys - FOCUS ON EDIT PATH")));
    // The on_key_return line carries the path it received, so this confirms that the typed text
    // reached it.
    EXPECT_TRUE(hasDebugLine(log, QStringLiteral("WinSorvik_navigate::on_key_return <") + path(QStringLiteral("B"))));
    EXPECT_FALSE(log.contains(QStringLiteral("WinSorvik::on_find"))) << "no search starts";

    // The content box searches the files' content, the file-pattern box lists names.
    struct Case
    {
        const char *name;
        std::uint32_t bits;
        qel::XComboBox *combo;
        QWidget *resultPage;
        qel::XLabel *status;
        QString expected;
    };
    // Only a.txt holds "alpha" and only a.txt matches "*a.txt". The content search therefore
    // reports one matching file, and the name scan reports 1 of the tree's three files.
    const Case cases[] = {
        {"content", WinSorvik::FILTER_CONTENT, win->comboContent, win->pageContentResult, win->labelContentResultStatus,
            QStringLiteral("files-match:1,")},
        {"file pattern", WinSorvik::FILTER_PATTERN, win->comboPattern, win->pageScanResult, win->labelScanResultStatus,
            QStringLiteral("files: total:3, files match:1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Selecting the root puts the whole fixture tree under the search.
        ASSERT_TRUE(select(win, path()));
        // The combo for the case's row only becomes visible once its filter bit is set, which the
        // next line waits for.
        win->filterBits.set_flags(c.bits, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.combo->isVisible(); }, kit::kHangGuardMs));
        // Both texts are set in each case, so the only difference between the cases is the field
        // that receives the Return.
        win->comboContent->setEditText(QStringLiteral("alpha"));
        win->comboPattern->setEditText(QStringLiteral("*a.txt"));
        ASSERT_TRUE(activate(win));
        ASSERT_TRUE(clickInto(c.combo->lineEdit()));
        // Clears the lines from the path-edit part above and from the click, so the checks below
        // see only this Return's output.
        log.clear();
        send(win, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return win->stackFind->currentWidget() == c.resultPage; }, kit::kHangGuardMs))
            << "a search ran to its result";
        EXPECT_TRUE(QTest::qWaitFor([&] { return c.status->text().contains(c.expected); }, kit::kHangGuardMs))
            << c.status->text().toStdString();
        EXPECT_TRUE(win->is_results_panel_shown());
        EXPECT_TRUE(log.contains(QStringLiteral("*** WinSorvik::on_find")));
        EXPECT_FALSE(log.contains(QStringLiteral("FOCUS ON EDIT PATH")));
        // Returns the find stack to its search page before the next case, as the Esc row of the
        // first test shows.
        win->on_escape_key();
    }
}

TEST_F(MainWindowKeys, FilterSwitchKeysFollowTheFindPanel)
{
    WinSorvik *win = activeWindow();
    // The pattern bit is set beside the text bit so the check below can tell a full restore from a
    // reset to zero.
    win->filterBits.set_flags(WinSorvik::FILTER_PATTERN | WinSorvik::FILTER_TEXT_FILES, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return win->comboPattern->isVisible(); }, kit::kHangGuardMs));
    ASSERT_TRUE(focusTree(win)) << "Tab brings the keyboard to the tree";

    // Alt+C toggles the content bit: the first press shows the content row and the second hides it
    // again.
    send(win, Qt::ALT | Qt::Key_C);
    EXPECT_TRUE(QTest::qWaitFor([&] { return win->panelContent->isVisible(); }, kit::kHangGuardMs))
        << "the row follows at once";
    EXPECT_TRUE(win->filterBits.isFlag(WinSorvik::FILTER_CONTENT));
    send(win, Qt::ALT | Qt::Key_C);
    EXPECT_TRUE(QTest::qWaitFor([&] { return win->panelContent->isHidden(); }, kit::kHangGuardMs));
    EXPECT_EQ(win->filterBits.flags(), std::uint32_t(WinSorvik::FILTER_PATTERN | WinSorvik::FILTER_TEXT_FILES))
        << "Alt+C twice restores the switches";

    // Sets every bit in 0xFF, which includes each optional row's bit, so all rows must appear
    // before Alt+0.
    win->filterBits.set_flags(0xFF, true);
    for (const auto &row : optionalRows(win))
        ASSERT_TRUE(QTest::qWaitFor([&] { return row.second->isVisible(); }, kit::kHangGuardMs)) << row.first;
    // Alt+0 must clear every bit at once and hide every optional row.
    send(win, Qt::ALT | Qt::Key_0);
    EXPECT_EQ(win->filterBits.flags(), 0u);
    for (const auto &row : optionalRows(win))
        EXPECT_TRUE(QTest::qWaitFor([&] { return row.second->isHidden(); }, kit::kHangGuardMs)) << row.first;
}

TEST_F(MainWindowKeys, AltDownOnlyLogs)
{
    WinSorvik *win = activeWindow();
    // Two selections give the history entries that a navigating key could move through.
    ASSERT_TRUE(select(win, path(QStringLiteral("A"))));
    ASSERT_TRUE(select(win, path(QStringLiteral("A/f.txt"))));
    win->filterBits.set_flags(WinSorvik::FILTER_CONTENT, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return win->comboContent->isVisible(); }, kit::kHangGuardMs));
    // The added item gives the combo a list, so a dropdown that opened would show up as a popup.
    win->comboContent->addItem(QStringLiteral("older"));
    ASSERT_TRUE(clickInto(win->comboContent->lineEdit()));
    const int entries = win->history.count();

    kit::LogCapture log;
    send(win, Qt::ALT | Qt::Key_Down);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("WinSorvik::setup_hotkeys - DOWN")); },
        kit::kHangGuardMs));
    // Allows time for any delayed reaction to the key, such as a popup or a navigation, before
    // checking that none happened.
    QTest::qWait(100);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the focused combo box does not open";
    EXPECT_EQ(win->current_file(), QFileInfo(path(QStringLiteral("A/f.txt"))));
    EXPECT_EQ(win->history.count(), entries);
    EXPECT_EQ(win->filterBits.flags(), std::uint32_t(WinSorvik::FILTER_CONTENT));
    // No search was started, and the find stack is still on its search page.
    EXPECT_EQ(win->findState, int(WinSorvik::FIND_IDLE));
    EXPECT_EQ(win->stackFind->currentWidget(), win->pageFind);
}

TEST_F(MainWindowKeys, ViewKeysWaitForAChosenPreview)
{
    // The chosen preview is process-wide, so this test depends on nothing earlier in the process
    // having chosen one.
    ASSERT_EQ(sorvik::ContextPreviews::currentPreview(), nullptr) << "a fresh process state";
    WinSorvik *win = activeWindow();
    ASSERT_TRUE(focusTree(win)) << "Tab brings the keyboard to the tree";
    kit::LogCapture log;
    send(win, Qt::CTRL | Qt::Key_1);
    // A short wait gives a delayed reaction time to happen before the view bits and the log are
    // checked.
    QTest::qWait(50);
    EXPECT_EQ(win->dirViewBits.flags(), 0u) << "no preview chosen yet";
    EXPECT_FALSE(log.contains(QStringLiteral("on_active_win_view")));

    ASSERT_TRUE(select(win, path(QStringLiteral("A"))));
    send(win, Qt::CTRL | Qt::Key_1);
    // Checked with no wait, so once a preview is chosen the view bit changes while the key is
    // handled.
    EXPECT_EQ(win->dirViewBits.flags(), std::uint32_t(WinSorvik::DIR_VIEW_THUMBS));
    EXPECT_TRUE(QTest::qWaitFor([&] { return win->navigationBar->panelThumbSize->isVisible(); }, kit::kHangGuardMs))
        << "the change is notified";
    // Only the thumb-size panel follows the change, while the toolbar's view button keeps its
    // state.
    EXPECT_FALSE(win->navigationBar->btThumbs->isChecked()) << "the view button is left as it is";
    send(win, Qt::CTRL | Qt::Key_2);
    EXPECT_EQ(win->dirViewBits.flags(), std::uint32_t(WinSorvik::DIR_VIEW_TABLE));
    EXPECT_TRUE(QTest::qWaitFor([&] { return win->navigationBar->panelThumbSize->isHidden(); }, kit::kHangGuardMs));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("PreviewDir::on_active_win_view, dView:THUMB")));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("PreviewDir::on_active_win_view, dView:TABLE")));
}

TEST_F(MainWindowKeys, F3OpensTheFirstStartPageOfTheLanguage)
{
    // The global language is saved and restored after the loop, since each case overwrites it.
    const QString lang = qel::XTools::lang;
    struct Case
    {
        const char *lang;
        const char *page;
    };
    // German, Russian and English each have their own page, while French and an empty language
    // fall back to the English page.
    for (const Case &c : {Case{"de", ":/sk/html/FirstMessage.de.html"}, Case{"ru", ":/sk/html/FirstMessage.ru.html"},
             Case{"en", ":/sk/html/FirstMessage.en.html"}, Case{"fr", ":/sk/html/FirstMessage.en.html"},
             Case{"", ":/sk/html/FirstMessage.en.html"}}) {
        SCOPED_TRACE(c.lang);
        qel::XTools::lang = QString::fromLatin1(c.lang);
        WinSorvik *win = activeWindow();
        kit::LogCapture log;
        send(win, Qt::Key_F3);
        std::vector<QWidget *> help;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The list is rebuilt on every poll, so the loop ends with the browsers that exist
                // at that moment.
                help = topLevel([](QWidget *w) { return dynamic_cast<qel::XBrowserWindow *>(w) != nullptr; });
                return !help.empty();
            },
            kit::kHangGuardMs));
        ASSERT_EQ(help.size(), 1u);
        auto *browser = dynamic_cast<qel::XBrowserWindow *>(help[0]);
        EXPECT_TRUE(browser->isVisible());
        EXPECT_EQ(browser->parentWidget(), win);
        // A single history link means the browser opened straight onto the start page without any
        // further navigation.
        ASSERT_EQ(browser->getHistory().links().size(), 1);
        EXPECT_EQ(browser->getHistory().links()[0], QString::fromLatin1(c.page));
        EXPECT_FALSE(browser->getBrowser()->toPlainText().isEmpty()) << "the page is there";
        EXPECT_TRUE(browser->getHomeHTML().isEmpty());
        EXPECT_NE(browser->getClose(), nullptr) << "navigation buttons below the page, with close";
        EXPECT_FALSE(log.contains(QStringLiteral("does not exist")));
        // Deleting the window also deletes the browser, its child as checked above, so the next
        // case finds just one.
        delete win;
    }
    qel::XTools::lang = lang;
}

// The process-wide cycling: the application's key callback with the
// combination configured, keys sent to the window as a user types them: the
// modifiers pressed one by one and held, then the key. The press of the last
// modifier may step on its own (the modifiers then held can be the
// combination), so the steps looked at are the key's: a quick tap, let go
// before its callback runs, and a key held down while it runs.
TEST_F(MainWindowKeys, ConfiguredModifiersCycleThePreviewUnderTheFocus)
{
    qel::KernelGUI *kernel = qel::KernelGUI::kernelGui();
    // The += returns an id, which is used at the end of the test to remove this listener again.
    const int id = kernel->listenerKeyPressed += []() { sorvik::FindApplication::on_key_pressed(); };
    WinSorvik *win = activeWindow();
    ASSERT_TRUE(select(win, path(QStringLiteral("a.txt"))));
    // Cycling needs at least two candidate previews, so that one step changes the current index.
    ASSERT_GE(win->contextMain->candidates().size(), 2u) << "text and hex";
    ASSERT_TRUE(focusTree(win)) << "a click on the tree's entry leaves the keyboard there";
    // Keys are simulated on the QWindow, so they pass through the window as a user's keys do.
    QWindow *window = win->windowHandle();

    struct Case
    {
        const char *name;
        std::uint32_t configured;
        int modifiers;
        bool cycles;
    };
    const int ctrlShift = Qt::CTRL | Qt::SHIFT;
    // The first six cases share one configured value and differ in the modifiers held. The last
    // two configure Ctrl with Alt, and expect Ctrl+Shift no longer to cycle there. The keypad case
    // shows that the keypad flag does not prevent a step.
    for (const Case &c : {Case{"Ctrl+Shift", 0x6000000, ctrlShift, true},
             Case{"Ctrl+Shift+Alt", 0x6000000, ctrlShift | Qt::ALT, false}, Case{"Ctrl", 0x6000000, Qt::CTRL, false},
             Case{"Shift", 0x6000000, Qt::SHIFT, false}, Case{"none", 0x6000000, 0, false},
             Case{"Ctrl+Shift on the keypad", 0x6000000, ctrlShift | Qt::KeypadModifier, true},
             Case{"Ctrl+Alt configured", Qt::ControlModifier | Qt::AltModifier, Qt::CTRL | Qt::ALT, true},
             Case{"Ctrl+Shift, Ctrl+Alt configured", Qt::ControlModifier | Qt::AltModifier, ctrlShift, false}}) {
        SCOPED_TRACE(c.name);
        sorvik::gConfig.HotkeyCyclePreviews = c.configured;
        const auto modifiers = Qt::KeyboardModifiers(c.modifiers);
        modifierKeys(window, modifiers, true);
        // Any step caused by the last modifier press runs to completion here, before `before` is
        // read, so only the F12 press is judged.
        ASSERT_TRUE(pressesTold());
        const int before = win->contextMain->current_index();
        // Press and release both happen before pressesTold, which makes this the quick tap whose
        // callback runs after the key is let go.
        QTest::simulateEvent(window, true, Qt::Key_F12, modifiers, QString(), false);
        QTest::simulateEvent(window, false, Qt::Key_F12, modifiers, QString(), false);
        ASSERT_TRUE(pressesTold());
        EXPECT_EQ(win->contextMain->current_index() != before, c.cycles);
        // All modifiers are released in reverse order, so the next case starts with nothing held.
        modifierKeys(window, modifiers, false);
    }

    // Held down while the callback runs, as a slow hand does.
    sorvik::gConfig.HotkeyCyclePreviews = 0x6000000;
    const auto held = Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier);
    modifierKeys(window, held, true);
    ASSERT_TRUE(pressesTold());
    const int before = win->contextMain->current_index();
    QTest::simulateEvent(window, true, Qt::Key_F12, held, QString(), false);
    // Waits while F12 is still down, so the callback sees the key held, and the step must already
    // have happened.
    ASSERT_TRUE(pressesTold());
    EXPECT_NE(win->contextMain->current_index(), before);
    QTest::simulateEvent(window, false, Qt::Key_F12, held, QString(), false);
    modifierKeys(window, held, false);
    // Removes the listener registered at the start, so later tests run without the cycling
    // callback.
    kernel->listenerKeyPressed.remove(id);
}

} // namespace

namespace {

// The folder view keys switch the folder preview itself: the grid fills half
// a second after Ctrl+1, the table is back at once with Ctrl+2.
TEST_F(MainWindowKeys, CtrlOneShowsTheGridLaterCtrlTwoTheTableAtOnce)
{
    WinSorvik *win = activeWindow();
    ASSERT_TRUE(select(win, path(QStringLiteral("A"))));
    sorvik::PreviewDir *dir = win->preview_dir();
    ASSERT_NE(dir, nullptr);
    // The first listing must be finished, so that only the switches made by the keys are measured.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dir->is_listing(); }, kit::kHangGuardMs));

    // Timing starts just before Ctrl+1, so the elapsed time covers the key and the grid filling.
    QElapsedTimer clock;
    clock.start();
    send(win, Qt::CTRL | Qt::Key_1);
    // The view and the stacked page change during the key itself, while only the thumbnails arrive
    // later.
    EXPECT_EQ(dir->view(), sorvik::PreviewDir::THUMB);
    EXPECT_EQ(dir->view_stack()->currentWidget(), dir->thumbs());
    // Folder A holds one file, f.txt, so exactly one thumbnail is expected.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dir->thumbs()->thumbs().size() == 1; }, kit::kHangGuardMs));
    // The single thumbnail arrives no earlier than 450 ms after the key, which allows a little
    // margin below half a second.
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_EQ(dir->thumbs()->thumbs().front()->file().fileName(), "f.txt");

    send(win, Qt::CTRL | Qt::Key_2);
    EXPECT_EQ(dir->view(), sorvik::PreviewDir::TABLE);
    EXPECT_EQ(dir->view_stack()->currentWidget(), dir->table());
    // Switching back to the table lists the folder again, so this waits until that listing is done
    // before counting its entries.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dir->is_listing(); }, kit::kHangGuardMs));
    EXPECT_EQ(dir->listing().size(), 1);
    EXPECT_EQ(dir->table()->model()->rowCount(), 1);
}

} // namespace
