// Parts of the main window that are not built yet. Each keeps the window
// usable: builders make empty panels, handlers log or do nothing. Whoever
// builds a part moves its members into their own source and deletes them here.
#include "win/WinSorvik.h"

#include "qel/Logger.h"
#include "qel/QtToString.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XPanelStacked.h"

namespace sorvik {

// ---- menus and file operations ------------------------------------------------------

void WinSorvik::on_contextMenu_treeView(const QFileInfo &info)
{
    qel::logDebug("WinSorvik::on_contextMenu_treeView, fi:$", qel::qt::toString(info));
}

void WinSorvik::on_contextMenu_rightSide(const QFileInfo &info, AbstractPreviewDir *)
{
    qel::logDebug("WinSorvik::on_contextMenu_rightSide, fi:$", qel::qt::toString(info));
}

void WinSorvik::on_bookmarks()
{
    qel::logDebug("WinSorvik::on_bookmarks");
}

void WinSorvik::on_rename()
{
    qel::logDebug("WinSorvik::on_rename");
}

} // namespace sorvik
