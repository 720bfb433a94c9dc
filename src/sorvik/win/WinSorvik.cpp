/*
 * Builds and runs the main browser window: a navigation bar above a splitter, with a file tree on
 * one side and, on the other, a stacked panel that shows either the preview container or the
 * search results page. Callers must call setup, then setUp, as create_window does; setUp builds
 * every widget once and wires the listeners. Tree selections pass through on_treeView_selectFile,
 * which updates the history, the title, the tray text, the main preview context and the path
 * field. The window's configuration node holds the splitter sizes, tree states, previews, filter
 * bits and hidden-files flag; they are read back in setUp and on first appearance and written in
 * close_time_save. Static helpers open detached detail and properties windows, send program output
 * to the active window, and quit the program.
 */
#include "win/WinSorvik.h"

#include "config/WinSorvikConfig.h"
#include "find/PanelResults.h"
#include "preview/ContextPreviews.h"
#include "preview/PreviewDir.h"
#include "preview/XContainerPreviews.h"
#include "qel/Environment.h"
#include "qel/FileTools.h"
#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/QtToString.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/XThreadPool.h"
#include "qel/find/XContentFilter.h"
#include "qel/find/XRamLayer.h"
#include "qel/xformat.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XBox.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XSplitter.h"
#include "qel/vistra/XTableViewClassic.h"
#include "qel/vistra/XTextView.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTreeViewFiles.h"
#include "win/NavigationBar.h"
#include "win/WinDetails.h"
#include "win/WinProperties.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLayout>
#include <QSplitter>
#include <QToolTip>

#include <algorithm>

