#pragma once

#include "qel/Appender.h"
#include "qel/BaseExport.h"

#include <QStringList>

#include <cstdint>
#include <mutex>
#include <vector>

namespace qel {

// Keeps copies of recent messages for display: once `maxCount` copies are
// kept, the one at `removeIndex` is dropped for each new one, so the first
// `removeIndex` messages and the latest ones stay. Copies of FATAL and ERROR
// messages are also kept in an unbounded error list.
class BASE_EXPORT AppenderLimitMemory : public Appender
{
public:
    explicit AppenderLimitMemory(std::uint32_t removeIndex = 10, std::uint32_t maxCount = 100, std::uint32_t third = 10);
    ~AppenderLimitMemory() override;

    void append(LogMessage *msg) override;

    // One text per kept message (line head, indentation, text), with ".."
    // where the sequence numbers jump.
    void getLogMessagesAsStrings(QStringList &list) const;
    void getLogErrorMessagesAsStrings(QStringList &list) const;

    // The lists themselves belong to the logger thread; read them only after
    // Logger::getAppenderLimitMemory has returned.
    const std::vector<LogMessage *> &getLogMessages() const { return m_messages; }
    const std::vector<LogMessage *> &getLogErrorMessages() const { return m_errors; }

private:
    std::uint32_t m_removeIndex;
    std::uint32_t m_maxCount;
    // Guards the lists so that the text forms may be asked for at any time.
    mutable std::mutex m_mutex;
    std::vector<LogMessage *> m_messages;
    std::vector<LogMessage *> m_errors;
};

} // namespace qel
