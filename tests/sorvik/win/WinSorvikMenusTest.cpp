/*
 * Drives the main window's context menus, bookmark menu, configuration menu, rename and delete
 * boxes and language editor through real popups and modal dialogs, then checks what they show and
 * what they change on disk, in the bookmark store and in the settings. Every answer is queued
 * before the call that opens its dialog: kit::whenModal or kit::PopupDriver is installed first,
 * then the window method runs, and the queued handler clicks or presses keys as a user would.
 * Handlers close any modal that is not the kind they expect rather than answer it. WinMenus resets
 * the bookmark store around each test and makes the window all tests reach through `win`.
 * WinConfigFollowUp adds saving and restoring of the style, font scale and restart flag that the
 * configuration dialog changes.
 */
#include "MainWindowFixture.h"

#include "config/DiaSorvikConfig.h"
#include "config/WinLang.h"
#include "config/WinSorvikConfig.h"
#include "data/Bookmarks.h"
#include "find/FileResult.h"
#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/ButtonOf.h"
#include "kit/gui/PopupDriver.h"
#include "kit/gui/UserInput.h"
#include "kit/gui/WhenShown.h"
#include "preview/ContextPreviews.h"
#include "preview/PreviewDir.h"
#include "preview/XContainerPreviews.h"
#include "qel/Kernel.h"
#include "qel/XTree.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/Preview.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XListView.h"
#include "qel/vistra/XStatusBar.h"
#include "qel/vistra/XTableViewClassic.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTreeViewFiles.h"
#include "qel/vistra/XTypedComboBox.h"
#include "win/DiaBookmark.h"
#include "win/DiaHistory.h"

#include "qel/vistra/XLineEdit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Bookmarks = sorvik::Bookmarks;
using sorvik::WinSorvik;

namespace {

// Fixture for every test below; the bookmark store is pointed at a file inside the test folder, so
// adds and removals can be checked by loading that file again.
class WinMenus : public wintest::MainWindowFixture
{
protected:
    // The base fixture is set up before its path() and window() are used, and the bookmark tree is
    // emptied before the window is made, so no bookmark from an earlier test can turn an "Add
    // Bookmark" entry into "Edit Bookmark".
    void SetUp() override
    {
        wintest::MainWindowFixture::SetUp();
        Bookmarks::set_file_path(path(QStringLiteral("sorvik-bookmarks.bin")));
        Bookmarks::tree().clear();
        win = window(QString(), false);
    }
    void TearDown() override
    {
        // The file path is emptied and the tree cleared before the base tears down, so the store
        // no longer names a file inside this test's folder.
        Bookmarks::set_file_path(QString());
        Bookmarks::tree().clear();
        wintest::MainWindowFixture::TearDown();
    }

    // The texts of the open menu's entries ("-" for a separator, a submenu as
    // its title followed by ">"); `trigger` is chosen when present, by Return
    // on it as a user chooses it.
    QStringList entries(
        const std::function<void()> &open, const QString &trigger = QString(), QRect *geometry = nullptr)
    {
        // Filled inside the driver's callback while the menu is open, so it holds the entries by
        // the time open() returns.
        QStringList texts;
        // The callback receives the menu that pops up during open(); the geometry is taken there
        // because the menu is closed afterwards.
        kit::PopupDriver driver([&](QMenu &menu) {
            if (geometry)
                *geometry = menu.geometry();
            QAction *chosen = nullptr;
            for (QAction *a : menu.actions()) {
                // For example, an entry with a submenu titled "View with ..." is listed as "View
                // with ...>", and a separator as "-".
                texts << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->menu() ? ">" : ""));
                // When two entries share the trigger text, the later one is chosen; an empty
                // trigger chooses nothing and the menu is only read.
                if (!trigger.isEmpty() && a->text() == trigger)
                    chosen = a;
            }
            if (chosen) {
                // Making the action active and pressing Return goes through the menu's own key
                // handling, so the action fires and the menu closes as after a user's choice.
                menu.setActiveAction(chosen);
                QTest::keyClick(&menu, Qt::Key_Return);
            }
        });
        open();
        // A missing menu fails the test without stopping it; the returned list is then empty.
        EXPECT_TRUE(driver.seen());
        return texts;
    }
    QStringList treeMenu(const QFileInfo &info, const QString &trigger = QString())
    {
        // Calls the tree's context-menu slot directly with the entry, without any click or pointer
        // position.
        return entries([&] { win->on_contextMenu_treeView(info); }, trigger);
    }
    QStringList rightMenu(const QFileInfo &info, sorvik::AbstractPreviewDir *dir, const QString &trigger = QString())
    {
        // A null `dir` is allowed; the menu then falls back to the window's own folder preview.
        return entries([&] { win->on_contextMenu_rightSide(info, dir); }, trigger);
    }

    // Answers the next text input with `text` (OK) or cancels it (null);
    // with `seen`, the message box that follows is answered with OK.
    static void answerInput(const char *text, QString *seen = nullptr)
    {
        kit::whenModal([text, seen](QWidget *w) {
            // A dialog that is not a text input is closed unanswered, so a wrong modal cannot hold
            // the test.
            auto *input = qobject_cast<QInputDialog *>(w);
            if (!input) {
                w->close();
                return;
            }
            // The message-box handler is queued before the input is accepted, so it is already
            // waiting when the window answers the new name with an error box.
            if (seen)
                answerBox(QMessageBox::Ok, seen);
            if (text) {
                input->setTextValue(QString::fromUtf8(text));
                input->accept();
            } else {
                input->reject();
            }
        });
    }
    // Answers the next message box and keeps its title and text.
    static void answerBox(QMessageBox::StandardButton answer, QString *seen)
    {
        kit::whenModal([answer, seen](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box) {
                w->close();
                return;
            }
            *seen = box->windowTitle() + QLatin1Char('|') + box->text();
            box->button(answer)->click();
        });
    }

    QByteArray readFile(const char *relative) const
    {
        QFile f(path(QString::fromLatin1(relative)));
        // A file that cannot be opened gives an empty array, the same as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // QPointer turns null once the window is deleted, which the restart test relies on when it
    // checks the window after the application loop ends.
    QPointer<WinSorvik> win;
};