namespace sorvik {

namespace {

// create_window centres new windows at this size; open_stand_alone_preview uses kDetailsSize for
// its detail windows.
const QSize kStartSize(1200, 600);
const QSize kDetailsSize(800, 500);
// Names of nodes and values in the configuration tree. A window's node holds "splitter",
// "XTreeView", "Previews", "filterFlags" and "flagHiddenFiles".
const QString kGUI = QStringLiteral("GUI");
const QString kWindow = QStringLiteral("Window");
const QString kView = QStringLiteral("View");
const QString kTreeNode = QStringLiteral("XTreeView");
const QString kPreviewsNode = QStringLiteral("Previews");
const QString kMainSplitter = QStringLiteral("splitter");
const QString kFilterFlags = QStringLiteral("filterFlags");
const QString kFlagHiddenFiles = QStringLiteral("flagHiddenFiles");

// Text for the debug log only.
QString sorvikBoolText(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// Returns the child named type below "GUI" under the application node, creating nodes as needed.
// Every window of one kind, such as "View" or "Properties", gets the same node. A null application
// node goes to nullPointerHandling.
qel::XNode *nodeGuiChild(const QString &type)
{
    qel::XNode *nApp = qel::KernelGUI::kernelGui()->getCreateNodeApplication();
    if (!nApp)
        qel::nullPointerHandling(__FILE__, __LINE__, "nApp == NULL");
    return nApp->getCreateNode(kGUI)->getCreateNode(type);
}

} // namespace

// Sets only an icon, an empty content panel and a 200 ms progress interval; the widgets are built
// in setUp.
WinSorvik::WinSorvik()
{
    createContentPanel(true);
    set_icon(QStringLiteral(":/sk/icons/find2.svg"), QSize(64, 64));
    timerProgress.setInterval(200);
}

WinSorvik::~WinSorvik()
{
    qel::logDebug("WinSorvik::~WinSorvik");
    // The scan and the content search use the window's members until they end.
    stop_search_run_and_wait();
    // Nothing posted to the window may run from here on.
    m_alive.kill();
}

// Only records the node and the title; setUp must follow before the window is used.
void WinSorvik::setup(qel::KernelGUI &, qel::XNode *n)
{
    if (!n)
        qel::nullPointerHandling(__FILE__, __LINE__, "n == NULL");
    setNodeWin(n);
    setTitleStd(QStringLiteral("Sorvik"));
}

void WinSorvik::setUp(const QString &sSelectFile)
{
    qel::logDebug("WinSorvik::setUp, sSelectFile '$'", sSelectFile);
    // A non-null treeView means setUp has already run; returning here stops a second call from
    // building a second set of widgets.
    if (treeView) {
        qel::logDebug("WinSorvik::setUp, treeView");
        return;
    }
    qel::XNode *nWin = getNodeWin();
    if (!nWin)
        qel::nullPointerHandling(__FILE__, __LINE__, "nWin == NULL");
    qel::XNode *nTree = nWin->getCreateNode(kTreeNode);

    // The navigation bar sits on top and the growable splitter takes the rest, with the tree in
    // the first pane and the stacked panel in the second.
    qel::XMainPanel *content = createContentPanel(true);
    navigationBar = content->add(new NavigationBar(this));
    splitter = new qel::XSplitter(true);
    splitter->set_args(Qt::Horizontal, qel::GROWABLE);
    content->add(splitter, true);

    treeView = new qel::XTreeViewFiles();
    treeView->setSortingEnabled(true);
    splitter->add_widget(treeView);
    stacked = new qel::XPanelStacked();
    stacked->setObjectName(QStringLiteral("stacked"));
    splitter->add_widget(stacked);

    // setUp_previews creates container_preview, which the next three calls and
    // setUp_previewDir_listeners need. show_preview_container makes the previews page the current
    // page.
    setUp_previews();
    setUp_results();
    show_preview_container();
    setUp_previews_standard();

    // Restores the splitter sizes stored under "splitter" once both panes are added;
    // close_time_save writes them back.
    splitter->nodeToState(nWin, kMainSplitter);
    setUp_tree_listeners();
    if (gConfig.flagUseFilter)
        treeView->set_filter(qel::ProxyView_FS_Model::FileSet(gConfig.filter.begin(), gConfig.filter.end()));
    if (gConfig.flagTreeDirOnly)
        treeView->setDirOnly(true);
    // Each window's node keeps the hidden-files flag, false by default; on_hidden_files changes
    // it.
    treeView->set_hidden_files(nWin->getBool(kFlagHiddenFiles, false));
    // The tray entry names the start entry until the tree has selected it.
    if (!sSelectFile.isEmpty() && QFileInfo::exists(sSelectFile))
        currentFile = QFileInfo(sSelectFile);

    // Uses the directory preview without a null check, relying on setUp_previews_standard having
    // checked it above.
    setUp_previewDir_listeners();
    treeView->restoreStates(nTree);
    treeView->showHeaderDetails(gConfig.flagTreeDateSize);

    history.listenerStateChanged = [this]() { on_hist_state_change(); };

    setup_panel_find();
    setup_panel_scanDir();
    setup_panel_scanDir_result();
    setup_panel_findContents();
    setup_panel_findContents_result();
    setup_thread_scan_dir();

    qel::logDebug("WinSorvik::setUp, selectFile:<<<$>>>", sSelectFile);

    // A new tree root is written to the configuration, and the tree's background colour is chosen
    // again.
    treeView->listenerRootPath = [this](const QString &root) {
        qel::logDebug("WinSorvik::on_root_changed, is_root:$", sorvikBoolText(treeView->is_root_path()));
        gConfig.root = root;
        update_tree_style();
    };
    // sSelectFile is captured by value, so the entry is selected only when the window first
    // appears and the tree is laid out.
    listenerFirstShown
        = [this, sSelectFile](std::uint64_t microseconds) { setup_window_appear_first_time(microseconds, sSelectFile); };
    // += adds this to the window's other close listeners instead of replacing them.
    listenerClosed += [this]() { close_time_save(); };

    setup_hotkeys();
    // Restores the previews' state from the "Previews" node; save_previews writes it back on
    // close.
    container_preview->from_node(nWin->getCreateNode(kPreviewsNode));
    setUp_results_listeners();

    filterBits.listenerGui = [this](qel::AtomicBits &bits) { on_filter_bits_changed(bits.flags()); };

    setUp_root_folder();

    // Colour pairs for dark and light styles. update_tree_style uses colorTreeWhole while the
    // tree's is_root_path() holds and colorTreeRoot otherwise.
    const bool dark = qel::XTools::isQelStyleDark();
    colorTreeWhole = dark ? QColor(QStringLiteral("#1d2125")) : QColor(Qt::white);
    colorTreeRoot = dark ? QColor(QStringLiteral("#212245")) : QColor(QStringLiteral("#f3e7e3"));
    update_tree_style();

    setUp_shift_control();
    history.update_state();
}

// The container is the first page of the stacked panel. contextMain owns the main context through
// a shared pointer, while contexts holds raw pointers, which context_for_focus searches.
void WinSorvik::setUp_previews()
{
    container_preview = new XContainerPreviews();
    container_preview->setObjectName(QStringLiteral("container_preview"));
    stacked->add(container_preview, true);
    contextMain = std::make_shared<ContextPreviews>(QStringLiteral("CONTEXT-MAIN"));
    contextMain->ini(treeView, container_preview);
    contexts.push_back(contextMain.get());
}

// A preview's own request opens it in a window of its own; a null preview is ignored. The
// directory preview's inner context is also registered, so focus inside it resolves to that
// context and not the main one.
void WinSorvik::setUp_previews_standard()
{
    container_preview->addStandardPreviews();
    container_preview->setPreviewListener([](const qel::Preview *preview) {
        if (preview)
            open_stand_alone_preview(preview->file_info());
    });
    AbstractPreviewDir *previewDir = container_preview->previewDirectory();
    if (!previewDir)
        qel::nullPointerHandling(__FILE__, __LINE__, "previewDir == NULL");
    previewDir->set_text_file_extensions(gConfig.ext);
    if (ContextPreviews *inner = previewDir->context_previews())
        contexts.push_back(inner);
}

void WinSorvik::setUp_previewDir_listeners()
{
    AbstractPreviewDir *previewDir = container_preview->previewDirectory();
    // A double click on a folder selects it in the tree; on a file it opens a detail window.
    previewDir->listenerContextMenu = [this, previewDir](const QFileInfo &info) { on_contextMenu_rightSide(info, previewDir); };
    previewDir->listenerDoubleClick = [this](const QFileInfo &info) {
        qel::logDebug("WinSorvik::setUp, doubleClick:$", info.absoluteFilePath());
        if (info.isDir())
            treeView->selectFile(info.absoluteFilePath(), true);
        else
            open_stand_alone_preview(info);
    };
    // Configuration settings are applied again each time a preview is about to appear, so changes
    // to gConfig take effect without a restart.
    previewDir->listenerWillAppear = [](qel::Preview *preview) { apply_preview_settings(preview); };
}

// Only the text and hex previews take settings; any other preview, or null, is left as it is.
void WinSorvik::apply_preview_settings(qel::Preview *preview)
{
    if (!preview)
        return;
    qel::logDebug("WinSorvik::setUp, will appear:$", preview->name());
    if (auto *text = dynamic_cast<qel::PreviewAscii *>(preview)) {
        text->set_font(qel::XTools::getMonoFont(int(gConfig.fontSizeUsed())));
        text->set_auto_wrap(gConfig.flagAutoWrap);
        text->set_ruler(gConfig.flagRuler);
        text->set_line_info_pos(qel::PreviewAscii::LINE_INFO_POS(gConfig.li_posUsed()));
    } else if (auto *hex = dynamic_cast<qel::PreviewHex *>(preview)) {
        hex->set_font_size(int(gConfig.fontSizeHexViewUsed()));
    }
}

void WinSorvik::setUp_tree_listeners()
{
    treeView->listenerSelectedFile = [this](const QFileInfo &info) { on_treeView_selectFile(info); };
    treeView->listenerDoubleClickedFile = [](const QFileInfo &info) {
        if (!info.isFile())
            return;
        qel::logDebug("WinSorvik::on_double_click_file, fi <<<$>>>", info.absoluteFilePath());
        open_stand_alone_preview(info);
    };
    treeView->listenerContextMenuFile = [this](const QFileInfo &info) { on_contextMenu_treeView(info); };
    // While Ctrl is held, the tooltip keeps its last text.
    treeView->listenerHoverFile = [this](const QFileInfo &info) {
        if (qel::XTools::is_modifier_control())
            return;
        treeView->setToolTip(tree_tooltip(info));
    };
    // Item views answer tooltips from their model; the tree's comes from the window.
    treeView->viewport()->installEventFilter(this);
}

// Needs the flag and a root longer than one character, so an empty root or a one-character root
// such as "/" or "." is skipped. The root is stored back in absolute form.
void WinSorvik::setUp_root_folder()
{
    if (!gConfig.flagUseRootFolder || gConfig.root.size() <= 1)
        return;
    const QString absolute = QFileInfo(gConfig.root).absoluteFilePath();
    treeView->set_root_path(absolute);
    gConfig.root = absolute;
}

// Handles only tooltip events on the tree's viewport, showing the text set by the hover listener;
// empty text hides any tooltip. Returning true stops the view from showing its model's tooltip.
// Every other event goes to the base class.
bool WinSorvik::eventFilter(QObject *watched, QEvent *event)
{
    if (treeView && watched == treeView->viewport() && event->type() == QEvent::ToolTip) {
        const QString text = treeView->toolTip();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text, treeView);
        return true;
    }
    return WindowBase::eventFilter(watched, event);
}

// Empty when the configuration turns tooltips off. With the size and date columns shown, it gives
// only the path. A folder gives its path in brackets, and a file gives three lines: path,
// formatted size, and date as yyyy/MM/dd - hh:mm.
QString WinSorvik::tree_tooltip(const QFileInfo &info) const
{
    if (!gConfig.flagTreeMouseOverInfo)
        return QString();
    const QString path = info.absoluteFilePath();
    if (treeView && treeView->isShowHeaderDetails())
        return path;
    if (info.isDir())
        return qel::xformat("[$]", path);
    return qel::xformat("$\n$\n$", path, qel::formatBytes(static_cast<double>(info.size())),
        info.lastModified().toString(QStringLiteral("yyyy/MM/dd - hh:mm")));
}

// Runs once, when the window first appears: it selects the start entry with expansion, or else
// expands the root, then loads the filter bits.
void WinSorvik::setup_window_appear_first_time(std::uint64_t microseconds, const QString &sSelectFile)
{
    qel::logDebug("WinSorvik::setup_window_appear_first_time, mc:$, sel: <<<$>>>",
        qel::formatMicrosecond_as_Sec(microseconds), sSelectFile);
    if (!sSelectFile.isEmpty())
        treeView->selectFile(sSelectFile, true);
    else
        treeView->expandRoot();
    qel::XNode *nWin = getNodeWin();
    // A value stored in the window's node wins over the configuration default; without a node the
    // default is used.
    const std::uint32_t bits = nWin ? nWin->getUInt(kFilterFlags, gConfig.filterBits) : gConfig.filterBits;
    filterBits.set_flags(bits, true);
    update_tree_style();
    announce_store_notice();
}

// Removes the key listeners registered with the kernel; -1 means none is registered, and resetting
// to -1 makes a second call harmless. State is saved only when a node exists and setUp has built
// the tree.
void WinSorvik::close_time_save()
{
    qel::KernelGUI *kernel = qel::KernelGUI::kernelGui();
    if (idKeyPressed >= 0) {
        if (kernel)
            kernel->listenerKeyPressed.remove(idKeyPressed);
        idKeyPressed = -1;
    }
    if (idKeyReleased >= 0) {
        if (kernel)
            kernel->listenerKeyReleased.remove(idKeyReleased);
        idKeyReleased = -1;
    }
    qel::XNode *nWin = getNodeWin();
    if (!nWin || !treeView)
        return;
    // The widening for the results is not the user's choice: it is not kept.
    give_back_results_width();
    splitter->stateToNode(nWin, kMainSplitter);
    treeView->saveStates(nWin->getCreateNode(kTreeNode));
    save_previews();
    nWin->setUInt(kFilterFlags, filterBits.flags());
    saveSearchHistory();
}

void WinSorvik::save_previews()
{
    if (container_preview)
        container_preview->to_node();
}

// replace_variables turns $(BG) into the colour's #rrggbb name and any other variable into empty
// text. For example, a dark style with is_root_path() true gives "QTreeView { background-color:
// #1d2125; }".
void WinSorvik::update_tree_style()
{
    if (!treeView)
        return;
    const QColor &colour = treeView->is_root_path() ? colorTreeWhole : colorTreeRoot;
    const QString sheet = qel::replace_variables(QStringLiteral("QTreeView { background-color: $(BG); }"),
        [&colour](const QString &name) { return name == QStringLiteral("BG") ? colour.name() : QString(); });
    treeView->setStyleSheet(sheet);
}

void WinSorvik::set_window_title(const QFileInfo &info)
{
    setTitle(qel::xformat("SK $", info.absoluteFilePath()));
}

// Null when there is no container or when its directory preview is not a PreviewDir.
PreviewDir *WinSorvik::preview_dir() const
{
    return container_preview ? dynamic_cast<PreviewDir *>(container_preview->previewDirectory()) : nullptr;
}

QFileInfo WinSorvik::current_file() const
{
    return currentFile;
}

QString WinSorvik::win_name() const
{
    return QStringLiteral("SK");
}

QString WinSorvik::toString() const
{
    return hasName() ? qel::xformat("WinSorvik@$", getName()) : QStringLiteral("WinSorvik");
}

// Sends output to whichever main window is active; with none active, the output is only logged.
void WinSorvik::on_program_output(const QString &text)
{
    qel::logDebug("WinSorvik::on_program_output, <<<$>>>", text.left(200));
    WinSorvik *win = active_win_sorvik();
    if (!win) {
        qel::logDebug("WinSorvik::on_program_output, no active main window: output dropped");
        return;
    }
    win->show_program_output(text);
}

// Falls back to the application's active window when no main window is active; the parent may then
// still be null.
void WinSorvik::on_program_failure(const QString &title, const QString &text)
{
    QWidget *parent = active_win_sorvik();
    if (!parent)
        parent = QApplication::activeWindow();
    qel::XBox::warn(parent, title, text);
}

// Returns the first main window among the program's windows that has focus, or null when focus is
// in another kind of window or outside the program.
WinSorvik *WinSorvik::active_win_sorvik()
{
    for (qel::AbstractWindow *window : qel::XTools::getAbstractWindows(false, false)) {
        auto *win = dynamic_cast<WinSorvik *>(window);
        if (win && win->isActiveWindow())
            return win;
    }
    return nullptr;
}

// Calls setup, setupTray and setUp in that order and centres the window at 1200×600. The caller
// must show it.
WinSorvik *WinSorvik::create_window(qel::KernelGUI &kernel, qel::XNode *nWindow, const QString &sSelectFile)
{
    auto *win = new WinSorvik();
    win->setup(kernel, nWindow);
    win->setupTray();
    win->setUp(sSelectFile);
    qel::XTools::centerOnScreen(win, kStartSize);
    return win;
}

// ---- operations ------------------------------------------------------------

void WinSorvik::on_treeView_selectFile(const QFileInfo &info)
{
    // Runs for each tree selection, including selections made by the program through selectFile.
    if (qel::XTools::isDebug())
        qel::logDebug("WinSorvik::on_treeView_selectFile, fi: '$'", info.absoluteFilePath());
    // Esc and a finished search select the current folder again; recording it
    // each time would fill the back list with one folder.
    const std::vector<QFileInfo> &visited = history.files();
    // Compares against the entry at the history's current index; an out-of-range index counts as
    // "not the same".
    const bool same = !visited.empty() && history.current_index() < visited.size() &&
                      visited[history.current_index()].absoluteFilePath() == info.absoluteFilePath();
    // A path is recorded only when recording is on, the path exists, and it is not the current
    // entry.
    if (flagAddToHistory && info.exists() && !same)
        history.addFile(info);
    // Resetting here limits select_history_entry's suppression to the one selection it causes.
    flagAddToHistory = true;
    const QString path = info.absoluteFilePath();
    set_tray_text(qel::xformat("SK $", path));
    set_window_title(info);
    currentFile = info;
    select_in_main_chooser(info);
    if (is_results_panel_shown())
        show_preview_container();
    if (navigationBar)
        navigationBar->editPath->setText(path);
}

void WinSorvik::select_in_main_chooser(const QFileInfo &info)
{
    // The tree drags a Ctrl+click itself as it is pressed; a selection that
    // reaches this point with Ctrl held was made by the program.
    if (contextMain)
        contextMain->select_file(info, false);
}

void WinSorvik::set_tray_text(const QString &text)
{
    if (actionShow)
        actionShow->setText(text);
}

// Starts at path when it exists, else at the configured start folder when that option is on, else
// with empty text, which expands the root. Every such window shares the "Window" node under "GUI".
void WinSorvik::new_win(const QString &path)
{
    qel::logDebug("WinSorvik::new_win");
    qel::KernelGUI *kernel = qel::KernelGUI::kernelGui();
    qel::XNode *nApp = kernel->getCreateNodeApplication();
    if (!nApp)
        qel::nullPointerHandling(__FILE__, __LINE__, "nApp == NULL");
    QString start;
    if (qel::fileExists(path))
        start = path;
    else if (gConfig.flagUseStartFolder)
        start = gConfig.startFolder;
    qel::XNode *nWindow = nApp->getCreateNode(kGUI)->getCreateNode(kWindow);
    create_window(*kernel, nWindow, start)->show();
}

void WinSorvik::on_open_new_win()
{
    qel::logDebug("WinSorvik::on_open_new_win");
    // With no selection an empty QFileInfo is passed, and the new window starts at its root.
    on_open_new_win_here(treeView ? treeView->selectedFile() : QFileInfo());
}

void WinSorvik::on_open_new_win_here(const QFileInfo &info)
{
    qel::logDebug("WinSorvik::on_open_new_win_here, fi:$", qel::qt::toString(info));
    auto *win = new WinSorvik();
    // The new window shares this window's node, and with it the stored states.
    win->setup(*qel::KernelGUI::kernelGui(), getNodeWin());
    win->setupTray();
    // An empty filePath means no entry was chosen; the new window then expands its root on first
    // appearance.
    win->setUp(info.filePath().isEmpty() ? QString() : info.absoluteFilePath());
    win->setBounds(50, 50, 900, 500);
    // The windows share their stored bounds: offset from this window, the new
    // one is seen to open.
    const int offset = 40;
    win->move(pos() + QPoint(offset, offset));
    win->show();
    win->raise();
    win->activateWindow();
}

// Ignores anything that is not a file. The detail window uses the shared "View" node and is
// deleted on close. Search results are marked only when the layer has entries, and the window is
// centred at 800×500.
void WinSorvik::open_stand_alone_preview(
    const QFileInfo &info, const qel::find::XRamLayer &layer, const qel::find::XContentFilter &content)
{
    qel::logDebug("WinSorvik::open_stand_alone_preview, * <<<$>>>, fResult:$", info.absoluteFilePath(),
        layer.toString());
    if (!info.isFile())
        return;
    auto *win = new WinDetails();
    win->setup(nodeGuiChild(kView), true);
    win->set_window_title(info);
    win->set_file(info, false);
    win->setupTray();
    if (layer.size() > 0)
        win->set_file_result(layer, content);
    qel::XTools::centerOnScreen(win, kDetailsSize);
    win->show();
}

// Passes an empty layer and filter, so the detail window shows no search markings.
void WinSorvik::open_stand_alone_preview(const QFileInfo &info)
{
    open_stand_alone_preview(info, qel::find::XRamLayer(), qel::find::XContentFilter());
}

// Adds the window's current content filter, so the marks match the search that produced the layer.
void WinSorvik::on_open_stand_alone_preview(const QFileInfo &info, const qel::find::XRamLayer &layer)
{
    qel::logDebug("WinSorvik::on_open_stand_alone_preview, * <<<$>>>, fResult:$", info.absoluteFilePath(),
        layer.toString());
    open_stand_alone_preview(info, layer, filterCurrent.contentFilter);
}

// Opens a properties window for a file, using the shared "Properties" node and a size of 900×500;
// set_file may start the checksums at once.
void WinSorvik::on_open_stand_alone_preview(const QFileInfo &info)
{
    qel::logDebug("WinSorvik::on_open_stand_alone_preview, ** <<<$>>>", info.absoluteFilePath());
    if (!info.isFile())
        return;
    auto *win = new WinProperties();
    win->setup(nodeGuiChild(QStringLiteral("Properties")), true);
    win->set_window_title(info);
    win->set_file(info);
    qel::XTools::centerOnScreen(win, QSize(900, 500));
    win->show();
}

// Acts on the focused preview of any window, since currentPreview is static; with no current
// preview it does nothing.
void WinSorvik::on_refresh()
{
    qel::logDebug("WinSorvik::on_refresh");
    qel::Preview *current = ContextPreviews::currentPreview();
    if (!current)
        return;
    qel::logDebug("WinSorvik::on_refresh, prevCurr@$", current->name());
    current->refresh();
}

// Selects the parent of the selected entry. For example, /home/a selects /home; from /home the
// parent "/" is a root and nothing happens.
void WinSorvik::on_navi_up()
{
    qel::logDebug("WinSorvik::on_navi_up");
    const QFileInfo selected = treeView ? treeView->selectedFile() : QFileInfo();
    if (!selected.exists())
        return;
    const QFileInfo parent(selected.absolutePath());
    if (parent.isRoot() || !parent.exists())
        return;
    treeView->selectFile(parent.absoluteFilePath(), true);
}

void WinSorvik::on_navi_back()
{
    // get_prev returns an entry that may no longer exist; select_history_entry ignores such an
    // entry.
    select_history_entry(history.get_prev());
}

void WinSorvik::on_navi_forward()
{
    select_history_entry(history.get_next());
}

void WinSorvik::select_history_entry(const QFileInfo &info)
{
    if (!info.exists())
        return;
    // The tree's selection then reaches on_treeView_selectFile, which records nothing.
    flagAddToHistory = false;
    treeView->selectFile(info.absoluteFilePath(), false);
}

// Needs a current preview. DIR_VIEW_THUMBS maps to the thumbnail view and any other mode to the
// table view; the mode is kept in dirViewBits.
void WinSorvik::set_dir_view(int mode)
{
    if (!ContextPreviews::currentPreview())
        return;
    PreviewDir::on_active_win_view(this, mode == DIR_VIEW_THUMBS ? PreviewDir::THUMB : PreviewDir::TABLE);
    dirViewBits.set_flags(static_cast<std::uint32_t>(mode), true);
}

// Walks from the focus widget up through its parents and checks the registered contexts at each
// level. A text view ends the walk with *atTextView set, and a top-level program window ends it
// with null. atTextView must not be null, and a null focus goes to nullPointerHandling.
ContextPreviews *WinSorvik::context_for_focus(QWidget *focus, bool *atTextView) const
{
    if (!focus)
        qel::nullPointerHandling(__FILE__, __LINE__, "widget == NULL");
    *atTextView = false;
    for (QWidget *w = focus; w; w = w->parentWidget()) {
        for (ContextPreviews *context : contexts) {
            if (context && context->is_widget(w))
                return context;
        }
        if (dynamic_cast<qel::viewText::XTextView *>(w)) {
            *atTextView = true;
            return nullptr;
        }
        if (dynamic_cast<qel::AbstractWindow *>(w))
            return nullptr;
    }
    return nullptr;
}

void WinSorvik::select_preview(QWidget *focus, const QString &type)
{
    bool atTextView = false;
    ContextPreviews *context = context_for_focus(focus, &atTextView);
    if (!context) {
        qel::logDebug("WinSorvik::select_preview - no contextFocus");
        return;
    }
    // The preview type is chosen in the context owning the focus, so the same key acts in the main
    // pane or inside the directory preview.
    context->set_preview(type);
}

void WinSorvik::key_cycle_previews(QWidget *focus)
{
    bool atTextView = false;
    ContextPreviews *context = context_for_focus(focus, &atTextView);
    if (context)
        context->cycle_previews();
    else if (atTextView)
        qel::logDebug("WinSorvik::key_cycle_previews, TextView-Result");
}

void WinSorvik::set_content_pattern(const QString &text)
{
    qel::logDebug("WinSorvik::set_content_pattern, <<<$>>>", text);
    if (comboContent)
        comboContent->setEditText(text);
}

// Always stores the flag, but reloads the views only when it changed. Without a node the old value
// counts as false, so turning it on still reloads.
void WinSorvik::on_hidden_files(bool flag)
{
    qel::logDebug("WinSorvik::on_hidden_files, flag:$", sorvikBoolText(flag));
    qel::XNode *nWin = getNodeWin();
    const bool before = nWin ? nWin->getBool(kFlagHiddenFiles, false) : false;
    if (nWin)
        nWin->setBool(kFlagHiddenFiles, flag);
    if (before == flag)
        return;
    if (container_preview) {
        AbstractPreviewDir *previewDir = container_preview->previewDirectory();
        // The directory preview is used without a check; setUp_previews_standard has already
        // ensured it exists.
        previewDir->set_hidden_files(flag);
        previewDir->refresh();
    }
    if (treeView) {
        treeView->set_hidden_files(flag);
        treeView->invalidateModel();
    }
}

// With confirmation on, any answer but YES keeps the program running.
void WinSorvik::quit_application()
{
    if (gConfig.flagConfirmQuit
        && qel::XBox::ask_yes_no(nullptr, qel::xt(QStringLiteral("Quit Sorvik")),
               qel::xt(QStringLiteral("Do you want to quit Sorvik Application ?")))
            != qel::XBox::YES) {
        qel::logDebug("WinSorvik::quit_application - CANCEL");
        return;
    }
    quit_the_app();
}

// Stops every window's search first, then closes windows, then waits on the pool with -1 before
// exiting with code 0, so no worker is left using a closed window.
void WinSorvik::quit_the_app()
{
    qel::logDebug("WinSorvik::quit_the_app");
    // A running search would keep the pool busy for as long as it takes.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *win = dynamic_cast<WinSorvik *>(widget))
            win->stop_search_run();
    }
    // The program's hidden windows too: a window in the tray keeps its state
    // like a visible one.
    for (qel::AbstractWindow *window : qel::XTools::getAbstractWindows(false, false)) {
        QWidget *widget = window->mainWidget();
        // Visible windows are closed, and so is every WindowBase, even when hidden, so that it
        // saves its state.
        if ((widget && widget->isVisible()) || dynamic_cast<WindowBase *>(window))
            window->closeAbstractWindow();
    }
    qel::XThreadPool::wait_for_all(-1);
    QCoreApplication::exit(0);
}

