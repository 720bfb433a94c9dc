/*
 * A panel that shows one of several pages through a QStackedLayout, or through a
 * specialStackLayout when built for overlays. The constructor forwards the layout's currentChanged
 * and widgetRemoved signals to listenerCurrentChanged and listenerWidgetRemoved with the page
 * index. Overlay methods first check the layout type through overlayChecked, store alignment or an
 * offset property on the widget, then call placeChildren so the change takes effect.
 */
#include "qel/vistra/XPanelStacked.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/specialStackLayout.h"

#include <QStackedLayout>
#include <QVariant>

namespace qel {

namespace {

QLayout *makeLayout(bool overlay)
{
    if (overlay)
        return new specialStackLayout(nullptr);
    return new QStackedLayout;
}

} // namespace

XPanelStacked::XPanelStacked(bool overlay) : XPanel(makeLayout(overlay))
{
    QStackedLayout *layout = stacked();
    QObject::connect(layout, &QStackedLayout::currentChanged, this,
        [this](int index) { listenerCurrentChanged.fire(index); });
    QObject::connect(layout, &QStackedLayout::widgetRemoved, this,
        [this](int index) { listenerWidgetRemoved.fire(index); });
    // Zero margins let pages fill the panel.
    layout->setContentsMargins(0, 0, 0, 0);
}

XPanelStacked::~XPanelStacked()
{
    // The base deletes the pages later, and the layout reports each removal:
    // the listener lists are gone by then.
    if (lay)
        lay->disconnect(this);
}

QStackedLayout *XPanelStacked::stacked() const
{
    // Null when the layout is not a QStackedLayout; callers log that case.
    return qobject_cast<QStackedLayout *>(lay);
}

specialStackLayout *XPanelStacked::overlayChecked(QWidget *widget) const
{
    // The widget is checked before the layout type; both failures go to nullPointerHandling.
    if (!widget)
        nullPointerHandling(__FILE__, __LINE__, "widget == NULL");
    auto *overlay = dynamic_cast<specialStackLayout *>(lay);
    if (!overlay)
        nullPointerHandling(__FILE__, __LINE__, "overlay == NULL");
    return overlay;
}

QWidget *XPanelStacked::currentWidget() const
{
    QStackedLayout *layout = stacked();
    if (!layout) {
        logError("XPanelStacked::currentWidget, NO QStackedLayout");
        return nullptr;
    }
    QWidget *current = layout->currentWidget();
    // An empty stack has no current widget; this is logged and null returned.
    if (!current)
        logError("XPanelStacked::currentWidget, no widget ???");
    return current;
}

bool XPanelStacked::isCurrentWidget(QWidget *widget) const
{
    if (!widget) {
        logError("XPanelStacked::isCurrentWidget, widget == nullptr");
        return false;
    }
    return widget == currentWidget();
}

void XPanelStacked::setCurrentIndex(int index)
{
    if (QStackedLayout *layout = stacked())
        layout->setCurrentIndex(index);
    else
        logError("XPanelStacked::setCurrentIndex, NO QStackedLayout, index:$", index);
}

void XPanelStacked::setCurrentWidget(QWidget *widget)
{
    if (QStackedLayout *layout = stacked())
        layout->setCurrentWidget(widget);
    else
        logError("XPanelStacked::setCurrentWidget, NO QStackedLayout");
}

void XPanelStacked::addWidget(QWidget *widget, Qt::Alignment alignment, const QPoint &offset)
{
    specialStackLayout *overlay = overlayChecked(widget);
    // Set before insertion; inserting at count() places the widget after every existing page, and
    // a negative result skips alignment, offset and placement.
    widget->setAttribute(Qt::WA_AlwaysStackOnTop);
    if (overlay->insertWidget(overlay->count(), widget) < 0)
        return;
    overlay->setAlignment(widget, alignment);
    widget->setProperty(specialStackLayout::strOffsetProperty, offset);
    overlay->placeChildren();
}

void XPanelStacked::set_alignment(QWidget *widget, Qt::Alignment alignment)
{
    specialStackLayout *overlay = overlayChecked(widget);
    // Every item holding the widget gets the alignment; placeChildren then places all children
    // again.
    for (int i = 0; i < overlay->count(); ++i) {
        QLayoutItem *item = overlay->itemAt(i);
        if (!item)
            nullPointerHandling(__FILE__, __LINE__, "item == NULL");
        if (item->widget() == widget)
            item->setAlignment(alignment);
    }
    overlay->placeChildren();
}

void XPanelStacked::set_offset(QWidget *widget, const QPoint &offset)
{
    specialStackLayout *overlay = overlayChecked(widget);
    // The offset property is overwritten, then children are placed again.
    widget->setProperty(specialStackLayout::strOffsetProperty, offset);
    overlay->placeChildren();
}

QString XPanelStacked::toString() const
{
    return QStringLiteral("XPanelStacked");
}

} // namespace qel
