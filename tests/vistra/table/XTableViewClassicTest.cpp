/*
 * Drives XTableViewClassic and its XHeaderView with simulated mouse, key and context-menu input,
 * then checks the listeners that fire, the active sort column and the painted header. The Table
 * fixture builds a 5×4 QStandardItemModel and marks sections 0, 2 and 3 sortable through
 * setHeaderLabelsExt. It fixes every column at 100 pixels and records each header section click
 * and sort request in two lists that the tests compare. Most tests show the window first, because
 * header hit areas exist only after a paint; one test skips showing it to prove that. The style,
 * placeholder-header and foreign-model tests build their own views.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/UserInput.h"

#include "qel/LogMessage.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XHeaderView.h"
#include "qel/vistra/XTableViewClassic.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTest>

#include <functional>

using qel::XHeaderView;
using qel::XTableViewClassic;
using Sorting = XHeaderView::SORT::Sorting;

namespace {

// A shown table of 5 rows and 4 columns 100 pixels wide; sections 0, 2 and 3 sort.
struct Table
{
    explicit Table(bool show = true)
    {
        // Every cell gets a QStandardItem whose text holds its row and column, so any index used
        // later has an item behind it.
        model.setRowCount(5);
        model.setColumnCount(4);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 4; ++c)
                model.setItem(r, c, new QStandardItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
        // A true first argument asks for whole-row selection, as
        // StyleSheetsOfTheLightAndTheDarkStyle confirms. EnteredAndContextMenuRows calls set_args
        // again to check that a second call does not connect the listeners twice.
        view.set_args(true, qel::GROWABLE);
        view.setModel(&model);
        // Each pair is a label and whether that section sorts, so section 1, Path, never counts a
        // click and never shows an arrow.
        view.setHeaderLabelsExt({{"Name", true}, {"Path", false}, {"Size", true}, {"Date", true}});
        for (int c = 0; c < 4; ++c)
            view.setColumnWidth(c, 100);
        view.resize(460, 220);
        // The header's own click report and the view's sort request are kept apart, so a test can
        // check that both fire together or that neither fires.
        view.header()->listenerSectionClicked += [this](int s) { headerClicks << s; };
        view.listenerSortColumn += [this](int s) { sortClicks << s; };
        if (show) {
            view.show();
            // The wait for exposure is bounded by the hang guard, and the short qWait lets the
            // pending paint run so the header has hit areas.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&view, kit::kHangGuardMs));
            QTest::qWait(20);
        }
    }
    QWidget *headerViewport() { return view.header()->viewport(); }
    // A point on the header at x inside the header's viewport.
    QPoint at(int x) { return QPoint(x, view.header()->height() / 2); }

    QStandardItemModel model;
    XTableViewClassic view;
    QList<int> headerClicks;
    QList<int> sortClicks;
};

} // namespace

// A click counts only when press and release land on the same sortable section and more than 10
// pixels from both of its edges. For section 2, x = 205 and x = 295 fall inside the margins and
// are ignored, while x = 211 counts.
TEST(XHeaderView, ClicksCountOnlyWithinASortableSection)
{
    struct Row
    {
        const char *name;
        int pressX;
        int releaseX;
        int expected; // section reported, or -1
    };
    const Row rows[] = {
        {"middle of a sortable section", 250, 250, 2},
        {"press on 2, release on 3", 250, 350, -1},
        {"within 10 px of the left edge", 205, 205, -1},
        {"within 10 px of the right edge", 295, 295, -1},
        {"just inside the hit area", 211, 211, 2},
        {"section that does not sort", 150, 150, -1},
        {"beyond the last section", 420, 420, -1},
    };
    Table t;
    for (const Row &row : rows) {
        t.headerClicks.clear();
        t.sortClicks.clear();
        // Resetting to a default Column before each row lets the index check expect -1 whenever
        // nothing was reported.
        t.view.header()->activeColumn() = XHeaderView::Column{};
        QTest::mousePress(t.headerViewport(), Qt::LeftButton, Qt::NoModifier, t.at(row.pressX));
        QTest::mouseRelease(t.headerViewport(), Qt::LeftButton, Qt::NoModifier, t.at(row.releaseX));
        const QList<int> expected = row.expected < 0 ? QList<int>() : QList<int>{row.expected};
        EXPECT_EQ(t.headerClicks, expected) << row.name;
        EXPECT_EQ(t.sortClicks, expected) << row.name;
        EXPECT_EQ(t.view.header()->activeColumn().index, row.expected) << row.name;
    }

    // Section 1 does not sort, yet the release still writes a debug line naming the section.
    kit::LogCapture log;
    QTest::mouseClick(t.headerViewport(), Qt::LeftButton, Qt::NoModifier, t.at(150));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("XHeaderView::mouseReleaseEvent, Section clicked:1")));
}

TEST(XHeaderView, AClickTakesOverTheSectionsOwnOrder)
{
    Table t;
    // setSortColum stores an order per section without firing listenerSortColumn, which is why
    // sortClicks holds only the two mouse clicks.
    t.view.setSortColum(2, Sorting::DOWN);
    t.view.setSortColum(3, Sorting::UP);
    // Clicking section 2 makes it active with the DOWN order stored for it earlier. Section 0 was
    // never given an order, so it becomes active with UP.
    QTest::mouseClick(t.headerViewport(), Qt::LeftButton, Qt::NoModifier, t.at(250));
    EXPECT_EQ(t.view.header()->activeColumn().index, 2);
    EXPECT_EQ(t.view.header()->activeColumn().sorting, Sorting::DOWN) << "section 2 remembered its order";
    QTest::mouseClick(t.headerViewport(), Qt::LeftButton, Qt::NoModifier, t.at(50));
    EXPECT_EQ(t.view.header()->activeColumn().index, 0);
    EXPECT_EQ(t.view.header()->activeColumn().sorting, Sorting::UP);
    EXPECT_EQ(t.sortClicks, QList<int>({2, 0}));
}

TEST(XHeaderView, NothingIsClickableBeforeTheFirstPaint)
{
    // The window is never shown, so no paint has happened and the click finds no section.
    Table t(false);
    QTest::mouseClick(t.headerViewport(), Qt::LeftButton, Qt::NoModifier, t.at(250));
    EXPECT_TRUE(t.headerClicks.isEmpty());
    EXPECT_EQ(t.view.header()->activeColumn().index, -1);
}

// The arrow is checked pixel by pixel against the bare background with the icon painted over it.
// This requires the arrow to sit in a 16×16 square that starts 20 pixels left of the section's
// last pixel and 2 pixels down.
TEST(XHeaderView, TheSortArrowIsPaintedInTheActiveSection)
{
    Table t;
    XHeaderView *h = t.view.header();
    // The section's right edge less 20 pixels, 2 down.
    const QRect square(h->sectionViewportPosition(2) + h->sectionSize(2) - 1 - 20, 2, 16, 16);
    // No section is active after this, and the forced repaint makes sure the grabbed background
    // carries no arrow.
    h->activeColumn() = XHeaderView::Column{};
    h->forceRepaint();
    const QImage bare = h->grab().toImage().convertToFormat(QImage::Format_ARGB32).copy(square);

    for (Sorting order : {Sorting::DOWN, Sorting::UP}) {
        t.view.setSortColum(2, order);
        const QImage painted = h->grab().toImage().convertToFormat(QImage::Format_ARGB32).copy(square);
        QImage expected = bare;
        {
            QPainter p(&expected);
            const QIcon icon(order == Sorting::DOWN ? QStringLiteral(":/res/icons/arrow-down.png")
                                                    : QStringLiteral(":/res/icons/arrow-up.png"));
            icon.paint(&p, QRect(0, 0, 16, 16), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
        }
        // The inequality proves something was drawn; the equality proves it is exactly the icon
        // for that order.
        EXPECT_NE(painted, bare) << "an arrow is painted, order " << order;
        EXPECT_EQ(painted, expected) << "the arrow of order " << order;
    }
    // The lambda runs at once and captures the DOWN image. It skips the format conversion, like
    // the UP grab it is compared with.
    const QImage down = [&] {
        t.view.setSortColum(2, Sorting::DOWN);
        return h->grab().toImage().copy(square);
    }();
    t.view.setSortColum(2, Sorting::UP);
    EXPECT_NE(h->grab().toImage().copy(square), down) << "up and down differ";

    // A section that does not sort shows no arrow even when made active.
    const QRect square1(h->sectionViewportPosition(1) + h->sectionSize(1) - 1 - 20, 2, 16, 16);
    const QImage before = h->grab().toImage().copy(square1);
    t.view.setSortColum(1, Sorting::DOWN);
    EXPECT_EQ(h->grab().toImage().copy(square1), before);
}

TEST(XTableViewClassic, DoubleClickOpensNoEditorButF2Does)
{
    Table t;
    // Making the view the active window lets the later F2 key reach it.
    QApplication::setActiveWindow(&t.view);
    const QModelIndex cell = t.model.index(1, 1);
    const QPoint centre = t.view.visualRect(cell).center();
    QModelIndexList doubled;
    t.view.listenerDoubleClicked += [&](const QModelIndex &i) { doubled << i; };
    // The keyboard is first taken off every widget, so the focus check proves that the click
    // itself moved focus to the view.
    kit::keyboardNowhere(&t.view);
    kit::clickAsUser(t.view.viewport(), centre);
    ASSERT_EQ(QApplication::focusWidget(), &t.view) << "the click leaves the keyboard on the view";
    // A double click reports the cell once through listenerDoubleClicked but opens no line-edit
    // editor. F2 afterwards still opens exactly one.
    QTest::mouseDClick(t.view.viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(doubled, QModelIndexList({cell}));
    EXPECT_TRUE(t.view.viewport()->findChildren<QLineEdit *>().isEmpty()) << "no editor after a double click";

    kit::keyToWindow(&t.view, Qt::Key_F2);
    EXPECT_EQ(t.view.viewport()->findChildren<QLineEdit *>().size(), 1) << "F2 after the clicks still edits";
}

TEST(XTableViewClassic, OneSelectedRowIsReported)
{
    Table t;
    QList<int> rows;
    t.view.listenerSelectedRow += [&](int r) { rows << r; };
    // Clicking column 2 of row 3 selects the whole row and reports row 3 once.
    QTest::mouseClick(t.view.viewport(), Qt::LeftButton, Qt::NoModifier, t.view.visualRect(t.model.index(3, 2)).center());
    EXPECT_EQ(rows, QList<int>({3}));
    EXPECT_EQ(t.view.selectionModel()->selectedRows(0).size(), 1) << "whole rows";

    rows.clear();
    t.view.setSelectionMode(QAbstractItemView::MultiSelection);
    // With Ctrl in multi-selection, a second row joins the selection, and the row listener stays
    // silent because more than one row is selected.
    QTest::mouseClick(t.view.viewport(), Qt::LeftButton, Qt::ControlModifier, t.view.visualRect(t.model.index(1, 0)).center());
    EXPECT_EQ(t.view.selectionModel()->selectedRows(0).size(), 2);
    EXPECT_TRUE(rows.isEmpty()) << "two rows selected: nothing";

    // A second model brings a new selection model; the report follows it.
    QStandardItemModel other(4, 2);
    // Setting a new model replaces the selection model. Row 2 is still reported, which shows the
    // view hooks its row report to the replacement.
    t.view.setModel(&other);
    t.view.setSelectionMode(QAbstractItemView::SingleSelection);
    t.view.selectionModel()->select(other.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(rows, QList<int>({2}));
}

TEST(XTableViewClassic, EnteredAndContextMenuRows)
{
    Table t;
    QStringList calls;
    t.view.listenerEntered += [&](const QModelIndex &i) { calls << QStringLiteral("entered %1,%2").arg(i.row()).arg(i.column()); };
    t.view.listenerEnteredRow += [&](int r) { calls << QStringLiteral("row %1").arg(r); };
    t.view.listenerContextMenuRow += [&](int r) { calls << QStringLiteral("menu %1").arg(r); };
    // The signals are emitted directly, so no pointer position is involved. The reported menu row
    // comes from the current index, not from the point passed in.
    emit t.view.entered(t.model.index(2, 3));
    // With no current index, the first menu request reports nothing; only the second one, at row
    // 4, does.
    t.view.setCurrentIndex(QModelIndex());
    emit t.view.customContextMenuRequested(QPoint(5, 5));
    t.view.setCurrentIndex(t.model.index(4, 0));
    emit t.view.customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(calls, QStringList({"entered 2,3", "row 2", "menu 4"})) << "no menu row without a current index";

    // The stored row height becomes the vertical header's default section size when set_args runs,
    // and set_args also hides the vertical header.
    t.view.setRowHeight(33u);
    EXPECT_EQ(t.view.rowHeight(), 33u);
    t.view.set_args(true, qel::NOT_GROWABLE);
    EXPECT_EQ(t.view.verticalHeader()->defaultSectionSize(), 33);
    EXPECT_FALSE(t.view.verticalHeader()->isVisible());
    calls.clear();
    emit t.view.entered(t.model.index(0, 0));
    EXPECT_EQ(calls, QStringList({"entered 0,0", "row 0"})) << "set_args again does not double the listeners";
}

// The Menu key asks for the current row's menu, placed under that row; a
// right click for the clicked row's, placed at the pointer.
TEST(XTableViewClassic, TheMenuKeyAsksForTheCurrentRowUnderIt)
{
    Table t;
    // Each case has an optional setup step, the action that asks for a menu, the row it should
    // report and whether the menu should sit under that row or at the pointer.
    struct Row
    {
        const char *how;
        std::function<void()> before; // what the user did first
        std::function<void()> ask;
        int row;
        bool underTheRow; // else at the pointer
    };
    const Row rows[] = {
        {"right click on row 3", nullptr,
            [&t] {
                const QPoint at = t.view.visualRect(t.model.index(3, 1)).center();
                // Press, context-menu event of reason Mouse, then release feeds the viewport a
                // right click as a sequence of separate events.
                QTest::mousePress(t.view.viewport(), Qt::RightButton, Qt::NoModifier, at);
                QContextMenuEvent click(QContextMenuEvent::Mouse, at, t.view.viewport()->mapToGlobal(at));
                QCoreApplication::sendEvent(t.view.viewport(), &click);
                QTest::mouseRelease(t.view.viewport(), Qt::RightButton, Qt::NoModifier, at);
            },
            3, false},
        // The key goes to the window, which hands it to the view the click
        // left the keyboard on.
        {"a click on row 1, Down, the Menu key",
            [&t] {
                kit::keyboardNowhere(&t.view);
                kit::clickAsUser(t.view.viewport(), t.view.visualRect(t.model.index(1, 2)).center());
                ASSERT_EQ(QApplication::focusWidget(), &t.view) << "the click leaves the keyboard on the view";
                kit::keyToWindow(&t.view, Qt::Key_Down);
                // Down moves the current index from row 1 to row 2, so the Menu key must report
                // row 2.
                ASSERT_EQ(t.view.currentIndex().row(), 2);
            },
            [&t] { kit::menuKeyToWindow(&t.view); }, 2, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.how);
        if (row.before)
            row.before();
        // The pointer is parked near the view's bottom-right corner, away from both test rows, so
        // a menu at the pointer and a menu under the row land in different places.
        QCursor::setPos(t.view.mapToGlobal(QPoint(t.view.width() - 5, t.view.height() - 5)));
        QList<int> told;
        QPoint place;
        // The id returned by += lets this row's listener be removed afterwards, so later cases
        // never call a lambda that refers to this iteration's locals.
        const int id = t.view.listenerContextMenuRow += [&](int r) {
            told << r;
            // contextMenuPos is read inside the listener, while the request is still in progress.
            place = t.view.contextMenuPos();
        };
        row.ask();
        t.view.listenerContextMenuRow.remove(id);
        EXPECT_EQ(told, QList<int>({row.row}));
        const QRect cell = t.view.visualRect(t.model.index(row.row, 0));
        // The row's column-0 cell is mapped to global coordinates so it can be compared with the
        // global menu position.
        const QRect entry(t.view.viewport()->mapToGlobal(cell.topLeft()), cell.size());
        if (row.underTheRow) {
            // Growing the rectangle by one pixel at the bottom accepts a menu placed on the first
            // pixel below the row.
            EXPECT_TRUE(entry.adjusted(0, 0, 0, 1).contains(place)) << "the menu opens away from the row";
        } else {
            EXPECT_EQ(place, QCursor::pos());
        }
        // Once the request is over, contextMenuPos returns the pointer position again, so the
        // position under the row holds only while the listener runs.
        EXPECT_EQ(t.view.contextMenuPos(), QCursor::pos()) << "a later request took this one's place";
    }
}

TEST(XTableViewClassic, StyleSheetsOfTheLightAndTheDarkStyle)
{
    // The default style gives the light hover sheet, row selection, single selection, a 20-pixel
    // default row height, mouse tracking and a custom context-menu policy.
    XTableViewClassic light;
    light.set_args(true, qel::NOT_GROWABLE);
    EXPECT_EQ(light.styleSheet(), "QTableView::item:hover {color:#000000; background-color:#d3f1fc; }");
    EXPECT_EQ(light.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(light.selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(light.verticalHeader()->defaultSectionSize(), 20);
    EXPECT_TRUE(light.hasMouseTracking());
    EXPECT_EQ(light.contextMenuPolicy(), Qt::CustomContextMenu);

    qel::KernelGUI *app = qel::KernelGUI::kernelGui();
    // The style is switched to dark through the KernelGUI command-line parser before the second
    // view exists, because set_args picks its sheet according to isQelStyleDark.
    ASSERT_TRUE(app->fromString(QStringLiteral("ctx --QELSTYLE dark")));
    app->setupQelStyle();
    ASSERT_TRUE(qel::KernelGUI::isQelStyleDark());
    XTableViewClassic dark;
    dark.set_args(false, qel::NOT_GROWABLE);
    EXPECT_EQ(dark.styleSheet(), "QTableView::item {color:white; background-color:black; }"
                                 "QTableView::item:selected{color:white; background-color:#0d435e;}"
                                 "QTableView::item:hover {color:white; background-color:#005986; }");
    EXPECT_EQ(dark.selectionBehavior(), QAbstractItemView::SelectItems) << "no row selection asked";
    // The light style and an empty application sheet are restored, so later tests in the same
    // process see the default look.
    ASSERT_TRUE(app->fromString(QStringLiteral("ctx")));
    app->setupQelStyle();
    app->setStyleSheet(QString());
    EXPECT_FALSE(qel::KernelGUI::isQelStyleDark());
}

TEST(XTableViewClassic, HeaderWithoutExtendedHeaderAndForeignModels)
{
    XTableViewClassic plain;
    kit::LogCapture log;
    // Without an XHeaderView installed, header() returns one shared placeholder with no parent and
    // logs that the header is empty.
    XHeaderView *placeholder = plain.header();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->parent(), nullptr);
    EXPECT_EQ(plain.header(), placeholder) << "one placeholder for the process";
    // The three counts separate the non-const overload's message from the const one's by its
    // leading indentation.
    EXPECT_EQ(log.countText(QStringLiteral("XTableViewClassic::header, empty header !")), 2);
    EXPECT_EQ(log.countText(QStringLiteral(" XTableViewClassic::header, empty header !")), 2);
    EXPECT_EQ(log.countText(QStringLiteral("  XTableViewClassic::header, empty header !")), 2);
    log.clear();
    const XTableViewClassic &constant = plain;
    EXPECT_NE(constant.header(), nullptr);
    EXPECT_EQ(log.countText(QStringLiteral("XTableViewClassic::header, empty header !")), 1);
    EXPECT_EQ(log.countText(QStringLiteral(" XTableViewClassic::header, empty header !")), 0);

    QStringListModel list(QStringList({"a", "b"}));
    XTableViewClassic foreign;
    // A QStringListModel is not a QStandardItemModel, so setHeaderLabelsExt only logs a debug
    // line. The XHeaderView is still installed, and setSortColum still works on it.
    foreign.setModel(&list);
    foreign.setHeaderLabelsExt({{"Text", true}});
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG,
        QStringLiteral("XTableViewClassic::setHeaderLabelsExt, model not set or not derived from QStandardItemModel")));
    ASSERT_NE(dynamic_cast<XHeaderView *>(foreign.horizontalHeader()), nullptr) << "installed all the same";
    foreign.setSortColum(0, Sorting::DOWN);
    EXPECT_EQ(foreign.header()->activeColumn().index, 0);
}
