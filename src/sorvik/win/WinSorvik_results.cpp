// The main window's result panel: built into the right-hand stack, its
// listeners, and the context menu of a result row.
#include "win/WinSorvik.h"

#include "config/WinSorvikConfig.h"
#include "find/FileResult.h"
#include "find/PanelResults.h"
#include "find/Sorvik.h"
#include "find/Terminal.h"

#include "qel/Logger.h"
#include "qel/QtToString.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XClipboard.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XTableViewClassic.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTreeViewFiles.h"

#include <QCursor>
#include <QPointer>

namespace sorvik {

namespace {

// This creates a menu action with the translated text, appends fn to its handlers and returns the
// action. The callers here ignore the returned action.
qel::XAction *addEntry(qel::XMenu &menu, const char *text, std::function<void()> fn)
{
    qel::XAction *action = menu.createAction(qel::xt(QString::fromLatin1(text)));
    *action += std::move(fn);
    return action;
}

} // namespace

// The findResults check makes this run only once. The Sorvik run is created together with the
// panel, so the listener setup below can dereference searchRun whenever findResults exists.
void WinSorvik::setUp_results()
{
    if (findResults)
        return;
    searchRun = std::make_shared<Sorvik>();
    findResults = new PanelResults();
    findResults->setObjectName(QStringLiteral("findResults"));
    findResults->setup();
    stacked->add(findResults, true);
    pageResults = findResults;
    // A pointer to the panel's preview context is stored, so the panel must outlive this list
    // entry.
    contexts.push_back(&findResults->contextPreviews());
}

void WinSorvik::setUp_results_listeners()
{
    // If setUp_results has not run yet, no listeners are wired; calling this first leaves the
    // panel silent.
    if (!findResults)
        return;
    // The end of every content search.
    searchRun->listenerFinished = [this]() { on_find_done(); };

    // The FileResult listeners serve content-search rows. The QFileInfo "Simple" listeners serve
    // names-only rows.
    findResults->listenerContextMenu = [this](const FileResult &result) {
        onContextMenu_rightSide_FileResults(this, result);
    };
    findResults->listenerContextMenuSimple = [this](const QFileInfo &info) {
        qel::logDebug("WinSorvik::setUp, context menu for <$>", info.absoluteFilePath());
        // The menu opens at the table's context position, not at the cursor.
        on_contextMenu_rightSide(info, nullptr, findResults->table()->contextMenuPos());
    };
    findResults->listenerDoubleClickSimple = [](const QFileInfo &info) {
        qel::logDebug("WinSorvik::setUp, double click for <$>", info.absoluteFilePath());
        open_stand_alone_preview(info);
    };
    findResults->listenerDoubleClick = [this](const FileResult &result) {
        on_open_stand_alone_preview(result.fi, result.ramLayer);
    };
}

// The menu is built from a copy of the row's file info and RAM layer. Entries that need the window
// capture a QPointer, which becomes null if the window is destroyed, so they do nothing instead of
// touching a deleted window.
void WinSorvik::onContextMenu_rightSide_FileResults(WinSorvik *win, const FileResult &fResult)
{
    qel::logDebug("WinSorvik::onContextMenu_rightSide_FileResults, fResult:$", fResult.toString());
    if (!win)
        return;
    const QFileInfo fi = fResult.fi;
    const qel::find::XRamLayer layer = fResult.ramLayer;
    QPointer<WinSorvik> self(win);
    qel::XMenu menu(win);
    // "View" is offered only for regular files.
    if (fi.isFile()) {
        addEntry(menu, "View", [self, fi, layer]() {
            if (self)
                self->on_open_stand_alone_preview(fi, layer);
        });
    }
    addEntry(menu, "Tree", [self, fi]() {
        if (self && self->treeView)
            self->treeView->selectFile(fi, true);
    });
    menu.addSeparator();
    // These entries need only the path, so they capture fi alone and work without the window.
    addEntry(menu, "Window", [fi]() { new_win(fi.absoluteFilePath()); });
    addEntry(menu, "File Manager", [fi]() { qel::XTools::showFolderInFileManager(fi.absoluteFilePath()); });
    addEntry(menu, "Terminal", [fi]() { Terminal::open_here(fi); });
    menu.addSeparator();
    win->create_open_with_app(&menu, fi);
    addEntry(menu, "Open With Default Program", [fi]() { qel::XTools::open_file_with_default_program(fi); });
    // File-changing entries are left out when the config is read-only.
    if (!gConfig.flag_sk_read_only) {
        menu.addSeparator();
        win->add_file_entries(&menu, fi);
    }
    menu.addSeparator();
    addEntry(menu, "Copy Path to Clipboard", [fi]() { qel::XClipboard::setText(fi.absoluteFilePath()); });
    menu.addSeparator();
    win->add_bookmark_entries(&menu, fi);
    // "Properties" is skipped for folders and opens the preview without a RAM layer.
    if (!fi.isDir()) {
        menu.addSeparator();
        addEntry(menu, "Properties", [self, fi]() {
            if (self)
                self->on_open_stand_alone_preview(fi);
        });
    }
    // Asked for with the Menu key, it opens at the list's current row.
    qel::XNestedLoop::exec(menu, win->findResults ? win->findResults->table()->contextMenuPos() : QCursor::pos());
}

} // namespace sorvik
