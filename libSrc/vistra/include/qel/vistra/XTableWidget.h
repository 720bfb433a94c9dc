#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XMouseEvent.h"

#include <QString>
#include <QTableWidget>

#include <functional>

class QTableWidgetItem;

namespace qel {

// An item-based table with header operations, a black and white style, fixed
// row heights and arrow icons on the sorted column (the data stay as they are).
// GUI thread only.
class VISTRA_EXPORT XTableWidget : public QTableWidget
{
public:
    struct RowCol
    {
        int row = -1;
        int column = -1;
    };

    XTableWidget();
    ~XTableWidget() override;

    // A new header item with the text for the column.
    QTableWidgetItem *setHeader(int column, const QString &text);
    // Empty without a header item.
    QString getHeader(int column) const;
    void set_rows_columns(int rows, int columns);
    void setStyle_black_white();
    void set_row_height_fixed(int pixels);
    // The down arrow for descending, else the up arrow, on that column; every
    // other header item gets no icon. On a dark header (dark style, black and
    // white style) the arrows are the light ones.
    void set_sort_column(int column, bool descending);
    void stretchLastColum(bool on);

    XEventListener<std::function<void(int)>> listenerSectionClicked;
    // Only for cells that hold an item.
    XEventListener<std::function<void(const RowCol &)>> listenerCellClicked;
    XEventListener<std::function<void(int)>> listenerContextMenuRow;
    XEventListener<std::function<void(const XMouseEvent &)>> listenerMousePress;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    // The row under the mouse, -1 before the first move over a row.
    int m_rowMouse = -1;
    bool m_blackWhite = false;
};

} // namespace qel
