// vistra.logview: the log window with about thirty messages of mixed levels
// (errors red, warnings yellow, information green), lines from worker threads
// with their strip, messages that carry a memory block with their box, and a
// selected range of four rows with the time between them.
//   --options     the options panel open
//   --message N   the message window of row N (row 6 carries a text, row 8 an image)

#include "qel/Logger.h"
#include "qel/TestContextAdder.h"
#include "qel/XMemFile.h"
#include "qel/vistra/AppenderGui.h"
#include "qel/vistra/ContentLogPanel.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/LoggerComponent.h"
#include "qel/vistra/ModelLogMessageGui.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XLogWindow.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <thread>

namespace {

// Builds a 160x100 PNG in memory: a blue fill, an orange circle of radius 22 at (110, 38) and a
// green band along the bottom 30 pixels.
QByteArray demoPicture()
{
    QImage image(160, 100, QImage::Format_RGB32);
    image.fill(QColor(QStringLiteral("#2b6cb0")));
    QPainter painter(&image);
    painter.setBrush(QColor(QStringLiteral("#f6ad55")));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(110, 38), 22, 22);
    painter.setBrush(QColor(QStringLiteral("#2f855a")));
    painter.drawRect(0, 70, 160, 30);
    // The painter is ended before saving, so the image holds all the drawing.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Logs a fixed series of messages: mixed levels, one indented line, attachments of several kinds
// and lines from a worker thread. The order of these calls fixes the row numbers that logView
// selects and opens.
void logDemoMessages()
{
    qel::logInfo("LogView::start, $ rows follow", 30);
    // Each "$" is filled from the arguments that follow, in order.
    qel::logTest("LogView::config, time format '$', fraction $", "%H:%M:%S", 2);
    qel::logWarn("LogView::open, '$' is larger than $ MB, reading it in the background", "/var/log/big.log", 100);
    qel::logError("LogView::open, cannot open '$': permission denied", "/root/secret.txt");
    qel::logInfo("LogView::scan, $ folders, $ files", 1204, 18342);
    qel::logTestIndented(4, "LogView::scan, skipped $ links that loop", 3);
    qel::XMemFile block(QByteArray("GET /index.html HTTP/1.1\r\nHost: localhost\r\n\r\n"));
    block.setMimeType(qel::XMimeType::fromString(QStringLiteral("text/plain")));
    qel::Logger::logMemRequest(block, true, QStringLiteral("LogView::request, 44 bytes attached"));
    qel::XMemFile answer(QByteArray("HTTP/1.1 200 OK\r\n\r\n"));
    qel::Logger::logMemResponse(answer, true, QStringLiteral("LogView::response, 19 bytes attached"));
    qel::XMemFile picture(demoPicture());
    picture.setMimeType(qel::XMimeType::fromString(QStringLiteral("image/png")));
    qel::Logger::logMemInfo(picture, true, QStringLiteral("LogView::thumbnail, a PNG attached"));
    // These lines come from another thread.
    std::thread worker([] {
        for (int i = 1; i <= 6; ++i)
            qel::logInfo("Worker::run, chunk $ of $ checked", i, 6);
        qel::logWarn("Worker::run, chunk $ read slowly ($ ms)", 4, 870);
    });
    // Joining here means all seven worker lines are logged before the step messages that follow.
    worker.join();
    for (int i = 0; i < 5; ++i)
        qel::logTest("LogView::step $, state unchanged", i);
    qel::logError("LogView::save, disk full, the previous file is kept");
    qel::XMemFile state(QByteArray("<state visible=\"true\"/>"));
    qel::Logger::logMemState(state, true, QStringLiteral("LogView::state, window state attached"));
    qel::XMemFile command(QByteArray("reload"));
    qel::Logger::logMemCommand(command, true, QStringLiteral("LogView::command 'reload'"));
    qel::logWarn("LogView::font, 'Courier new' is not installed, a monospace face stands in");
    for (int i = 0; i < 4; ++i)
        qel::logInfo("LogView::page $, $ rows painted", i, 40);
    qel::logDebug("LogView::hidden, DEBUG is not in the default mask");
    qel::logInfo("LogView::done");
}

// Opens the log window, logs one message, and after 200 ms clears the list and logs the
// demonstration. After another 300 ms it measures a selection and opens what the flags ask for.
int logView(qel::KernelGUI &kernel)
{
    qel::XLogWindow *window = qel::XLogWindow::showLog(true, false);
    // No window means the context ends with 1 before the event loop starts.
    if (!window)
        return 1;
    window->setWindowTitle(QStringLiteral("vistra.logview"));
    window->resize(900, 640);
    // The cast gives null when the appender is not an AppenderGui. Each later use checks for that
    // and skips clearing, selecting and opening the message.
    auto *appender = dynamic_cast<qel::AppenderGui *>(qel::createAppenderGui());
    // The first message after the list exists brings the start of the run in;
    // the demonstration then starts on an empty list.
    qel::logInfo("vistra.logview");
    const bool options = kernel.hasKey(QStringLiteral("options"));
    // Without --message the row is -1, and no message window opens. A value that is not a number
    // gives 0 through toInt.
    const int row = kernel.hasKey(QStringLiteral("message")) ? kernel.getString(QStringLiteral("message")).toInt() : -1;
    QTimer::singleShot(200, window, [window, appender, options, row] {
        if (appender)
            appender->getModel().clear();
        logDemoMessages();
        QTimer::singleShot(300, window, [window, appender, options, row] {
            if (appender) {
                qel::ModelLogMessageGui &model = appender->getModel();
                // Both results are divided by 1e6 and printed with six decimals, so a result of
                // 1234567 shows as 1.234567.
                const std::int64_t all = model.selectRange(11, 14, true);
                // This second, narrower call over rows 13 to 14 runs after the wider one over rows
                // 11 to 14.
                const std::int64_t one = model.selectRange(13, 14, false);
                window->getContent()->editDeltaAll->setText(QString::asprintf("%.6f", all / 1e6));
                window->getContent()->editDeltaOne->setText(QString::asprintf("%.6f", one / 1e6));
                // A row outside the visible count is ignored, as is the default of -1.
                if (row >= 0 && row < model.visibleCount())
                    window->show_log_message(model.messageAt(row));
            }
            if (options) {
                // Presses every XButton whose text is "options"; if none has it, nothing happens.
                for (qel::XButton *button : window->findChildren<qel::XButton *>()) {
                    if (button->text() == QStringLiteral("options"))
                        button->click();
                }
            }
            // Repaints after the selection and button changes made above.
            window->getLoggerComponent()->repaintLoggerCompo();
        });
    });
    return kernel.exec();
}

// Registers the context under "vistra.logview" when static objects are initialised.
const qel::TestGuiContextAdder logViewContext(logView, QStringLiteral("vistra.logview"),
    QStringLiteral("the log window: levels, worker strips, attachments, a measured selection; --options, --message N"));

} // namespace
