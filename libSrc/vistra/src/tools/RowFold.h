#pragma once

#include <QObject>

class QWidget;

namespace qel {

// Keeps a row of groups (the widgets of a horizontal panel) usable on a small
// screen: side by side while the row is wide enough for all of them at their
// minimum widths, one under the other when it is not. The row's minimum width is that of its widest
// group, so a window can shrink below the width of the whole row.
class RowFold : public QObject
{
public:
    // The row needs a box layout; the fold belongs to the row.
    explicit RowFold(QWidget *row);

    // Side by side (true) or folded.
    bool isSideBySide() const;
    // Lays the row out for its current width; the row's resizes call it.
    void refit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int widthSideBySide() const;

    QWidget *m_row;
};

} // namespace qel
