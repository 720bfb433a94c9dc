#pragma once

// Collects the texts the running logger dispatches, so tests can check the
// messages of failures. The logger is started once per process and keeps
// running; each capture adds its own appender and removes it again.

#include "qel/Appender.h"
#include "qel/LogMessage.h"
#include "qel/Logger.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <chrono>
#include <mutex>

namespace memlog {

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

    // Everything logged so far, without the sync markers.
    QStringList texts()
    {
        sync();
        QStringList out;
        for (const QString &t : m_appender.texts()) {
            if (!t.startsWith(QLatin1String("~memsync~")))
                out.append(t);
        }
        return out;
    }

    bool contains(const QString &text) { return texts().contains(text); }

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
            m_texts.append(msg->toString());
        }
        QStringList texts() const
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            return m_texts;
        }
        void clear()
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_texts.clear();
        }

    private:
        mutable std::mutex m_mutex;
        QStringList m_texts;
    };

    bool sync()
    {
        static std::atomic<int> counter{0};
        const QString marker = QStringLiteral("~memsync~%1").arg(++counter);
        qel::logInfo("$", marker);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            if (m_appender.texts().contains(marker))
                return true;
            QThread::msleep(2);
        }
        return false;
    }

    Appender m_appender;
};

} // namespace memlog
