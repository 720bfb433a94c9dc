#pragma once

#include "qel/AtomicBits.h"
#include "qel/XDirInfo.h"
#include "qel/XFindStats.h"
#include "qel/XLivenessToken.h"
#include "qel/XTimer.h"
#include "qel/find/XFilter.h"
#include "find/PoolThread.h"
#include "data/Bookmarks.h"
#include "win/History.h"
#include "win/WindowBase.h"

#include <QColor>
#include <QFileInfo>
#include <QPoint>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace qel {
class KernelGUI;
class Preview;
class XButton;
class XComboBox;
class XDateEdit;
class XLabel;
class XLineEdit;
class XNode;
class XPanel;
class XPanelStacked;
class XProgressBar;
class XSplitter;
class XStatusBar;
class XTreeViewFiles;
template <typename T>
class XTypedComboBox;
namespace find {
class XContentFilter;
class XRamLayer;
} // namespace find
} // namespace qel

namespace sorvik {

class AbstractPreviewDir;
class ContextPreviews;
class FileResult;
class PanelResults;
class PreviewDir;
class Sorvik;
class XContainerPreviews;

// The program's main window: the navigation row on top, below it a splitter
// with the directory tree on the left and, on the right, a stack showing
// either the previews of the selected entry or the results of a search; the
// find panel and the status line underneath. Several may be open; all keep
// their settings in the node "Window" below "GUI" of the program node, so the
// window closed last wins. Its parts are built by setUp, once.
//
// The class is spread over several sources by area: this file's own source
// (frame, tree, navigation, operations), WinSorvik_find.cpp (find panel),
// WinSorvik_request.cpp (search request), WinSorvik_history.cpp (search
// history), WinSorvik_history_menu.cpp (editing a history), WinSorvik_keys.cpp
// (hot keys), WinSorvik_menus.cpp (pop-up menus), WinSorvik_apps.cpp (open
// with), WinSorvik_config.cpp (settings dialog), WinSorvik_status_bar.cpp
// (status line, shift control), WinSorvik_results.cpp (result panel) and
// WinSorvik_search.cpp (search run). GUI thread only, except where a member
// says so.
class WinSorvik : public WindowBase
{
public:
    class NavigationBar;

    enum TreeViewMode { NORMAL = 0, DETAILS = 1, NO_TREE = 2 };
    enum FindState { FIND_IDLE = 0, FIND_SCANNING = 1, FIND_CONTENT = 3, FIND_CONTENT_RESULTS = 4 };
    // Values of the directory view mode.
    enum DirView { DIR_VIEW_TABLE = 0, DIR_VIEW_THUMBS = 2 };
    // Bits of the filter switches: each shows a row of the find panel and lets
    // it take part in the next search.
    enum FilterBit : std::uint32_t {
        FILTER_PATTERN = 2,
        FILTER_NPATTERN = 4,
        FILTER_TIME = 8,
        FILTER_SIZE = 16,
        FILTER_TEXT_FILES = 32,
        FILTER_HIDDEN_FILES = 64,
        FILTER_CONTENT = 128,
        // Not a switch: menus built from filter_flag_items show a separator.
        FILTER_SEPARATOR = 0x40000000
    };

    struct FilterFlagItem
    {
        std::uint32_t bit = 0;
        QString title;
        QString tooltip;
    };

    // The request the find panel makes, or the control whose text makes it
    // unusable (the caller flashes it and starts nothing).
    struct FilterFromGUI
    {
        qel::find::XFilter filter;
        QWidget *widgetProblem = nullptr;
    };

    // Scans the folder of a search on a pool thread and filters its entries
    // with the request's file criteria.
    class ThreadScanDir : public PoolThread
    {
    public:
        qel::XDirInfo dirInfo;
        qel::find::XFilter *pFilterCurrent = nullptr;
        qel::XFindStats stats;
        // A names search's result: the filtered files in path order, copied
        // here so the GUI thread only takes the list over.
        std::vector<QFileInfo> namesInPathOrder;

        // Stops a running or queued scan and returns once the pool is done
        // with the object (GUI thread).
        void stop_and_wait();

    protected:
        void runCustom() override;
    };

    // The narrowest the tree gets when the result table asks for room.
    static constexpr int kTreeMinWidth = 160;

    WinSorvik();
    ~WinSorvik() override;

