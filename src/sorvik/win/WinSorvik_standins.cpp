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

// ---- find panel, search request, search history ------------------------------

void WinSorvik::setup_panel_find()
{
    if (panelTop)
        return;
    panelTop = contentPanel()->add(new qel::XPanel(true));
    panelTop->setObjectName(QStringLiteral("panelTop"));
}

void WinSorvik::setup_panel_scanDir()
{
}

void WinSorvik::setup_panel_scanDir_result()
{
}

void WinSorvik::setup_panel_findContents()
{
}

void WinSorvik::setup_panel_findContents_result()
{
}

std::vector<WinSorvik::FilterFlagItem> WinSorvik::filter_flag_items()
{
    return {};
}

void WinSorvik::on_filter_menu()
{
}

void WinSorvik::on_filter_bits_changed(std::uint32_t)
{
}

void WinSorvik::on_tree_views()
{
}

WinSorvik::FilterFromGUI WinSorvik::filter_from_GUI() const
{
    return FilterFromGUI();
}

void WinSorvik::saveSearchHistory()
{
}

void WinSorvik::restoreSearchHistory()
{
}

// ---- status line and shift control --------------------------------------------

void WinSorvik::setup_status_bar()
{
}

void WinSorvik::update_status_bars()
{
}

void WinSorvik::show_file_in_status_bar(QWidget *, const QFileInfo &)
{
}

QString WinSorvik::file_status_text(const QFileInfo &)
{
    return QString();
}

void WinSorvik::setUp_shift_control()
{
}

void WinSorvik::on_treeView_selectFile_tree_forceView(const QFileInfo &)
{
}

// ---- search run and keys ----------------------------------------------------------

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

void WinSorvik::setup_hotkeys()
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
