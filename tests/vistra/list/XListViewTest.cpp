/*
 * Exercises XListView over RowsModel, whose rows are generated "row <n>" texts, using events sent
 * by hand, QTest input and direct calls. ShownList shows a 200x120 view, by default with 1000 rows
 * so that it must scroll. sendMouse and sendWheel build events with chosen buttons and modifiers
 * and send them straight to a widget. The tests cover the bounds and error log of scrollToRow, row
 * lookup and selection, horizontal point translation, where the context menu is placed, which list
 * each event fires, which listeners can consume input, the Control wheel, the line-length delegate
 * and file drops.
 */
#include "RowsModel.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/UserInput.h"

#include "qel/LogMessage.h"
#include "qel/vistra/MaxLineLenDelegate.h"
#include "qel/vistra/XListView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <functional>

using qel::XListView;

namespace {

// A shown view over a generated model, small enough to scroll.
struct ShownList
{
    // model is declared before view, so it is built first and destroyed after the view that points
    // at it.
    explicit ShownList(int rows = 1000) : model(rows)
    {
        view.set_args(&model);
        view.resize(200, 120);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view, kit::kHangGuardMs));
    }
    QPoint rowCentre(int row) const { return view.visualRect(model.index(row, 0)).center(); }

    RowsModel model;
    XListView view;
};

void sendMouse(QWidget *target, QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The global position is mapped from the target widget, so handlers that read either
    // coordinate see the same point.
    QMouseEvent e(type, pos, target->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(target, &e);
}

// deltaY uses Qt's angle-delta sign: 120 is one wheel step away from the user, and -120 is read as
// wheel down.
void sendWheel(QWidget *target, int deltaY, Qt::KeyboardModifiers modifiers)
{
    const QPoint pos(10, 10);
    QWheelEvent e(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, deltaY), Qt::NoButton, modifiers, Qt::NoScrollPhase,
        false);
    QApplication::sendEvent(target, &e);
}

} // namespace

TEST(XListView, ScrollToRowRefusesRowsOutsideTheModel)
{
    ShownList list;
    kit::LogCapture log;
    // Both rows are outside the model, since 1000 is one past the last row. Each is refused with
    // an error naming the row and the model size, and the bar stays at 0.
    list.view.scrollToRow(-1);
    list.view.scrollToRow(1000);
    EXPECT_EQ(list.view.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XListView::scrollToRow, row:-1, model size:1000"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XListView::scrollToRow, row:1000, model size:1000"));

    // Row 500 only needs to show in part after scrolling, but the last row must lie wholly inside
    // the viewport.
    list.view.scrollToRow(500);
    EXPECT_TRUE(list.view.viewport()->rect().intersects(list.view.visualRect(list.model.index(500, 0))));
    EXPECT_GT(list.view.verticalScrollBar()->value(), 0);
    list.view.scrollToRow(999);
    EXPECT_TRUE(list.view.viewport()->rect().contains(list.view.visualRect(list.model.index(999, 0))));

    XListView empty;
    empty.scrollToRow(0); // no model: nothing, no log
    EXPECT_FALSE(log.contains("row:0, model size"));
}

TEST(XListView, RowOperations)
{
    {
        // A view that has a model but no current index reports -1.
        RowsModel model(3);
        XListView hidden;
        hidden.set_args(&model);
        EXPECT_EQ(hidden.get_selected_row(), -1) << "no current index yet";
    }
    ShownList list(3);
    EXPECT_EQ(list.view.rowAt(list.rowCentre(1)), 1);
    // A point near the bottom of a three-row viewport lies below every row, so rowAt gives -1.
    EXPECT_EQ(list.view.rowAt(QPoint(5, list.view.viewport()->height() - 2)), -1) << "below the last row";

    // MultiSelection keeps row 0 selected when row 2 is added, while row 7 is beyond the three
    // rows and changes nothing.
    list.view.setSelectionMode(QAbstractItemView::MultiSelection);
    list.view.select_row(0);
    list.view.select_row(2);
    list.view.select_row(7); // outside: nothing
    EXPECT_EQ(list.view.selectionModel()->selectedIndexes().size(), 2);
    EXPECT_EQ(list.view.get_selected_row(), 2);
}

TEST(XListView, TranslatesByTheHorizontalScrollValue)
{
    ShownList list(20);
    // A 2000-wide line gives the horizontal bar a range, and processEvents lets the layout apply
    // it before the value is set.
    list.view.setMaxLineLength(2000);
    QCoreApplication::processEvents();
    list.view.horizontalScrollBar()->setValue(50);
    ASSERT_EQ(list.view.horizontalScrollBar()->value(), 50);
    // Only x moves by the horizontal value: (3, 4) at value 50 becomes (53, 4), and the int
    // overload turns 3 into 53.
    EXPECT_EQ(list.view.translate_With_Scrollbars(QPoint(3, 4)), QPoint(53, 4));
    EXPECT_EQ(list.view.translate_With_Scrollbars(3), 53);
}