    // ---- frame -----------------------------------------------------------
    // The window node (null is a programming error) and the title "Sorvik".
    void setup(qel::KernelGUI &kernel, qel::XNode *n);
    // Builds and wires the content once, with the start file or folder (may be empty).
    void setUp(const QString &sSelectFile);
    // First selection and filter switches, when the window appears the first time.
    void setup_window_appear_first_time(std::uint64_t microseconds, const QString &sSelectFile);
    // The tree's background by whether it shows the whole file system.
    void update_tree_style();
    // "SK <absolute path>".
    void set_window_title(const QFileInfo &info);
    // The container's directory preview when it is the full one, else null.
    PreviewDir *preview_dir() const;
    // The tree's tooltip for an entry: path, size and date, or the folder in
    // brackets; the path alone with the detail columns; empty when switched off.
    QString tree_tooltip(const QFileInfo &info) const;

    QFileInfo current_file() const override;
    QString win_name() const override;
    QString toString() const override;

    // A new main window on the node, set up, with its tray entry and content,
    // centred at 1200 x 600, not yet shown.
    static WinSorvik *create_window(qel::KernelGUI &kernel, qel::XNode *nWindow, const QString &sSelectFile);
    // A started program's output for the active main window; dropped when
    // no main window is active.
    static void on_program_output(const QString &text);
    // A program that could not start, said in a box over the active main
    // window, else over whatever window is active.
    static void on_program_failure(const QString &title, const QString &text);
    // The main window that is the active window, or null.
    static WinSorvik *active_win_sorvik();

    // ---- open with (WinSorvik_apps.cpp) ------------------------------------------
    // Appends the submenu "Open with ..." for a file: one entry per configured
    // program, then the program editor's entry.
    void create_open_with_app(QMenu *menu, const QFileInfo &info);
    // Opens the program editor on a copy of the program list, unless one is open.
    // The program editor, centred over the opener (the active window when null).
    static void on_edit_apps(QWidget *opener = nullptr);
    // Writes a program's output to a temporary file, then selects the file the
    // output names after "$OUTPUT=", or else previews the temporary file.
    void show_program_output(const QString &text);

    // ---- operations ------------------------------------------------------
    void on_treeView_selectFile(const QFileInfo &info);
    // A new main window, shown: the path when it names an existing regular
    // file, else the configured start folder when that is switched on.
    static void new_win(const QString &path);
    void on_open_new_win();
    void on_open_new_win_here(const QFileInfo &info);
    // The details window of a regular file, with its hits when the layer has marks.
    static void open_stand_alone_preview(
        const QFileInfo &info, const qel::find::XRamLayer &layer, const qel::find::XContentFilter &content);
    static void open_stand_alone_preview(const QFileInfo &info);
    // The details window with the hits and the content query of the last search.
    void on_open_stand_alone_preview(const QFileInfo &info, const qel::find::XRamLayer &layer);
    // The properties window of a regular file.
    void on_open_stand_alone_preview(const QFileInfo &info);
    void on_refresh();
    void on_navi_up();
    void on_navi_back();
    void on_navi_forward();
    // DIR_VIEW_THUMBS or DIR_VIEW_TABLE, once a preview was chosen.
    void set_dir_view(int mode);
    // The chooser in charge of the focus widget opens its file in the preview of that type.
    void select_preview(QWidget *focus, const QString &type);
    // The chooser in charge of the focus widget shows its next preview.
    void key_cycle_previews(QWidget *focus);
    void set_content_pattern(const QString &text);
    void on_hidden_files(bool flag);
    // Asks first when configured, then quit_the_app.
    static void quit_application();
    // Closes every program window (each saves its state), waits for the pool,
    // ends the event loop with 0.
    static void quit_the_app();

    // ---- navigation row and history ----------------------------------------
    void on_hist_state_change();
    // Selects the path typed into the navigation row; a path that is not
    // there flashes the row and says so in the status line.
    void on_key_return();
    // The flash and the status text for a folder that cannot be searched.
    void show_missing_folder(const QString &path);
    // Steps the directory preview's thumbnail size.
    void on_thumb_size(bool flagBigger);
    // The stack's pages.
    void show_preview_container();
    void show_results_panel();
    // The splitters as they were before the results widened their side.
    void give_back_results_width();
    bool is_results_panel_shown() const;

