/*
 * Pixel and text checks of log drawing. They cover RendererLine painting a single row, rowText
 * cutting a row's text, RendererModelLogMessages painting only the visible rows and mapping points
 * to rows, and LoggerComponent attaching its view to the shared GUI appender. RowPainter paints
 * one row at (10, 10) onto a magenta image, so pixels the renderer never touched stay magenta.
 * List puts a model into an XScrollPane sized for forty 20-pixel rows, shows it and updates the
 * scroll range before any painting.
 */
#include "qel/LogAttachment.h"
#include "qel/LogMessageString.h"
#include "qel/Logger.h"
#include "qel/vistra/AppenderGui.h"
#include "qel/vistra/LoggerComponent.h"
#include "qel/vistra/ModelLogMessageGui.h"
#include "qel/vistra/RendererLine.h"
#include "qel/vistra/RendererModelLogMessages.h"
#include "qel/vistra/XPainter.h"
#include "qel/vistra/XScrollPane.h"

#include <QCoreApplication>
#include <QImage>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTextStream>

#include <gtest/gtest.h>

#include <thread>

namespace {

using qel::LogMessage;
using qel::ModelLogMessageGui;
using qel::RendererLine;

LogMessage *paintMessage(std::uint32_t seq, std::uint32_t level = qel::LOG_LEVEL_INFO, const QString &text = QString())
{
    // A null text gives "message <seq>".
    auto *msg = new qel::LogMessageString(text.isNull() ? QStringLiteral("message %1").arg(seq) : text);
    msg->setSequenceNumber(seq);
    msg->setLogLevel(level);
    return msg;
}

LogMessage *workerMessage(std::uint32_t seq)
{
    LogMessage *msg = nullptr;
    // The message is built on a worker thread so the renderer treats it as a worker's row.
    std::thread([&msg, seq] { msg = paintMessage(seq); }).join();
    return msg;
}

// One row painted by the line renderer onto an image, the mouse where the test says.
struct RowPainter
{
    ModelLogMessageGui model;
    RendererLine line{&model, nullptr};
    QRect row{10, 10, 400, 20};

