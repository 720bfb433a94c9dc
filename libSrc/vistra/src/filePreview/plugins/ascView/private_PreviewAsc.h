#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/PreviewAscii.h"

#include <QPointer>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <vector>

namespace qel {

class XButton;
class XMemFile;
class XMenu;
class XMouseEvent;
class XNode;
class XPanel;
class XPanelStacked;
class XQelKeyEvent;
class XRuler;

// The widgets and the state of a text preview. The owner's debug flag and
// listener lists are reached through `owner`.
class VISTRA_EXPORT PreviewAscii::Impl
{
public:
    explicit Impl(PreviewAscii &owner);
    ~Impl();
    Impl(const Impl &) = delete;
    Impl &operator=(const Impl &) = delete;

    void ini();
    bool open_file(const QString &path);
    void refresh();
    void close();
    bool set_mem_file(const XMemFile &mem);
    void set_line_info_pos(LINE_INFO_POS pos);
    void set_ruler(bool on);
    void set_XRamLayer(find::XRamLayer *layer);
    // The layer the arrow keys walk: a layer of the view's search group is
    // looked up by its id each time, so adding layers to the group (which
    // moves them) never leaves a stale pointer behind.
    find::XRamLayer *active_layer();
    // Fills the context menu; on_context_menu shows it at the mouse.
    void fill_context_menu(XMenu &menu, const QString &selection);
    void on_context_menu();
    // Null when the entry gives no https address ("URL '$' NOT VALID" logged).
    static QUrl web_search_url(const WebSearchEngine &engine, const QString &selection);
    void on_web_search(const WebSearchEngine &engine, const QString &selection);

    // Widgets, null until ini. The main panel is watched: a Qt parent may delete it.
    QPointer<XPanel> panelMain;
    XPanel *panelRuler = nullptr;
    XRuler *ruler = nullptr;
    viewText::XTextView *textView = nullptr;
    QString path;
    XNode *node = nullptr;
    find::XRamLayer *layerActive = nullptr;
    XPanelStacked *panelStacked = nullptr;
    XButton *buttonLineInfo = nullptr;
    LINE_INFO_POS lineInfoPos = OFF;
    bool autoWrap = false;
    std::function<void(XMenu &, const QString &)> extraContextMenu;
    XEventListener<std::function<void(int)>> listenerLayerActive;

private:
    void on_key_press(const XQelKeyEvent &event);
    void on_ctrl_left_click(const XMouseEvent &event);
    // The line count on the button and the ruler's width, after a load.
    void show_line_count();
    bool load(const QString &file);

    PreviewAscii &owner;
    // Id of layerActive when it is a layer of the search group, else -1.
    std::int64_t idLayerActive = -1;
    // Where the active hit was last seen: one arrow step over a million hits
    // then needs no scan for it.
    std::int64_t hintActive = -1;
    // Takes the preview's entries off the view's lists when the preview goes
    // before the view (the view belongs to the Qt parent of the main panel).
    std::vector<std::function<void()>> unhook;
    QPointer<viewText::XTextView> viewAlive;
};

} // namespace qel