    // ---- keys and menus ----------------------------------------------------
    void setup_hotkeys();
    void on_contextMenu_treeView(const QFileInfo &info);
    // Opens at `at`, else where the folder preview places its menu, else at the pointer.
    void on_contextMenu_rightSide(
        const QFileInfo &info, AbstractPreviewDir *previewDir, std::optional<QPoint> at = std::nullopt);
    static void onContextMenu_rightSide_FileResults(WinSorvik *win, const FileResult &fResult);
    void on_bookmarks();
    void on_rename();
    // At `at`, else at the pointer.
    void on_config_menu(std::optional<QPoint> at = std::nullopt);
    void on_config();
    void on_lang_editor();
    qel::XNode *node_apps() const;
    qel::XNode *node_lang() const;
    void on_add_bookmark(QWidget *parent, const QFileInfo &info);
    void on_edit_bookmark(QWidget *parent, const Bookmarks::Bookmark &bookmark);
    void on_remove_bookmark(const QFileInfo &info);
    void on_edit_bookmarks(QWidget *parent);
    // The combo's line-edit menu with "Edit History", which edits its items.
    // At `at`, else at the pointer.
    void on_edit_history_menu(qel::XComboBox *combo, std::optional<QPoint> at = std::nullopt);
    // The history editor on the combo's items; the current text stays when it survives.
    void edit_combo_history(qel::XComboBox *combo);
    // "Rename" and "Delete" for the entry, appended to a context menu.
    void add_file_entries(QMenu *menu, const QFileInfo &info);
    // "Edit Bookmark" and "Remove Bookmark" for a bookmarked entry, else "Add Bookmark".
    void add_bookmark_entries(QMenu *menu, const QFileInfo &info);
    // Rename takes a plain name for the entry's folder and never replaces an
    // existing entry; both select the entry's folder afterwards.
    void rename_file(QWidget *parent, const QFileInfo &info);
    void delete_file(QWidget *parent, const QFileInfo &info);

    // ---- find panel ----------------------------------------------------------
    void setup_panel_find();
    void setup_panel_scanDir();
    void setup_panel_scanDir_result();
    void setup_panel_findContents();
    void setup_panel_findContents_result();
    static std::vector<FilterFlagItem> filter_flag_items();
    void on_filter_menu();
    void on_filter_bits_changed(std::uint32_t bits);
    void on_tree_views();
    FilterFromGUI filter_from_GUI() const;
    void saveSearchHistory();
    void restoreSearchHistory();

    // ---- search run ----------------------------------------------------------
    void on_find();
    void setup_thread_scan_dir();
    void on_find_dir_scanned();
    void on_find_done();
    void on_escape_key();
    void manage_combo_History(qel::XComboBox *comboBox, const QString &text);
    // Every 200 ms while a search runs.
    void on_progress_tick();
    // From on_find until the scan's end has reached on_find_dir_scanned, or
    // while the content search runs (also while either winds down after Esc).
    bool is_search_running() const;
    // Asks the scan and the content search to stop, without waiting (find page).
    void stop_search_run();
    // Stops both and returns once neither touches the window any more.
    void stop_search_run_and_wait();

    // ---- result panel ----------------------------------------------------------
    // Builds the result panel into the right-hand stack and its chooser into the list.
    void setUp_results();
    // Registers the window on the result panel's listeners.
    void setUp_results_listeners();

    // ---- status line and shift control -----------------------------------------
    void setup_status_bar();
    static void update_status_bars();
    static void show_file_in_status_bar(QWidget *widget, const QFileInfo &info);
    static QString file_status_text(const QFileInfo &info);
    // What the loads of the bookmark and program lists could not keep: which
    // file was damaged and where its bytes went, or that changes are not
    // saved in this run; "" when both loaded or had no file.
    static QString store_notice();
    // Says the store notice once per damage, in a box over this window that
    // does not hold up the start (object name "storeNotice"): shown after the
    // window itself, raised above it and given the focus.
    void announce_store_notice();
    void setUp_shift_control();
    void on_treeView_selectFile_tree_forceView(const QFileInfo &info);

    // ---- members ---------------------------------------------------------------
    int treeViewMode = NORMAL;
    // DirView values.
    qel::AtomicBits dirViewBits;
    // FilterBit values; stored in the window node as "filterFlags".
    qel::AtomicBits filterBits;
    int findState = FIND_IDLE;
    NavigationBar *navigationBar = nullptr;
    qel::XTreeViewFiles *treeView = nullptr;
    qel::XSplitter *splitter = nullptr;
    // The splitter as it was before the results widened their side; empty
    // while the results did not need to.
    QList<int> sizesBeforeResults;
    QList<int> tableSizesBeforeResults;
    // "stacked": the preview container or the result panel.
    qel::XPanelStacked *stacked = nullptr;
    // "container_preview".
    XContainerPreviews *container_preview = nullptr;
    // "findResults", and the same widget as a page of the stack.
    PanelResults *findResults = nullptr;
    QWidget *pageResults = nullptr;
    // "CONTEXT-MAIN": picks the preview for the tree's selection.
    std::shared_ptr<ContextPreviews> contextMain;
    // The window's choosers, in order: main, result panel's, directory preview's.
    std::vector<ContextPreviews *> contexts;

