#pragma once

// Collects the messages the running logger dispatches, for tests that check
// log lines. The logger is started once per process (without ini) and keeps
// running; each capture adds its own appender and removes it again.

#include "qel/Appender.h"
#include "qel/LogMessage.h"
#include "qel/Logger.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

namespace linelog {

struct Line
{
    std::uint32_t level; // level bits only
    std::uint32_t indentation;
    QString text;
};

class CaptureAppender : public qel::Appender
{
public:
    void append(qel::LogMessage *msg) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(Line{msg->getLogLevel() & 0xFFFFu, msg->getSpace(), msg->toString()});
    }
    std::vector<Line> lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};

class LogCapture
{
public:
    LogCapture()
    {
        qel::Logger *logger = qel::Logger::getLogger();
        if (!qel::Logger::isRunning())
            logger->startLogger();
        logger->addAppender(&m_appender);
        sync();
        m_appender.clear();
    }
    ~LogCapture() { qel::Logger::getLogger()->removeAppender(&m_appender); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Waits until everything logged so far has reached the appender.
    bool sync()
    {
        static std::atomic<int> counter{0};
        const QString marker = QStringLiteral("~sync~%1").arg(++counter);
        qel::logInfo("$", marker);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            for (const Line &line : m_appender.lines()) {
                if (line.text == marker)
                    return true;
            }
            QThread::msleep(2);
        }
        return false;
    }

    // The lines logged so far (after a sync), without sync markers and header lines.
    std::vector<Line> lines()
    {
        sync();
        std::vector<Line> out;
        for (const Line &line : m_appender.lines()) {
            if (!line.text.startsWith(QLatin1String("~sync~")))
                out.push_back(line);
        }
        return out;
    }

    // The texts of the lines at the given level bits.
    QStringList texts(std::uint32_t level)
    {
        QStringList out;
        for (const Line &line : lines()) {
            if (line.level & level)
                out.append(line.text);
        }
        return out;
    }

    void clear()
    {
        sync();
        m_appender.clear();
    }

private:
    CaptureAppender m_appender;
};

} // namespace linelog