// The Menu key asks for the current row's menu, placed under that row; a
// right click asks at the pointer.
TEST(XListView, TheMenuKeyPlacesTheMenuUnderTheCurrentRow)
{
    ShownList list(20);
    XListView &v = list.view;
    QWidget *port = v.viewport();
    // Each row names one way to ask for the menu, an optional step before it, and whether the menu
    // belongs under the current row or at the pointer.
    struct Row
    {
        const char *how;
        std::function<void()> before; // what the user did first
        std::function<void()> ask;
        bool underTheRow; // else at the pointer
    };
    const Row rows[] = {
        {"right click", nullptr,
            [&] {
                const QPoint at = list.rowCentre(1);
                QContextMenuEvent e(QContextMenuEvent::Mouse, at, port->mapToGlobal(at));
                QApplication::sendEvent(port, &e);
            },
            false},
        // The key goes to the window, which hands it to the view the click
        // left the keyboard on.
        {"a click on row 2, Down, the Menu key",
            [&] {
                // The click on row 2 gives the view the keyboard, and Down then makes row 3
                // current, the row the menu key must place the menu under.
                kit::keyboardNowhere(&v);
                kit::clickAsUser(port, list.rowCentre(2));
                ASSERT_EQ(QApplication::focusWidget(), &v) << "the click leaves the keyboard on the view";
                kit::keyToWindow(&v, Qt::Key_Down);
                ASSERT_EQ(v.currentIndex().row(), 3);
            },
            [&] { kit::menuKeyToWindow(&v); }, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.how);
        if (row.before)
            row.before();
        // The pointer is parked near the view's bottom-right corner, so the pointer position and
        // the row-3 position can be told apart.
        QCursor::setPos(v.mapToGlobal(QPoint(v.width() - 5, v.height() - 5)));
        int told = 0;
        QPoint place;
        // The listener copies contextMenuPos when it fires, and the id removes it before the next
        // row, so each row counts only its own fires.
        const int id = v.listenerContextMenu += [&] {
            ++told;
            place = v.contextMenuPos();
        };
        row.ask();
        v.listenerContextMenu.remove(id);
        EXPECT_EQ(told, 1);
        // Row 3's rect in global coordinates, made one pixel taller so that a point just below its
        // bottom edge still counts as under the row.
        const QRect cell = v.visualRect(list.model.index(3, 0));
        const QRect entry(port->mapToGlobal(cell.topLeft()), cell.size());
        if (row.underTheRow) {
            EXPECT_TRUE(entry.adjusted(0, 0, 0, 1).contains(place)) << "the menu opens away from the row";
        } else {
            EXPECT_EQ(place, QCursor::pos());
        }
        // When read again after the fire, contextMenuPos gives the pointer position in both rows.
        EXPECT_EQ(v.contextMenuPos(), QCursor::pos()) << "a later request took this one's place";
    }
}

