#pragma once

// Collects what the running logger dispatches (level, indentation, text), so
// tests can check the lines a failure or a scan leaves. The logger is started
// once per process and keeps running; each capture adds its own appender.

#include "qel/Appender.h"
#include "qel/LogMessage.h"
#include "qel/Logger.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

namespace findlog {

struct Line
{
    std::uint32_t level = 0;
    std::uint32_t space = 0;
    QString text;
};

class Capture
{
public:
    Capture()
    {
        qel::Logger *logger = qel::Logger::getLogger();
        if (!qel::Logger::isRunning())
            logger->startLogger();
        logger->addAppender(&m_appender);
        sync();
        m_appender.clear();
    }
    ~Capture() { qel::Logger::getLogger()->removeAppender(&m_appender); }
    Capture(const Capture &) = delete;
    Capture &operator=(const Capture &) = delete;

    std::vector<Line> lines()
    {
        sync();
        std::vector<Line> out;
        for (const Line &l : m_appender.lines()) {
            if (!l.text.startsWith(QLatin1String("~findsync~")))
                out.push_back(l);
        }
        return out;
    }

    // True when a line at exactly this level holds exactly this text.
    bool has(std::uint32_t level, const QString &text)
    {
        for (const Line &l : lines()) {
            if ((l.level & qel::LOG_LEVEL_BITS) == level && l.text == text)
                return true;
        }
        return false;
    }

    int count(const QString &text)
    {
        int n = 0;
        for (const Line &l : lines())
            n += l.text == text ? 1 : 0;
        return n;
    }

    void clear()
    {
        sync();
        m_appender.clear();
    }

private:
    class Appender : public qel::Appender
    {
    public:
        void append(qel::LogMessage *msg) override
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(Line{msg->getLogLevel(), msg->getSpace(), msg->toString()});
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

    bool sync()
    {
        static std::atomic<int> counter{0};
        const QString marker = QStringLiteral("~findsync~%1").arg(++counter);
        qel::logInfo("$", marker);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            for (const Line &l : m_appender.lines()) {
                if (l.text == marker)
                    return true;
            }
            QThread::msleep(2);
        }
        return false;
    }

    Appender m_appender;
};

} // namespace findlog
