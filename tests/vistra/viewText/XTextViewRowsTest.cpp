// Where the text view's rows lie: computed from the row count instead of laid
// out row by row, so these tests hold the view against Qt's own list over the
// same rows, and check the ends of a model of millions of rows.

#include "kit/HangGuard.h"
#include "kit/gui/MonoFont.h"
#include "kit/gui/UserInput.h"

#include "qel/vistra/RendererText.h"
#include "qel/vistra/XStringListView.h"
#include "qel/vistra/XTextView.h"
#include "qel/vistra/XTextViewModel_File.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using qel::find::XRam;
using qel::viewText::RendererText;
using qel::viewText::XTextView;
using qel::viewText::XTextViewModel_File;

using kit::monoFont;

namespace {

QString rowsText(int rows, int longest)
{
    QString text;
    for (int i = 0; i < rows; ++i)
        text += QString(i == rows / 2 ? longest : 1 + i % 7, QLatin1Char('a' + i % 26)) + QLatin1Char('\n');
    return text;
}

// Qt's list view painted by the same renderer over its own copy of the rows.
struct Reference
{
    explicit Reference(const QString &text) : model(XTextViewModel_File::fromString(text))
    {
        view.setFont(monoFont());
        view.setModelStringList(model.get(), false);
        renderer.setListView(&view);
        renderer.setStringListModel(model.get());
        view.setItemDelegate(&renderer);
    }
    ~Reference() { view.setModelStringList(nullptr, false); }
    std::unique_ptr<XTextViewModel_File> model;
    RendererText renderer;
    qel::XStringListView view;
};

void expectSameBar(const QScrollBar *ours, const QScrollBar *theirs, const char *what)
{
    EXPECT_EQ(ours->maximum(), theirs->maximum()) << what;
    EXPECT_EQ(ours->pageStep(), theirs->pageStep()) << what;
    EXPECT_EQ(ours->value(), theirs->value()) << what;
}

} // namespace

TEST(TextViewRows, GeometryAgreesWithQtsList)
{
    const struct
    {
        int rows;
        int longest;
        QSize size;
    } cases[] = {
        {1, 3, {400, 300}},     // one row
        {12, 5, {400, 300}},    // fewer rows than the viewport holds
        {17, 5, {400, 300}},    // about one viewport
        {300, 5, {400, 300}},   // a few pages, no horizontal bar
        {300, 200, {400, 300}}, // and one row wider than the view
        {1000, 90, {250, 117}}, // a viewport that cuts its last row
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, longest " << c.longest << ", " << c.size.width() << "x"
                                        << c.size.height());
        const QString text = rowsText(c.rows, c.longest);
        Reference ref(text);
        XTextView view;
        view.setFont(monoFont());
        view.setText(text, true);
        for (QAbstractItemView *v : {static_cast<QAbstractItemView *>(&view), static_cast<QAbstractItemView *>(&ref.view)}) {
            v->resize(c.size);
            v->show();
        }
        QApplication::processEvents();
        ASSERT_EQ(view.model()->rowCount(), c.rows);
        for (int step = 0; step < 4; ++step) {
            // Top, middle, end, and one past the end (kept at the end).
            const int value = step == 3 ? 1 << 30 : ref.view.verticalScrollBar()->maximum() * step / 2;
            ref.view.verticalScrollBar()->setValue(value);
            view.verticalScrollBar()->setValue(value);
            ref.view.horizontalScrollBar()->setValue(step * 7);
            view.horizontalScrollBar()->setValue(step * 7);
            SCOPED_TRACE(testing::Message() << "scrolled to " << value);
            expectSameBar(view.verticalScrollBar(), ref.view.verticalScrollBar(), "vertical");
            expectSameBar(view.horizontalScrollBar(), ref.view.horizontalScrollBar(), "horizontal");
            for (int row = 0; row < c.rows; ++row) {
                const QRect theirs = ref.view.visualRect(ref.model->index(row, 0));
                if (!theirs.intersects(ref.view.viewport()->rect().adjusted(0, -40, 0, 40)))
                    continue;
                EXPECT_EQ(view.visualRect(view.model()->index(row, 0)), theirs) << "row " << row;
            }
            const int h = ref.view.visualRect(ref.model->index(0, 0)).height();
            for (int y : {-h - 1, -1, 0, h - 1, h, c.size.height() / 2, view.viewport()->height() - 1,
                          view.viewport()->height(), 100000}) {
                EXPECT_EQ(view.rowAt(QPoint(3, y)), ref.view.rowAt(QPoint(3, y))) << "y " << y;
            }
        }
        // Scrolling to a row with each hint lands where Qt's list lands.
        for (const auto hint : {QAbstractItemView::EnsureVisible, QAbstractItemView::PositionAtTop,
                                QAbstractItemView::PositionAtBottom, QAbstractItemView::PositionAtCenter}) {
            for (int row : {0, c.rows / 3, c.rows - 1}) {
                for (int start : {0, 1 << 30}) {
                    ref.view.verticalScrollBar()->setValue(start);
                    view.verticalScrollBar()->setValue(start);
                    ref.view.scrollTo(ref.model->index(row, 0), hint);
                    view.scrollTo(view.model()->index(row, 0), hint);
                    EXPECT_EQ(view.verticalScrollBar()->value(), ref.view.verticalScrollBar()->value())
                        << "hint " << hint << ", row " << row << ", from " << start;
                }
            }
        }
    }
}

