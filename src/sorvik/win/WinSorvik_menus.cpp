// The main window's pop-up menus: bookmarks, configuration, the context menus
// of the tree and of the right-hand side, the bookmark handlers and the file
// operations behind "Rename", "Delete" and F2.
#include "win/WinSorvik.h"

#include "config/WinSorvikConfig.h"
#include "data/Bookmarks.h"
#include "find/Terminal.h"
#include "preview/AbstractPreviewDir.h"
#include "preview/ContextPreviews.h"
#include "preview/PreviewDir.h"
#include "preview/XContainerPreviews.h"
#include "qel/Logger.h"
#include "qel/QtToString.h"
#include "qel/XTree.h"
#include "qel/vistra/Preview.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XBox.h"
#include "qel/vistra/XBoxInput.h"
#include "qel/vistra/XClipboard.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTreeViewFiles.h"
#include "win/DiaBookmark.h"
#include "win/DiaEditBookmarks.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPointer>
#include "qel/XThreadPool.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <ftw.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvik {

namespace {

// This returns the action so a caller can add to it, as Deep Info does with its tooltip. The text
// goes through qel::xt first.
qel::XAction *addEntry(QMenu *menu, const QString &text, std::function<void()> fn)
{
    qel::XAction *action = qel::XMenu::createAction(menu, qel::xt(text));
    *action += std::move(fn);
    return action;
}

// A name for an entry of the same folder: no path, no "." or "..", no NUL.
bool is_plain_name(const QString &name)
{
    // For example, "notes.txt" passes, while "..", "a/b" and an empty name fail. rename_file
    // answers a failing name with EINVAL.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// The first failure of a folder removal on this thread (an errno value).
thread_local int t_removeError = 0;

// This runs for each entry nftw visits. It always returns 0, so the walk goes on past failures and
// only the first error is kept.
int remove_walked(const char *name, const struct stat *, int type, struct FTW *)
{
    // With FTW_DEPTH a folder arrives as FTW_DP after everything inside it, so rmdir only meets a
    // folder that should already be empty.
    const bool folder = type == FTW_DP || type == FTW_DNR;
    if ((folder ? ::rmdir(name) : ::unlink(name)) != 0 && t_removeError == 0)
        // A folder that could not be read keeps what is in it for want of rights.
        t_removeError = type == FTW_DNR ? EACCES : errno;
    return 0;
}

// Removes a link as a link and a folder with everything below it, links
// inside as links, going on past entries that cannot be removed. 0, or the
// errno value of the first failure.
int remove_entry(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // lstat does not follow links, so a link to a folder counts as a non-folder and is removed by
    // unlink. Its target stays untouched.
    if (::lstat(name.constData(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ::unlink(name.constData()) == 0 ? 0 : errno;
    // The error is reset per call because the thread_local value outlives the call and a pool
    // thread may run several removals.
    t_removeError = 0;
    // FTW_PHYS keeps the walk from following links inside the tree, and 16 caps the open directory
    // handles. If nftw fails without any callback error, its own errno is reported.
    if (::nftw(name.constData(), remove_walked, 16, FTW_DEPTH | FTW_PHYS) != 0 && t_removeError == 0)
        t_removeError = errno;
    return t_removeError;
}

// The message with the system's reason for the failure on a line of its own.
QString with_reason(const QString &text, int error)
{
    // An error of 0 leaves the text alone. Any other errno adds the system's message, from
    // qt_error_string, on a new line.
    return error == 0 ? text : text + QLatin1Char('\n') + qt_error_string(error);
}

// After a failed operation the folder may look otherwise than the view shows
// (an entry removed or added from outside): the directory previews that show
// it read it again. Nothing is selected.
void refresh_folder_views(WinSorvik *win, const QFileInfo &folder, const QFileInfo &entry)
{
    // A preview matches when the absolute path it shows equals the parent folder or the entry
    // itself.
    const auto shows = [&](const qel::Preview *preview) {
        if (!preview)
            return false;
        const QString shown = preview->file_info().absoluteFilePath();
        return shown == folder.absoluteFilePath() || shown == entry.absoluteFilePath();
    };
    PreviewDir *main = win->preview_dir();
    if (shows(main))
        main->refresh();
    // The current preview is refreshed only if it is a different preview from the main one and is
    // a directory preview, so no preview is read twice.
    qel::Preview *current = ContextPreviews::currentPreview();
    if (current != main && dynamic_cast<AbstractPreviewDir *>(current) && shows(current))
        current->refresh();
}

} // namespace

// ---- shared entries -------------------------------------------------------------------

void WinSorvik::add_file_entries(QMenu *menu, const QFileInfo &info)
{
    // The window may be gone by the time an action fires, so each callback checks the guarded
    // pointer first.
    QPointer<WinSorvik> self(this);
    addEntry(menu, QStringLiteral("Rename"), [self, info]() {
        if (self)
            self->rename_file(self, info);
    });
    addEntry(menu, QStringLiteral("Delete"), [self, info]() {
        if (self)
            self->delete_file(self, info);
    });
}

// The entries the tree and the right-hand menu share: for a file the programs
// to open it with (after a separator when `separateOpenWith`), "Rename" and
// "Delete" unless the program is read-only, then "Window", "File Manager",
// "Terminal", "Copy Path to Clipboard" and the bookmark entries.
static void add_common_entries(WinSorvik *win, QMenu *menu, const QFileInfo &info, bool separateOpenWith)
{
    // The open-with entries appear only for something other than a folder. The tree menu passes
    // false because its own separator already follows the View entries.
    if (!info.isDir()) {
        if (separateOpenWith)
            menu->addSeparator();
        win->create_open_with_app(menu, info);
        addEntry(menu, QStringLiteral("Open With Default Program"),
            [info]() { qel::XTools::open_file_with_default_program(info); });
    }
    // While the program is read-only, Rename and Delete are left out of both menus.
    if (!gConfig.flag_sk_read_only) {
        menu->addSeparator();
        win->add_file_entries(menu, info);
    }
    QPointer<WinSorvik> self(win);
    menu->addSeparator();
    addEntry(menu, QStringLiteral("Window"), [self, info]() {
        if (self)
            self->on_open_new_win_here(info);
    });
    addEntry(menu, QStringLiteral("File Manager"),
        [info]() { qel::XTools::showFolderInFileManager(info.absoluteFilePath()); });
    addEntry(menu, QStringLiteral("Terminal"), [info]() { Terminal::open_here(info); });
    menu->addSeparator();
    addEntry(menu, QStringLiteral("Copy Path to Clipboard"),
        [info]() { qel::XClipboard::setText(info.absoluteFilePath()); });
    menu->addSeparator();
    win->add_bookmark_entries(menu, info);
}

// A path that is already bookmarked gets Edit and Remove entries, any other path gets Add. Edit
// fetches the stored bookmark by path only when it is clicked.
void WinSorvik::add_bookmark_entries(QMenu *menu, const QFileInfo &info)
{
    QPointer<WinSorvik> self(this);
    const QString path = info.absoluteFilePath();
    if (Bookmarks::contains(path)) {
        addEntry(menu, QStringLiteral("Edit Bookmark"), [self, path]() {
            if (self)
                self->on_edit_bookmark(self, Bookmarks::get_bookmark(path));
        });
        addEntry(menu, QStringLiteral("Remove Bookmark"), [self, info]() {
            if (self)
                self->on_remove_bookmark(info);
        });
    } else {
        addEntry(menu, QStringLiteral("Add Bookmark"), [self, info]() {
            if (self)
                self->on_add_bookmark(self, info);
        });
    }
}

// ---- context menus --------------------------------------------------------------------

void WinSorvik::on_contextMenu_treeView(const QFileInfo &info)
{
    qel::logDebug("WinSorvik::on_contextMenu_treeView, fi:$", qel::qt::toString(info));
    QPointer<WinSorvik> self(this);
    qel::XMenu menu(this);
    // Files get View, plus one "View with" entry per preview of the container. The submenu is
    // empty when there is no container.
    if (info.isFile()) {
        addEntry(&menu, QStringLiteral("View"), [info]() { open_stand_alone_preview(info); });
        qel::XMenu *sub = qel::XMenu::createSubMenu(&menu, qel::xt(QStringLiteral("View with ...")));
        if (container_preview) {
            for (qel::Preview *preview : container_preview->previews()) {
                // A chosen preview opens the file and is shown. If the results panel is up, the
                // view switches to the preview container so the preview can be seen.
                addEntry(sub, preview->name(), [self, preview, info]() {
                    if (!self || !self->container_preview)
                        return;
                    preview->open_file(info);
                    self->container_preview->show_preview(preview);
                    if (self->is_results_panel_shown())
                        self->show_preview_container();
                });
            }
        }
        menu.addSeparator();
    }
    add_common_entries(this, &menu, info, false);
    menu.addSeparator();
    // Deep Info asks the window's main folder preview, not a preview of the clicked folder.
    // Nothing happens while there is none.
    if (info.isDir()) {
        addEntry(&menu, QStringLiteral("Deep Info"), [self, info]() {
            qel::logDebug("WinSorvik::on_contextMenu_treeView - deep view");
            qel::logDebug("WinSorvik::on_deep_view, fi:$", qel::qt::toString(info));
            if (!self)
                return;
            if (PreviewDir *dir = self->preview_dir())
                dir->onDeepInfo();
        });
    } else {
        addEntry(&menu, QStringLiteral("Properties"), [self, info]() {
            if (self && info.isFile())
                self->on_open_stand_alone_preview(info);
        });
    }
    // Asked for with the Menu key, it opens at the tree's current folder.
    qel::XNestedLoop::exec(menu, treeView ? treeView->contextMenuPos() : QCursor::pos());
}

// Unlike the tree menu, "View with" here selects a preview by its type for the widget that has the
// focus. It does not open the file directly.
void WinSorvik::on_contextMenu_rightSide(const QFileInfo &info, AbstractPreviewDir *previewDir, std::optional<QPoint> at)
{
    qel::logDebug("WinSorvik::on_contextMenu_rightSide, fi:$", qel::qt::toString(info));
    QPointer<WinSorvik> self(this);
    qel::XMenu menu(this);
    if (info.isFile()) {
        addEntry(&menu, QStringLiteral("View"), [info]() { open_stand_alone_preview(info); });
        qel::XMenu *sub = qel::XMenu::createSubMenu(&menu, qel::xt(QStringLiteral("View with ...")));
        if (container_preview) {
            for (qel::Preview *preview : container_preview->previews()) {
                const QString type = preview->type();
                addEntry(sub, preview->name(), [self, type]() {
                    if (self)
                        self->select_preview(QApplication::focusWidget(), type);
                });
            }
        }
    }
    // "Tree" selects the entry in the tree, provided the window and its tree still exist.
    addEntry(&menu, QStringLiteral("Tree"), [self, info]() {
        if (self && self->treeView)
            self->treeView->selectFile(info, true);
    });
    add_common_entries(this, &menu, info, true);
    if (info.isDir()) {
        // The folder previews belong to this window's containers and go with it.
        AbstractPreviewDir *dir = previewDir ? previewDir : preview_dir();
        if (dir) {
            menu.addSeparator();
            qel::XAction *deep = addEntry(&menu, QStringLiteral("Deep Info"), [self, dir]() {
                qel::logDebug("WinSorvik::on_contextMenu_rightSide - prev dir, deep info");
                if (self)
                    dir->onDeepInfo();
            });
            deep->setToolTip(qel::xt(QStringLiteral("Count files recursively")));
        }
    } else {
        menu.addSeparator();
        addEntry(&menu, QStringLiteral("Properties"), [self, info]() {
            if (self && info.isFile())
                self->on_open_stand_alone_preview(info);
        });
    }
    menu.setToolTipsVisible(true);
    // Asked for with the Menu key, it opens at the list's current row.
    if (!at)
        at = previewDir ? previewDir->contextMenuPos() : QCursor::pos();
    // A position given by the caller wins. Otherwise the folder preview's own menu position is
    // used, and the mouse position when there is no folder preview.
    qel::XNestedLoop::exec(menu, *at);
}

// ---- bookmarks ------------------------------------------------------------------------

void WinSorvik::on_bookmarks()
{
    qel::logDebug("WinSorvik::on_bookmarks");
    // An empty list opens no menu, only a hint on how to create a bookmark.
    const Bookmarks::BookmarkList list = Bookmarks::from_tree(Bookmarks::tree());
    if (list.empty()) {
        qel::XBox::info(this, QStringLiteral("Bookmarks"),
            QStringLiteral("There are actually no bookmarks!\nHow to create ?\nContext Menu somewhere\nand select add "
                           "bookmark!"));
        return;
    }
    QPointer<WinSorvik> self(this);
    qel::XMenu menu(this);
    for (const Bookmarks::Bookmark &bookmark : list) {
        qel::XAction *action = qel::XMenu::createAction(
            &menu, qel::XTools::get_file_icon_association(bookmark.path), bookmark.title);
        action->setToolTip(bookmark.path);
        *action += [self, bookmark]() {
            qel::logDebug("WinSorvik::on_bookmarks <$> <$>", bookmark.title, bookmark.path);
            // The path is made absolute before the tree selects it. Nothing happens if the window
            // or its tree has gone.
            if (self && self->treeView)
                self->treeView->selectFile(QFileInfo(bookmark.path).absoluteFilePath(), true);
        };
    }
    menu.addSeparator();
    qel::XAction *edit = qel::XMenu::createAction(
        &menu, QIcon(icon_path(QStringLiteral("edit.svg"))), qel::xt(QStringLiteral("Edit Bookmarks")));
    *edit += [self]() {
        if (self)
            self->on_edit_bookmarks(self);
    };
    menu.setToolTipsVisible(true);
    // This menu opens at the mouse, unlike the other menus here, which take a given position.
    menu.exec_at_mouse_Pos();
}

void WinSorvik::on_edit_bookmarks(QWidget *parent)
{
    qel::logDebug("WinSorvik::on_edit_bookmarks");
    // The editor is modal, 800 by 600 pixels, centred over parent. It returns when the dialog
    // closes.
    DiaEditBookmarks dia(parent);
    dia.setWindowTitle(qel::xt(QStringLiteral("Edit Bookmarks")));
    dia.setup();
    dia.resize(800, 600);
    qel::XTools::centerOver(&dia, parent);
    dia.exec();
}

void WinSorvik::on_add_bookmark(QWidget *parent, const QFileInfo &info)
{
    qel::logDebug("WinSorvik::on_add_bookmark, fi <<<$>>>", qel::qt::toString(info));
    DiaBookmark dia(parent);
    dia.setWindowTitle(qel::xt(QStringLiteral("Bookmark")));
    // The dialog is filled with the file name as title and the absolute path. A bookmark is added
    // and saved only when the dialog is accepted.
    dia.setup(Bookmarks::Bookmark{info.fileName(), info.absoluteFilePath()});
    if (dia.exec() != QDialog::Accepted)
        return;
    qel::logDebug("WinSorvik::on_add_bookmark, aha");
    Bookmarks::add_bookmark(dia.get_bookmark());
    Bookmarks::save();
}

void WinSorvik::on_edit_bookmark(QWidget *parent, const Bookmarks::Bookmark &bookmark)
{
    qel::logDebug("WinSorvik::on_edit_bookmark, path <<<$>>>", bookmark.path);
    DiaBookmark dia(parent);
    dia.setWindowTitle(qel::xt(QStringLiteral("Bookmark")));
    dia.setup(bookmark);
    if (dia.exec() != QDialog::Accepted)
        return;
    const Bookmarks::Bookmark edited = dia.get_bookmark();
    qel::logDebug("WinSorvik::on_edit_bookmark, aha");
    qel::logDebug("bm:$", Bookmarks::toString(edited));
    // An edited bookmark whose title is blank or only spaces is dropped, and the stored one stays
    // as it was.
    if (edited.title.trimmed().isEmpty())
        return;
    Bookmarks::set_bookmark(edited);
    Bookmarks::save();
}

void WinSorvik::on_remove_bookmark(const QFileInfo &info)
{
    qel::logDebug("WinSorvik::on_remove_bookmark <$>", info.absoluteFilePath());
    // The bookmark is removed by the entry's absolute path, the same key that add_bookmark_entries
    // tested with Bookmarks::contains.
    Bookmarks::remove_bookmark(info.absoluteFilePath());
    // Saved at once: a removal kept only in memory was lost by a crash.
    Bookmarks::save();
}

// ---- configuration menu ---------------------------------------------------------------

void WinSorvik::on_config_menu(std::optional<QPoint> at)
{
    QPointer<WinSorvik> self(this);
    qel::XMenu menu(this);
    // The two switches write straight into gConfig when clicked. Only Status Bar then calls
    // update_status_bars.
    qel::XAction *over
        = qel::XMenu::createAction(&menu, QStringLiteral("Mouse Over Info"), true, gConfig.flagTreeMouseOverInfo);
    *over += [over]() { gConfig.flagTreeMouseOverInfo = over->isChecked(); };
    qel::XAction *bar = qel::XMenu::createAction(&menu, QStringLiteral("Status Bar"), true, gConfig.flagStatusBar);
    *bar += [self, bar]() {
        gConfig.flagStatusBar = bar->isChecked();
        update_status_bars();
    };
    menu.addSeparator();
    qel::XAction *dialog = qel::XMenu::createAction(
        &menu, QIcon(icon_path(QStringLiteral("wheel.svg"))), QStringLiteral("Configuration Dialog"));
    *dialog += [self]() {
        if (self)
            self->on_config();
    };
    menu.addSeparator();
    addEntry(&menu, QStringLiteral("Language Editor"), [self]() {
        if (self)
            self->on_lang_editor();
    });
    menu.setToolTipsVisible(true);
    qel::XNestedLoop::exec(menu, at ? *at : QCursor::pos());
}

// ---- file operations ------------------------------------------------------------------

void WinSorvik::rename_file(QWidget *parent, const QFileInfo &info)
{
    // The parent folder is taken before the dialog runs. It is both what the tree selects
    // afterwards and what the views refresh on failure.
    const QFileInfo folder(info.absolutePath());
    const QString name = qel::XBoxInput::get_text(
        parent, qel::xt(QStringLiteral("Rename")), info.fileName(), qel::xt(QStringLiteral("New name:")));
    if (!name.isEmpty()) {
        const QString target = QDir(info.absolutePath()).filePath(name);
        const QByteArray from = QFile::encodeName(info.absoluteFilePath());
        const QByteArray to = QFile::encodeName(target);
        // Never replaces an entry that is there already; a name with a path
        // or "." and ".." is no name within the folder.
        int error = 0;
        // With RENAME_NOREPLACE, an existing target makes renameat2 fail with EEXIST instead of
        // being overwritten.
        if (!is_plain_name(name))
            error = EINVAL;
        else if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0)
            error = errno;
        if (error != 0) {
            qel::logError("WinSorvik::rename_file, cannot rename <$> to <$>: $", info.absoluteFilePath(), name,
                qt_error_string(error));
            // The folder views are refreshed before the warning, so the view already shows the
            // folder as it now is while the message is up.
            refresh_folder_views(this, folder, info);
            qel::XBox::warn(parent, qel::xt(QStringLiteral("Error")),
                with_reason(qel::xt(QStringLiteral("Cannot rename file")), error));
            return;
        }
    }
    // Both after a successful rename and after an empty answer, the tree selects the parent
    // folder.
    on_treeView_selectFile(folder);
}

void WinSorvik::delete_file(QWidget *parent, const QFileInfo &info)
{
    const QFileInfo folder(info.absolutePath());
    const QString path = info.absoluteFilePath();
    // A link to a folder is handled as a file: the question says "file", and remove_entry unlinks
    // only the link.
    const bool isDir = info.isDir() && !info.isSymLink();
    const QString question = isDir ? QStringLiteral("Do you really want to delete directory\n") + path
                                   : QStringLiteral("Do you really want to delete file\n") + path;
    // The question defaults to No, and any answer other than Yes leaves everything in place.
    if (qel::XBox::ask_yes_no_default_no(parent, qel::xt(QStringLiteral("Delete file")), question) != qel::XBox::YES)
        return;
    const QString failText = (isDir ? QStringLiteral("Cannot remove directory\n") : QStringLiteral("Cannot remove file\n")) + path;
    // A root folder is refused before anything is removed, and the message carries the EBUSY
    // reason.
    if (isDir && QDir(path).isRoot()) {
        qel::XBox::warn(parent, QStringLiteral("Error"), with_reason(failText, EBUSY));
        return;
    }
    // A whole tree may take long: removed on the pool, the end comes back to
    // the GUI thread while the window lives.
    auto error = std::make_shared<int>(0);
    QPointer<QWidget> box(parent);
    // The pool task sets the shared error and the done callback reads it. Success selects the
    // parent folder; failure logs, refreshes the folder views and warns over the parent widget.
    std::function<void()> done = m_alive.guard([this, error, folder, info, failText, box]() {
        if (*error == 0) {
            on_treeView_selectFile(folder);
            return;
        }
        qel::logError("WinSorvik::delete_file, <$>: $", info.absoluteFilePath(), qt_error_string(*error));
        refresh_folder_views(this, folder, info);
        qel::XBox::warn(box, QStringLiteral("Error"), with_reason(failText, *error));
    });
    // remove_entry runs on the global pool, off the GUI thread. The result is then posted back
    // through run_in_gui_thread.
    qel::XThreadPool::start_function_global([error, path, done]() {
        *error = remove_entry(path);
        qel::XTools::run_in_gui_thread(done, 0);
    });
}

// ---- F2 -------------------------------------------------------------------------------

void WinSorvik::on_rename()
{
    // F2 renames whatever the current preview shows. Without a current preview nothing happens.
    qel::logDebug("WinSorvik::on_rename");
    qel::Preview *preview = ContextPreviews::currentPreview();
    if (!preview)
        return;
    rename_file(this, preview->file_info());
}

} // namespace sorvik