// The entries both context menus share between their head, which depends on the entry's kind, and
// their bookmark tail.
const QStringList kCommon = {"-", "Window", "File Manager", "Terminal", "-", "Copy Path to Clipboard", "-"};

TEST_F(WinMenus, TheTreeMenuByEntryKindAndReadOnlySwitch)
{
    const QString file = writeFile("d/a.txt", "a");
    const QFileInfo folder(path("d"));
    // Read-only mode drops Rename and Delete; a file then gets the viewers and Properties, a
    // folder only the common part and Deep Info.
    sorvik::gConfig.flag_sk_read_only = true;
    EXPECT_EQ(QStringList({"View", "View with ...>", "-", "Open with ...>", "Open With Default Program"}) + kCommon
            + QStringList({"Add Bookmark", "-", "Properties"}),
        treeMenu(QFileInfo(file)));
    EXPECT_EQ(kCommon + QStringList({"Add Bookmark", "-", "Deep Info"}), treeMenu(folder));

    sorvik::gConfig.flag_sk_read_only = false;
    // A bookmark on the folder replaces "Add Bookmark" with Edit and Remove, and read-only off
    // brings back Rename and Delete at the head.
    Bookmarks::add_bookmark(QStringLiteral("D"), folder.absoluteFilePath());
    EXPECT_EQ(QStringList({"-", "Rename", "Delete"}) + kCommon
            + QStringList({"Edit Bookmark", "Remove Bookmark", "-", "Deep Info"}),
        treeMenu(folder));

    // Chooses the entry through the menu and checks that the clipboard holds the file's absolute
    // path.
    treeMenu(QFileInfo(file), "Copy Path to Clipboard");
    EXPECT_EQ(file, QApplication::clipboard()->text());
}

TEST_F(WinMenus, TheRightSideMenuWithAndWithoutAFolderPreview)
{
    const QString file = writeFile("d/a.txt", "a");
    const QFileInfo folder(path("d"));
    sorvik::gConfig.flag_sk_read_only = true;
    // The right-hand menu differs from the tree's by a "Tree" entry after the viewers.
    EXPECT_EQ(QStringList({"View", "View with ...>", "Tree", "-", "Open with ...>", "Open With Default Program"})
            + kCommon + QStringList({"Add Bookmark", "-", "Properties"}),
        rightMenu(QFileInfo(file), nullptr));
    // Bookmark and switch are set in the other order than in the tree test; the menu depends only
    // on their state when it opens.
    Bookmarks::add_bookmark(QStringLiteral("D"), folder.absoluteFilePath());
    sorvik::gConfig.flag_sk_read_only = false;
    // The window's folder preview stands in when none is given.
    EXPECT_EQ(QStringList({"Tree", "-", "Rename", "Delete"}) + kCommon
            + QStringList({"Edit Bookmark", "Remove Bookmark", "-", "Deep Info"}),
        rightMenu(folder, nullptr));
}

// After a click on an entry, the Menu key sent to the window asks the widget
// with the focus for its menu, as a right click does: the tree's for its
// current folder, opened at that folder, and the list's for its current row,
// opened at that row.
TEST_F(WinMenus, TheMenuKeyOpensTheMenuOfTheCurrentEntry)
{
    const QString file = writeFile("d/a.txt", "a");
    sorvik::gConfig.flag_sk_read_only = true;
    // On the screen, so a menu placed at an entry need not move to fit.
    win->setGeometry(QApplication::primaryScreen()->availableGeometry().adjusted(0, 0, -60, -60));
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win, kit::kHangGuardMs));
    // Selecting the folder fills the right-hand list, whose rows the second case needs.
    ASSERT_TRUE(select(win, path("d")));
    sorvik::PreviewDir *dir = win->preview_dir();
    ASSERT_NE(nullptr, dir);
    // The listing must be finished and not empty, or indexOf below would find no row for the file.
    ASSERT_TRUE(QTest::qWaitFor([dir] { return !dir->is_listing() && !dir->listing().isEmpty(); }, kit::kHangGuardMs));
    // One case per widget: how to find the entry on screen, the menu expected for it, and the path
    // the clipboard should hold after "Copy Path to Clipboard".
    struct Row
    {
        const char *name;
        // Finds the entry in its widget; returns the widget that shows it and
        // the entry's place on the screen.
        std::function<QWidget *(QRect &)> current;
        QStringList menu;
        QString entry; // what the menu is about
    };
    const Row rows[] = {
        {"tree",
            [this](QRect &place) -> QWidget * {
                qel::XTreeViewFiles *tree = win->treeView;
                // The selected folder becomes current once the tree has it,
                // and in sight once the tree has gone to it.
                EXPECT_TRUE(QTest::qWaitFor([tree] {
                    const QModelIndex current = tree->currentIndex();
                    const QRect item = tree->visualRect(current);
                    // The rectangle must be valid, not empty and inside the viewport, or a click
                    // at its centre would land on another entry or outside the view.
                    return current.isValid() && !item.isEmpty() && tree->viewport()->rect().contains(item);
                }, kit::kHangGuardMs));
                const QRect item = tree->visualRect(tree->currentIndex());
                place = QRect(tree->viewport()->mapToGlobal(item.topLeft()), item.size());
                return tree->viewport();
            },
            kCommon + QStringList({"Add Bookmark", "-", "Deep Info"}), path("d")},
        {"right-hand list",
            [dir, file](QRect &place) -> QWidget * {
                qel::XTableViewClassic *table = dir->table();
                // A file not yet listed gives -1 here, an invalid index and an empty cell, which
                // the click and the placement check would then miss.
                const int row = dir->listing().indexOf(QFileInfo(file));
                const QRect cell = table->visualRect(table->model()->index(row, 0));
                place = QRect(table->viewport()->mapToGlobal(cell.topLeft()), cell.size());
                return table->viewport();
            },
            QStringList({"View", "View with ...>", "Tree", "-", "Open with ...>", "Open With Default Program"})
                + kCommon + QStringList({"Add Bookmark", "-", "Properties"}),
            file},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The Menu key goes to the active window's focused widget, so the window is activated
        // again before each case after the previous popup.
        win->activateWindow();
        QApplication::setActiveWindow(win);
        ASSERT_TRUE(QTest::qWaitForWindowActive(win, kit::kHangGuardMs));
        QRect place;
        QWidget *shown = row.current(place);
        // The click at the entry's centre makes it current and gives the keyboard to the view.
        kit::clickAsUser(shown, shown->mapFromGlobal(place.center()));
        // The viewport is clicked, but the focus is expected on the view that owns it.
        ASSERT_EQ(QApplication::focusWidget(), shown->parentWidget()) << "the click leaves the keyboard on the view";
        // Away from every entry: a menu placed at the pointer shows it.
        QCursor::setPos(win->mapToGlobal(QPoint(win->width() - 2, win->height() - 2)));
        QRect menuAt;
        const QStringList texts
            = entries([&] { kit::menuKeyToWindow(win); }, QStringLiteral("Copy Path to Clipboard"), &menuAt);
        EXPECT_EQ(row.menu, texts);
        EXPECT_EQ(row.entry, QApplication::clipboard()->text());
        if (!place.isNull()) {
            // The menu's left edge must lie within the entry's columns, and its rectangle, grown
            // by one pixel up and down, must touch the entry: for an entry on rows 40 to 60, a
            // menu whose top is row 61 still passes.
            EXPECT_TRUE(menuAt.left() >= place.left() && menuAt.left() <= place.right()
                && menuAt.adjusted(0, -1, 0, 1).intersects(place))
                << "the menu at " << menuAt.x() << "," << menuAt.y() << ", away from the entry at " << place.x()
                << "," << place.y();
        }
    }
}

