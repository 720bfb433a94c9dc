/*
 * Wraps Qt's dock widget so top-level, visibility and dock-area changes fire listener lists, and
 * builds an XPanel of either direction as its content.
 */
#include "qel/vistra/XDockWidget.h"

#include "qel/vistra/XPanel.h"

namespace qel {

XDockWidget::XDockWidget(const QString &title, QWidget *parent) : QDockWidget(title, parent)
{
    connect(this, &QDockWidget::topLevelChanged, this, [this](bool topLevel) { listenerTopLevel.fire(topLevel); });
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) { listenerVisible.fire(visible); });
    connect(this, &QDockWidget::dockLocationChanged, this,
        [this](Qt::DockWidgetArea area) { listenerDockArea.fire(area); });
}

XDockWidget::~XDockWidget() = default;

XPanel *XDockWidget::createPanelHorizontal()
{
    auto *panel = new XPanel(Qt::Horizontal);
    // setWidget makes the panel the dock's child, so the dock deletes it, and it takes the place
    // of any earlier content.
    setWidget(panel);
    return panel;
}

XPanel *XDockWidget::createPanelVertical()
{
    auto *panel = new XPanel(Qt::Vertical);
    setWidget(panel);
    return panel;
}

QRect XDockWidget::getBounds() const { return QRect(x(), y(), width(), height()); }

void XDockWidget::setBounds(const QRect &bounds)
{
    // move and resize use the same frame-based position that x() and y() report in getBounds, so a
    // rectangle read there can be fed back here.
    move(bounds.topLeft());
    resize(bounds.size());
}

void XDockWidget::setBounds(int x, int y, int width, int height) { setBounds(QRect(x, y, width, height)); }

} // namespace qel
