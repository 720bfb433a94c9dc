#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XScrollImage.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XResizeEvent.h"
#include "qel/vistra/XScrollPane.h"
#include "qel/vistra/XWheelEvent.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace qel {

const float XScrollImage::ZOOM_MIN = 0.05f;
const float XScrollImage::ZOOM_MAX = 20.0f;
bool XScrollImage::flagDebug = true;

namespace {

// The zoomed excess of the image over the widget, truncated towards zero and
// kept within int: a huge image at a high zoom must not overflow the cast.
int excess(float zoom, int imageExtent, int widgetExtent)
{
    const double value = std::trunc(static_cast<double>(static_cast<float>(zoom * imageExtent) - widgetExtent));
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

XScrollImage::XScrollImage()
{
    listenerWheel += [this](const XWheelEvent &e) {
        if (e.isControl())
            zoom(e.isPositive());
    };
    listenerMousePressRight += [this](const XMouseEvent &e) { onContextMenu(e.posGlobal()); };
    // The menu is about the whole view: by the Menu key it opens at its corner.
    setFocusPolicy(Qt::WheelFocus);
    listenerMenuKey += [this] { onContextMenu(mapToGlobal(QPoint(0, 0))); };
    listenerResize += [this](const XResizeEvent &) { onResize(); };
}

XScrollImage::~XScrollImage() = default;

void XScrollImage::setImage(const QImage &image) { img = image; }

bool XScrollImage::hasValidImage() const { return img.width() > 0 && img.height() > 0; }

float XScrollImage::zoom(bool in)
{
    if (in) {
        zoomFactor = static_cast<float>(static_cast<double>(zoomFactor) * 1.2);
        if (zoomFactor > ZOOM_MAX)
            zoomFactor = ZOOM_MAX;
    } else {
        zoomFactor = static_cast<float>(static_cast<double>(zoomFactor) / 1.2);
        if (zoomFactor < ZOOM_MIN)
            zoomFactor = ZOOM_MIN;
    }
    if (flagDebug)
        logDebug("XScrollImage::zoom, zoom:$", zoomFactor);
    update();
    updateScrollDimension();
    return zoomFactor;
}

void XScrollImage::resetView()
{
    zoomFactor = 1.0f;
    if (!scrollPane)
        nullPointerHandling(__FILE__, __LINE__, "scrollPane == NULL");
    scrollPane->updateScrollDimension();
    scrollPane->scrollToPos(0, 0);
}

void XScrollImage::onFitInFrame()
{
    logDebug("XScrollImage::onFitInFrame");
    if (!hasValidImage())
        return;
    resetView();
    zoomFactor = static_cast<float>(img.size().scaled(size(), Qt::KeepAspectRatio).width())
        / static_cast<float>(img.width());
    // The ranges measured by resetView belong to the factor 1; the fitted
    // image needs its own, or the bars would pan over black.
    updateScrollDimension();
}

void XScrollImage::onResize()
{
    logDebug("XScrollImage::onResize");
    onFitInFrame();
}

int XScrollImage::getRows() const
{
    if (!scrollPane)
        nullPointerHandling(__FILE__, __LINE__, "scrollPane == NULL");
    const int rows = excess(zoomFactor, img.height(), height());
    logDebug("XScrollImage::getRows, rows:$, img.height:$, height:$, zoom:$", rows, img.height(), height(), zoomFactor);
    return rows;
}

int XScrollImage::getColumns() const
{
    if (!scrollPane)
        nullPointerHandling(__FILE__, __LINE__, "scrollPane == NULL");
    const int columns = excess(zoomFactor, img.width(), width());
    logDebug("XScrollImage::getColumns, columns:$, img.width:$, width:$, zoom:$", columns, img.width(), width(),
        zoomFactor);
    return columns;
}

unsigned XScrollImage::getLinesPerClientRect() const { return static_cast<unsigned>(std::max(height(), 1)); }

void XScrollImage::updateScrollDimension()
{
    if (!scrollPane)
        nullPointerHandling(__FILE__, __LINE__, "scrollPane == NULL");
    scrollPane->updateScrollDimension();
}

QString XScrollImage::toString() const { return QStringLiteral("XScrollImage"); }

void XScrollImage::onContextMenu(const QPoint &global)
{
    XMenu menu(this);
    // The choice runs later; by then the widget may be gone.
    QPointer<QWidget> self(this);
    XAction *reset = menu.createAction(QStringLiteral("reset view"), false, false, true, 200);
    *reset += [self] {
        if (self)
            static_cast<XScrollImage *>(self.data())->resetView();
    };
    XAction *fit = menu.createAction(QStringLiteral("fit in view"), false, false, true, 200);
    *fit += [self] {
        if (self)
            static_cast<XScrollImage *>(self.data())->onFitInFrame();
    };
    XNestedLoop::exec(menu, global);
    // The actions belong to this widget; the run took copies at the choice,
    // so they go now instead of piling up with every menu.
    delete reset;
    delete fit;
}

void XScrollImage::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.fillRect(e->rect(), Qt::black);
    p.translate(-getPosH(), -getPosV());
    p.scale(zoomFactor, zoomFactor);
    p.drawImage(0, 0, img);
}

} // namespace qel
