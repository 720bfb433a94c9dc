/*
 * Opens one of four menus of the main window 1.2 s after the call, first moving the cursor to
 * where a right click would land. Unknown names return false and schedule nothing. The "right" and
 * "bookmarks" menus run inside withSampleBookmarks. That helper swaps three sample entries under
 * the run's folder into the bookmark tree and points the bookmark file into a temporary folder.
 * Afterwards it restores the earlier entries and clears the path.
 */
#include "testing/MainContextMenus.h"

#include "data/Bookmarks.h"
#include "qel/Logger.h"
#include "qel/vistra/XTreeViewFiles.h"
#include "win/WinSorvik.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace sorvik {

namespace {

// Shows sample bookmarks of the run's folder for as long as `open` runs.
void withSampleBookmarks(const QString &folder, const std::function<void()> &open)
{
    // The folder and the file in it are removed when the function returns, after the path has been
    // cleared.
    QTemporaryDir store;
    // Copied out before the tree is overwritten, so the run's entries can be put back.
    const Bookmarks::BookmarkList kept = Bookmarks::from_tree(Bookmarks::tree());
    Bookmarks::set_file_path(QDir(store.path()).filePath(QStringLiteral("sorvik-bookmarks.bin")));
    Bookmarks::to_tree(Bookmarks::tree(),
        {{QStringLiteral("Documents"), QDir(folder).filePath(QStringLiteral("docs"))},
            {QStringLiteral("Sources"), QDir(folder).filePath(QStringLiteral("src"))},
            {QStringLiteral("Release notes"), QDir(folder).filePath(QStringLiteral("readme.txt"))}});
    // Runs synchronously between the swap and the restore.
    open();
    // Restore first, then clear the path.
    Bookmarks::to_tree(Bookmarks::tree(), kept);
    Bookmarks::set_file_path(QString());
}

} // namespace

bool open_main_menu(WinSorvik *win, const QString &name, const QString &file)
{
    static const QStringList kNames{QStringLiteral("tree"), QStringLiteral("right"), QStringLiteral("bookmarks"),
        QStringLiteral("config")};
    // Checked before anything is scheduled, so false means nothing happens later.
    if (!kNames.contains(name))
        return false;
    // Becomes null if the window is destroyed before the timer fires.
    QPointer<WinSorvik> self(win);
    // For example, /home/u/run/readme.txt gives /home/u/run, and the sample bookmarks point under
    // it.
    const QString folder = QFileInfo(file).absolutePath();
    // After the window has shown and selected the file.
    QTimer::singleShot(1200, [self, name, file, folder]() {
        if (!self)
            return;
        if (name == QLatin1String("tree") && self->treeView) {
            const QRect row = self->treeView->visualRect(self->treeView->selected_ModelIndex());
            QCursor::setPos(self->treeView->viewport()->mapToGlobal(row.center()));
        } else {
            // For a 1200 x 800 window, "right" gives (800, 266) and the other names give (870,
            // 775), near the bottom-right corner.
            const QPoint corner = name == QLatin1String("right") ? QPoint(self->width() * 2 / 3, self->height() / 3)
                                                                 : QPoint(self->width() - 330, self->height() - 25);
            QCursor::setPos(self->mapToGlobal(corner));
        }
        qel::logDebug("sorvik.main, menu <$>", name);
        if (name == QLatin1String("tree"))
            self->on_contextMenu_treeView(QFileInfo(file));
        else if (name == QLatin1String("right"))
            withSampleBookmarks(folder, [self, folder]() {
                if (self)
                    self->on_contextMenu_rightSide(QFileInfo(QDir(folder).filePath(QStringLiteral("docs"))), nullptr);
            });
        else if (name == QLatin1String("bookmarks"))
            withSampleBookmarks(folder, [self]() {
                if (self)
                    self->on_bookmarks();
            });
        else
            self->on_config_menu();
    });
    // Only the timer is scheduled here.
    return true;
}

} // namespace sorvik