// ---- navigation row and history ---------------------------------------------

void WinSorvik::on_hist_state_change()
{
    qel::logDebug("WinSorvik::on_hist_state_change, hist:$", history.state_to_string());
    if (navigationBar)
        navigationBar->update_buttons(history);
}

// The text must be non-empty, absolute and existing. For example, "docs" is relative and is
// reported as missing; a valid path clears the status and is selected with expansion.
void WinSorvik::on_key_return()
{
    const QString text = navigationBar ? navigationBar->editPath->text() : QString();
    qel::logDebug("WinSorvik_navigate::on_key_return <$>", text);
    const QFileInfo wanted(text);
    if (text.isEmpty() || wanted.isRelative() || !wanted.exists()) {
        show_missing_folder(text);
        return;
    }
    if (labelStatus)
        labelStatus->clear();
    if (treeView)
        treeView->selectFile(text, true);
}

// Empty text reports "No folder selected"; otherwise the status shows "Folder does not exist: "
// followed by the path.
void WinSorvik::show_missing_folder(const QString &path)
{
    qel::logWarn("WinSorvik::show_missing_folder, <$>", path);
    if (navigationBar)
        navigationBar->editPath->flash_error_input(600);
    if (labelStatus) {
        labelStatus->setText(path.isEmpty() ? qel::xt(QStringLiteral("No folder selected"))
                                            : qel::xt(QStringLiteral("Folder does not exist")) + QStringLiteral(": ") + path);
    }
}

