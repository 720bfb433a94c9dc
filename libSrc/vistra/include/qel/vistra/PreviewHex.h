#pragma once

#include "qel/vistra/HexViewColors.h"
#include "qel/vistra/Preview.h"
#include "qel/vistra/VistraExport.h"

#include <memory>

namespace qel {

// The fallback preview: any file (up to its first 2 000 000 000 bytes) or a
// memory block as hex rows of 16 bytes. Only the rows on screen are read and
// painted. Right button or the Menu key: "Zoom+", "Zoom-", "Copy Line" (the
// line under the pointer, or the top line for the key); Control plus wheel
// zooms; a file dropped on the rows is opened. The widget goes with the
// preview when the owner has not destroyed it before. GUI thread.
class VISTRA_EXPORT PreviewHex : public Preview
{
public:
    class Impl;

    PreviewHex();
    ~PreviewHex() override;

    QWidget *widget_preview() override;
    std::uint32_t get_category() const override;
    void ini() override;
    bool can_handle_file(const QFileInfo &file) const override;
    // False when the file cannot be shown; the placeholder shows then.
    bool open_file(const QFileInfo &file) override;
    QFileInfo file_info() const override;
    bool set_mem_file(const XMemFile &mem) override;
    QString type() const override;
    QString name() const override;
    QString author() const override;
    QString toString() const override;
    void close() override;

    // Pixel size of the row font, 8..64; other values are refused.
    void set_font_size(int size);
    int font_size() const;
    HexViewColors colors() const;
    void set_colors(const HexViewColors &colours);
    void set_svg_default_image(const QString &path);

private:
    std::unique_ptr<Impl> impl;
};

} // namespace qel