    // Find panel (top panel, find stack and its five pages, rows and controls).
    qel::XPanel *panelTop = nullptr;
    qel::XPanelStacked *stackFind = nullptr;
    qel::XPanel *pageFind = nullptr;
    qel::XPanel *pageScan = nullptr;
    qel::XPanel *pageScanResult = nullptr;
    qel::XPanel *pageContent = nullptr;
    qel::XPanel *pageContentResult = nullptr;
    qel::XPanel *panelContent = nullptr;
    qel::XComboBox *comboContent = nullptr;
    qel::XTypedComboBox<unsigned int> *comboScope = nullptr;
    qel::XButton *btRegEx = nullptr;
    qel::XButton *btFilter = nullptr;
    qel::XComboBox *comboPattern = nullptr;
    qel::XComboBox *comboNPattern = nullptr;
    qel::XPanel *panelTime = nullptr;
    qel::XTypedComboBox<unsigned int> *comboTimeArea = nullptr;
    qel::XDateEdit *dateEdit1 = nullptr;
    qel::XDateEdit *dateEdit2 = nullptr;
    qel::XPanel *panelSize = nullptr;
    qel::XTypedComboBox<unsigned int> *comboSizeArea = nullptr;
    qel::XLineEdit *editSize1 = nullptr;
    qel::XLineEdit *editSize2 = nullptr;
    qel::XButton *btFullScreen = nullptr;
    qel::XLabel *labelScan = nullptr;
    qel::XLabel *labelScanResultStatus = nullptr;
    qel::XLabel *labelScanResultFilter = nullptr;
    qel::XProgressBar *progressBar = nullptr;
    qel::XButton *btContentResults = nullptr;
    qel::XLabel *labelContentResultStatus = nullptr;
    qel::XButton *btContentScope = nullptr;
    qel::XLineEdit *editContentPattern = nullptr;
    qel::XButton *btFullScreenResult = nullptr;
    qel::XStatusBar *statusBar = nullptr;
    qel::XLabel *labelStatus = nullptr;

    // Ids of this window's callbacks on the application's key-press and
    // key-release lists; -1 when none.
    int idKeyPressed = -1;
    int idKeyReleased = -1;
    // Drives the search progress.
    qel::XTimer timerProgress;
    // Start of on_find and of the scan (microseconds).
    std::uint64_t mcFindStart = 0;
    std::uint64_t mcScanStart = 0;
    // The content search run; made with the result panel.
    std::shared_ptr<Sorvik> searchRun;
    QFileInfo currentFile;
    // Backgrounds of the tree: whole file system, limited to a root folder.
    QColor colorTreeWhole{Qt::white};
    QColor colorTreeRoot{Qt::yellow};
    ThreadScanDir thScanDir;
    // Set by on_find, cleared when the scan's end reaches the GUI thread.
    bool flagScanBusy = false;
    // The request of the running or last search.
    qel::find::XFilter filterCurrent;
    // Whether the next tree selection is recorded.
    bool flagAddToHistory = true;
    History history;

protected:
    // The tree's tooltip.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void close_time_save();
    void save_previews();
    void select_in_main_chooser(const QFileInfo &info);
    void set_tray_text(const QString &text);
    // Selects a history entry without recording it again.
    void select_history_entry(const QFileInfo &info);
    void setUp_previews();
    void setUp_previews_standard();
    void setUp_previewDir_listeners();
    // The configured look of a preview inside the directory preview.
    static void apply_preview_settings(qel::Preview *preview);
    // The chooser in charge of the focus widget; null when the walk ends at a
    // text view (then *atTextView) or at a window.
    ContextPreviews *context_for_focus(QWidget *focus, bool *atTextView) const;
    void setUp_tree_listeners();
    void setUp_root_folder();

    // Drops work posted to the window once it is gone.
    qel::XLivenessToken m_alive;
};

} // namespace sorvik
