/*
 * A table widget that hides its vertical header and turns Qt signals into listener fires: header
 * section clicks, clicks on cells that hold an item, context menu requests for the current row,
 * and mouse presses. set_row_height_fixed pins every row to one height. set_sort_column marks one
 * column with an arrow icon on its header item, choosing light arrows when the dark or black and
 * white style gives a dark header. mouseMoveEvent keeps m_rowMouse on the row under the pointer.
 */
#include "qel/vistra/XTableWidget.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/KernelGUI.h"

#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QTableWidgetItem>

namespace qel {

XTableWidget::XTableWidget()
{
    QHeaderView *hvHorz = horizontalHeader();
    QEL_CHECK_NULL(hvHorz);
    QHeaderView *hvVert = verticalHeader();
    QEL_CHECK_NULL(hvVert);
    // Only indices inside the header's count are fired; any other is just logged.
    connect(hvHorz, &QHeaderView::sectionClicked, this, [this, hvHorz](int logicalIndex) {
        if (logicalIndex >= 0 && logicalIndex < hvHorz->count()) {
            listenerSectionClicked.fire(logicalIndex);
            return;
        }
        logTest("XTableWidget::XTableWidget, colums:$, logicalIndex:$", hvHorz->count(), logicalIndex);
    });
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // A click on an empty cell, one with no QTableWidgetItem, fires nothing.
        if (item(row, column))
            listenerCellClicked.fire(RowCol{row, column});
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &) { listenerContextMenuRow.fire(currentRow()); });
    hvVert->hide();
    // Tracking makes mouseMoveEvent run with no button held, so m_rowMouse follows the pointer.
    setMouseTracking(true);
}

XTableWidget::~XTableWidget() = default;

QTableWidgetItem *XTableWidget::setHeader(int column, const QString &text)
{
    // The table takes ownership of the header item; the returned pointer lets the caller set more
    // on it.
    auto *item = new QTableWidgetItem(text);
    setHorizontalHeaderItem(column, item);
    return item;
}

QString XTableWidget::getHeader(int column) const
{
    const QTableWidgetItem *item = horizontalHeaderItem(column);
    // A column without a header item gives an empty string.
    return item ? item->text() : QString();
}

void XTableWidget::set_rows_columns(int rows, int columns)
{
    setRowCount(rows);
    setColumnCount(columns);
}

void XTableWidget::setStyle_black_white()
{
    // The flag makes set_sort_column pick the light arrows for this style's dark header.
    m_blackWhite = true;
    setStyleSheet(QStringLiteral("QTableView::item:selected { color:white; background:#000000; font-weight:900; }"
                                 "QTableCornerButton::section { background-color:#232326; }"
                                 "QHeaderView::section { color:white; background-color:#232326; }"));
}

void XTableWidget::set_row_height_fixed(int pixels)
{
    QHeaderView *vh = verticalHeader();
    QEL_CHECK_NULL(vh);
    // Fixed mode stops the rows being resized, so every row keeps the default size set below.
    vh->setSectionResizeMode(QHeaderView::Fixed);
    // Qt keeps rows at least as high as the style's minimum section (the font's
    // line); a smaller fixed height lowers that minimum.
    if (vh->minimumSectionSize() > pixels)
        vh->setMinimumSectionSize(pixels);
    vh->setDefaultSectionSize(pixels);
}

void XTableWidget::set_sort_column(int column, bool descending)
{
    // Kept for the process; never destroyed after the application object. The
    // dark-style pictures are light arrows for a dark header: the dark style's
    // and the black and white style's.
    static const QIcon *const iconDown = new QIcon(QStringLiteral(":/res/icons/arrow-down.png"));
    static const QIcon *const iconUp = new QIcon(QStringLiteral(":/res/icons/arrow-up.png"));
    static const QIcon *const iconDownLight = new QIcon(QStringLiteral(":/res/icons/dark/arrow-down.png"));
    static const QIcon *const iconUpLight = new QIcon(QStringLiteral(":/res/icons/dark/arrow-up.png"));
    static const QIcon *const iconNone = new QIcon();
    const bool darkHeader = m_blackWhite || KernelGUI::isQelStyleDark();
    // descending shows the down arrow and ascending the up arrow.
    const QIcon &arrow =
        descending ? *(darkHeader ? iconDownLight : iconDown) : *(darkHeader ? iconUpLight : iconUp);
    // Every other column gets an empty icon, so at most one arrow shows; a column of -1 clears
    // them all. Columns without a header item are skipped, so the arrow needs items made by
    // setHeader.
    for (int c = 0; c < columnCount(); ++c) {
        QTableWidgetItem *item = horizontalHeaderItem(c);
        if (!item)
            continue;
        item->setIcon(c == column ? arrow : *iconNone);
    }
}

void XTableWidget::stretchLastColum(bool on)
{
    horizontalHeader()->setStretchLastSection(on);
}

void XTableWidget::mousePressEvent(QMouseEvent *e)
{
    QTableWidget::mousePressEvent(e);
    // The listener runs after the base handling, so selection and current cell have already been
    // updated.
    listenerMousePress.fire(XMouseEvent(this, e));
}

void XTableWidget::mouseMoveEvent(QMouseEvent *e)
{
    QTableWidget::mouseMoveEvent(e);
    // rowAt gives -1 when the pointer is below the last row.
    const int row = rowAt(e->pos().y());
    if (row != m_rowMouse)
        m_rowMouse = row;
}

} // namespace qel
