#pragma once

#include <QStyledItemDelegate>

namespace sorvik {

// Draws its cells on one line, cut in the middle when they do not fit: for a
// path the start and the last folders stay in sight, so rows of the same file
// name in different deep folders still differ on screen.
class MiddleElideDelegate : public QStyledItemDelegate
{
public:
    explicit MiddleElideDelegate(QObject *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

} // namespace sorvik
