#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XGrowable.h"
#include "qel/vistra/XSinkImage.h"
#include "qel/vistra/XView2D.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <atomic>

class QFileInfo;

namespace qel {

namespace LW {
class Button;
class ContentPanel;
class Label;
} // namespace LW

// One image in a zoomable, draggable view, centred on the view origin and
// rotated in steps of 90 degrees. The image lives in the sink, which a loader
// thread may fill (then it calls updateProcessingImage). Two painted overlays:
// the controls in the top-right corner (zoom, rotate, fit, 1:1, info, grid)
// and, while "info" is selected, the info bar along the bottom edge with the
// image size and the image pixel under the mouse. GUI thread only, except the
// sink and updateProcessingImage.
class VISTRA_EXPORT XImageViewer : public XView2D, public XSinkImage
{
public:
    explicit XImageViewer(QWidget *parent = nullptr);
    ~XImageViewer() override;

    // False, with a log line, when the file holds no image or one above the
    // pixel limit (checked from the header, before the pixels are read); the
    // image and the info text shown before stay.
    bool set_image_file(const QString &path);
    bool set_image_file(const QFileInfo &info);
    void update_image_info();
    // (-1, -1) without an image.
    QSize get_image_size() const;
    // The pixel of the unrotated image under the cursor.
    QPoint current_image_point() const;

    // The whole unrotated image in the view; without an image nothing but the log line.
    void on_fit();
    // One image pixel per screen pixel, centred, unrotated (the "1:1" view).
    void on_reset() override;
    void on_rotate(bool counterClockwise);
    // Degrees, in steps of 90, not wrapped.
    int get_rotation() const { return m_rotation; }

    XImageViewer *set_args(XGrowable growable);
    // A further overlay, painted and asked for events like the own two.
    void add_content_panel(LW::ContentPanel *panel);

    // Posts a repaint to the GUI thread; any thread. Dropped when the viewer
    // is gone by then.
    void updateProcessingImage() override;

    LW::ContentPanel *controlPanel() const { return m_control; }
    LW::ContentPanel *infoBar() const { return m_infoBar; }
    LW::Label *infoLabel() const { return m_labelInfo; }
    LW::Label *mouseLabel() const { return m_labelMouse; }

    // The largest image, in pixels, that set_image_file accepts; any thread.
    static qint64 maxImagePixels() { return s_maxImagePixels.load(); }
    static void setMaxImagePixels(qint64 pixels) { s_maxImagePixels.store(pixels); }
    static bool isImageSizeAllowed(const QSize &size);
    static const qint64 DEFAULT_MAX_IMAGE_PIXELS = 200000000;

    QString toString() const override;

protected:
    void draw_contents(XPainter &painter) override;

private:
    void createInfoBar();
    void createImageControl();
    LW::Button *createButton(const QString &text);
    void showSizeText(const QSize &size);
    // The image flipped for the upward y axis and rotated, made again only
    // when the image or the rotation changed.
    const QImage &transformedImage(const QImage &image);

    LW::ContentPanel *m_control = nullptr;
    LW::ContentPanel *m_infoBar = nullptr;
    LW::Label *m_labelInfo = nullptr;
    LW::Label *m_labelMouse = nullptr;
    int m_rotation = 0;

    QImage m_transformed;
    qint64 m_transformedKey = 0;
    int m_transformedAngle = -1;

    static std::atomic<qint64> s_maxImagePixels;
};

} // namespace qel
