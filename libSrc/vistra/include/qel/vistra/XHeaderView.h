#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"

#include <QHeaderView>
#include <QIcon>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QMouseEvent;

namespace qel {

class XTableViewClassic;

// A horizontal header that paints its own labels, separator lines and the sort
// arrow of the active column, and reports clicks on sortable sections. It
// sorts nothing: the owner sorts its model and tells the header which column
// and order to show. A click counts only inside a section less 10 pixels at
// either edge (the edges stay for resizing), and only once the section was
// painted.
class VISTRA_EXPORT XHeaderView : public QHeaderView
{
public:
    struct SORT
    {
        // UP shows the up arrow, DOWN the down arrow.
        enum Sorting : int { UP = 0, DOWN = 1 };
    };
    struct Label
    {
        QString text;
        bool sortable = false;
    };
    struct Column
    {
        int index = -1;
        SORT::Sorting sorting = SORT::UP;
    };

    explicit XHeaderView(QWidget *parent);
    ~XHeaderView() override;

    void setIconSortDown(const QIcon &icon) { m_iconDown = icon; }
    void setIconSortUp(const QIcon &icon) { m_iconUp = icon; }
    // The owner writes index and order into it.
    Column &activeColumn() { return m_active; }
    const Column &activeColumn() const { return m_active; }
    void forceRepaint();

    // A sortable section was clicked; it is the active column by then.
    XEventListener<std::function<void(int)>> listenerSectionClicked;

protected:
    friend class XTableViewClassic;

    void setHeaderLabelsExt(const std::vector<Label> &labels);
    // The order of the active column's section; nothing without one.
    void setSorting(SORT::Sorting sorting);
    // The first section whose hit rectangle holds the mouse, else -1.
    int indexFromMouseEvent(const QMouseEvent *e) const;

    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    struct Section
    {
        QString text;
        QRect hit; // null until painted
        bool sortable = false;
        SORT::Sorting sorting = SORT::UP;
    };

    // Painting sets the hit rectangles.
    mutable std::vector<Section> m_sections;
    int m_pressed = -1;
    QIcon m_iconDown;
    QIcon m_iconUp;
    Column m_active;
};

} // namespace qel
