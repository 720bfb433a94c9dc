#include "kit/LogCapture.h"

#include "qel/LogMessage.h"
#include "qel/Logger.h"

#include <QElapsedTimer>
#include <QThread>

namespace kit {

LogCapture::LogCapture()
{
    qel::Logger *logger = qel::Logger::getLogger();
    logger->addAppender(this);
    if (!qel::Logger::isRunning())
        logger->startLogger();
}

LogCapture::~LogCapture()
{
    sync(2000);
    qel::Logger::getLogger()->removeAppender(this);
}

void LogCapture::append(qel::LogMessage *msg)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_texts.append(msg->toString());
}

bool LogCapture::sync(int timeoutMs)
{
    const QString marker = QStringLiteral("kit::LogCapture sync %1 %2").arg(quintptr(this)).arg(++m_marker);
    qel::logError("$", marker);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const int at = m_texts.lastIndexOf(marker);
            if (at >= 0) {
                m_texts.removeAt(at);
                return true;
            }
        }
        QThread::msleep(1);
    }
    return false;
}

bool LogCapture::contains(const QString &part)
{
    return count(part) > 0;
}

int LogCapture::count(const QString &part)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int n = 0;
    for (const QString &text : m_texts)
        n += text.contains(part) ? 1 : 0;
    return n;
}

QStringList LogCapture::texts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_texts;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_texts.clear();
}

} // namespace kit
