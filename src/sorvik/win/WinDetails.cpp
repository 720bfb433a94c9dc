/*
 * A details window that previews one file in five tabs (text, XML, image, hex, stats), with a row
 * of buttons below them. setup must run once before use. It builds the tabs, loads the text tab's
 * settings from the view node, and connects the tab change, hot key and selection listeners.
 * set_file stores the file and picks a tab, and the file is opened through open_in when a tab
 * becomes current. On close, the text tab's settings are written back to the window node.
 */
#include "win/WinDetails.h"

#include "win/PanPreviewAsc.h"
#include "win/PanPreviewHex.h"
#include "win/PanPreviewImg.h"
#include "win/PanPreviewXml.h"
#include "win/PanStats.h"
#include "win/WinSorvik.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/XPropBool.h"
#include "qel/find/XContentFilter.h"
#include "qel/find/XRamLayer.h"
#include "qel/QtToString.h"
#include "qel/xformat.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XTabWidget.h"
#include "qel/vistra/XTextView.h"
#include "qel/vistra/XTools.h"

#include <QIcon>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

namespace sorvik {

namespace {

// The child node for the text tab's settings. setup reads it under nView and on_close writes it
// under getNodeWin, which setNodeWin(nView) makes the same node.
const QString kPreviewAsc = QStringLiteral("PreviewAsc");
const QSize kDetailsIconSize(16, 16);

} // namespace

WinDetails::WinDetails()
{
    set_icon(QStringLiteral(":/sk/icons/find3.svg"), QSize(64, 64));
    // The settings are saved on every close, whether or not the window is deleted then.
    listenerClosed += [this] { on_close(); };
}

WinDetails::~WinDetails()
{
    qel::logDebug("WinDetails::~WinDetails");
}

void WinDetails::setup(qel::XNode *nView, bool deleteOnClose)
{
    if (!nView)
        qel::nullPointerHandling(__FILE__, __LINE__, "nView == NULL");
    // Only setup sets tabs, so a second call is stopped the same way as a null node.
    if (tabs)
        qel::nullPointerHandling(__FILE__, __LINE__, "tabs != NULL, setup called twice");
    if (deleteOnClose)
        setDeleteOnClose(true);
    setCloseOnKeyEscape();
    setNodeWin(nView);
    qel::XMainPanel *content = createContentPanel(true);
    content->setMargins(0, 0, 0, 0);
    content->setSpacing(0);

    tabs = content->add(new qel::XTabWidget(), true);
    // Every tab is added the same way: put into the tab widget, given its icon when one is named,
    // then ini is called on it.
    const auto addTab = [this](PanPreview *pan, const QString &icon, const QString &title) {
        tabs->addPanel(title, pan);
        if (!icon.isEmpty())
            tabs->setTabIcon(tabs->indexOf(pan), QIcon(icon_path(icon)));
        pan->ini();
    };
    panAsc = new PanPreviewAsc();
    addTab(panAsc, QStringLiteral("text.svg"), QStringLiteral("Text"));
    // Only the text tab reads settings, and only after its ini has run.
    panAsc->from_node(nView->getCreateNode(kPreviewAsc));
    panXml = new PanPreviewXml();
    addTab(panXml, QStringLiteral("xml.svg"), QStringLiteral("XML"));
    panImg = new PanPreviewImg();
    addTab(panImg, QStringLiteral("image.svg"), QStringLiteral("Image"));
    panHex = new PanPreviewHex();
    addTab(panHex, QStringLiteral("bin.svg"), QStringLiteral("HEX"));
    panStats = new PanStats();
    // Stats has no tab icon, so the window icon goes empty while Stats is current.
    addTab(panStats, QString(), QStringLiteral("Stats"));

    tabs->listenerCurrentChanged += [this](int index) {
        // The window icon follows the current tab.
        setWindowIcon(tabs->tabIcon(index));
        // Opens the stored file in the new tab, and switches the button stack.
        on_tab_changed(tabs->widget(index));
    };

    qel::XPanel *row = content->createPanelHorizontal(false);
    setup_pan_buttons(row);

    // Return starts a search in the current preview tab, and does nothing when the current widget
    // is no PanPreview.
    addHotKeyMethod(Qt::Key_Return, [this] {
        if (PanPreview *pan = current_panel())
            pan->search();
    });
    listenerFirstShown += [this](std::uint64_t) {
        if (qel::Preview *preview = currentPreview())
            preview->post_first_time_visibilty_action();
    };
    // Selections in the text view drive pattern selection mode (see on_selection).
    panAsc->textView->listenerSelection += [this](const qel::find::XRam &range) { on_selection(range); };
}

void WinDetails::setup_pan_buttons(qel::XPanel *row)
{
    row->setMargins(2, 2, 2, 2);
    // Page 0 holds the text tab's controls and page 1 an empty label; on_tab_changed shows page 0
    // only for the text tab.
    stackButtons = row->add(new qel::XPanelStacked(), false);
    panTextControls = new qel::XPanel(Qt::Horizontal);
    panTextControls->setMargins(0, 0, 0, 0);
    stackButtons->add(panTextControls, false);
    stackButtons->add(new qel::XLabel(), false);
    // panAsc is given the panel for its controls below the tabs.
    panAsc->set_panel_from_outside(panTextControls);
    row->createSpacer();

    btPattern = row->createButtonImageIcon(
        icon_path(QStringLiteral("pattern.svg")), qel::xt(QStringLiteral("Pattern Selection Mode")), kDetailsIconSize);
    btPattern->setCheckable(true);
    *btPattern += [this] {
        qel::logDebug("WinDetails::setup_pan_buttons");
        panAsc->patternSelectionMode.toggle();
    };
    // The button only toggles the property; register_button keeps the button's checked state in
    // step with it, whichever side causes the change.
    register_button(panAsc->patternSelectionMode, btPattern);

    btFileManager = row->createButtonImageIcon(
        icon_path(QStringLiteral("fileManager1.svg")), qel::xt(QStringLiteral("File Manager")), kDetailsIconSize);
    *btFileManager += [this] { on_fileManager(); };
    btSmaller = row->createButtonImageIcon(
        icon_path(QStringLiteral("minus.svg")), qel::xt(QStringLiteral("Smaller Font")), kDetailsIconSize);
    *btSmaller += [this] {
        if (PanPreview *pan = current_panel())
            pan->on_zoom(false);
    };
    btBigger = row->createButtonImageIcon(
        icon_path(QStringLiteral("plus.svg")), qel::xt(QStringLiteral("Bigger Font")), kDetailsIconSize);
    *btBigger += [this] {
        if (PanPreview *pan = current_panel())
            pan->on_zoom(true);
    };
    // Opens a new main window on m_file's absolute path.
    btNewWindow = row->createButtonImageIcon(
        icon_path(QStringLiteral("window.svg")), qel::xt(QStringLiteral("New Window")), kDetailsIconSize);
    *btNewWindow += [this] { WinSorvik::new_win(m_file.absoluteFilePath()); };

    btFullScreen = row->createButtonImageIcon(icon_path(QStringLiteral("expand.svg")),
        QStringLiteral("Toggle Full Screen\nRight click close Window"), kDetailsIconSize);
    btFullScreen->setCheckable(true);
    *btFullScreen += [this] { toggle_full_screen(); };
    btFullScreen->listenerMousePressRight += [this](const qel::XMouseEvent &e) {
        e.setConsumed(true);
        // After the press has been handled: the close may delete the window.
        QTimer::singleShot(0, this, [this] { close(); });
    };
    listenerFullScreen += [this](bool on) {
        qel::logDebug("PanPreviewAsc::ini, fullscreen:$", on ? QStringLiteral("true") : QStringLiteral("false"));
        // Signals are blocked so that showing the new state does not toggle full screen again.
        const QSignalBlocker block(btFullScreen);
        btFullScreen->setChecked(on);
    };

    btHide = row->createButtonImageIcon(icon_path(QStringLiteral("hide.svg")), QStringLiteral("Hide to Tray Menu"), kDetailsIconSize);
    *btHide += [this] { hide_window(); };
}

void WinDetails::register_button(qel::XPropBool &prop, qel::XButton *button)
{
    // A null button only logs, but the property still clears the direct marks below.
    if (!button)
        qel::logDebug("XProp::registerButton, bt == nullptr");
    else {
        prop.listener += [button](const bool &on) {
            // The earlier blocking state is restored, not simply cleared, so a button that was
            // already blocked stays blocked.
            const bool blocked = button->blockSignals(true);
            button->setChecked(on);
            button->blockSignals(blocked);
        };
    }
    // Every change of the property, on or off, drops the text tab's direct marks.
    prop.listener += [this](const bool &) { panAsc->clear_direct_marks(); };
}

void WinDetails::set_window_title(const QFileInfo &info)
{
    setTitle(info.absoluteFilePath());
}

void WinDetails::set_file(const QFileInfo &info, bool flagStats)
{
    qel::logDebug("WinDetails::set_file");
    // Stored even before setup, so the tab that becomes current later opens this file.
    m_file = info;
    if (!tabs)
        return;
    // Only tabs that are PanPreview panels take part in the choice.
    std::vector<PanPreview *> panels;
    for (int i = 0; i < tabs->count(); ++i) {
        if (auto *pan = dynamic_cast<PanPreview *>(tabs->widget(i)))
            panels.push_back(pan);
    }
    PanPreview *chosen = nullptr;
    // XML is asked first, so a file that both the XML and text previews can handle goes to XML.
    if (panXml->preview()->can_handle_file(info))
        chosen = panXml;
    for (PanPreview *pan : panels) {
        if (chosen)
            break;
        // After that, the tabs are tried in order, skipping fallback panels; the first that can
        // handle the file wins.
        if (!pan->is_fallback() && pan->preview()->can_handle_file(info))
            chosen = pan;
    }
    // Hex is the last resort when no other tab takes the file.
    if (!chosen)
        chosen = panHex;
    // flagStats replaces whatever tab was chosen.
    if (flagStats) {
        qel::logDebug("WinDetails::set_file - STATS");
        chosen = panStats;
    }
    // A different tab opens the file through the tab change listener. The current tab gets no
    // change signal, so it is opened directly.
    if (tabs->currentWidget() == chosen)
        open_in(chosen);
    else
        tabs->activate_panel(chosen);
}

bool WinDetails::open_in(PanPreview *pan)
{
    // With no panel or no file path there is nothing to open, and false is returned.
    if (!pan || m_file.filePath().isEmpty())
        return false;
    qel::Preview *preview = pan->preview();
    // A preview already showing this file is not reloaded.
    if (preview->is_file(m_file))
        return true;
    qel::logDebug("WinDetails::open_in, $", pan->type_as_string());
    if (preview->open_file(m_file))
        return true;
    qel::logError("WinDetails::on_tab_changed - CANNOT open file with:$", pan->toString());
    // The tab of a panel that cannot open the file is disabled.
    tabs->enable_panel(pan, false);
    return false;
}

void WinDetails::on_tab_changed(QWidget *widget)
{
    // Button page 0 only for the text tab, page 1 (an empty label) for all others.
    if (stackButtons)
        stackButtons->setCurrentIndex(widget == panAsc ? 0 : 1);
    if (auto *pan = dynamic_cast<PanPreview *>(widget))
        open_in(pan);
}

void WinDetails::set_file_result(const qel::find::XRamLayer &layer, const qel::find::XContentFilter &content)
{
    qel::logDebug("WinView::set_file_result, fResult:$, filter:$", layer.toString(), content.toString());
    // Results always go to the text tab, whichever tab is current.
    panAsc->update_search_results(layer, content, 0);
}

void WinDetails::on_selection(const qel::find::XRam &range)
{
    // Outside pattern selection mode, selections are ignored.
    if (!panAsc->patternSelectionMode.get())
        return;
    // Reports while the mouse drags come in bursts: only the last one is searched.
    m_selection = range;
    // m_selection always holds the newest range, and m_selectionPosted allows one pending call at
    // a time, which reads that range when it runs.
    if (m_selectionPosted)
        return;
    m_selectionPosted = true;
    QTimer::singleShot(0, this, [this] {
        m_selectionPosted = false;
        // An invalid range, such as an empty selection, starts no search.
        if (m_selection.isValid())
            panAsc->on_direct_mark_search(panAsc->textView->textFromMarkRam(m_selection));
    });
}

void WinDetails::on_fileManager()
{
    qel::logDebug("WinDetails::on_fileManager, fi '$'", qel::qt::toString(m_file));
    // Shows the folder of the stored file.
    qel::XTools::showFolderInFileManager(m_file.absoluteFilePath());
}

void WinDetails::on_close()
{
    qel::logDebug("WinDetails::on_close");
    // The node set in setup; without it nothing can be saved.
    qel::XNode *nWin = getNodeWin();
    if (!nWin)
        qel::nullPointerHandling(__FILE__, __LINE__, "nWin == NULL");
    // panAsc is null if setup never ran, and then nothing is written.
    if (panAsc)
        panAsc->to_node(nWin->getCreateNode(kPreviewAsc));
}

PanPreview *WinDetails::current_panel() const
{
    // Null before setup, or when the current tab is no PanPreview.
    return tabs ? dynamic_cast<PanPreview *>(tabs->currentWidget()) : nullptr;
}

qel::Preview *WinDetails::currentPreview() const
{
    PanPreview *pan = current_panel();
    return pan ? pan->preview() : nullptr;
}

qel::PreviewAscii *WinDetails::previewText() const
{
    // A pointer to the preview that the text tab holds; null before setup.
    return panAsc ? &panAsc->held_preview() : nullptr;
}

qel::PreviewHex *WinDetails::previewHex() const
{
    return panHex ? &panHex->held_preview() : nullptr;
}

QString WinDetails::win_name() const
{
    return QStringLiteral("Details");
}

QString WinDetails::toString() const
{
    // A named window shows its name after the "@".
    return hasName() ? qel::xformat("WinDetails@$", getName()) : QStringLiteral("WinDetails");
}

} // namespace sorvik
