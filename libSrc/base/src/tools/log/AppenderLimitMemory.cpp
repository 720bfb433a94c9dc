/*
 * Keeps copies of log messages in memory, guarded by one mutex, for listing as text later. Once
 * m_maxCount messages are held, each append first deletes the one at m_removeIndex, so earlier
 * entries stay fixed and later ones move down. Error and fatal messages are also copied to a
 * second list that is never trimmed. The destructor frees both lists.
 */
#include "qel/AppenderLimitMemory.h"

#include "qel/AppenderConsole.h"
#include "qel/LogMessage.h"

namespace qel {

AppenderLimitMemory::AppenderLimitMemory(std::uint32_t removeIndex, std::uint32_t maxCount, std::uint32_t)
    : m_removeIndex(removeIndex)
    , m_maxCount(maxCount)
{
    setName(QStringLiteral("limitMemory"));
}

AppenderLimitMemory::~AppenderLimitMemory()
{
    for (LogMessage *msg : m_messages)
        delete msg;
    for (LogMessage *msg : m_errors)
        delete msg;
}

void AppenderLimitMemory::append(LogMessage *msg)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // When m_removeIndex is not below the count, nothing is removed and the list keeps growing
    // past m_maxCount.
    if (m_messages.size() >= m_maxCount && m_removeIndex < m_messages.size()) {
        delete m_messages[m_removeIndex];
        m_messages.erase(m_messages.begin() + m_removeIndex);
    }
    // The first copy takes the attachment; the error copy has none.
    m_messages.push_back(msg->createCopy());
    if (msg->isFatal() || msg->isError())
        m_errors.push_back(msg->createCopy());
}

namespace {

QString lineOf(const LogMessage *msg)
{
    QString line = AppenderConsole::trailerFromLogMessage(msg);
    if (msg->getSpace() > 0)
        line += QString(int(msg->getSpace()), QLatin1Char(' '));
    line += msg->toString();
    return line;
}

} // namespace

void AppenderLimitMemory::getLogMessagesAsStrings(QStringList &list) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::uint32_t previous = 0;
    for (const LogMessage *msg : m_messages) {
        const std::uint32_t number = msg->getSequenceNumber();
        // A gap in sequence numbers shows as a '..' line. Example: numbers 1, 2, 5 give 1, 2,
        // '..', 5. A list whose first number is above 1 also begins with '..'.
        if (number != previous && number != previous + 1)
            list.append(QStringLiteral(".."));
        previous = number;
        list.append(lineOf(msg));
    }
}

void AppenderLimitMemory::getLogErrorMessagesAsStrings(QStringList &list) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const LogMessage *msg : m_errors)
        list.append(lineOf(msg));
}

} // namespace qel
