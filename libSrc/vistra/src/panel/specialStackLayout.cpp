/*
 * A stacked layout in StackAll mode that places each widget at its preferred size inside the
 * contents rect, or the whole geometry with WA_LayoutOnEntireRect. Each widget is aligned by its
 * item's alignment and then shifted by a point stored in its "daOffset" property. Widgets marked
 * WA_AlwaysStackOnTop are raised after placing. setGeometry places the widgets again only when the
 * rectangle changes.
 */
#include "qel/vistra/specialStackLayout.h"

#include "qel/XError.h"

#include <QVariant>
#include <QWidget>

namespace qel {

const char *const specialStackLayout::strOffsetProperty = "daOffset";

specialStackLayout::specialStackLayout(QWidget *parent)
    : QStackedLayout(parent)
{
    // StackAll keeps every widget shown at once instead of only the current one.
    setStackingMode(QStackedLayout::StackAll);
}

void specialStackLayout::setGeometry(const QRect &rect)
{
    // A call with the same rectangle places nothing, so placeChildren runs only on a real change.
    if (rect == geometry())
        return;
    QLayout::setGeometry(rect);
    placeChildren();
}

void specialStackLayout::placeChildren()
{
    for (int i = 0; i < count(); ++i) {
        QLayoutItem *item = itemAt(i);
        if (!item)
            nullPointerHandling(__FILE__, __LINE__, "item == NULL");
        QWidget *widget = item->widget();
        if (!widget)
            nullPointerHandling(__FILE__, __LINE__, "widget == NULL");
        const QRect area = widget->testAttribute(Qt::WA_LayoutOnEntireRect) ? geometry() : contentsRect();
        // The size hint is raised to the minimum and capped at the maximum: hint 50x20, minimum
        // 80x10, maximum 70x100 gives 70x20.
        const QSize size = widget->sizeHint().expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
        QRect r(area.topLeft(), size);
        const QVariant offsetValue = widget->property(strOffsetProperty);
        const QPoint offset = offsetValue.isValid() ? offsetValue.toPoint() : QPoint();
        const int ox = offset.x();
        const int oy = offset.y();
        const QSizePolicy policy = widget->sizePolicy();
        // Expanding widgets take the whole width left after the offset, and wider ones are cut to
        // it: area 200 wide, ox 20, hint 250 gives 180.
        if ((policy.expandingDirections() & Qt::Horizontal) || r.width() > area.width() - ox)
            r.setWidth(area.width() - ox);
        if ((policy.expandingDirections() & Qt::Vertical) || r.height() > area.height() - oy)
            r.setHeight(area.height() - oy);
        const Qt::Alignment alignment = item->alignment();
        // Left is the default; right and centre use the whole area. Example: area left 0, width
        // 200, r 100 wide, centred, gives left 50.
        if (area.width() > r.width() - ox) {
            const int horizontal = static_cast<int>(alignment & Qt::AlignHorizontal_Mask);
            if (horizontal == Qt::AlignRight)
                r.moveRight(area.right());
            else if (horizontal == Qt::AlignHCenter)
                r.moveLeft(area.left() + (area.width() - r.width()) / 2);
            else
                r.moveLeft(area.left());
        }
        if (area.height() > r.height() - oy) {
            const int vertical = static_cast<int>(alignment & Qt::AlignVertical_Mask);
            if (vertical == Qt::AlignBottom)
                r.moveBottom(area.bottom());
            else if (vertical == Qt::AlignVCenter)
                r.moveTop(area.top() + (area.height() - r.height()) / 2);
            else
                r.moveTop(area.top());
        }
        // The offset is added after alignment: the centred example with ox 20 ends at left 70.
        if (ox != 0 || oy != 0)
            r.translate(ox, oy);
        widget->setGeometry(r);
        // Raised on every placing, so it stays above siblings placed later.
        if (widget->testAttribute(Qt::WA_AlwaysStackOnTop))
            widget->raise();
    }
}

} // namespace qel
