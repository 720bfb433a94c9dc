/*
 * Shows one QImage inside an XView2D that can be panned and zoomed, with two overlay panels drawn
 * on top: a button column in the top-right corner and an info bar along the bottom edge. Images
 * enter through set_image_file, which checks the pixel count against one limit shared by every
 * viewer, both before and after decoding, and then stores the picture in the image sink.
 * draw_contents reads the sink again on every paint. The zoom, fit, 1:1 and rotate buttons only
 * change m_matrix or m_rotation and then request a repaint. The mouse label is rewritten on each
 * mouse move from current_image_point.
 */
#include "qel/vistra/XImageViewer.h"

#include "qel/Logger.h"
#include "qel/QtToString.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XPainter.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/lw/Button.h"
#include "qel/vistra/lw/ContentPanel.h"
#include "qel/vistra/lw/Label.h"
#include "qel/vistra/lw/Panel.h"

#include <QFileInfo>
#include <QImageReader>
#include <QTransform>

#include <cmath>

namespace qel {

// One atomic limit for all viewers, read through maxImagePixels(); it starts at
// DEFAULT_MAX_IMAGE_PIXELS.
std::atomic<qint64> XImageViewer::s_maxImagePixels{XImageViewer::DEFAULT_MAX_IMAGE_PIXELS};

namespace {

// Semi-transparent grey, used behind the labels and buttons of both overlays.
const QColor kComponentBackground(222, 222, 222, 120);

QString sizeText(const QSize &size)
{
    return QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height());
}

} // namespace

XImageViewer::XImageViewer(QWidget *parent) : XView2D(parent)
{
    // Both panels must exist before they are registered, and before the move listener below first
    // writes to m_labelMouse.
    createInfoBar();
    createImageControl();
    add_event_dispatcher(m_infoBar);
    add_event_dispatcher(m_control);
    // This is added to the listeners that XView2D already registered; it runs on every mouse move,
    // not only during a drag.
    listenerMouseMove += [this](const XMouseEvent &) { m_labelMouse->setText(qt::toString(current_image_point())); };
}

// The overlays are dispatchers of the view and go with it.
XImageViewer::~XImageViewer() = default;

void XImageViewer::createInfoBar()
{
    m_infoBar = new LW::ContentPanel(this);
    m_infoBar->setFont(XTools::getMonoFont(14));
    m_infoBar->setLayoutHorz(0, QMargins(10, 10, 10, 10));
    m_labelInfo = m_infoBar->add(new LW::Label(QStringLiteral("Info")));
    m_labelInfo->setArgs(m_labelInfo->text(), Qt::black, kComponentBackground);
    m_labelInfo->setName(QStringLiteral("info"));
    // Only the info label widens with the bar; the mouse label keeps its preferred width.
    m_labelInfo->set_can_grow_width(true);
    m_labelMouse = m_infoBar->add(new LW::Label(QStringLiteral("Mouse")));
    m_labelMouse->setArgs(m_labelMouse->text(), Qt::black, kComponentBackground);
    m_labelMouse->setName(QStringLiteral("mouse"));
    // Along the whole bottom edge at its preferred height.
    m_infoBar->resizeHandler = [](LW::ContentPanel *panel, const QSize &host) {
        const int h = panel->prefSize().height();
        panel->setPanelSize(QSize(host.width(), h));
        // Example: a host of 800x600 and a preferred height of 40 give a bar of 800x40 at (0,560).
        panel->setPanelPos(QPoint(0, host.height() - h));
    };
    // Hidden until the info button is selected.
    m_infoBar->set_visible(false);
}

LW::Button *XImageViewer::createButton(const QString &text)
{
    auto *button = new LW::Button(text);
    button->setArgs(text, Qt::black, kComponentBackground);
    return button;
}