TEST(XListView, EachEventFiresItsList)
{
    ShownList list;
    QStringList fired;
    XListView &v = list.view;
    // Every list appends its own word, so each row's expected list shows exactly which lists one
    // action fires and in what order.
    v.listenerMouseMove += [&](const qel::XMouseEvent &) { fired << "move"; };
    v.listenerMouseDrag += [&](const qel::XMouseEvent &) { fired << "drag"; };
    v.listenerMousePress += [&](const qel::XMouseEvent &) { fired << "press"; };
    v.listenerMouseRelease += [&](const qel::XMouseEvent &) { fired << "release"; };
    v.listenerMouseDoubleClick += [&](const qel::XMouseEvent &) { fired << "double"; };
    v.listenerContextMenu += [&] { fired << "context"; };
    v.listenerFontChanged += [&] { fired << "font"; };
    v.listenerHover += [&](bool in) { fired << (in ? "enter" : "leave"); };
    v.listenerResized += [&] { fired << "resized"; };
    v.listenerScroll += [&] { fired << "scroll"; };
    v.listenerWheelDirection += [&](bool up) { fired << (up ? "wheel up" : "wheel down"); };
    v.listenerKeyPress += [&](const qel::XQelKeyEvent &) { fired << "key press"; };
    v.listenerKeyRelease += [&](const qel::XQelKeyEvent &) { fired << "key release"; };

    QWidget *port = v.viewport();
    const QPoint at = list.rowCentre(1);
    struct Row
    {
        const char *name;
        std::function<void()> act;
        QStringList expected;
    };
    // The rows run in order on one view. A move with no button held fires move, and with the left
    // button held it fires drag. The horizontal bar needs a maximum before the value 3 can take,
    // and a plain wheel down fires its direction before the scroll.
    const Row rows[] = {
        {"move", [&] { sendMouse(port, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }, {"move"}},
        {"drag", [&] { sendMouse(port, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }, {"drag"}},
        {"press", [&] { sendMouse(port, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }, {"press"}},
        {"release", [&] { sendMouse(port, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }, {"release"}},
        {"double", [&] { sendMouse(port, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton); }, {"double"}},
        {"enter", [&] { QEvent e(QEvent::Enter); QApplication::sendEvent(&v, &e); }, {"enter"}},
        {"leave", [&] { QEvent e(QEvent::Leave); QApplication::sendEvent(&v, &e); }, {"leave"}},
        {"resize", [&] { v.resize(220, 130); }, {"resized"}},
        {"scroll bar", [&] { v.verticalScrollBar()->setValue(7); }, {"scroll"}},
        {"horizontal bar", [&] { v.horizontalScrollBar()->setMaximum(100); v.horizontalScrollBar()->setValue(3); }, {"scroll"}},
        {"wheel down", [&] { sendWheel(port, -120, Qt::NoModifier); }, {"wheel down", "scroll"}},
        {"key press", [&] { QTest::keyPress(&v, Qt::Key_Shift); }, {"key press"}},
        {"key release", [&] { QTest::keyRelease(&v, Qt::Key_Shift); }, {"key release"}},
        {"font", [&] { v.setFont(QFont(QStringLiteral("DejaVu Sans"), 12)); }, {"font"}},
        {"context", [&] {
             QContextMenuEvent e(QContextMenuEvent::Mouse, at, port->mapToGlobal(at));
             QApplication::sendEvent(port, &e);
         }, {"context"}},
    };
    for (const Row &row : rows) {
        fired.clear();
        row.act();
        EXPECT_EQ(fired, row.expected) << row.name;
    }
}

TEST(XListView, KeyListenersCanStopNavigationMouseListenersCannot)
{
    ShownList list;
    XListView &v = list.view;
    v.setCurrentIndex(list.model.index(0, 0));
    // Consuming a Down press keeps the view on row 0, and the id removes only this listener, so
    // the next Down moves again.
    const int id = v.listenerKeyPress += [](const qel::XQelKeyEvent &e) {
        if (e.isKeyDown())
            e.setConsumed(true);
    };
    QTest::keyClick(&v, Qt::Key_Down);
    EXPECT_EQ(v.get_selected_row(), 0) << "a consumed Down does not move";
    v.listenerKeyPress.remove(id);
    QTest::keyClick(&v, Qt::Key_Down);
    EXPECT_EQ(v.get_selected_row(), 1);

    // This listener stays attached and consumes every press, yet the click still makes row 3
    // current.
    v.listenerMousePress += [](const qel::XMouseEvent &e) { e.setConsumed(true); };
    QTest::mouseClick(v.viewport(), Qt::LeftButton, Qt::NoModifier, list.rowCentre(3));
    EXPECT_EQ(v.get_selected_row(), 3) << "the press selects although its listener consumed it";
}

TEST(XListView, ControlWheelFiresTheDirectionButNeverScrolls)
{
    ShownList list;
    QList<bool> directions;
    list.view.listenerWheelDirection += [&](bool up) { directions << up; };
    list.view.verticalScrollBar()->setValue(100);
    // Control is held both as a key press and as the wheel modifier. Down then up are reported as
    // false then true, the bar stays at 100, and after the release a plain wheel step up lowers
    // the value.
    QTest::keyPress(&list.view, Qt::Key_Control, Qt::ControlModifier);
    sendWheel(list.view.viewport(), -120, Qt::ControlModifier);
    sendWheel(list.view.viewport(), 120, Qt::ControlModifier);
    QTest::keyRelease(&list.view, Qt::Key_Control);
    EXPECT_EQ(directions, (QList<bool>{false, true}));
    EXPECT_EQ(list.view.verticalScrollBar()->value(), 100);
    sendWheel(list.view.viewport(), 120, Qt::NoModifier);
    EXPECT_LT(list.view.verticalScrollBar()->value(), 100) << "without Control the wheel scrolls";
}

TEST(XListView, MaxLineLengthUsesOneDelegate)
{
    ShownList list(5);
    // The first call installs a MaxLineLenDelegate and the second reuses it with 900. That value
    // becomes the row width once processEvents has relaid the view.
    list.view.setMaxLineLength(777);
    auto *delegate = qobject_cast<qel::MaxLineLenDelegate *>(list.view.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    list.view.setMaxLineLength(900);
    EXPECT_EQ(list.view.itemDelegate(), delegate);
    EXPECT_EQ(delegate->maxLineLen(), 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(list.view.visualRect(list.model.index(2, 0)).width(), 900);

    // With word wrap on and a fresh layout, row 2 comes out narrower than 900.
    list.view.setWordWrap(true);
    list.view.doItemsLayout();
    EXPECT_LT(list.view.visualRect(list.model.index(2, 0)).width(), 900) << "wrapping rows keep their own width";
}

TEST(XListView, DroppedFilesReachTheDropLists)
{
    // Dropping makes the protected dropEvent public, so a drop can be delivered without a real
    // drag.
    struct Dropping : XListView
    {
        using XListView::dropEvent;
    } v;
    EXPECT_TRUE(v.acceptDrops());
    EXPECT_TRUE(v.viewport()->acceptDrops());
    QStringList got;
    v.listenerDropFile += [&](const QString &name) { got << name; };
    QMimeData data;
    // Of the two URLs only the local file reaches listenerDropFile, as its local path; the http
    // URL is not passed on.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt")), QUrl(QStringLiteral("http://x/y"))});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    v.dropEvent(&drop);
    EXPECT_EQ(got, QStringList{QStringLiteral("/tmp/a.txt")});
}
