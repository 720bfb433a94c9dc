#pragma once

#include "qel/vistra/Preview.h"
#include "qel/vistra/VistraExport.h"

namespace qel {

class XMLTreeComponent;

// The preview of XML files as a foldable tree (no icons). Files up to
// 3 000 000 bytes are parsed at once; larger ones on the process-wide pool
// behind a progress page with "Cancel", and open_file then answers true for
// a parse that has started. A newer open_file, cancel_loading or the
// preview's end stop a running parse, and an older result never replaces a
// newer one. Files are outside documents: no INCLUDE, no "$(NAME)". The
// parsed documents stay with the preview while its tree shows them. GUI thread.
class VISTRA_EXPORT PreviewXml : public Preview
{
public:
    static constexpr qint64 SIZE_PARSE_AT_ONCE = 3000000;

    PreviewXml();
    ~PreviewXml() override;

    void from_node(XNode *node) override;
    QWidget *widget_preview() override;
    std::uint32_t get_category() const override;
    void ini() override;
    void set_font(const QFont &font) override;
    QFont get_font() const override;
    bool open_file(const QFileInfo &file) override;
    QFileInfo file_info() const override;
    bool set_mem_file(const XMemFile &mem) override;
    QString type() const override;
    QString name() const override;
    QString author() const override;
    QString toString() const override;
    void cancel_loading() override;

    // After ini only (before it the program ends with a fatal error).
    XMLTreeComponent &get_XMLTree();
    const XMLTreeComponent &get_XMLTree() const;

    class Impl;

private:
    Impl *d;
};

} // namespace qel
