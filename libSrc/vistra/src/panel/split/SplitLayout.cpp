/*
 * A layout for a split panel that holds either one item filling the parent or three: first widget,
 * divider bar, second widget. doLayout splits the parent's width (vertical flag) or height by
 * m_percent after taking off the bar thickness, and with any other count of items it places
 * nothing. The layout owns its items, and deleteAll deletes their widgets too.
 */
#include "qel/vistra/SplitLayout.h"

#include "qel/Logger.h"
#include "qel/vistra/XTools.h"

#include <QWidget>
#include <QWidgetItem>

#include <cstdint>

namespace qel {

SplitLayout::SplitLayout() { setSpacing(-1); }

SplitLayout::~SplitLayout() { deleteAll(); }

// Appends without any check on the count; only counts of one and three are laid out.
void SplitLayout::addItem(QLayoutItem *item) { m_items.append(item); }

int SplitLayout::count() const { return m_items.size(); }

QLayoutItem *SplitLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *SplitLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

void SplitLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout();
}

// Lays out as a side effect; -1 tells Qt the height does not depend on the width.
int SplitLayout::heightForWidth(int) const
{
    doLayout();
    return -1;
}

QSize SplitLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    // Only the left margin is read, and it is added on both sides in both directions.
    const int margin = contentsMargins().left();
    return size + QSize(2 * margin, 2 * margin);
}

QSize SplitLayout::sizeHint() const { return minimumSize(); }

void SplitLayout::doLayout() const
{
    if (XTools::isDebug()) {
        logDebug("this->:$, SplitLayout::do_layout, flagVert:$, itemList.size():$",
            QString::asprintf("0x%08llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(this))),
            m_flagVert ? "true" : "false", m_items.size());
    }
    const QWidget *parent = parentWidget();
    if (!parent)
        return;
    // Sizes come from the parent widget, not from the rectangle passed to setGeometry, and start
    // at (0,0).
    const int w = parent->width();
    const int h = parent->height();
    if (m_items.size() == 1) {
        m_items.at(0)->setGeometry(QRect(0, 0, w, h));
        return;
    }
    if (m_items.size() != 3)
        return;
    const int d = m_dimDevider;
    if (m_flagVert) {
        // Example: w 410, d 10, percent 25 gives f = 0.25 * 400 = 100; first 0-100, bar 100-110,
        // second from 110 with width 300.
        const int f = static_cast<int>(m_percent * 0.01f * static_cast<float>(w - d));
        m_items.at(0)->setGeometry(QRect(0, 0, f, h));
        m_items.at(1)->setGeometry(QRect(f, 0, d, h));
        m_items.at(2)->setGeometry(QRect(f + d, 0, w - f - d, h));
    } else {
        const int f = static_cast<int>(static_cast<float>(h - d) * (m_percent * 0.01f));
        m_items.at(0)->setGeometry(QRect(0, 0, w, f));
        m_items.at(1)->setGeometry(QRect(0, f, w, d));
        m_items.at(2)->setGeometry(QRect(0, f + d, w, h - f - d));
    }
}

QWidget *SplitLayout::widgetFirst() const { return m_items.isEmpty() ? nullptr : m_items.first()->widget(); }

QWidget *SplitLayout::widgetLast() const { return m_items.isEmpty() ? nullptr : m_items.last()->widget(); }

// Only the two content widgets trade places; the bar stays in the middle.
void SplitLayout::swapFirstLast()
{
    if (m_items.size() == 3)
        m_items.swapItemsAt(0, 2);
}

void SplitLayout::deleteAll()
{
    while (!m_items.isEmpty()) {
        // Items go from the end; each widget is deleted before its item.
        QLayoutItem *item = m_items.takeLast();
        delete item->widget();
        delete item;
    }
}

bool SplitLayout::takeWidget(QWidget *w)
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->widget() == w) {
            // Only the item is deleted; the widget lives on and the caller decides its fate.
            delete m_items.takeAt(i);
            return true;
        }
    }
    return false;
}

bool SplitLayout::replaceItemWidget(QWidget *from, QWidget *to)
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->widget() == from) {
            // The new widget is adopted before the old item goes; the old widget is unparented,
            // not deleted, and invalidate asks for a new layout.
            addChildWidget(to);
            delete m_items.at(i);
            m_items[i] = new QWidgetItem(to);
            from->setParent(nullptr);
            invalidate();
            return true;
        }
    }
    logWarn("SplitLayout::replaceItemWidget, NOT replaced !");
    return false;
}

} // namespace qel
