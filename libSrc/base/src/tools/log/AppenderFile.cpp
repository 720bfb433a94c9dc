/*
 * Writes each log message as one line to a file made by createAppenderFile, which creates the
 * folder if needed and empties any existing file. append counts the bytes it writes in m_written.
 * Once they reach m_maxLen, it sets the full flag and drops every later message. A limit of zero
 * means no limit. Each line is flushed at once.
 */
#include "qel/AppenderFile.h"

#include "qel/LogMessage.h"
#include "qel/Logger.h"
#include "qel/QelTime.h"
#include "qel/xformat.h"

#include <QDebug>
#include <QDir>

namespace qel {

AppenderFile::AppenderFile() = default;

AppenderFile::~AppenderFile()
{
    close();
}

AppenderFile *AppenderFile::createAppenderFile(const QString &folder, const QString &fileName, std::uint64_t maxLen)
{
    QDir dir(folder);
    // mkpath(".") creates the folder together with any missing parents.
    if (!dir.exists() && !dir.mkpath(QStringLiteral("."))) {
        Logger::printToCout(
            xformat("AppenderFile::createAppenderFile, dir '$', file: '$', maxLen:$ - PROBLEM creating directory",
                folder, fileName, maxLen));
        return nullptr;
    }
    AppenderFile *appender = new AppenderFile;
    appender->m_maxLen = maxLen;
    appender->m_file.setFileName(folder + QLatin1Char('/') + fileName);
    // Truncate discards what an earlier file held. A failed open returns null rather than an
    // appender that could never write.
    if (!appender->m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qDebug().noquote() << "cannot log to file:" << appender->m_file.fileName();
        delete appender;
        return nullptr;
    }
    return appender;
}

QString AppenderFile::lineFromLogMessage(const LogMessage *msg)
{
    QString line;
    line.reserve(64);
    line += QLatin1Char('[');
    line += QStringLiteral("%1").arg(msg->getSequenceNumber(), 6, 10, QLatin1Char('0'));
    line += QLatin1String("] [");
    line += QLatin1String(logLevelToString(msg->getLogLevel()));
    line += QLatin1String("] [");
    line += msg->getTime().getTheTimeString("%H:%M:%S", QelTime::FORMAT_SECOND_MICRO);
    line += QLatin1String("] [");
    // The thread id is written unpadded here, unlike the six-digit field of the console head.
    line += QString::number(msg->getThreadID());
    line += QLatin1String("] ");
    line += msg->toString();
    return line;
}

void AppenderFile::append(LogMessage *msg)
{
    if (isFull()) {
        qDebug() << "AppenderFile::append, file is full";
        return;
    }
    if (!m_file.isOpen())
        return;
    // Checked before writing: the line that crosses the limit is still written whole.
    if (m_maxLen > 0 && m_written >= m_maxLen) {
        // Example: limit 1000 with 990 written lets a 50-byte line through, reaching 1040; the
        // next message sets full and is dropped.
        setFull(true);
        return;
    }
    // UTF-8: ASCII lines are the same bytes as Latin-1, other texts are kept.
    QByteArray bytes = lineFromLogMessage(msg).toUtf8();
    bytes += '\n';
    const qint64 written = m_file.write(bytes);
    // Only bytes the file accepted count toward the limit; a failed write adds nothing.
    if (written > 0)
        m_written += std::uint64_t(written);
    m_file.flush();
}

void AppenderFile::close()
{
    if (m_file.isOpen())
        m_file.close();
}

} // namespace qel
