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

// ---- search run ----------------------------------------------------------

void WinSorvik::ThreadScanDir::runCustom()
{
}

void WinSorvik::on_find()
{
    qel::logDebug("*** WinSorvik::on_find");
}

void WinSorvik::setup_thread_scan_dir()
{
}

void WinSorvik::on_find_dir_scanned()
{
}

void WinSorvik::on_find_done()
{
}

void WinSorvik::on_escape_key()
{
    qel::logDebug("WinSorvik_find::on_escape_key");
    findState = FIND_IDLE;
    if (stackFind && pageFind)
        stackFind->setCurrentWidget(pageFind);
}

void WinSorvik::manage_combo_History(qel::XComboBox *, const QString &)
{
}

void WinSorvik::on_progress_tick()
{
}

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
