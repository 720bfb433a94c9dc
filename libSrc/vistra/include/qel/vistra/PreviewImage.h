#pragma once

#include "qel/vistra/Preview.h"
#include "qel/vistra/VistraExport.h"

#include <QImage>

#include <cstdint>
#include <memory>

namespace qel {

class XImageViewer;

// Image files (jpg, jpeg, png, gif, svg, bmp, pgm, ppm, xbm, xpm, ico) and
// image memory blocks in an XImageViewer, upright (the orientation recorded in
// the file is applied) and fitted whenever the preview becomes current. The
// size is read from the header first: images above the viewer's pixel limit
// are refused before anything is allocated, and images above
// POOL_DECODE_PIXELS are decoded on the process-wide pool, shown when ready
// unless cancel_loading or a newer image came first. The widget goes with the
// preview when the owner has not destroyed it before. GUI thread.
class VISTRA_EXPORT PreviewImage : public Preview
{
public:
    class Impl;
    static constexpr std::int64_t POOL_DECODE_PIXELS = 16000000;

    PreviewImage();
    ~PreviewImage() override;

    QWidget *widget_preview() override;
    std::uint32_t get_category() const override;
    void ini() override;
    // False when the file holds no image the preview may show; the image
    // shown before stays then. True for a large image still being decoded.
    bool open_file(const QFileInfo &file) override;
    QFileInfo file_info() const override;
    bool set_mem_file(const XMemFile &mem) override;
    void post_first_time_visibilty_action() override;
    void set_background_color(QColor colour) override;
    void from_node(XNode *node) override;
    QString type() const override;
    QString name() const override;
    QString author() const override;
    QString toString() const override;
    void close() override;
    void cancel_loading() override;

    XImageViewer *img_view();
    void set_image(QImage image);
    void transformation_fit_in_frame();
    void transformation_reset();
    // True while a decode on the pool has not been shown or dropped yet.
    bool is_loading() const;

private:
    std::unique_ptr<Impl> impl;
};

} // namespace qel