// Every opening builds its menu anew; before, each one left its entries
// behind as children of the window, with the file information bound to them.
TEST_F(WinMenus, ReopenedContextMenusLeaveNoEntriesBehindAndKeysFireOnce)
{
    const QFileInfo file(writeFile("d/a.txt", "a"));
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win, kit::kHangGuardMs));
    // Counted once with the window shown, before any menu has opened.
    const int children = win->findChildren<QObject *>().size();
    const QList<QAction *> actions = win->actions();
    for (int i = 1; i <= 3; ++i) {
        treeMenu(file);
        rightMenu(file, nullptr);
        // Menus deleted with deleteLater are only gone after the deferred deletions are delivered,
        // so they are flushed before counting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(win->findChildren<QObject *>().size(), children) << "opening " << i;
        // The window's action list must come back unchanged, not just its count of children.
        EXPECT_EQ(win->actions(), actions);
    }
    // The offscreen platform does not hand the focus back after a popup.
    win->activateWindow();
    QApplication::setActiveWindow(win);
    ASSERT_TRUE(QTest::qWaitForWindowActive(win, kit::kHangGuardMs));
    // Alt+P toggles the pattern filter; if each opening had added its own copy of the shortcut, an
    // even number of firings would leave the flag as it was.
    const bool pattern = win->filterBits.isFlag(WinSorvik::FILTER_PATTERN);
    kit::keyToWindow(win, Qt::Key_P, Qt::AltModifier);
    EXPECT_NE(win->filterBits.isFlag(WinSorvik::FILTER_PATTERN), pattern) << "a key fired twice toggles back";
}

TEST_F(WinMenus, TheBookmarksMenuAndItsRemoval)
{
    QString seen;
    // Queued first, because the empty-store case answers with a box instead of a menu.
    answerBox(QMessageBox::Ok, &seen);
    // With no bookmark: the box and no menu.
    {
        // The empty callback only records whether any menu opened.
        kit::PopupDriver none([](QMenu &) {});
        win->on_bookmarks();
        EXPECT_TRUE(seen.startsWith("Bookmarks|There are actually no bookmarks!"));
        EXPECT_FALSE(none.seen());
    }

    QDir().mkpath(path("x/y"));
    Bookmarks::add_bookmark(QStringLiteral("Y"), path("x/y"));
    // Y is added before X; the menu lists them in that order, not by name.
    Bookmarks::add_bookmark(QStringLiteral("X"), path("x"));
    QStringList tips;
    kit::PopupDriver driver([&](QMenu &menu) {
        for (QAction *a : menu.actions())
            tips << (a->isSeparator() ? QStringLiteral("-") : a->text() + "|" + a->toolTip());
    });
    win->on_bookmarks();
    // Two bookmarks, a separator and the edit entry; each bookmark shows its path as tooltip.
    ASSERT_EQ(4, tips.size());
    EXPECT_EQ("Y|" + path("x/y"), tips[0]);
    EXPECT_EQ("X|" + path("x"), tips[1]);
    EXPECT_EQ("-", tips[2]);
    EXPECT_TRUE(tips[3].startsWith("Edit Bookmarks"));

    // Removal is in the file at once.
    win->on_remove_bookmark(QFileInfo(path("x/y")));
    // Loading the file again shows that the removal was written, not only made in memory.
    ASSERT_TRUE(Bookmarks::load());
    EXPECT_FALSE(Bookmarks::contains(path("x/y")));
    EXPECT_TRUE(Bookmarks::contains(path("x")));
}

