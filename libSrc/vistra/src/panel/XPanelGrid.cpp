/*
 * A panel whose layout is a QGridLayout, placing widgets at row and column cells and, in
 * single-widget mode, holding at most one. grid() turns lay into the grid and reports a missing
 * one through nullPointerHandling; the one-widget methods assume that widget sits in cell (0, 0)
 * and is item 0. Replacing takes the old item out before adding, so the single-widget check still
 * passes.
 */
#include "qel/vistra/XPanelGrid.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/XGrowable.h"

#include <QGridLayout>

namespace qel {

XPanelGrid::XPanelGrid(bool singleWidget) : XPanel(new QGridLayout), m_singleWidget(singleWidget) {}

QGridLayout *XPanelGrid::grid() const
{
    auto *gridLayout = qobject_cast<QGridLayout *>(lay);
    if (!gridLayout)
        nullPointerHandling(__FILE__, __LINE__, "gridLayout == NULL");
    return gridLayout;
}

QWidget *XPanelGrid::addWidget(QWidget *widget, int row, int column, bool growable)
{
    if (!widget)
        nullPointerHandling(__FILE__, __LINE__, "widget == NULL");
    QGridLayout *gridLayout = grid();
    // A second widget in single-widget mode goes to boolExpressionHandling.
    if (m_singleWidget && countChildren() > 0)
        boolExpressionHandling(__FILE__, __LINE__);
    // Growable widgets fill their cell; others are centred in it.
    if (growable) {
        gridLayout->addWidget(widget, row, column);
        widget->setSizePolicy(growableSizePolicy());
    } else {
        gridLayout->addWidget(widget, row, column, Qt::AlignCenter);
    }
    return widget;
}

QWidget *XPanelGrid::widgetOne() const
{
    QLayoutItem *item = grid()->itemAtPosition(0, 0);
    if (!item)
        nullPointerHandling(__FILE__, __LINE__, "item == NULL");
    return item->widget();
}

QWidget *XPanelGrid::removeWidgetOne()
{
    QWidget *old = widgetOne();
    if (!old)
        nullPointerHandling(__FILE__, __LINE__, "wOld == NULL");
    // The widget is returned, not deleted, and remains a child of this panel.
    QLayoutItem *item = lay->takeAt(0);
    if (!item)
        nullPointerHandling(__FILE__, __LINE__, "item == NULL");
    delete item;
    return old;
}

QWidget *XPanelGrid::replaceWidgetOne(QWidget *widget)
{
    if (!widget)
        nullPointerHandling(__FILE__, __LINE__, "widget == NULL");
    QWidget *old = widgetOne();
    if (!old)
        nullPointerHandling(__FILE__, __LINE__, "wOld == NULL");
    QLayoutItem *item = lay->takeAt(0);
    if (!item)
        nullPointerHandling(__FILE__, __LINE__, "item == NULL");
    if (item->widget() != old)
        logError("XPanelGrid::replaceWidgetOne, item->widget() != wOld");
    delete item;
    // The old item is gone, so the single-widget check passes; the new widget is always growable
    // at (0, 0).
    addWidget(widget, 0, 0, true);
    return old;
}

bool XPanelGrid::hasOneWidget() const
{
    const int count = countChildren();
    // More than one item is logged as unexpected but still returns false.
    if (count > 1)
        logError("XPanelGrid::hasOneWidget, countChildren:$", count);
    return count == 1;
}

bool XPanelGrid::isEmpty() const
{
    const int count = countChildren();
    if (count > 1)
        logError("XPanelGrid::isEmpty, countChildren:$", count);
    return count == 0;
}

QString XPanelGrid::toString() const
{
    return QStringLiteral("XPanelGrid");
}

} // namespace qel
