/*
 * Checks XTableWidget, a QTableWidget-based table, in three areas. The first is its header text
 * items and the sort arrow that set_sort_column puts on one header item while clearing the others.
 * The second is its black-and-white style sheet and fixed row heights. The third is how presses,
 * cell clicks, header section clicks and context-menu requests reach its listeners. The iconImage
 * helper renders icons to pixels, because QIcon has no value equality.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/LogMessage.h"
#include "qel/vistra/XTableWidget.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableWidgetItem>
#include <QTest>

using qel::XTableWidget;

namespace {

QImage iconImage(const QIcon &icon)
{
    // Rendering at a fixed 16×16 size in a single pixel format makes two icons compare equal
    // exactly when their pixels match.
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(XTableWidget, HeaderItemsAndTheSortArrow)
{
    XTableWidget table;
    table.set_rows_columns(4, 3);
    EXPECT_EQ(table.rowCount(), 4);
    EXPECT_EQ(table.columnCount(), 3);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(table.setHeader(c, QStringLiteral("col %1").arg(c))->text(), QStringLiteral("col %1").arg(c));
    EXPECT_EQ(table.getHeader(1), "col 1");
    // Asking for a header beyond the three columns gives an empty string instead of failing.
    EXPECT_EQ(table.getHeader(5), "");

    const QImage down = iconImage(QIcon(QStringLiteral(":/res/icons/arrow-down.png")));
    const QImage up = iconImage(QIcon(QStringLiteral(":/res/icons/arrow-up.png")));
    ASSERT_NE(down, up);
    // A true second argument gives the down arrow on that column and no icon on the other header
    // items. false gives the up arrow.
    table.set_sort_column(1, true);
    EXPECT_TRUE(table.horizontalHeaderItem(0)->icon().isNull());
    EXPECT_EQ(iconImage(table.horizontalHeaderItem(1)->icon()), down);
    EXPECT_TRUE(table.horizontalHeaderItem(2)->icon().isNull());
    table.set_sort_column(2, false);
    EXPECT_TRUE(table.horizontalHeaderItem(1)->icon().isNull());
    EXPECT_EQ(iconImage(table.horizontalHeaderItem(2)->icon()), up);

    // After header item 0 is deleted, sorting on column 0 still clears the arrow on column 2. It
    // creates no header item and no cell item for the missing column.
    delete table.takeHorizontalHeaderItem(0);
    table.set_sort_column(0, true); // a column without header item is skipped
    EXPECT_EQ(table.horizontalHeaderItem(0), nullptr);
    EXPECT_TRUE(table.horizontalHeaderItem(2)->icon().isNull());
    EXPECT_EQ(table.item(0, 0), nullptr) << "no data are touched";

    // After the black-and-white style is set, the arrows come from the dark icon set.
    table.setStyle_black_white();
    table.set_sort_column(1, true);
    EXPECT_EQ(iconImage(table.horizontalHeaderItem(1)->icon()),
        iconImage(QIcon(QStringLiteral(":/res/icons/dark/arrow-down.png"))))
        << "light arrows on the dark header";
}

TEST(XTableWidget, StylesAndRowHeights)
{
    XTableWidget table;
    // A new table hides its vertical header and tracks the mouse before any other call is made.
    EXPECT_FALSE(table.verticalHeader()->isVisibleTo(&table));
    EXPECT_TRUE(table.hasMouseTracking());
    table.setStyle_black_white();
    EXPECT_EQ(table.styleSheet(), "QTableView::item:selected { color:white; background:#000000; font-weight:900; }"
                                  "QTableCornerButton::section { background-color:#232326; }"
                                  "QHeaderView::section { color:white; background-color:#232326; }");
    table.set_rows_columns(3, 2);
    // Every row is switched to Fixed resize mode at 17 pixels, including the last row.
    table.set_row_height_fixed(17);
    EXPECT_EQ(table.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(table.rowHeight(2), 17);
    table.stretchLastColum(true);
    EXPECT_TRUE(table.horizontalHeader()->stretchLastSection());
}

TEST(XTableWidget, ClicksReachTheListeners)
{
    XTableWidget table;
    table.set_rows_columns(3, 3);
    table.setItem(1, 2, new QTableWidgetItem(QStringLiteral("filled")));
    table.resize(400, 200);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table, kit::kHangGuardMs));

    QStringList calls;
    table.listenerSectionClicked += [&](int c) { calls << QStringLiteral("section %1").arg(c); };
    table.listenerCellClicked += [&](const XTableWidget::RowCol &rc) {
        calls << QStringLiteral("cell %1,%2").arg(rc.row).arg(rc.column);
    };
    table.listenerContextMenuRow += [&](int r) { calls << QStringLiteral("menu %1").arg(r); };
    // The mouse-press listener receives an XMouseEvent. Its isLeftButton(true) result appears in
    // the text as 1.
    table.listenerMousePress += [&](const qel::XMouseEvent &e) {
        calls << QStringLiteral("press left %1").arg(e.isLeftButton(true));
    };

    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, table.visualItemRect(table.item(1, 2)).center());
    // The press is reported before the cell click. By the time the cell listener runs, the current
    // row is already 1.
    EXPECT_EQ(calls, QStringList({"press left 1", "cell 1,2"}));
    EXPECT_EQ(table.currentRow(), 1) << "the default handling ran before the listener";

    calls.clear();
    const QRect empty = table.visualRect(table.model()->index(2, 0));
    // Row 2, column 0 has no item, so the click reaches only the press listener.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, empty.center());
    EXPECT_EQ(calls, QStringList({"press left 1"})) << "an empty cell fires no cell click";

    calls.clear();
    QHeaderView *h = table.horizontalHeader();
    // Here a click 10 pixels into section 1 is enough, with no edge margin like the one
    // XHeaderView needs.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint(h->sectionViewportPosition(1) + 10, h->height() / 2));
    table.setCurrentCell(2, 0);
    // The menu row is taken from the current cell, row 2, not from the point in the signal.
    emit table.customContextMenuRequested(QPoint(1, 1));
    EXPECT_EQ(calls, QStringList({"section 1", "menu 2"}));

    calls.clear();
    kit::LogCapture log;
    // Section numbers outside 0 to 2 reach no listener and only leave a test-level log line with
    // the column count.
    emit h->sectionClicked(7);
    emit h->sectionClicked(-1);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_TEST, QStringLiteral("XTableWidget::XTableWidget, colums:3, logicalIndex:7")));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_TEST, QStringLiteral("XTableWidget::XTableWidget, colums:3, logicalIndex:-1")));
}