TEST_F(WinMenus, AddingABookmarkFromTheMenuSavesIt)
{
    QDir().mkpath(path("f"));
    kit::whenModal([](QWidget *w) {
        // The OK button is found by its text, and the dialog's name field is filled before it is
        // pressed.
        auto *dia = dynamic_cast<sorvik::DiaBookmark *>(w);
        if (!dia) {
            w->close();
            return;
        }
        dia->editName()->setText(QStringLiteral("Mine"));
        for (QAbstractButton *b : dia->findChildren<QAbstractButton *>())
            if (b->text() == QLatin1String("OK"))
                b->click();
    });
    // Chooses "Add Bookmark" from the folder's menu, which opens the dialog answered above.
    treeMenu(QFileInfo(path("f")), "Add Bookmark");
    ASSERT_TRUE(Bookmarks::load());
    EXPECT_EQ("Mine", Bookmarks::get_bookmark(path("f")).title);
}

// One answer to the rename box and what must follow from it.
struct RenameCase
{
    const char *answer; // null: cancel
    bool renamed;
    const char *reason; // the line below "Cannot rename file"; null: no box
};

TEST_F(WinMenus, RenameTakesOnlyAPlainNewNameAndSaysWhyNot)
{
    const RenameCase cases[] = {
        {"b.txt", true, nullptr},
        {nullptr, false, nullptr},
        {"", false, nullptr},
        {"x/b.txt", false, "Invalid argument"},
        {"..", false, "Invalid argument"},
        {"taken.txt", false, "File exists"},
        {"x", false, "File exists"},
        {"ok/../../out.txt", false, "Invalid argument"},
    };
    for (const RenameCase &c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "<cancel>");
        // Each case starts from a fresh folder holding a.txt, taken.txt and a subfolder x, so an
        // earlier case's rename cannot carry over.
        QDir(path("r")).removeRecursively();
        const QString file = writeFile("r/a.txt", "a");
        writeFile("r/taken.txt", "t");
        QDir().mkpath(path("r/x"));
        QString seen;
        // The error box is answered only when a reason is expected; otherwise no handler is left
        // waiting for it.
        answerInput(c.answer, c.reason ? &seen : nullptr);
        win->rename_file(win, QFileInfo(file));
        // Exactly one of a.txt and b.txt may exist, and taken.txt keeps its content: an existing
        // file or folder name is refused, not overwritten.
        EXPECT_EQ(!c.renamed, QFile::exists(file));
        EXPECT_EQ(c.renamed, QFile::exists(path("r/b.txt")));
        EXPECT_EQ("t", readFile("r/taken.txt"));
        // "ok/../../out.txt" would resolve to the test folder itself; no out.txt may appear there.
        EXPECT_FALSE(QFile::exists(path("out.txt")));
        if (c.reason)
            EXPECT_EQ(QStringLiteral("Error|Cannot rename file\n") + QLatin1String(c.reason), seen);
        else
            EXPECT_TRUE(waitCurrent(win, path("r")));
    }
}

TEST_F(WinMenus, TheRenameBoxNamesItsField)
{
    const QString file = writeFile("l/a.txt", "a");
    QString label;
    QString preset;
    kit::whenModal([&](QWidget *w) {
        auto *input = qobject_cast<QInputDialog *>(w);
        if (!input) {
            w->close();
            return;
        }
        // Reads the label and the prefilled name, then cancels so nothing is renamed.
        label = input->labelText();
        preset = input->textValue();
        input->reject();
    });
    win->rename_file(win, QFileInfo(file));
    EXPECT_EQ("New name:", label);
    EXPECT_EQ("a.txt", preset);
}

TEST_F(WinMenus, DeleteAsksAndNeverFollowsALink)
{
    writeFile("t/keep.txt", "k");
    writeFile("d/in.txt", "i");
    // One link inside the folder to delete and one at the top, both pointing to t, whose content
    // must outlast every deletion below.
    ASSERT_TRUE(QFile::link(path("t"), path("d/link")));
    ASSERT_TRUE(QFile::link(path("t"), path("top-link")));

    QString seen;
    // Answering No keeps the folder; the question names a directory and its path.
    answerBox(QMessageBox::No, &seen);
    win->delete_file(win, QFileInfo(path("d")));
    EXPECT_EQ("Delete file|Do you really want to delete directory\n" + path("d"), seen);
    EXPECT_TRUE(QFile::exists(path("d/in.txt")));

    // Return takes the default button, which keeps everything.
    bool noIsDefault = false;
    kit::whenModal([&noIsDefault](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box) {
            w->close();
            return;
        }
        // The default must be the No button itself, so a bare Return keeps the folder.
        noIsDefault = box->defaultButton() && static_cast<QAbstractButton *>(box->defaultButton()) == box->button(QMessageBox::No);
        // To the box's window, which gives it to the button with the focus.
        kit::keyToWindow(box, Qt::Key_Return);
    });
    win->delete_file(win, QFileInfo(path("d")));
    EXPECT_TRUE(noIsDefault);
    EXPECT_TRUE(QFile::exists(path("d/in.txt")));

    answerBox(QMessageBox::Yes, &seen);
    // The link is asked about as a file, not as the folder it points to.
    win->delete_file(win, QFileInfo(path("top-link")));
    EXPECT_EQ("Delete file|Do you really want to delete file\n" + path("top-link"), seen);
    // The removal completes later, so the test waits until the link is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo(path("top-link")).isSymLink(); }, kit::kHangGuardMs));

    answerBox(QMessageBox::Yes, &seen);
    // Deleting d removes its link to t but leaves t's contents, as the read of keep.txt checks at
    // the end.
    win->delete_file(win, QFileInfo(path("d")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(path("d")); }, kit::kHangGuardMs));
    // Once d is gone, the folder that held it becomes current.
    EXPECT_TRUE(waitCurrent(win, QFileInfo(path("d")).absolutePath()));
    EXPECT_EQ("k", readFile("t/keep.txt"));
}

