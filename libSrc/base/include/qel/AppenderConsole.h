#pragma once

#include "qel/Appender.h"
#include "qel/BaseExport.h"

#include <QString>

#include <atomic>
#include <cstdint>

namespace qel {

// Writes each message as one UTF-8 line to the standard output:
// [sequence] [tag] [time] [thread] , the indentation, an attachment marker, the text.
class BASE_EXPORT AppenderConsole : public Appender
{
public:
    // The time form of console lines: 0 "%M:%S,mmm", 1 "%H:%M:%S,mmm",
    // 2 "%M:%S,uuuuuu", 3 "%H:%M:%S,uuuuuu", any other value no time.
    static std::atomic<std::uint32_t> atomicTimeFormat;

    explicit AppenderConsole(bool includeTrailler = true);
    ~AppenderConsole() override;

    void append(LogMessage *msg) override;
    bool isAppenderConsole() const override { return true; }

    bool isIncludeTrailler() const { return m_trailler.load(std::memory_order_relaxed); }
    void setIncludeTrailler(bool on) { m_trailler.store(on, std::memory_order_relaxed); }

    // The line head of a message, each part bracketed and followed by a blank.
    static QString trailerFromLogMessage(const LogMessage *msg);
    // The short head of direct console writes: <counter> <time> <thread> .
    static QString trailerSimple();

private:
    std::atomic<bool> m_trailler;
};

} // namespace qel
