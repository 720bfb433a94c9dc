/*
 * Qt layout that places items left to right and wraps to a new row when the next item would pass
 * the right edge. doLayout serves both measuring for heightForWidth and placing for setGeometry,
 * with a separate Run of steps for each. A prefix of items whose size hints are unchanged resumes
 * from its saved position instead of starting over. Adding or removing items clears the cached
 * minimum and height, and takeAt also trims both runs at the removed index.
 */
#include "qel/vistra/FlowLayout.h"

#include <QWidget>

#include <algorithm>
#include <cstddef>

namespace qel {

FlowLayout::FlowLayout(int margin, int hSpacing, int vSpacing)
    : m_hSpace(hSpacing)
    , m_vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout()
{
    // Not through takeAt: nothing is laid out again on the way out.
    qDeleteAll(itemList);
    itemList.clear();
}

void FlowLayout::addItem(QLayoutItem *item)
{
    itemList.append(item);
    invalidate();
}

int FlowLayout::horizontalSpacing() const
{
    // A negative spacing defers to smartSpacing.
    return m_hSpace >= 0 ? m_hSpace : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayout::verticalSpacing() const
{
    return m_vSpace >= 0 ? m_vSpace : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    // Empty: the layout asks for no more space than its items' hints.
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    if (width != cachedWidth) {
        // Cached for one width; invalidate resets cachedWidth to -1, so the next call measures
        // again.
        cachedHeight = doLayout(QRect(0, 0, width, 0), true);
        cachedWidth = width;
    }
    return cachedHeight;
}

void FlowLayout::invalidate()
{
    cachedMinimum = QSize();
    cachedWidth = -1;
    QLayout::invalidate();
}

int FlowLayout::count() const
{
    return itemList.size();
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // Out-of-range indices return null, which is how QLayout detects the end of the items.
    return index >= 0 && index < itemList.size() ? itemList.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= itemList.size())
        return nullptr;
    // The items after it move up: both flows start again from it.
    for (Run *run : {&placed, &measured}) {
        if (run->steps.size() > std::size_t(index))
            run->steps.resize(std::size_t(index));
    }
    QLayoutItem *item = itemList.takeAt(index);
    invalidate();
    return item;
}

QSize FlowLayout::minimumSize() const
{
    if (cachedMinimum.isValid())
        return cachedMinimum;
    QSize size;
    for (const QLayoutItem *item : itemList)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    cachedMinimum = size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    return cachedMinimum;
}

QSize FlowLayout::sizeHint() const
{
    // The hint is only one item plus margins; heightForWidth supplies the real height for a width.
    return minimumSize();
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

int FlowLayout::doLayout(const QRect &rect, bool testOnly) const
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const QRect area = rect.adjusted(left, top, -right, -bottom);
    // The height does not matter to the flow: the rows go down as far as
    // they need.
    const QRect effective(area.x(), area.y(), area.width(), 0);
    const int hSpace = horizontalSpacing();
    const int vSpace = verticalSpacing();
    Run &run = testOnly ? measured : placed;
    // A change of width, origin or spacing drops every saved step.
    if (run.effective != effective || run.hSpace != hSpace || run.vSpace != vSpace) {
        run.steps.clear();
        run.effective = effective;
        run.hSpace = hSpace;
        run.vSpace = vSpace;
    }
    // The kept steps hold while their items keep their size hints; the
    // items' own caches make this walk cheap.
    std::size_t from = 0;
    const std::size_t kept = std::min(run.steps.size(), std::size_t(itemList.size()));
    // Stops at the first item whose size hint differs from the saved one.
    while (from < kept && run.steps[from].hint == itemList.at(int(from))->sizeHint())
        ++from;
    run.steps.resize(from);
    int x = effective.x();
    int y = effective.y();
    int lineHeight = 0;
    if (from > 0) {
        // Each step records the position after its item, so the flow resumes where the last kept
        // item ended.
        x = run.steps.back().x;
        y = run.steps.back().y;
        lineHeight = run.steps.back().lineHeight;
    }
    for (int i = int(from); i < itemList.size(); ++i) {
        QLayoutItem *item = itemList.at(i);
        const QSize hint = item->sizeHint();
        int spaceX = hSpace;
        int spaceY = vSpace;
        // Reached only when smartSpacing also gave -1. The item's widget style then decides, and
        // without a widget the -1 stays.
        if (spaceX == -1 || spaceY == -1) {
            const QWidget *widget = item->widget();
            const QStyle *style = widget ? widget->style() : nullptr;
            if (style && spaceX == -1)
                spaceX = style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
            if (style && spaceY == -1)
                spaceY = style->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical);
        }
        int nextX = x + hint.width() + spaceX;
        // Wraps when the item's right end would pass the right edge, but never for the first item
        // of a row, since lineHeight 0 means the row is empty. With width 100, x at 80 and a hint
        // 30 wide, 80+30 = 110 > 100, so the item goes to a new row.
        if (nextX - spaceX > effective.right() + 1 && lineHeight > 0) {
            x = effective.x();
            y = y + lineHeight + spaceY;
            nextX = x + hint.width() + spaceX;
            lineHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        lineHeight = std::max(lineHeight, hint.height());
        run.steps.push_back({hint, x, y, lineHeight});
    }
    // Height from the top of rect to the bottom of the last row, plus the bottom margin. With no
    // items it is the top margin plus the bottom margin.
    return y + lineHeight - rect.y() + bottom;
}

int FlowLayout::smartSpacing(QStyle::PixelMetric metric) const
{
    QObject *owner = parent();
    if (!owner)
        return -1;
    if (owner->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(owner);
        // For a widget parent, the metric comes from its style.
        return widget->style()->pixelMetric(metric, nullptr, widget);
    }
    // Any non-widget parent is taken as a layout, and its spacing is used.
    return static_cast<QLayout *>(owner)->spacing();
}

} // namespace qel
