#include "find/MiddleElideDelegate.h"

namespace sorvik {

MiddleElideDelegate::MiddleElideDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void MiddleElideDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->textElideMode = Qt::ElideMiddle;
}

} // namespace sorvik
