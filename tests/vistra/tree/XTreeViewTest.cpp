/*
 * Tests XTreeView through a fixture that owns a three-column QStandardItemModel and a view over
 * it. Each test hooks the view's listener lists, drives the view by direct calls, synthesized Qt
 * events or the kit input helpers, and then compares what the listeners recorded. A `+=` on a
 * listener list returns an id that `remove()` takes back. Only the tests that click or press keys
 * call `showView` first, so the window is exposed before input arrives. The header, index, root
 * and background tests read the view's state back after each call.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/UserInput.h"

#include "qel/LogMessage.h"
#include "qel/vistra/XTreeView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTest>

#include <functional>
#include <vector>

using qel::XTreeView;

namespace {

// Two top-level rows "a" and "b", each with three children, in three columns.
class TreeFixture : public ::testing::Test
{
protected:
    // Every row, top-level or child, gets three items, so each level has the three columns the
    // header test hides and shows. Children are named by parent and position, for example "b2".
    void SetUp() override
    {
        model.setColumnCount(3);
        for (const char *top : {"a", "b"}) {
            auto *item = new QStandardItem(QString::fromLatin1(top));
            for (int i = 0; i < 3; ++i)
                item->appendRow({new QStandardItem(QStringLiteral("%1%2").arg(top).arg(i)), new QStandardItem,
                    new QStandardItem});
            model.appendRow({item, new QStandardItem, new QStandardItem});
        }
        view = std::make_unique<XTreeView>(&model);
        view->resize(300, 300);
    }

    void showView()
    {
        view->show();
        // A fatal assertion inside this helper returns only from `showView`, so the calling test
        // goes on after a failed exposure.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), kit::kHangGuardMs));
    }

    // `visualRect` is in viewport coordinates, so this point suits events sent to
    // `view->viewport()`, not to the view itself.
    QPoint centre(const QModelIndex &index) const { return view->visualRect(index).center(); }

    QStandardItemModel model;
    std::unique_ptr<XTreeView> view;
};

TEST_F(TreeFixture, FirstExpansionIsToldOnce200msLater)
{
    int count = 0;
    view->listenerFirstExpand += [&count] { ++count; };
    int expanded = 0;
    view->listenerExpanded += [&expanded](const QModelIndex &) { ++expanded; };

    // The timer starts before the first expand, so the elapsed time covers the whole delay; 190
    // leaves 10 ms of slack under the 200 ms in the name.
    QElapsedTimer timer;
    timer.start();
    view->expand(model.index(0, 0));
    EXPECT_EQ(expanded, 1);
    // The first-expansion notice must not come synchronously: the expand listener has fired, but
    // this one has not yet.
    EXPECT_EQ(count, 0);
    view->collapse(model.index(0, 0));
    view->expand(model.index(0, 0));
    // The collapse, the re-expand and the second row's expand all fall inside the delay, yet only
    // one notice may come; the collapse adds nothing to `expanded`, which ends at 3.
    view->expand(model.index(1, 0));
    EXPECT_TRUE(QTest::qWaitFor([&] { return count == 1; }, kit::kHangGuardMs));
    EXPECT_GE(timer.elapsed(), 190);
    EXPECT_EQ(expanded, 3);

    // A full collapse and expand after the notice, waited out for twice the delay, must not tell a
    // second first expansion.
    view->collapseAll();
    view->expandAll();
    QTest::qWait(400);
    EXPECT_EQ(count, 1);
}

// The context menu is asked for by the pointer or the keyboard alike, for the
// item it is about, and opens where the user looks: at the pointer after a
// click, under the current item after the Menu key.
TEST_F(TreeFixture, ContextMenuByRightClickOrMenuKeyWithItsIndexAndPlace)
{
    showView();
    const QModelIndex a = model.index(0, 0);
    const QModelIndex b = model.index(1, 0);
    struct Row
    {
        const char *how;
        std::function<void()> before; // what the user did first
        std::function<void()> ask;
        std::vector<QString> calls;
        bool underTheItem; // else at the pointer
    };
    // Each row is one way of asking for the menu: an optional setup step, the request itself, the
    // listener calls it must produce, and where the menu must open.
    const Row rows[] = {
        {"right click on b", nullptr,
            [&] {
                QTest::mousePress(view->viewport(), Qt::RightButton, Qt::NoModifier, centre(b));
                QTest::mouseRelease(view->viewport(), Qt::RightButton, Qt::NoModifier, centre(b));
            },
            {"pressed", "context"}, false},
        // The key goes to the window, which hands it to the view the click
        // left the keyboard on.
        {"a click on a, Down, the Menu key",
            [&] {
                kit::keyboardNowhere(view.get());
                kit::clickAsUser(view->viewport(), centre(a));
                ASSERT_EQ(QApplication::focusWidget(), view.get()) << "the click leaves the keyboard on the view";
                kit::keyToWindow(view.get(), Qt::Key_Down);
                // `a` is collapsed, so Down moves the current item to its sibling `b`, the item
                // both rows expect.
                ASSERT_EQ(view->currentIndex(), b);
            },
            [&] { kit::menuKeyToWindow(view.get()); }, {"context"}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.how);
        if (row.before)
            row.before();
        // The cursor is parked near the view's bottom-right corner, away from both items, so a
        // place under the item can be told apart from the pointer's place.
        QCursor::setPos(view->mapToGlobal(QPoint(view->width() - 5, view->height() - 5)));
        std::vector<QString> calls;
        std::vector<QModelIndex> indexes;
        QPoint place;
        // The listeners are added per row and removed by id before the checks, so no later row
        // sees this row's recorders.
        const int pressed = view->listenerPressed += [&](const QModelIndex &i) {
            calls.emplace_back("pressed");
            indexes.push_back(i);
        };
        const int context = view->listenerContextMenu += [&](const QModelIndex &i) {
            calls.emplace_back("context");
            indexes.push_back(i);
            place = view->contextMenuPos();
        };
        row.ask();
        view->listenerPressed.remove(pressed);
        view->listenerContextMenu.remove(context);
        EXPECT_EQ(calls, row.calls);
        // Every recorded call must carry `b`: the clicked item, or the current item after Down.
        EXPECT_EQ(indexes, std::vector<QModelIndex>(row.calls.size(), b));
        // `place` is global, so the item's viewport rectangle is moved to global coordinates
        // before comparing.
        const QRect item(view->viewport()->mapToGlobal(view->visualRect(b).topLeft()), view->visualRect(b).size());
        if (row.underTheItem) {
            // The extra pixel at the bottom also accepts a place on the line just below the item.
            EXPECT_TRUE(item.adjusted(0, 0, 0, 1).contains(place)) << "the menu opens away from the item";
        } else {
            // For the click, the place is the parked cursor position, not the synthesized press
            // point at `b`'s centre.
            EXPECT_EQ(place, QCursor::pos());
        }
        // Outside the listener, the position reads back as the cursor's even after the Menu key,
        // so a handler must take the menu place during the call.
        EXPECT_EQ(view->contextMenuPos(), QCursor::pos()) << "a later request took this one's place";
    }
}

TEST_F(TreeFixture, MiddleReleaseTakesTheDoubleClickPath)
{
    showView();
    std::vector<QModelIndex> doubles;
    view->listenerDoubleClicked += [&doubles](const QModelIndex &i) { doubles.push_back(i); };
    // A double click would edit the name otherwise.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QModelIndex a = model.index(0, 0);
    ASSERT_FALSE(view->isExpanded(a));
    // `mouseClick` sends a middle press and release; together they must yield exactly one
    // double-click notice, for `a`.
    QTest::mouseClick(view->viewport(), Qt::MiddleButton, Qt::NoModifier, centre(a));
    ASSERT_EQ(doubles.size(), 1u);
    EXPECT_EQ(doubles[0], a);
    // As a double click of the left button, it toggles the row.
    EXPECT_TRUE(view->isExpanded(a));
}

TEST_F(TreeFixture, EnterAndLeaveAreTold)
{
    std::vector<bool> seen;
    view->listenerEnterLeave += [&seen](bool in) { seen.push_back(in); };
    // Plain Enter and Leave events sent straight to a hidden view map to true and false, in that
    // order.
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(view.get(), &enter);
    QCoreApplication::sendEvent(view.get(), &leave);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(TreeFixture, HeaderFieldsHideShowAndRefuseTooLongLists)
{
    QHeaderView *header = view->header();
    // The header starts hidden and shows only after `showHeader(true)`.
    EXPECT_TRUE(header->isHidden());
    view->showHeader(true);
    EXPECT_FALSE(header->isHidden());

    view->hideHeaderFields({1, 2});
    EXPECT_TRUE(header->isSectionHidden(1));
    EXPECT_TRUE(header->isSectionHidden(2));
    view->showHeaderFields({2});
    EXPECT_FALSE(header->isSectionHidden(2));
    // Column 0 keeps a width of 200 through the hiding and showing of the other sections.
    EXPECT_EQ(header->sectionSize(0), 200);

    // A list as long as the header's three sections, or longer, is refused whole. The log names
    // the list's length as the index: 3 for three fields, 4 for four.
    kit::LogCapture log;
    view->hideHeaderFields({0, 1, 2});
    EXPECT_FALSE(header->isSectionHidden(0));
    EXPECT_FALSE(header->isSectionHidden(2));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XTreeView::hideHeaderFields, index 3, we have 3 items")));
    view->showHeaderFields({0, 1, 2, 3});
    EXPECT_TRUE(header->isSectionHidden(1));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XTreeView::showHeaderFields, index 4, we have 3 items")));
}

TEST_F(TreeFixture, IndexesRootAndBackground)
{
    // `indexAt(row, column)` looks at top-level rows: row 1 exists, row 5 does not, and a view
    // with no model gives an invalid index.
    EXPECT_EQ(view->indexAt(1, 0), model.index(1, 0));
    EXPECT_FALSE(view->indexAt(5, 0).isValid());
    XTreeView bare;
    EXPECT_FALSE(bare.indexAt(0, 0).isValid());

    view->setCurrentIndex(model.index(1, 0));
    EXPECT_EQ(view->currentSelection(), model.index(1, 0));

    // With `a` as root, `collapse_all_except_root` keeps the root expanded and collapses `b`.
    view->setRootIndex(model.index(0, 0));
    view->expandAll();
    view->collapse_all_except_root();
    EXPECT_TRUE(view->isExpanded(model.index(0, 0)));
    EXPECT_FALSE(view->isExpanded(model.index(1, 0)));

    // The colour goes into a `.QTreeView` rule as lowercase hex: (1, 2, 255) becomes #0102ff.
    view->setBackground(QColor(1, 2, 255));
    EXPECT_EQ(view->styleSheet(), ".QTreeView { background: #0102ff; }");
}

} // namespace
