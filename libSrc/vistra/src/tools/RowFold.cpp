/*
 * Switches a row's box layout between left-to-right and top-to-bottom as the row's width changes.
 * The fold filters the row's events and is owned by the row. Each resize, show or layout request
 * runs refit, which sets the row's minimum width from its widest group and compares the row's
 * width with widthSideBySide.
 */
#include "RowFold.h"

#include <QBoxLayout>
#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace qel {

RowFold::RowFold(QWidget *row)
    : QObject(row)
    , m_row(row)
{
    row->installEventFilter(this);
    refit();
}

bool RowFold::isSideBySide() const
{
    const auto *box = qobject_cast<QBoxLayout *>(m_row->layout());
    return box && box->direction() == QBoxLayout::LeftToRight;
}

// For example, margins of 10 and 10, visible groups of 100 and 150, and a spacing of 6 give 20 +
// 250 + 6 = 276.
int RowFold::widthSideBySide() const
{
    const auto *box = qobject_cast<QBoxLayout *>(m_row->layout());
    if (!box)
        return 0;
    const QMargins margins = box->contentsMargins();
    int width = margins.left() + margins.right();
    int shown = 0;
    for (int i = 0; i < box->count(); ++i) {
        const QWidget *group = box->itemAt(i)->widget();
        if (!group || group->isHidden())
            continue;
        width += group->minimumSizeHint().width();
        ++shown;
    }
    return width + std::max(0, shown - 1) * std::max(0, box->spacing());
}

void RowFold::refit()
{
    auto *box = qobject_cast<QBoxLayout *>(m_row->layout());
    if (!box)
        return;
    const QMargins margins = box->contentsMargins();
    int widest = 0;
    // Hidden groups count here too, unlike in widthSideBySide.
    for (int i = 0; i < box->count(); ++i) {
        if (const QWidget *group = box->itemAt(i)->widget())
            widest = std::max(widest, group->minimumSizeHint().width());
    }
    m_row->setMinimumWidth(widest + margins.left() + margins.right());
    const QBoxLayout::Direction direction
        = m_row->width() >= widthSideBySide() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // Changed only when needed, so a refit started by the layout's own request settles instead of
    // rearranging the row again.
    if (box->direction() != direction)
        box->setDirection(direction);
}

bool RowFold::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_row
        && (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest))
        refit();
    return QObject::eventFilter(watched, event);
}

} // namespace qel