TEST_F(WinMenus, TheConfigurationMenuSwitches)
{
    sorvik::gConfig.flagStatusBar = false;
    sorvik::gConfig.flagTreeMouseOverInfo = true;
    // The menu's checkable switches come first; choosing "Mouse Over Info" flips its flag from
    // true to false.
    EXPECT_EQ(QStringList({"Mouse Over Info", "Status Bar", "-", "Configuration Dialog", "-", "Language Editor"}),
        entries([&] { win->on_config_menu(); }, "Mouse Over Info"));
    EXPECT_FALSE(sorvik::gConfig.flagTreeMouseOverInfo);
    // The status bar switch turns its flag from false to true.
    entries([&] { win->on_config_menu(); }, "Status Bar");
    EXPECT_TRUE(sorvik::gConfig.flagStatusBar);
}

} // namespace

namespace {

// One way through the history editor for every filter combo box, and the items and current text
// expected after it.
struct HistoryCase
{
    const char *name;
    int deleteRow; // -1: none
    const char *button;
    std::vector<QString> items;
    QString current;
    bool byKey; // the menu by the Menu key after a click into the field, else by the pointer
};

TEST_F(WinMenus, EditHistoryReplacesTheItemsAndKeepsTheCurrentTextWhenItSurvives)
{
    const std::vector<QString> start{"*.txt", "*.cpp", "*.h"};
    // From "*.txt", "*.cpp", "*.h" with "*.cpp" current: deleting row 2 removes "*.h" and keeps
    // "*.cpp"; deleting row 1 removes "*.cpp", so the current text becomes "*.txt"; Cancel keeps
    // all three even though row 0 was deleted in the dialog.
    const HistoryCase cases[] = {
        {"ok, current survives", 2, "OK", {"*.txt", "*.cpp"}, "*.cpp", false},
        {"ok, current removed", 1, "OK", {"*.txt", "*.h"}, "*.txt", false},
        {"cancel", 0, "Cancel", start, "*.cpp", false},
        {"ok by the Menu key", 0, "OK", {"*.cpp", "*.h"}, "*.cpp", true},
    };
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win, kit::kHangGuardMs));
    ASSERT_TRUE(waitFirstShown(win));
    // All three filters are switched on so their combo boxes are shown, which the Menu-key case
    // needs.
    win->filterBits.set_flags(WinSorvik::FILTER_PATTERN | WinSorvik::FILTER_NPATTERN | WinSorvik::FILTER_CONTENT, true);
    for (const HistoryCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (qel::XComboBox *combo : {win->comboPattern, win->comboNPattern, win->comboContent}) {
            // Items and selection are reset for each combo box, since the previous case changed
            // them.
            combo->set_data(start, false);
            combo->item_index_select(1, false);
            kit::whenModal([c](QWidget *w) {
                auto *editor = dynamic_cast<sorvik::DiaHistory *>(w);
                if (!editor) {
                    w->close();
                    return;
                }
                if (c.deleteRow >= 0) {
                    editor->view()->select_row(c.deleteRow);
                    kit::buttonOf(editor, QStringLiteral("Delete History Item"))->click();
                }
                kit::buttonOf(editor, QString::fromLatin1(c.button))->click();
            });
            // The line edit's own menu, then the entry, chosen as a user would.
            QStringList texts;
            kit::PopupDriver driver([&](QMenu &menu) {
                for (QAction *a : menu.actions())
                    texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
                // The last entry is "Edit History", so choosing it opens the editor queued above.
                menu.setActiveAction(menu.actions().last());
                QTest::keyClick(&menu, Qt::Key_Return);
            });
            if (c.byKey) {
                ASSERT_TRUE(combo->isVisible());
                win->activateWindow();
                QApplication::setActiveWindow(win);
                ASSERT_TRUE(QTest::qWaitForWindowActive(win, kit::kHangGuardMs));
                kit::clickAsUser(combo->lineEdit());
                kit::menuKeyToWindow(win);
            } else {
                // Emitting the signal stands for a right click, without needing the window on
                // screen.
                emit combo->lineEdit()->customContextMenuRequested(QPoint());
            }
            ASSERT_TRUE(driver.seen());
            ASSERT_GE(texts.size(), 4);
            // The line edit's standard entries stay at the head, with the history entry appended
            // after a separator.
            EXPECT_TRUE(texts.join(',').startsWith("&Undo")) << texts.join(',').toStdString();
            EXPECT_EQ(QStringList({"-", "Edit History"}), texts.mid(texts.size() - 2));
            EXPECT_EQ(c.items, combo->get_string_items());
            EXPECT_EQ(c.current, combo->currentText());
        }
    }
}

// Adds saving and restoring of the global style, font scale and restart flag, which a confirmed
// configuration dialog changes beyond the test.
class WinConfigFollowUp : public WinMenus
{
protected:
    void SetUp() override
    {
        WinMenus::SetUp();
        m_style = qel::KernelGUI::qelStyleNew();
        m_scale = qel::Qelvane::getFontScale();
        // The cache folder lies beside the configuration file.
        m_root->setFile(path(QStringLiteral("sorvik.xml")));
        cache = qel::XTools::get_create_cache_dir().absolutePath();
    }
    void TearDown() override
    {
        qel::KernelGUI::setQelStyleNew(m_style);
        qel::Qelvane::setFontScale(m_scale);
        // A test that confirms a restart sets this flag; it is cleared so later tests start
        // without it.
        qel::Kernel::setRebootProgram(false);
        WinMenus::TearDown();
    }