TEST(TextViewRows, KeysMoveTheCurrentRowAndScroll)
{
    XTextView view;
    view.setFont(monoFont());
    view.setText(rowsText(500, 5), true);
    view.resize(300, 200);
    view.show();
    QApplication::processEvents();
    const int fit = view.verticalScrollBar()->pageStep();
    ASSERT_GT(fit, 2);
    view.setCurrentIndex(view.model()->index(0, 0));
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(view.currentIndex().row(), 1);
    QTest::keyClick(&view, Qt::Key_PageDown);
    EXPECT_EQ(view.currentIndex().row(), 1 + fit);
    QTest::keyClick(&view, Qt::Key_End);
    EXPECT_EQ(view.currentIndex().row(), 499);
    EXPECT_TRUE(view.viewport()->rect().contains(view.visualRect(view.model()->index(499, 0))));
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(view.currentIndex().row(), 498);
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_EQ(view.currentIndex().row(), 0);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    // Typing searches nothing (on a big file it would read every row).
    QTest::keyClicks(&view, QStringLiteral("d"));
    EXPECT_EQ(view.currentIndex().row(), 0);
    // A click selects the row under it, as in Qt's list.
    const QRect third = view.visualRect(view.model()->index(2, 0));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, third.center());
    EXPECT_EQ(view.get_selected_row(), 2);
}

// The row the keys move is framed on the screen while the view has the
// keyboard: after a click on a row, after Down sent to the window, and no
// longer once a click put the focus elsewhere.
TEST(TextViewRows, TheKeyboardsRowIsFramedWhileTheViewHasTheFocus)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *elsewhere = new QLineEdit;
    auto *view = new XTextView;
    layout->addWidget(elsewhere);
    layout->addWidget(view);
    view->setFont(monoFont());
    view->setText(rowsText(50, 5), true);
    window.resize(300, 260);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kit::kHangGuardMs));
    const QRgb frame = view->palette().color(QPalette::Highlight).rgb();
    // The frame's right edge and its top edge right of the text.
    const auto framed = [&](int row) {
        const QImage shot = view->viewport()->grab().toImage();
        const QRect r = view->visualRect(view->model()->index(row, 0));
        const int right = view->viewport()->width() - 1;
        return shot.pixel(right, r.center().y()) == frame && shot.pixel(right - 10, r.top()) == frame;
    };
    const struct
    {
        const char *name;
        std::function<void()> act;
        int current;
        bool shown;
    } rows[] = {
        {"a click on row 2", [&] { kit::clickAsUser(view->viewport(), view->visualRect(view->model()->index(2, 0)).center()); }, 2,
            true},
        {"Down", [&] { kit::keyToWindow(view, Qt::Key_Down); }, 3, true},
        {"a click elsewhere", [&] { kit::clickAsUser(elsewhere); }, 3, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        row.act();
        ASSERT_EQ(view->currentIndex().row(), row.current);
        EXPECT_EQ(framed(row.current), row.shown);
        for (int other : {row.current - 1, row.current + 1})
            EXPECT_FALSE(framed(other)) << "row " << other;
    }
}

