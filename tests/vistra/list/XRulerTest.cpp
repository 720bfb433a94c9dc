/*
 * Exercises XRuler, the line-number column beside a list view. It covers the ruler's width, taken
 * from the list's font and row count, and the model of grouped 1-based numbers it shows. It also
 * covers its one-time coupling to a list, how it follows the list's scrolling by row and by pixel,
 * and its light and dark style sheets. A ruler is coupled with setListView and refreshed with
 * checkWidth, which reads the list's model and font, so the tests call checkWidth again after each
 * model change. The helper expectRowsLineUp checks the number and height of every visible ruler
 * row against the list row beside it.
 */
#include "RowsModel.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/LogMessage.h"
#include "qel/NumberTexts.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XRuler.h"
#include "qel/vistra/XStringListView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using qel::XRuler;

TEST(XRuler, WidthOfTheGroupedRowCountPlusOne)
{
    RowsModel model(999);
    qel::XStringListView list;
    list.setModelStringList(&model, false);
    XRuler ruler;
    // The width before coupling is read here so that the later check proves checkWidth recomputed
    // it.
    EXPECT_EQ(ruler.maximumWidth(), 65);
    ruler.setListView(&list);
    int fontChanges = 0;
    // Counts the ruler's font notifications; the list's font changes once before checkWidth, so
    // exactly one is expected.
    ruler.listenerFontChanged += [&] { ++fontChanges; };
    list.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 11));
    ruler.checkWidth();
    EXPECT_EQ(ruler.rowCount(), 999);
    EXPECT_EQ(ruler.font(), list.font());
    EXPECT_EQ(fontChanges, 1);
    // The width follows the row count plus one in grouped form: 999 rows give 1000, formatted
    // "1.000", measured in the ruler's font, plus 10 pixels.
    EXPECT_EQ(ruler.maximumWidth(), QFontMetrics(ruler.font()).horizontalAdvance(QStringLiteral("1.000")) + 10);
    // The ruler takes neither focus nor selection; it only displays numbers beside the list.
    EXPECT_FALSE(ruler.hasFocus() || ruler.focusPolicy() != Qt::NoFocus);
    EXPECT_EQ(ruler.selectionMode(), QAbstractItemView::NoSelection);
}

TEST(XRuler, RowsAreGroupedLineNumbers)
{
    XRuler ruler;
    // Without a list, setRowCount alone fills the model; indexes are 0-based and the text is
    // 1-based with dot grouping, so index 1233 shows "1.234".
    ruler.setRowCount(2000);
    const QAbstractItemModel *m = ruler.model();
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), "1");
    EXPECT_EQ(m->data(m->index(1233, 0)).toString(), "1.234");
    // Alignment role 2 is Qt::AlignRight, so numbers end on their last digit; rows get a light
    // grey background and no tooltip.
    EXPECT_EQ(m->data(m->index(5, 0), Qt::TextAlignmentRole).toInt(), 2);
    EXPECT_EQ(m->data(m->index(5, 0), Qt::BackgroundRole).value<QColor>(), QColor(240, 240, 240, 255));
    EXPECT_FALSE(m->data(m->index(5, 0), Qt::ToolTipRole).isValid());

    // The creator replaces the default text and receives the 0-based row as given, so index 9
    // yields "L9", not "L10".
    ruler.set_row_count_creator([](int row) { return QVariant(QStringLiteral("L%1").arg(row)); });
    EXPECT_EQ(m->data(m->index(9, 0)).toString(), "L9");

    // A separate XRulerListModel checks the guards in data: an invalid index and a stale one both
    // return an empty QVariant and each leaves its own debug line.
    qel::XRulerListModel model;
    model.setRowCount(3);
    kit::LogCapture log;
    EXPECT_FALSE(model.data(QModelIndex()).isValid());
    // An index the model made for a row it no longer has.
    const QModelIndex stale = model.index(2, 0);
    // Shrinking to one row puts the stale index's row 2 out of bounds; the log line names the row.
    model.setRowCount(1);
    EXPECT_FALSE(model.data(stale).isValid());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XRulerListModel::data, not valid"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XRulerListModel::data, row:2, out of bounds ? 0 .... "));
}

TEST(XRuler, CouplesOnceAndNeedsAList)
{
    qel::XListView first;
    qel::XListView second;
    XRuler ruler;
    kit::LogCapture log;
    // With no list coupled, checkWidth logs an error and changes nothing.
    ruler.checkWidth();
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XRuler::checkWidth, listView == nullptr !"));
    ruler.setListView(&first);
    // A second coupling is refused with an error; the ruler keeps the first list.
    ruler.setListView(&second);
    EXPECT_EQ(ruler.listView(), &first);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XRuler::setListView, listView != nullptr, ALREADY SET !"));
    ruler.checkWidth(); // a list without a model: nothing
    EXPECT_EQ(ruler.rowCount(), 0);
}