    // Runs on_config: `edit` changes the dialog, `ok` closes it with OK (else
    // Cancel); the restart question that follows is answered with `restart`
    // and its title and text are kept in `asked`.
    void runConfig(std::function<void(sorvik::DiaSorvikConfig &)> edit, bool ok,
        QMessageBox::StandardButton restart = QMessageBox::No)
    {
        // Cleared so a run that closes with Cancel leaves it empty.
        asked.clear();
        kit::whenModal([this, edit, ok, restart](QWidget *w) {
            auto *dia = dynamic_cast<sorvik::DiaSorvikConfig *>(w);
            if (!dia) {
                w->close();
                return;
            }
            if (edit)
                edit(*dia);
            if (ok) {
                // The restart box is queued before OK is clicked, because it opens in answer to
                // that click.
                answerBox(restart, &asked);
                dia->btOK->click();
            } else {
                dia->btCancel->click();
            }
        });
        win->on_config();
    }
    bool marker(const char *name) const { return QFile::exists(cache + QLatin1Char('/') + QLatin1String(name)); }
    void putMarker(const char *name) const
    {
        QFile f(cache + QLatin1Char('/') + QLatin1String(name));
        // An assertion here ends only this helper, not the test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QString cache;
    QString asked;

private:
    QString m_style;
    int m_scale = 100;
};

TEST_F(WinConfigFollowUp, CancelChangesNothingAndAThemeChangeEmptiesTheCacheOnce)
{
    // A dark-theme flag left over in the record must not count as the theme.
    sorvik::gConfig.flagDarkTheme = true;
    sorvik::gConfig.flagRegEx = true;
    sorvik::gConfig.flagStatusBar = true;
    // An empty style stands for no theme chosen, so the leftover dark flag alone must not count as
    // dark.
    qel::KernelGUI::setQelStyleNew(QString());
    putMarker("thumb-1.png");
    const int scale = qel::Qelvane::getFontScale();

    kit::LogCapture log;
    // The dialog is cancelled after ticking dark theme; neither the record, the cache nor the
    // style may change.
    runConfig([](sorvik::DiaSorvikConfig &dia) { dia.cbDarkTheme->setChecked(true); }, false);
    EXPECT_TRUE(sorvik::gConfig.flagDarkTheme) << "Cancel leaves the record";
    EXPECT_TRUE(marker("thumb-1.png"));
    EXPECT_EQ(QString(), qel::KernelGUI::qelStyleNew());
    EXPECT_TRUE(asked.isEmpty()) << "no restart question after Cancel";

    // Always differs from the current scale: 150 becomes 160, any other value becomes 150.
    const std::uint32_t newScale = scale == 150 ? 160 : 150;
    runConfig(
        [newScale](sorvik::DiaSorvikConfig &dia) {
            dia.cbDarkTheme->setChecked(true);
            dia.cbRegEx->setChecked(false);
            dia.cbStatusBar->setChecked(false);
            dia.comboScale->select(newScale);
        },
        true);
    EXPECT_EQ("Restart|Some options will work only after restart!\nDo you want to restart Sorvik ?", asked);
    EXPECT_TRUE(sorvik::gConfig.flagDarkTheme);
    EXPECT_EQ("dark", qel::KernelGUI::qelStyleNew());
    // The theme change empties the cache folder but leaves the folder itself.
    EXPECT_FALSE(marker("thumb-1.png"));
    EXPECT_TRUE(QFileInfo(cache).isDir());
    EXPECT_EQ(int(newScale), qel::Qelvane::getFontScale());
    EXPECT_TRUE(win->btRegEx->isHidden());
    EXPECT_TRUE(win->statusBar->isHidden());

    // Again without a theme change: the cache stays.
    putMarker("thumb-2.png");
    bool shownDark = false;
    runConfig(
        [&shownDark](sorvik::DiaSorvikConfig &dia) {
            shownDark = dia.cbDarkTheme->isChecked();
            dia.cbRegEx->setChecked(true);
            dia.cbStatusBar->setChecked(true);
        },
        true);
    EXPECT_TRUE(shownDark) << "the dialog shows the theme chosen for the next start";
    EXPECT_EQ("dark", qel::KernelGUI::qelStyleNew());
    EXPECT_TRUE(marker("thumb-2.png"));
    EXPECT_FALSE(win->btRegEx->isHidden());
    EXPECT_FALSE(win->statusBar->isHidden());
    // Across three runs: one theme change, one cancel, and the dark-theme line once for each
    // confirmed run.
    ASSERT_TRUE(log.sync());
    EXPECT_EQ(1, log.countText("THEME CHANGED !"));
    EXPECT_EQ(1, log.countText("dia cancel"));
    EXPECT_EQ(2, log.countText("WinSorvik_config::on_config - DARK THEME"));
    EXPECT_FALSE(qel::Kernel::isRebootProgram());
}

TEST_F(WinConfigFollowUp, YesToRestartRequestsItAndEndsTheLoopWithZeroASecondLater)
{
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win, kit::kHangGuardMs));
    // Yes to the restart question; the request is held back for a pause before it takes effect.
    runConfig(nullptr, true, QMessageBox::Yes);
    EXPECT_FALSE(qel::Kernel::isRebootProgram()) << "not before the pause";
    // The application's own loop: ending it is what the restart asks for,
    // and only its end makes later nested loops (menus, boxes) run again.
    QTimer guard;
    guard.setSingleShot(true);
    // Exit code 99 marks the hang guard firing, so the 0 expected below comes only from the
    // restart path.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(kit::kHangGuardMs);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(0, QCoreApplication::exec());
    // The loop must have run for about a second before the restart ended it.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_TRUE(qel::Kernel::isRebootProgram());
    // Ended the way Quit ends: the window closed and saved.
    EXPECT_TRUE(!win || win->isHidden());
}

