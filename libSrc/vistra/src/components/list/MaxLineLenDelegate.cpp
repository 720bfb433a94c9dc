/*
 * Item delegate that keeps Qt's measured row height but, while the attached view does not wrap
 * words, reports m_maxLineLen as every row's width.
 */
#include "qel/vistra/MaxLineLenDelegate.h"

#include "qel/Logger.h"
#include "qel/QtToString.h"

#include <QListView>

namespace qel {

MaxLineLenDelegate::MaxLineLenDelegate(QObject *parent, QListView *view) : QItemDelegate(parent), m_view(view) {}

QSize MaxLineLenDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize sz = QItemDelegate::sizeHint(option, index);
    logDebug("MaxLineLenDelegate::sizeHint, sz:$", qt::toString(sz));
    if (m_view && !m_view->wordWrap())
        sz.setWidth(m_maxLineLen);
    return sz;
}

} // namespace qel