namespace {

// Every ruler row shows the number of the list row beside it, at the same height.
void expectRowsLineUp(const XRuler &ruler, const QListView &list)
{
    const QAbstractItemModel *shown = ruler.model();
    const QModelIndex top = list.indexAt(QPoint(0, 0));
    ASSERT_TRUE(top.isValid());
    ASSERT_GT(shown->rowCount(), 0);
    // Compares ruler rows with list rows from the top one and stops at the end of either model or
    // at the first list row below the viewport, so rows out of sight are skipped.
    for (int r = 0; r < shown->rowCount() && top.row() + r < list.model()->rowCount(); ++r) {
        const QModelIndex beside = list.model()->index(top.row() + r, 0);
        const QRect listRow = list.visualRect(beside);
        if (listRow.top() >= list.viewport()->height())
            break;
        SCOPED_TRACE(r);
        // Ruler row r shows the 1-based number of list row top + r; with top 1234 and r 0 that is
        // "1.235".
        EXPECT_EQ(shown->index(r, 0).data().toString(), qel::format1000(std::int64_t(top.row()) + r + 1));
        // The tops are compared in each view's own coordinates, so a list row cut at the top must
        // be cut by the same number of pixels on the ruler.
        EXPECT_EQ(ruler.visualRect(shown->index(r, 0)).top(), listRow.top());
    }
}

} // namespace

TEST(XRuler, FollowsTheListAndIgnoresTheWheel)
{
    RowsModel model(5000);
    QWidget host;
    auto *layout = new QHBoxLayout(&host);
    auto *ruler = new XRuler;
    auto *list = new qel::XStringListView;
    list->setModelStringList(&model, false);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(ruler);
    layout->addWidget(list);
    ruler->setListView(list);
    ruler->checkWidth();
    host.resize(400, 300);
    host.show();
    // Waiting for the exposed window gives both viewports their real heights before any rows are
    // compared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, kit::kHangGuardMs));
    EXPECT_EQ(ruler->rowCount(), 5000);
    // The ruler holds the rows in sight, not one per list row.
    EXPECT_LT(ruler->model()->rowCount(), 40);
    expectRowsLineUp(*ruler, *list);

    // In the default per-item mode the scroll bar value is the top row index, so 1234 puts row
    // "1.235" on top.
    list->verticalScrollBar()->setValue(1234);
    EXPECT_EQ(ruler->model()->index(0, 0).data().toString(), "1.235");
    expectRowsLineUp(*ruler, *list);
    list->scrollToRow(4000);
    expectRowsLineUp(*ruler, *list);
    list->scrollToRow(4999);
    expectRowsLineUp(*ruler, *list);
    // At the end of the list, the ruler's last row is the list's last number, 5000 in grouped
    // form.
    EXPECT_EQ(ruler->model()->index(ruler->model()->rowCount() - 1, 0).data().toString(), "5.000");

    // A list scrolled by pixels may show its top row cut: the ruler's is cut alike.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    const int rowHeight = list->visualRect(model.index(0, 0)).height();
    ASSERT_GT(rowHeight, 2);
    // Scrolls to the middle of row 300, so the top row shows only its lower half.
    list->verticalScrollBar()->setValue(300 * rowHeight + rowHeight / 2);
    EXPECT_LT(list->visualRect(list->indexAt(QPoint(0, 0))).top(), 0);
    expectRowsLineUp(*ruler, *list);

    // A taller window shows more rows on both.
    host.resize(400, 600);
    // Lets the layout apply the new height before the rows are compared.
    QApplication::processEvents();
    expectRowsLineUp(*ruler, *list);

    const QString firstShown = ruler->model()->index(0, 0).data().toString();
    const int pixels = ruler->verticalScrollBar()->value();
    const QPoint pos(5, 5);
    // One wheel notch (delta -120) sent straight to the ruler's viewport must change neither the
    // numbers nor the ruler's scroll bar: only the list moves the ruler.
    QWheelEvent wheel(pos, ruler->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(ruler->viewport(), &wheel);
    EXPECT_EQ(ruler->model()->index(0, 0).data().toString(), firstShown);
    EXPECT_EQ(ruler->verticalScrollBar()->value(), pixels);

    // Fewer rows than the height holds: every row, none beyond the list's.
    RowsModel few(3);
    list->setModelStringList(&few, false);
    // checkWidth is needed after the model swap so that the ruler reads the new row count.
    ruler->checkWidth();
    EXPECT_EQ(ruler->model()->rowCount(), 3);
    EXPECT_EQ(ruler->model()->index(2, 0).data().toString(), "3");

    // A ruler deleted before its list leaves the list scrolling safely.
    list->setModelStringList(&model, false);
    // Scrolling and clearing the list after the ruler is deleted pass only if nothing of the ruler
    // is still called from the list.
    delete ruler;
    list->verticalScrollBar()->setValue(10);
    list->setModelStringList(nullptr, false);
}

TEST(XRuler, StyleSheetsOfTheLightAndTheDarkStyle)
{
    {
        XRuler ruler;
        // Each ruler lives in its own block, so it is built and destroyed under one style; the
        // light style gives a grey list background.
        EXPECT_EQ(ruler.styleSheet(), "QListView {background-color:#efefef; }");
    }
    qel::KernelGUI *app = qel::KernelGUI::kernelGui();
    // The option string selects the dark style, and setupQelStyle applies it before the next ruler
    // is built.
    ASSERT_TRUE(app->fromString(QStringLiteral("ctx --QELSTYLE dark")));
    app->setupQelStyle();
    ASSERT_TRUE(qel::KernelGUI::isQelStyleDark());
    {
        XRuler ruler;
        EXPECT_EQ(ruler.styleSheet(), "QListView::item {color:white; background-color:#1d2125; }");
    }
    // Restores the light style and clears the application style sheet, so later tests start from
    // the default.
    ASSERT_TRUE(app->fromString(QStringLiteral("ctx")));
    app->setupQelStyle();
    app->setStyleSheet(QString());
    EXPECT_FALSE(qel::KernelGUI::isQelStyleDark());
}
