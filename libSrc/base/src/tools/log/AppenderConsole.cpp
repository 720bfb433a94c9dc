/*
 * Writes log messages to standard output as one UTF-8 line each, optionally preceded by a
 * bracketed head of sequence number, level, time and thread. The time layout is chosen on each
 * call from the shared atomicTimeFormat. trailerSimple builds a similar angle-bracketed head
 * without a message, from its own counter, the current time and the calling thread.
 */
#include "qel/AppenderConsole.h"

#include "qel/LogAttachment.h"
#include "qel/LogMessage.h"
#include "qel/QelTime.h"
#include "qel/XThread.h"

#include <cstdio>

namespace qel {

// Selects one of four time layouts in consoleTime; any other value leaves the time field empty.
std::atomic<std::uint32_t> AppenderConsole::atomicTimeFormat{0};

namespace {

std::atomic<std::uint32_t> simpleCounter{0};

QString sixDigits(std::uint32_t value)
{
    // Pads to at least six digits with zeros, e.g. 42 becomes 000042; longer numbers are kept
    // whole.
    return QStringLiteral("%1").arg(value, 6, 10, QLatin1Char('0'));
}

QString consoleTime(const QelTime &time)
{
    switch (AppenderConsole::atomicTimeFormat.load(std::memory_order_relaxed)) {
    case 0:
        return time.getTheTimeString("%M:%S", QelTime::FORMAT_SECOND_MILLI);
    case 1:
        return time.getTheTimeString("%H:%M:%S", QelTime::FORMAT_SECOND_MILLI);
    case 2:
        return time.getTheTimeString("%M:%S", QelTime::FORMAT_SECOND_MICRO);
    case 3:
        return time.getTheTimeString("%H:%M:%S", QelTime::FORMAT_SECOND_MICRO);
    default:
        return QString();
    }
}

} // namespace

AppenderConsole::AppenderConsole(bool includeTrailler)
    : m_trailler(includeTrailler)
{
    setName(QStringLiteral("console"));
}

AppenderConsole::~AppenderConsole() = default;

QString AppenderConsole::trailerFromLogMessage(const LogMessage *msg)
{
    QString head;
    head.reserve(48);
    head += QLatin1Char('[');
    head += sixDigits(msg->getSequenceNumber());
    head += QLatin1String("] [");
    head += QLatin1String(logLevelToString(msg->getLogLevel()));
    head += QLatin1String("] [");
    head += consoleTime(msg->getTime());
    head += QLatin1String("] [");
    // Messages from the main thread show 000000 in place of their thread id.
    head += sixDigits(msg->isMainThread() ? 0 : msg->getThreadID());
    head += QLatin1String("] ");
    return head;
}

QString AppenderConsole::trailerSimple()
{
    // fetch_add gives each call its own number, even when several threads build heads at once.
    const std::uint32_t count = simpleCounter.fetch_add(1);
    const QelTime now;
    QString head;
    head += QLatin1Char('<');
    head += sixDigits(count);
    head += QLatin1String("> <");
    head += now.getTheTimeString("%H:%M:%S", QelTime::FORMAT_SECOND_MILLI);
    head += QLatin1String("> <");
    head += sixDigits(getCurrentThreadID());
    head += QLatin1String("> ");
    return head;
}

void AppenderConsole::append(LogMessage *msg)
{
    QString line;
    if (isIncludeTrailler())
        line = trailerFromLogMessage(msg);
    if (msg->getSpace() > 0)
        line += QString(int(msg->getSpace()), QLatin1Char(' '));
    // Detaching hands the attachment to this method. Only a flag is printed: {mem:1} when it held
    // valid data, {mem:0} otherwise. It is then freed here.
    if (LogAttachment *attachment = msg->detach()) {
        const bool holds = attachment->size() > 0 && attachment->isOK();
        line += holds ? QLatin1String("{mem:1}") : QLatin1String("{mem:0}");
        delete attachment;
    }
    line += msg->toString();
    QByteArray bytes = line.toUtf8();
    bytes += '\n';
    // One write per line: stdio keeps lines of different threads whole.
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    // Flushing after every line makes each message appear at once, not when stdout's buffer fills.
    std::fflush(stdout);
}

} // namespace qel
