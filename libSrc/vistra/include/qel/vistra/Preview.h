#pragma once

#include "qel/XEventListener.h"
#include "qel/XFileFilter.h"
#include "qel/vistra/VistraExport.h"

#include <QColor>
#include <QFileInfo>
#include <QFont>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <unordered_set>

class QWidget;

namespace qel {

class XMemFile;
class XNode;

// The one surface through which an owner drives a file preview: whether it
// handles a file (by lower-case extension and category bits), opening a file
// or a memory block, its widget, settings in a configuration node, and the
// double clicks on its view, reported to listener_double_click in id order.
// GUI thread, except the debug flag (atomic) and the listener list (locked).
class VISTRA_EXPORT Preview
{
public:
    enum Category : std::uint32_t {
        CATEGORY_HEX = 0x2,
        CATEGORY_TEXT = 0x4,
        CATEGORY_XML = 0x8,
        CATEGORY_IMAGE = 0x10,
        CATEGORY_DIR = 0x20,
        CATEGORY_USER_DEFINED = 0x10000,
    };
    // The maker tag of the framework's own previews.
    static const QString AUTHOR_FRAMEWORK;

    Preview();
    Preview(const Preview &) = delete;
    Preview &operator=(const Preview &) = delete;

    virtual void set_debug(bool on);
    virtual void from_node(XNode *node);
    virtual void to_node();
    virtual ~Preview();
    virtual QWidget *widget_preview() = 0;
    virtual void post_first_time_visibilty_action();
    virtual std::uint32_t get_category() const = 0;
    // Builds the widget; called once, before any file is opened.
    virtual void ini() = 0;
    virtual void set_font(const QFont &font);
    virtual QFont get_font() const;
    virtual void set_background_color(QColor colour);
    // By the file's suffix (after the last dot), lower case; no suffix is the empty text.
    virtual bool can_handle_file(const QFileInfo &file) const;
    virtual bool open_file(const QFileInfo &file) = 0;
    virtual QFileInfo file_info() const = 0;
    virtual bool set_mem_file(const XMemFile &mem);
    virtual QString type() const = 0;
    virtual QString name() const = 0;
    virtual QString author() const = 0;
    virtual QString toString() const = 0;
    virtual void refresh();
    virtual void close();
    virtual void cancel_loading();

    std::unordered_set<QString, QHashString> get_file_extensions() const { return fileExtensions; }
    // Each extension followed by ",", in the set's order.
    QString file_extentions_as_string() const;
    bool is_debug() const { return debug.load(); }
    bool is_file(const QFileInfo &file) const { return file_info() == file; }
    bool is_visible() const;
    bool is_hex() const { return (get_category() & CATEGORY_HEX) != 0; }
    bool is_text() const { return (get_category() & CATEGORY_TEXT) != 0; }
    bool is_xml() const { return (get_category() & CATEGORY_XML) != 0; }
    bool is_image() const { return (get_category() & CATEGORY_IMAGE) != 0; }
    bool is_dir() const { return (get_category() & CATEGORY_DIR) != 0; }
    bool is_user_defined() const { return (get_category() & CATEGORY_USER_DEFINED) != 0; }

    XEventListener<std::function<void(const Preview *)>> listener_double_click;

protected:
    std::atomic<bool> debug{false};
    // Lower case, without the dot; filled by each concrete constructor.
    std::unordered_set<QString, QHashString> fileExtensions;
};

} // namespace qel