TEST_F(WinMenus, OneLanguageEditorAtATime)
{
    // The global table is saved, and restored at the end, since the test replaces it.
    qel::XNode *saved = qel::XTools::nGUI;
    qel::XTools::nGUI = nullptr;
    win->on_lang_editor();
    auto editors = [] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += dynamic_cast<sorvik::WinLang *>(w) && w->isVisible();
        return n;
    };
    EXPECT_EQ(0, editors()) << "nothing opens without a loaded table";

    // A table of type "GUI" with a single message in one language is enough for the editor to
    // open.
    qel::XNode table;
    table.setType(QStringLiteral("GUI"));
    table.createNode(QStringLiteral("Message"))->createNode(QStringLiteral("en"))->setText(QStringLiteral("Hint"));
    qel::XTools::nGUI = &table;
    kit::LogCapture log;
    win->on_lang_editor();
    // The second call must find the editor open and only log an error.
    win->on_lang_editor();
    EXPECT_EQ(1, editors());
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "WinSorvik_config::on_lang_editor, one instance only!"));
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *lang = dynamic_cast<sorvik::WinLang *>(w)) {
            // The editor works on the window's own language node.
            EXPECT_EQ(win->node_lang(), lang->getNodeWin());
            // Deleting the editor clears its open flag, which the next check confirms.
            delete lang;
        }
    }
    EXPECT_FALSE(sorvik::WinLang::is_open);
    qel::XTools::nGUI = saved;
}

} // namespace

namespace {

TEST_F(WinMenus, F2RenamesTheFileOfThePreview)
{
    const QString file = writeFile("p/a.txt", "a");
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win, kit::kHangGuardMs));
    ASSERT_TRUE(select(win, file));
    // F2 renames the previewed file, so the preview must show it first.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            qel::Preview *preview = sorvik::ContextPreviews::currentPreview();
            return preview && preview->file_info().absoluteFilePath() == file;
        },
        kit::kHangGuardMs));
    // A click on the file's entry in the tree, then F2 to the window.
    qel::XTreeViewFiles *tree = win->treeView;
    ASSERT_TRUE(QTest::qWaitFor([tree] {
        const QRect item = tree->visualRect(tree->selected_ModelIndex());
        return !item.isEmpty() && tree->viewport()->rect().contains(item);
    }, kit::kHangGuardMs));
    // The keyboard is taken away from every widget, so only the click below decides where the
    // focus lands.
    kit::keyboardNowhere(win);
    kit::clickAsUser(tree->viewport(), tree->visualRect(tree->selected_ModelIndex()).center());
    ASSERT_EQ(QApplication::focusWidget(), tree) << "the click leaves the keyboard on the tree";
    answerInput("b.txt");
    // F2 goes to the window with the tree focused; the queued answer names the file b.txt.
    kit::keyToWindow(win, Qt::Key_F2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path("p/b.txt")); }, kit::kHangGuardMs));
    EXPECT_FALSE(QFile::exists(file));
    // After the rename the file's folder becomes current.
    EXPECT_TRUE(waitCurrent(win, path("p")));
}

TEST_F(WinMenus, BadNamesAndVanishedEntriesGiveABoxAndLoseNothing)
{
    // A name longer than the file system takes.
    const QString file = writeFile("v/a.txt", "a");
    QString seen;
    // 300 bytes of 'n' as the new name, longer than the file system accepts.
    const QByteArray longName(300, 'n');
    answerInput(longName.constData(), &seen);
    win->rename_file(win, QFileInfo(file));
    EXPECT_EQ("Error|Cannot rename file\nFile name too long", seen);
    EXPECT_EQ("a", readFile("v/a.txt"));

    // A file whose name is not UTF-8 cannot be named back exactly: refused, kept.
    const QByteArray raw = QFile::encodeName(path("v")) + "/bad-\xff\xfe.txt";
    // Made with POSIX calls on the raw bytes, since a QString name could not hold them.
    ASSERT_EQ(0, ::close(::open(raw.constData(), O_CREAT | O_WRONLY, 0600)));
    seen.clear();
    answerInput("good.txt", &seen);
    win->rename_file(win, QFileInfo(QFile::decodeName(raw)));
    // Exactly one of the two names may exist afterwards, whether the rename was refused or done.
    EXPECT_TRUE(::access(raw.constData(), F_OK) == 0 || QFile::exists(path("v/good.txt")));
    EXPECT_FALSE(::access(raw.constData(), F_OK) == 0 && QFile::exists(path("v/good.txt")));
    ::unlink(raw.constData()); // the temporary folder's removal cannot name it

    // The menus and the removal of an entry that is gone.
    const QFileInfo gone(path("v/gone.txt"));
    // A vanished entry still gets a full file menu, Properties included.
    EXPECT_TRUE(treeMenu(gone).contains("Properties"));
    EXPECT_TRUE(rightMenu(gone, nullptr).contains("Properties"));
    seen.clear();
    answerBox(QMessageBox::Yes, &seen);
    win->delete_file(win, gone);
    QString warned;
    // The error box comes only after the confirmed delete is attempted, so its answer is queued
    // afterwards and awaited.
    answerBox(QMessageBox::Ok, &warned);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !warned.isEmpty(); }, kit::kHangGuardMs));
    EXPECT_EQ("Error|Cannot remove file\n" + gone.absoluteFilePath() + "\nNo such file or directory", warned);

    // A bookmark whose folder was removed is still offered and chosen without harm.
    Bookmarks::add_bookmark(QStringLiteral("Gone"), path("removed"));
    // Choosing the bookmark to a removed folder must not disturb other files.
    QStringList texts = entries([&] { win->on_bookmarks(); }, "Gone");
    EXPECT_EQ("Gone", texts.value(0));
    EXPECT_EQ("a", readFile("v/a.txt"));
}