void XImageViewer::createImageControl()
{
    m_control = new LW::ContentPanel(this);
    m_control->setFont(XTools::getMonoFont(14));
    m_control->setLayoutVert(10, QMargins(10, 10, 10, 10));
    m_control->setArgs(QColor(222, 222, 222, 22), Qt::black, QColor(0, 0, 0, 100), 1, Qt::SolidLine);
    // Top-right corner at its preferred size.
    m_control->resizeHandler = [](LW::ContentPanel *panel, const QSize &host) {
        const QSize pref = panel->prefSize();
        panel->setPanelSize(pref);
        // Example: a host 800 wide and a panel preferred at 120x200 place the panel at (680,0).
        panel->setPanelPos(QPoint(host.width() - pref.width(), 0));
    };

    // Each call appends a new horizontal row to the control column, so the rows appear in the
    // order they are made.
    auto row = [this] {
        auto *panel = m_control->add(new LW::Panel);
        panel->setArgs(LW::Layout::LAYOUT_HORZ, 10, QMargins(0, 0, 0, 0));
        return panel;
    };
    LW::Panel *zoomRow = row();
    LW::Button *plus = zoomRow->add(createButton(xt(QStringLiteral("+"))));
    LW::Button *minus = zoomRow->add(createButton(xt(QStringLiteral("-"))));
    LW::Panel *rotateRow = row();
    LW::Button *left = rotateRow->add(createButton(QStringLiteral("\u21B6")));
    LW::Button *right = rotateRow->add(createButton(QStringLiteral("\u21B7")));
    LW::Button *fit = m_control->add(createButton(xt(QStringLiteral("fit"))));
    fit->set_can_grow_width(true);
    LW::Button *oneToOne = m_control->add(createButton(xt(QStringLiteral("1:1"))));
    LW::Button *info = m_control->add(createButton(xt(QStringLiteral("info"))));
    info->set_selectable(true);
    LW::Button *grid = m_control->add(createButton(xt(QStringLiteral("grid"))));
    grid->set_selectable(true);

    // Both buttons zoom about the middle of the view; the mouse wheel in XView2D zooms about the
    // cursor instead.
    plus->listenerClicked = [this] { on_zoom(true, false); };
    minus->listenerClicked = [this] { on_zoom(false, false); };
    left->listenerClicked = [this] { on_rotate(true); };
    right->listenerClicked = [this] { on_rotate(false); };
    fit->listenerClicked = [this] {
        on_fit();
        update();
    };
    oneToOne->listenerClicked = [this] {
        on_reset();
        update();
    };
    info->listenerClicked = [this, info] {
        m_infoBar->set_visible(info->is_selected());
        // Laid out again so a bar that has just been shown gets its size and position.
        m_infoBar->do_layout();
        update();
    };
    grid->listenerClicked = [this, grid] {
        if (grid->is_selected()) {
            logDebug("XImageViewer::create_image_control - GRID");
            // Each selection makes a new grid; set_grid deletes the previous one, and passing
            // nullptr removes the grid and deletes it.
            set_standard_grid(100, 4000);
        } else {
            set_grid(nullptr);
        }
        update();
    };
}

bool XImageViewer::isImageSizeAllowed(const QSize &size)
{
    // The product is taken in 64 bits because a 50000x50000 header would give 2.5e9, which does
    // not fit in an int.
    return static_cast<qint64>(size.width()) * static_cast<qint64>(size.height()) <= maxImagePixels();
}

bool XImageViewer::set_image_file(const QFileInfo &info) { return set_image_file(info.absoluteFilePath()); }

bool XImageViewer::set_image_file(const QString &path)
{
    // Three outcomes return false: a declared size over the limit, a read that produces no image,
    // and a decoded size over the limit. Only success changes the sink and the info label. The
    // view matrix is left as it is.
    QImageReader reader(path);
    // A header may claim any size: refused before the pixels are allocated.
    const QSize declared = reader.size();
    // An invalid size means the reader could not tell the size before decoding; that case is
    // checked after read().
    if (declared.isValid() && !isImageSizeAllowed(declared)) {
        logError("XImageViewer::set_image_file, '$': $ pixels above the limit of $", path, sizeText(declared),
            maxImagePixels());
        return false;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        logWarn("XImageViewer::set_image_file, no image read from '$': $", path, reader.errorString());
        return false;
    }
    // Formats that tell no size before decoding.
    if (!isImageSizeAllowed(image.size())) {
        logError("XImageViewer::set_image_file, '$': $ pixels above the limit of $", path, sizeText(image.size()),
            maxImagePixels());
        return false;
    }
    showSizeText(image.size());
    setImageSink(image);
    update();
    return true;
}

void XImageViewer::showSizeText(const QSize &size) { m_labelInfo->setText(sizeText(size)); }

void XImageViewer::update_image_info()
{
    // Refreshes the size text from whatever the sink holds now, including an image set outside
    // set_image_file; a null image leaves the label unchanged.
    const QImage image = imageSink();
    if (image.isNull())
        return;
    showSizeText(image.size());
    logDebug("XImageViewer::update_image_info, '$'", m_labelInfo->text());
}

