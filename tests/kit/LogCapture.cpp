/*
 * Collects what the process-wide qel logger hands to an appender, and answers queries that are
 * complete up to the moment of the call. Every query goes through lines(), which first calls
 * sync(). sync logs a unique marker and polls the appender until the logger thread has delivered
 * it, so everything logged earlier has been captured too. Markers are then filtered out of the
 * results. The appender's mutex guards its vector between the logger thread appending and the test
 * thread copying.
 */
#include "kit/LogCapture.h"

#include "qel/LogMessage.h"
#include "qel/Logger.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>

namespace kit {

namespace {

// Any line whose text starts with this prefix is treated as a sync marker and left out of every
// query.
const QLatin1String kMarker("~kit-log-sync~");

bool isMarker(const LogLine &line)
{
    return line.text.startsWith(kMarker);
}

} // namespace

void CaptureAppender::append(qel::LogMessage *msg)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the low 16 bits of the level word are kept; a flag word of 0x10002, for example, is
    // stored as level 2.
    m_lines.push_back(LogLine{msg->getLogLevel() & 0xFFFFu, msg->getSpace(), msg->toString()});
}

std::vector<LogLine> CaptureAppender::lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy taken under the lock, so the caller can iterate while the logger thread keeps
    // appending.
    return m_lines;
}

void CaptureAppender::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}

LogCapture::LogCapture()
{
    qel::Logger *logger = qel::Logger::getLogger();
    if (!qel::Logger::isRunning())
        logger->startLogger();
    logger->addAppender(&m_appender);
    // Messages queued before we came (and the header lines) are not ours.
    sync();
    m_appender.clear();
}

LogCapture::~LogCapture()
{
    qel::Logger::getLogger()->removeAppender(&m_appender);
}

bool LogCapture::sync(int timeoutMs)
{
    // A single static counter makes each marker unique across captures and threads (the first sync
    // logs the prefix with 1, the next with 2), so a marker from an earlier sync cannot end a
    // later wait.
    static std::atomic<int> counter{0};
    const QString marker = kMarker + QString::number(++counter);
    qel::logInfo("$", marker);
    QElapsedTimer timer;
    timer.start();
    // Polls every millisecond and returns false on timeout; lines() ignores that result and
    // answers with whatever has arrived.
    while (timer.elapsed() < timeoutMs) {
        for (const LogLine &line : m_appender.lines()) {
            // The whole text is compared, so sync only succeeds when the logger renders the
            // message as the marker text alone.
            if (line.text == marker)
                return true;
        }
        QThread::msleep(1);
    }
    return false;
}

std::vector<LogLine> LogCapture::lines()
{
    sync();
    std::vector<LogLine> out;
    for (const LogLine &line : m_appender.lines()) {
        if (!isMarker(line))
            out.push_back(line);
    }
    return out;
}

QStringList LogCapture::texts()
{
    QStringList out;
    for (const LogLine &line : lines())
        out.append(line.text);
    return out;
}

QStringList LogCapture::texts(std::uint32_t levelBits)
{
    QStringList out;
    for (const LogLine &line : lines()) {
        // Any shared bit is enough: levelBits 0x3 takes lines at level 1, 2 or 3, unlike has(),
        // which needs the level to be equal.
        if (line.level & levelBits)
            out.append(line.text);
    }
    return out;
}

int LogCapture::count(const QString &part)
{
    int n = 0;
    for (const LogLine &line : lines())
        n += line.text.contains(part) ? 1 : 0;
    return n;
}

int LogCapture::countText(const QString &text)
{
    int n = 0;
    for (const LogLine &line : lines())
        n += line.text == text ? 1 : 0;
    return n;
}

bool LogCapture::has(std::uint32_t level, const QString &text)
{
    for (const LogLine &line : lines()) {
        if (line.level == level && line.text == text)
            return true;
    }
    return false;
}

void LogCapture::clear()
{
    // Syncing first means messages logged before clear() are dropped now, instead of turning up
    // after it.
    sync();
    m_appender.clear();
}

} // namespace kit