    QImage paint(int index, const QPoint &mouse, int scrollH = 0)
    {
        QImage image(420, 40, QImage::Format_RGB32);
        // Magenta marks pixels the renderer did not paint.
        image.fill(Qt::magenta);
        qel::XPainter painter(&image);
        line.drawLine(painter, image.rect(), row, mouse, index > 0, index, scrollH);
        return image;
    }
    // Offsets are relative to the row's top-left corner.
    QRgb at(const QImage &image, int dx, int dy) const { return image.pixel(row.left() + dx, row.top() + dy); }
};

const QPoint kNoMouse(-100, -100);

TEST(LogRendererLine, ColoursStripAndBox)
{
    // Marks this thread as main, so rows 0, 1 and 3 are main-thread rows and only row 2 gets the
    // thread strip.
    qel::Logger::setThreadIDMain();
    RowPainter p;
    p.model.append(paintMessage(0));
    p.model.append(paintMessage(1));
    p.model.append(workerMessage(2));
    LogMessage *withFile = paintMessage(3, qel::LOG_LEVEL_ERROR);
    withFile->attach(new qel::LogAttachment());
    p.model.append(withFile);
    const qel::Config_XLogWindow &cfg = p.line.config();
    // The normal colour map paints INFO rows on green lightened by 150.
    const QRgb info = QColor(Qt::green).lighter(150).rgb();
    // Five pixels from the right edge, away from the strip and the attachment box.
    const int far = p.row.width() - 5;

    QImage plain = p.paint(0, kNoMouse);
    EXPECT_EQ(p.at(plain, far, 10), info);
    EXPECT_EQ(p.at(plain, 16, 2), info);
    // dy -1 is just above the row.
    EXPECT_EQ(p.at(plain, far, -1), QColor(Qt::magenta).rgb()) << "nothing outside the row";

    const QPoint over = p.row.center();
    EXPECT_EQ(p.at(p.paint(0, over), far, 10), cfg.colorMouseOverBackground.rgb());
    // Selects rows 0 and 1; the selection colour then wins over mouse-over for row 0 and also
    // shows on row 1.
    p.model.selectRange(0, 1, true);
    EXPECT_EQ(p.at(p.paint(0, over), far, 10), cfg.colorSelection.rgb()) << "selection beats mouse-over";
    EXPECT_EQ(p.at(p.paint(1, kNoMouse), far, 10), cfg.colorSelection.rgb());

    // A worker's row: the strip from x 1 to 18 in the thread colour.
    const QImage worker = p.paint(2, kNoMouse);
    EXPECT_EQ(p.at(worker, 16, 2), cfg.colorThreadMark.rgb());
    EXPECT_EQ(p.at(worker, 1, 19), cfg.colorThreadMark.rgb());
    EXPECT_EQ(p.at(worker, 19, 2), info);
    EXPECT_EQ(p.at(worker, 0, 10), info);

    const QImage box = p.paint(3, kNoMouse);
    // Row 3 has an attachment: pixels inside its box at (3, 3) and (8, 8) are black, while (2, 3)
    // next to it keeps the ERROR red background.
    EXPECT_EQ(p.at(box, 8, 8), QColor(Qt::black).rgb());
    EXPECT_EQ(p.at(box, 3, 3), QColor(Qt::black).rgb());
    EXPECT_EQ(p.at(box, 2, 3), QColor(Qt::red).rgb());
    EXPECT_EQ(p.at(box, far, 10), QColor(Qt::red).rgb());
}

QString prefixOf(const RendererLine &line, const LogMessage *msg)
{
    QString text;
    QTextStream out(&text);
    qel::writeLogLinePrefix(out, msg, line.config().timeFormat, line.config().afterComma);
    out.flush();
    return text;
}

TEST(LogRendererLine, RowTextScrollsTheMessageOnlyAndStaysBounded)
{
    RowPainter p;
    LogMessage *msg = paintMessage(5, qel::LOG_LEVEL_INFO, QStringLiteral("abcdefghij"));
    // A space of 2 puts two spaces between the prefix and the body.
    msg->setSpace(2);
    p.model.append(msg);
    const QString prefix = prefixOf(p.line, msg);
    struct Row
    {
        const char *name;
        int scrollH;
        QString body;
    };
    const Row rows[] = {
        {"no scroll", 0, QStringLiteral("abcdefghij")},
        {"scroll 5", 5, QStringLiteral("fghij")},
        {"scroll past the end", 50, QString()},
    };
    for (const Row &row : rows)
        EXPECT_EQ(p.line.rowText(msg, row.scrollH, 10000), prefix + QStringLiteral("  ") + row.body) << row.name;

    // A megabyte with line feeds and control characters: one row, bounded.
    QString huge(1 << 20, QLatin1Char('x'));
    huge[3] = QLatin1Char('\n');
    huge[4] = QLatin1Char('\t');
    huge[5] = QChar(0x7f);
    LogMessage *big = paintMessage(6, qel::LOG_LEVEL_INFO, huge);
    p.model.append(big);
    // A million characters are cut to the 400 allowed.
    const QString text = p.line.rowText(big, 0, 400);
    EXPECT_EQ(text.size(), 400);
    // The line feed, tab and 0x7f at indexes 3 to 5 each become one space, so the row stays on one
    // line.
    EXPECT_EQ(text.mid(prefixOf(p.line, big).size(), 7), QStringLiteral("xxx   x"));
    // A limit of 5 cuts inside the prefix.
    EXPECT_EQ(p.line.rowText(big, 0, 5), prefixOf(p.line, big).left(5));
}

// A list in its pane painting 40 rows of the default 20 pixels (the last one cut).
struct List
{
    explicit List(int messages)
    {
        for (int i = 0; i < messages; ++i)
            model.append(paintMessage(static_cast<std::uint32_t>(i)));
        // The pane height is forty 20-pixel rows plus the horizontal scroll bar, so the view gets
        // exactly 800 pixels.
        pane.resize(300, 39 * 20 + 20 + pane.scrollBarH()->sizeHint().height());
        pane.show();
        QCoreApplication::processEvents();
        view->resize(view->width(), 39 * 20 + 20);
        // The scroll range must be recomputed after the view's final size is set, or scrolling and
        // row counts would use the old height.
        pane.updateScrollDimension();
    }
    void paint() { (void)view->grab(); }
    ModelLogMessageGui model;
    qel::RendererModelLogMessages *view = new qel::RendererModelLogMessages(&model, nullptr);
    qel::XScrollPane pane{view};
};

TEST(RendererModelLogMessages, PaintsOnlyTheRowsThatFit)
{
    {
        List list(3);
        EXPECT_EQ(list.view->getLinesPerClientRect(), 40u);
        list.paint();
        // With three messages only rows 0 to 2 are painted.
        EXPECT_EQ(list.view->getFirstPaintedRow(), 0);
        EXPECT_EQ(list.view->getLastPaintedRow(), 2);
        // Below the rows only the list's background.
        const QImage image = list.view->grab().toImage();
        // y 75 lies where row 3 would be, and shows the list's white background.
        EXPECT_EQ(image.pixel(100, 10 + 3 * 20 + 5), QColor(Qt::white).rgb());
        EXPECT_EQ(image.pixel(250, 10 + 2 * 20 + 5), QColor(Qt::green).lighter(150).rgb());
    }
    {
        List list(0);
        list.paint();
        // An empty model paints no row and reports -1 as the last one.
        EXPECT_EQ(list.view->getLastPaintedRow(), -1);
        EXPECT_EQ(list.view->getRows(), 0);
    }
    {
        List list(100000);
        list.pane.scrollToPosV(500);
        list.paint();
        EXPECT_EQ(list.view->getFirstPaintedRow(), 500);
        // Scrolled to 500, the 40 rows that fit are 500 to 539.
        EXPECT_EQ(list.view->getLastPaintedRow(), 539);
        list.view->scrollToEnd();
        list.paint();
        EXPECT_EQ(list.view->getLastPaintedRow(), 99999);
        // At the end, the last row 99999 must be whole, so the first painted row is 100000 - 39 =
        // 99961.
        EXPECT_EQ(list.view->getFirstPaintedRow(), 100000 - 39);
    }
}

TEST(RendererModelLogMessages, RowAtTheTopAndBottomPixelOfEachRow)
{
    for (int dist : {0, 3}) {
        List list(200);
        // The row pitch is the line height plus lineDist. With dist 3, row k = 2 starts at y 10 +
        // 2 * 23 = 56, which is row 9 after scrolling by 7.
        list.view->rendererLine->lineDist = dist;
        list.pane.scrollToPosV(7);
        for (int k = 0; k < 30; ++k) {
            const int top = 10 + k * (20 + dist);
            EXPECT_EQ(list.view->rowAt(QPoint(50, top)), 7 + k) << dist << " " << k;
            // Both the top pixel and the pixel 19 below it map to the same row.
            EXPECT_EQ(list.view->rowAt(QPoint(50, top + 19)), 7 + k) << dist << " " << k;
        }
        // y 9 lies above the first visible row and maps to row 6, the one scrolled just out of
        // view.
        EXPECT_EQ(list.view->rowAt(QPoint(50, 9)), 6);
    }
}

// The window's list: the component gives the appender its view and applies
// the window's row height; the wheel moves a row per step.
TEST(LoggerComponent, AttachesToTheAppenderAndScrollsByWheel)
{
    auto *appender = dynamic_cast<qel::AppenderGui *>(qel::createAppenderGui());
    ASSERT_NE(appender, nullptr);
    // createAppenderGui returns the same appender each time. Its model is shared, so it is cleared
    // before and after the test.
    EXPECT_EQ(appender, qel::createAppenderGui());
    appender->getModel().clear();
    {
        qel::LoggerComponent component(nullptr);
        // Building the component makes its scroll logger the appender's view; destroying it at the
        // end of the block resets the view to null.
        EXPECT_EQ(appender->getView(), component.getScrollLogger());
        EXPECT_EQ(component.getScrollLogger()->toString(), "LogCompo");
        component.fromConfig();
        // fromConfig applies the window's row height of 18.
        EXPECT_EQ(component.getScrollLogger()->rendererLine->lineHeight, 18);
        for (std::uint32_t i = 0; i < 100; ++i) {
            LogMessage *msg = paintMessage(i);
            appender->append(msg);
            delete msg;
        }
        EXPECT_EQ(component.getScrollLogger()->getRows(), 100);
        component.resize(300, 200);
        component.show();
        QCoreApplication::processEvents();
        component.getScrollPane()->updateScrollDimension();
        // An angle delta of -120 is one notch down and moves the pane one row; +120 moves it back
        // to 0.
        QWheelEvent down(QPointF(20, 20), QPointF(20, 20), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        // Qt passes only spontaneous wheel events on to the parent: straight to the panel.
        QCoreApplication::sendEvent(&component, &down);
        EXPECT_EQ(component.getScrollPane()->getPosV(), 1);
        QWheelEvent up(QPointF(20, 20), QPointF(20, 20), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&component, &up);
        EXPECT_EQ(component.getScrollPane()->getPosV(), 0);
    }
    EXPECT_EQ(appender->getView(), nullptr);
    appender->getModel().clear();
}

} // namespace