// NavigationBar::thumb_size_step picks the next size from the current one; the directory preview
// is reloaded to draw at it. Without a PreviewDir nothing happens.
void WinSorvik::on_thumb_size(bool flagBigger)
{
    PreviewDir *previewDir = preview_dir();
    if (!previewDir)
        return;
    const int sz = previewDir->thumb_size();
    qel::logDebug("WinSorvik_navigate::on_thumb_size, flagBigger:$, sz:$", sorvikBoolText(flagBigger), sz);
    const int now = NavigationBar::thumb_size_step(sz, flagBigger);
    qel::logDebug("WinSorvik_navigate::on_thumb_size, sz now:$", now);
    previewDir->set_thumb_size(now);
    previewDir->refresh();
}

void WinSorvik::show_preview_container()
{
    if (stacked && container_preview)
        stacked->setCurrentWidget(container_preview);
    // Leaving the results page undoes any widening made for it.
    give_back_results_width();
}

// Does nothing unless show_results_panel saved sizes. It restores both splitters and clears the
// saved sizes, so a second call leaves the layout alone.
void WinSorvik::give_back_results_width()
{
    if (sizesBeforeResults.isEmpty())
        return;
    if (splitter)
        splitter->setSizes(sizesBeforeResults);
    auto *inner = findResults ? dynamic_cast<QSplitter *>(findResults->table()->parentWidget()) : nullptr;
    if (inner && !tableSizesBeforeResults.isEmpty())
        inner->setSizes(tableSizesBeforeResults);
    sizesBeforeResults.clear();
    tableSizesBeforeResults.clear();
}

