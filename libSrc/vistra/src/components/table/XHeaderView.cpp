/*
 * A horizontal header that draws its own sections from a label list and reports clicks on sortable
 * sections. setHeaderLabelsExt builds one Section per label, paintSection records each section's
 * hit rectangle while drawing it, and the mouse handlers use those rectangles to match a press
 * with a release. A matched click on a sortable section makes it the active column, copies that
 * section's stored direction, and fires listenerSectionClicked. Only the active column gets the up
 * or down arrow. Hit rectangles stay empty until the first paint, so earlier clicks match no
 * section.
 */
#include "qel/vistra/XHeaderView.h"

#include "qel/Logger.h"
#include "qel/vistra/KernelGUI.h"

#include <QMouseEvent>
#include <QPainter>

namespace qel {

// The dark style's pictures are light arrows that show on its dark header.
XHeaderView::XHeaderView(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_iconDown(KernelGUI::isQelStyleDark() ? QStringLiteral(":/res/icons/dark/arrow-down.png")
                                             : QStringLiteral(":/res/icons/arrow-down.png"))
    , m_iconUp(KernelGUI::isQelStyleDark() ? QStringLiteral(":/res/icons/dark/arrow-up.png")
                                           : QStringLiteral(":/res/icons/arrow-up.png"))
{
}

XHeaderView::~XHeaderView() = default;

void XHeaderView::setHeaderLabelsExt(const std::vector<Label> &labels)
{
    // New labels reset every section to ascending with an empty hit rectangle; the active column
    // index is left as it was.
    m_sections.clear();
    m_sections.reserve(labels.size());
    for (const Label &label : labels)
        m_sections.push_back(Section{label.text, QRect(), label.sortable, SORT::UP});
}

void XHeaderView::setSorting(SORT::Sorting sorting)
{
    // The direction is stored in the active section itself, so a later click on that section reads
    // it back into m_active.
    if (m_active.index < 0 || static_cast<std::size_t>(m_active.index) >= m_sections.size())
        return;
    m_sections[static_cast<std::size_t>(m_active.index)].sorting = sorting;
}

void XHeaderView::forceRepaint()
{
    // Re-laying out the sections and scheduling a viewport repaint makes the arrow show the new
    // active column and direction.
    doItemsLayout();
    viewport()->update();
}

int XHeaderView::indexFromMouseEvent(const QMouseEvent *e) const
{
    // The first section whose hit rectangle holds the point wins. A point in the 10 pixel strip at
    // either end of a section is in no rectangle and gives -1.
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i].hit.contains(e->pos()))
            return static_cast<int>(i);
    }
    return -1;
}

void XHeaderView::mousePressEvent(QMouseEvent *e)
{
    m_pressed = indexFromMouseEvent(e);
    QHeaderView::mousePressEvent(e);
}

void XHeaderView::mouseReleaseEvent(QMouseEvent *e)
{
    const int section = indexFromMouseEvent(e);
    // The base handler runs first, so Qt's own release handling happens whether or not this counts
    // as a click.
    QHeaderView::mouseReleaseEvent(e);
    // A click counts only when press and release land in the same section's hit area, so dragging
    // from one section to another fires nothing.
    if (m_pressed < 0 || m_pressed != section)
        return;
    logDebug("XHeaderView::mouseReleaseEvent, Section clicked:$", section);
    const auto at = static_cast<std::size_t>(section);
    if (at < m_sections.size() && m_sections[at].sortable) {
        m_active.index = section;
        m_active.sorting = m_sections[at].sorting;
        listenerSectionClicked.fire(section);
    }
    m_pressed = -1;
}

void XHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (logicalIndex < 0 || static_cast<std::size_t>(logicalIndex) >= m_sections.size())
        return;
    // The hit rectangle is written during this const paint, so painting is what makes a section
    // clickable.
    Section &section = m_sections[static_cast<std::size_t>(logicalIndex)];
    painter->save();
    painter->setPen(Qt::gray);
    // For a section from x 100 to 199 the hit area runs from x 110 to 189.
    section.hit = rect.adjusted(10, 0, -10, 0);
    const int x1 = rect.left();
    const int y1 = rect.top();
    const int x2 = rect.right();
    const int y2 = rect.bottom();
    // A gray bottom border and a right-edge separator; for a section with top 0 and bottom 24 the
    // bottom line is at y 24.
    painter->drawLine(x1, y2 - y1, x2 + 1, y2 - y1);
    painter->drawLine(x2, 0, x2, y2 - y1 + 1);

    painter->setPen(KernelGUI::isQelStyleDark() ? Qt::white : Qt::black);
    painter->translate(5, 0);
    painter->drawText(QRectF(rect), section.text, QTextOption());

    if (section.sortable && m_active.index == logicalIndex) {
        // The shift adds to the earlier 5 pixels, so the origin lands at x2 - 20: with x2 at 199
        // the 16 pixel icon spans x 179 to 195.
        painter->translate(x2 - 25, 0);
        const QIcon &icon = m_active.sorting == SORT::UP ? m_iconUp : m_iconDown;
        icon.paint(painter, QRect(0, 2, 16, 16), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    }
    painter->resetTransform();
    painter->restore();
}

} // namespace qel
