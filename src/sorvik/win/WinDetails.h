#pragma once

#include "win/WindowBase.h"

#include "qel/find/XRam.h"

#include <QFileInfo>

#include <array>
#include <cstdint>

namespace qel {
class Preview;
class PreviewAscii;
class PreviewHex;
class XButton;
class XNode;
class XPanel;
class XPanelStacked;
class XPropBool;
class XTabWidget;
namespace find {
class XContentFilter;
class XRamLayer;
} // namespace find
} // namespace qel

namespace sorvik {

class PanPreview;
class PanPreviewAsc;
class PanPreviewHex;
class PanPreviewImg;
class PanPreviewXml;
class PanStats;

// The stand-alone window of one file in five tabs (text, XML, image, hex,
// statistics), each a preview panel opened only when its tab is first shown;
// a tab whose preview refuses the file stays disabled. Below the tabs a row
// with the text tab's layer button and character line, the pattern-selection
// switch, file manager, font size, new-window, full-screen and hide buttons.
// Settings: the window node ("GUI"/"View") and its child "PreviewAsc".
class WinDetails : public WindowBase
{
public:
    WinDetails();
    ~WinDetails() override;

    // The window node (null ends the process); builds the content once.
    void setup(qel::XNode *nView, bool deleteOnClose = true);
    // The title: the file's absolute path.
    void set_window_title(const QFileInfo &info);
    // XML first, then the first panel that claims the file, else HEX;
    // flagStats picks the statistics tab.
    void set_file(const QFileInfo &info, bool flagStats);
    // The hits of a search in the text tab's layer 1000.
    void set_file_result(const qel::find::XRamLayer &layer, const qel::find::XContentFilter &content);

    QFileInfo current_file() const override { return m_file; }
    QString win_name() const override;
    QString toString() const override;

    qel::PreviewAscii *previewText() const;
    qel::PreviewHex *previewHex() const;
    // The preview of the current tab; null before setup.
    qel::Preview *currentPreview() const;
    PanPreview *current_panel() const;

    void on_fileManager();

    qel::XTabWidget *tabs = nullptr;
    PanPreviewAsc *panAsc = nullptr;
    PanPreviewXml *panXml = nullptr;
    PanPreviewImg *panImg = nullptr;
    PanPreviewHex *panHex = nullptr;
    PanStats *panStats = nullptr;
    qel::XPanelStacked *stackButtons = nullptr;
    qel::XPanel *panTextControls = nullptr;
    qel::XButton *btPattern = nullptr;
    qel::XButton *btFileManager = nullptr;
    qel::XButton *btSmaller = nullptr;
    qel::XButton *btBigger = nullptr;
    qel::XButton *btNewWindow = nullptr;
    qel::XButton *btFullScreen = nullptr;
    qel::XButton *btHide = nullptr;

private:
    void setup_pan_buttons(qel::XPanel *row);
    // Ties the button's checked state to the switch; a null button is logged.
    void register_button(qel::XPropBool &prop, qel::XButton *button);
    void on_tab_changed(QWidget *widget);
    // Opens the window's file in the panel unless it shows it; a refusal
    // disables the tab for good.
    bool open_in(PanPreview *pan);
    void on_close();
    void on_selection(const qel::find::XRam &range);

    QFileInfo m_file;
    qel::find::XRam m_selection;
    bool m_selectionPosted = false;
};

} // namespace sorvik