void WinSorvik::show_results_panel()
{
    if (!stacked || !pageResults)
        return;
    const bool shown = is_results_panel_shown();
    stacked->setCurrentWidget(pageResults);
    // Widens only on the switch to the results page, not while it is already shown, so saved sizes
    // are never overwritten by widened ones. The splitter needs exactly two panes.
    if (shown || !splitter || splitter->count() != 2 || !findResults)
        return;
    // The page is laid out now, not at the next pass, so that the sizes
    // below are those it shows with.
    if (QLayout *layout = stacked->layout())
        layout->setGeometry(stacked->contentsRect());
    // The result table's columns need more than its share of a window of the
    // start size: the tree gives way while the results show, the table beside
    // its preview takes what the tree gave.
    const QTableView *table = findResults->table();
    auto *inner = dynamic_cast<QSplitter *>(table->parentWidget());
    const QHeaderView *header = table->horizontalHeader();
    const int pathWidth = 240;
    const int margin = 40;
    int need = pathWidth + margin;
    // The last column counts as pathWidth, 240, instead of its own size. For example, visible
    // columns of 100, 80 and 120 give need = 240 + 40 + 300 = 580.
    for (int column = 0; column < header->count() - 1; ++column) {
        if (!header->isSectionHidden(column))
            need += header->sectionSize(column);
    }
    const QList<int> sizes = splitter->sizes();
    const QList<int> parts = inner && inner->count() == 2 ? inner->sizes() : QList<int>();
    const int extra = need - table->width();
    // When the table is at least as wide as it needs, nothing changes and nothing is saved.
    if (sizes.size() != 2 || extra <= 0)
        return;
    // With need 580 and a 400-wide table, extra is 180. A tree of 300 with kTreeMinWidth of at
    // most 120 becomes 120, so grow is 180.
    const int tree = std::max(kTreeMinWidth, sizes[0] - extra);
    const int grow = std::max(0, sizes[0] - tree);
    // What the tree cannot give comes from the preview beside the table.
    const int previewMinWidth = 200;
    // If the tree could give only 100 of 180, the remaining 80 come from the preview, which keeps
    // at least 200. For example, parts [400, 350] become [580, 270].
    const int fromPreview = parts.size() == 2 ? std::clamp(extra - grow, 0, std::max(0, parts[1] - previewMinWidth)) : 0;
    if (grow <= 0 && fromPreview <= 0)
        return;
    // Saved only when sizes really change; give_back_results_width restores and clears them.
    sizesBeforeResults = sizes;
    splitter->setSizes({tree, sizes[1] + grow});
    if (parts.size() == 2) {
        tableSizesBeforeResults = parts;
        inner->setSizes({parts[0] + grow + fromPreview, parts[1] - fromPreview});
    }
}

// False until setUp has built both the stacked panel and the results page.
bool WinSorvik::is_results_panel_shown() const
{
    return stacked && pageResults && stacked->currentWidget() == pageResults;
}

} // namespace sorvik