// Three million rows: both ends are reachable, a hit at the end is scrolled
// to, and the range and the row under a point are whole-number exact.
TEST(TextViewRows, BothEndsOfMillionsOfRows)
{
    const int rows = 3000000;
    QString text;
    text.reserve(rows * 2);
    for (int i = 0; i < rows; ++i)
        text += i % 2 ? QStringLiteral("b\n") : QStringLiteral("a\n");
    XTextView view;
    view.setFont(monoFont());
    view.setText(text, true);
    view.resize(500, 400);
    view.show();
    QApplication::processEvents();
    ASSERT_EQ(view.count_lines(), rows);
    const int h = view.visualRect(view.model()->index(0, 0)).height();
    ASSERT_GT(h, 0);
    const int fit = view.viewport()->height() / h;
    EXPECT_EQ(view.verticalScrollBar()->maximum(), rows - fit);

    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    EXPECT_EQ(view.rowAt(QPoint(3, fit * h - 1)), rows - 1);
    EXPECT_EQ(view.rowAt(QPoint(3, fit * h)), -1);
    view.verticalScrollBar()->setValue(1234567);
    EXPECT_EQ(view.rowAt(QPoint(3, 5 * h + h / 2)), 1234567 + 5);
    EXPECT_EQ(view.visualRect(view.model()->index(1234567 + 5, 0)).top(), 5 * h);

    // The last byte's row comes to the bottom; its hover names its bytes.
    view.scrollToRam(XRam(2 * rows - 2, 2 * rows - 1));
    const QRect last = view.visualRect(view.model()->index(rows - 1, 0));
    EXPECT_TRUE(view.viewport()->rect().contains(last)) << last.top();
    EXPECT_EQ(view.rowAt(last.center()), rows - 1);
    QChar ch;
    QMouseEvent move(QEvent::MouseMove, QPoint(2, last.center().y()), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(view.ram_pos_from_mouse(qel::XMouseEvent(&view, &move), ch), 2 * rows - 2);
    EXPECT_EQ(ch, QLatin1Char('b'));
    view.scrollToRam(XRam(0, 1));
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
}

// Rebuilt rows (wrap, zoom) are measured again: the height follows the font
// and the range the new row count.
TEST(TextViewRows, RowsAreMeasuredAgainAfterWrapAndZoom)
{
    XTextView view;
    view.setFont(monoFont(14));
    view.setText(QString(4000, QLatin1Char('x')) + QStringLiteral("\nend\n"), true);
    view.resize(400, 300);
    view.show();
    QApplication::processEvents();
    ASSERT_EQ(view.count_lines(), 2);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);
    const int h14 = view.visualRect(view.model()->index(0, 0)).height();

    view.setWrap(true);
    QApplication::processEvents();
    const int rows = view.count_lines();
    ASSERT_GT(rows, 20);
    // Asking where a row lies lays out what is pending.
    EXPECT_EQ(view.visualRect(view.model()->index(0, 0)).height(), h14);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), rows - view.viewport()->height() / h14);
    view.scrollToRow(rows - 1);
    EXPECT_EQ(view.rowAt(QPoint(3, view.visualRect(view.model()->index(rows - 1, 0)).center().y())), rows - 1);

    view.setFont(monoFont(28));
    const int h28 = view.visualRect(view.model()->index(0, 0)).height();
    EXPECT_GT(h28, h14);
    QApplication::processEvents();
    EXPECT_EQ(view.rowAt(QPoint(3, h28 + 1)), view.verticalScrollBar()->value() + 1);
}