// The folder view lists what is there after an operation failed on an entry
// that was removed from outside.
TEST_F(WinMenus, AFailedOperationShowsTheFolderAsItIsNow)
{
    const QString gone = writeFile("f/gone.txt", "g");
    const QString renamedAway = writeFile("f/away.txt", "a");
    writeFile("f/stays.txt", "s");
    win->resize(900, 500);
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win, kit::kHangGuardMs));
    ASSERT_TRUE(select(win, path("f")));
    sorvik::PreviewDir *dir = win->preview_dir();
    ASSERT_NE(nullptr, dir);
    // Checks the preview's current listing for an absolute path.
    const auto listed = [dir](const QString &file) {
        for (const QFileInfo &info : dir->listing())
            if (info.absoluteFilePath() == file)
                return true;
        return false;
    };
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !dir->is_listing() && listed(gone) && listed(renamedAway); }, kit::kHangGuardMs));

    // Removed behind the window's back, so the delete below fails.
    ASSERT_EQ(0, ::unlink(QFile::encodeName(gone).constData()));
    QString asked;
    answerBox(QMessageBox::Yes, &asked);
    win->delete_file(win, QFileInfo(gone));
    QString warned;
    answerBox(QMessageBox::Ok, &warned);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !warned.isEmpty(); }, kit::kHangGuardMs));
    EXPECT_EQ("Error|Cannot remove file\n" + gone + "\nNo such file or directory", warned);
    // After the failure the listing is refreshed: the removed file drops out and the other stays.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dir->is_listing() && !listed(gone); }, kit::kHangGuardMs));
    EXPECT_TRUE(listed(renamedAway));

    // Renamed from outside, so the window's rename fails and the list must show the new name.
    ASSERT_TRUE(QFile::rename(renamedAway, path("f/elsewhere.txt")));
    QString seen;
    answerInput("new.txt", &seen);
    win->rename_file(win, QFileInfo(renamedAway));
    EXPECT_EQ("Error|Cannot rename file\nNo such file or directory", seen);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !dir->is_listing() && !listed(renamedAway) && listed(path("f/elsewhere.txt")); },
            kit::kHangGuardMs));
}

} // namespace

namespace {

// Root removes whatever the mode says, so the body runs in a child that has
// given its rights up first (glibc changes the ids of every thread).
TEST_F(WinMenus, AnUnwritableFolderGivesPermissionDeniedToDeleteAndRename)
{
    // The parent only runs this one test in a child process and checks that it passed.
    if (!kit::isChild()) {
        const kit::ChildResult r = kit::runSelf("WinMenus.AnUnwritableFolderGivesPermissionDeniedToDeleteAndRename");
        EXPECT_EQ(0, r.exitCode) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.toStdString();
        return;
    }
    // The test folder is opened to all, so the user taken on below can still write into it.
    ASSERT_EQ(0, ::chmod(QFile::encodeName(path()).constData(), 0777));
    // Groups, then group id, then user id: once the user id is given up, the other two could no
    // longer be changed.
    if (::geteuid() == 0) {
        ASSERT_EQ(0, ::setgroups(0, nullptr));
        ASSERT_EQ(0, ::setresgid(65534, 65534, 65534));
        ASSERT_EQ(0, ::setresuid(65534, 65534, 65534));
    }
    const QString keep = writeFile("d/locked/in.txt", "i");
    writeFile("d/free.txt", "f");
    const QString shown = writeFile("other/shown.txt", "s");
    // The locked folder's entries cannot be removed, though the folder can be read.
    ASSERT_EQ(0, ::chmod(QFile::encodeName(path("d/locked")).constData(), 0555));
    // A file elsewhere is made current, so a failed deletion can be checked not to move the
    // selection.
    ASSERT_TRUE(select(win, shown));

    QString asked;
    answerBox(QMessageBox::Yes, &asked);
    win->delete_file(win, QFileInfo(path("d")));
    QString warned;
    answerBox(QMessageBox::Ok, &warned);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !warned.isEmpty(); }, kit::kHangGuardMs));
    // The deletion stops at the locked folder after removing what it could: free.txt is gone,
    // in.txt remains.
    EXPECT_EQ("Error|Cannot remove directory\n" + path("d") + "\nPermission denied", warned);
    EXPECT_FALSE(QFile::exists(path("d/free.txt")));
    EXPECT_EQ("i", readFile("d/locked/in.txt"));
    // Nothing was selected in its place.
    EXPECT_EQ(shown, win->current_file().absoluteFilePath());

    QString renamed;
    answerInput("out.txt", &renamed);
    // Renaming inside the locked folder fails the same way and leaves the current file as it was.
    win->rename_file(win, QFileInfo(keep));
    EXPECT_EQ("Error|Cannot rename file\nPermission denied", renamed);
    EXPECT_EQ("i", readFile("d/locked/in.txt"));
    EXPECT_EQ(shown, win->current_file().absoluteFilePath());
    ::chmod(QFile::encodeName(path("d/locked")).constData(), 0755);
}

} // namespace

namespace {

TEST_F(WinMenus, ViewWithOpensThatPreviewAndDeepInfoCountsTheFolder)
{
    const QString file = writeFile("w/a.txt", "alpha\n");
    ASSERT_NE(nullptr, win->container_preview);
    // The container's default preview is the hex one, which a text file would not get by itself.
    qel::Preview *hex = win->container_preview->defaultPreview();
    ASSERT_NE(nullptr, hex);
    // The hex preview, which a text file would not get by itself.
    kit::PopupDriver driver([&](QMenu &menu) {
        for (QAction *a : menu.actions()) {
            if (!a->menu() || a->text() != "View with ...")
                continue;
            for (QAction *entry : a->menu()->actions())
                if (entry->text() == hex->name())
                    entry->trigger();
        }
    });
    win->on_contextMenu_treeView(QFileInfo(file));
    ASSERT_TRUE(driver.seen());
    // The hex preview now shows the text file.
    EXPECT_EQ(file, hex->file_info().absoluteFilePath());

    kit::LogCapture log;
    // "Deep Info" on a folder goes from the menu through the window's deep view to the folder
    // preview, each step leaving its log line.
    treeMenu(QFileInfo(path("w")), "Deep Info");
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.hasText("WinSorvik::on_contextMenu_treeView - deep view"));
    EXPECT_TRUE(log.contains("WinSorvik::on_deep_view, fi:"));
    EXPECT_TRUE(log.hasText("PreviewDir::onDeepInfo"));
}

} // namespace
