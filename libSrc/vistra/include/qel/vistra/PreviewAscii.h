#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/Preview.h"
#include "qel/vistra/VistraExport.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

namespace qel {

class BaseGuiString;
class XMenu;

namespace find {
class XRamLayer;
}
namespace viewText {
class XTextView;
}

// The text preview: a file or a memory block in an XTextView, with a
// line-number ruler (hidden until set_ruler), a floating button with the
// number of lines, the hits of layerActive walked by Left and Right, the layer
// picked by Ctrl+click on a hit, and a context menu with copy commands, the
// wrap switch, the button's place, web searches for the selection and the
// program's own entries. A large file loads in the view's background; the
// line count and the ruler follow when the view tells the end. GUI thread,
// except lineInfo (any thread) and the listener lists (locked).
class VISTRA_EXPORT PreviewAscii : public Preview
{
public:
    class Impl;

    enum LINE_INFO_POS { OFF = 0, TOP_RIGHT = 1, BOTTOM_RIGHT = 2 };

    // The layer id under which the program puts the hits of its search.
    static const std::uint32_t SEARCH_LAYER_DEFAULT;

    // One entry of the "Web Search" submenu. The address is a host and path
    // ("duckduckgo.com/") that gets the query q=<selection>, or a whole
    // https address whose one "$" takes the percent-encoded selection.
    struct WebSearchEngine
    {
        QString title;
        QString address;
    };
    static std::vector<WebSearchEngine> webSearchEngines();
    static void setWebSearchEngines(const std::vector<WebSearchEngine> &engines);

    PreviewAscii();
    ~PreviewAscii() override;

    void from_node(XNode *node) override;
    QWidget *widget_preview() override;
    std::uint32_t get_category() const override { return CATEGORY_HEX | CATEGORY_TEXT; }
    void ini() override;
    void set_font(const QFont &font) override;
    QFont get_font() const override;
    // True also when the view loads a large file in the background.
    bool open_file(const QFileInfo &file) override;
    QFileInfo file_info() const override;
    bool set_mem_file(const XMemFile &mem) override;
    QString type() const override { return QStringLiteral("PreviewAscii"); }
    QString name() const override { return QStringLiteral("Text"); }
    QString author() const override { return AUTHOR_FRAMEWORK; }
    QString toString() const override;
    void refresh() override;
    void close() override;
    // Stops the view's background load.
    void cancel_loading() override;

    static std::unordered_set<QString, QHashString> get_text_file_extensions();

    // Before ini these end the process ("textView == NULL").
    viewText::XTextView &get_XTextView();
    void set_wrap(bool on);
    bool is_wrap() const;

    // The layer the arrow keys walk; null ends the process ("pLayer == NULL").
    void set_XRamLayer(find::XRamLayer *layer);
    void set_auto_wrap(bool on);
    bool is_auto_wrap() const;
    void set_ruler(bool on);
    bool is_ruler() const;
    void set_line_info_pos(LINE_INFO_POS pos);
    LINE_INFO_POS get_line_info_pos() const;
    // The line-count button's text, settable from any thread.
    BaseGuiString &lineInfo();
    // Called with the menu and the selected text whenever the context menu is built.
    void add_extra_context_menu(std::function<void(XMenu &, const QString &)> function);

    XEventListener<std::function<void(bool)>> listenerRuler;
    XEventListener<std::function<void(int)>> listenerLayerActive;

private:
    std::unique_ptr<Impl> d;
};

} // namespace qel