QSize XImageViewer::get_image_size() const
{
    const QImage image = imageSink();
    // (-1,-1) stands for no image, and on_fit refuses it.
    return image.isNull() ? QSize(-1, -1) : image.size();
}

QPoint XImageViewer::current_image_point() const
{
    const QSize is = get_image_size();
    XMatrix m = m_matrix;
    // Moves the origin to the image's top-left corner and flips y downward, so that integer image
    // coordinates count from that corner. m_rotation is not part of this mapping.
    m.translate(-is.width() / 2, is.height() / 2);
    m.scale(1.0, -1.0);
    // The pixel whose square holds the cursor pixel's centre: rounding the
    // mapped corner would name a neighbour for half of every zoomed pixel.
    const QPointF p = m.toTransform().inverted().map(QPointF(getCurrentMousePos()) + QPointF(0.5, 0.5));
    // Example: at zoom 4 each image pixel covers 4 screen pixels; floor gives the same index for
    // all 4 of them.
    return QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

void XImageViewer::on_fit()
{
    logDebug("XImageViewer::on_fit, visible:$", isVisible() ? "true" : "false");
    const QSize is = get_image_size();
    // A null image has no extent to fit (and would divide by 0).
    if (is.width() <= 0 || is.height() <= 0)
        return;
    // Starts from the centred, unzoomed matrix, so any earlier pan and zoom are dropped;
    // m_rotation is left as it is.
    on_resize(QSizeF(size()));
    const double x = static_cast<double>(width()) / is.width();
    // The smaller of the two ratios, so the whole image fits. Example: an 800x600 view and a
    // 1600x900 image give 0.5 (450 is not more than 600); a 1000x1000 image gives 0.8, 800 > 600,
    // so the height ratio 0.6 is used.
    const double scale = is.height() * x > height() ? static_cast<double>(height()) / is.height() : x;
    m_matrix.scale(scale, scale);
    update();
}

void XImageViewer::on_reset()
{
    logDebug("XImageViewer::on_reset");
    on_resize(QSizeF(size()));
    // Unlike XView2D::on_reset, this also clears the turn, so 1:1 shows the unrotated image.
    m_rotation = 0;
    update();
}

void XImageViewer::on_rotate(bool counterClockwise)
{
    // The sum is never wrapped here; draw_contents reduces it modulo 360.
    m_rotation += counterClockwise ? -90 : 90;
    update();
}

XImageViewer *XImageViewer::set_args(XGrowable growable)
{
    // Any other value leaves the size policy unchanged; this is returned so calls can be chained.
    if (growable == GROWABLE)
        setSizePolicy(growableSizePolicy());
    return this;
}

// An extra overlay receives events the same way as the info bar and the control panel.
void XImageViewer::add_content_panel(LW::ContentPanel *panel) { add_event_dispatcher(panel); }

// The repaint goes through XTools::run_update_in_gui_thread rather than calling update() directly.
void XImageViewer::updateProcessingImage() { XTools::run_update_in_gui_thread(this, 0); }

QString XImageViewer::toString() const { return QStringLiteral("XImageViewer"); }

void XImageViewer::draw_contents(XPainter &painter)
{
    const QImage image = imageSink();
    if (image.isNull())
        return;
    // The image flipped for the upward y axis after the rotation, with the
    // top-left corner of the turned picture at minus half its size (integer
    // halves): the placement of a copy made by QImage::transformed with that
    // matrix, but painted straight from the image, so no turned copy of a big
    // picture is allocated. The angle counts modulo 360: 360 draws as 0.
    const int angle = ((m_rotation % 360) + 360) % 360;
    QTransform turn;
    turn.scale(1.0, -1.0);
    turn.rotate(angle);
    const bool across = angle % 180 != 0;
    // At 90 or 270 degrees the turned picture's width and height swap. Example: a 101x50 image at
    // 90 degrees gives w=50 and h=101, and a translation of (-25,-50).
    const int w = across ? image.height() : image.width();
    const int h = across ? image.width() : image.height();
    painter.translate(-(w / 2), -(h / 2));
    painter.setTransform(QImage::trueMatrix(turn, image.width(), image.height()), true);
    painter.drawImage(0, 0, image);
}

} // namespace qel
