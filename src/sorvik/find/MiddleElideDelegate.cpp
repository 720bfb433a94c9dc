#include "find/MiddleElideDelegate.h"

namespace sorvik {

MiddleElideDelegate::MiddleElideDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void MiddleElideDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->textElideMode = Qt::ElideMiddle;
    // A wrapped path breaks after a "/" and is then cut at the end of its
    // first line, the very part that tells the rows apart.
    option->features &= ~QStyleOptionViewItem::WrapText;
}

} // namespace sorvik
