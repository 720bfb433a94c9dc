#pragma once

// A log entry: made on the heap by the code that logs, owned by the logger from
// `Logger::log` on, handed by the logger thread to every enabled appender.
//
// The 32-bit flag word holds one level bit in its low half and the id of the
// library that wrote the message in its high half (100, `base`, on every
// common logging path).

#include "qel/AtomicBits.h"
#include "qel/BaseExport.h"
#include "qel/QelTime.h"

#include <QString>

#include <cstdint>

namespace qel {

class LogAttachment;

// Level bits. Bit 0x1 is no level and is in no mask.
enum : std::uint32_t {
    LOG_LEVEL_FATAL = 0x2,
    LOG_LEVEL_ERROR = 0x4,
    LOG_LEVEL_WARNING = 0x8,
    LOG_LEVEL_INFO = 0x10,
    LOG_LEVEL_DEBUG = 0x20,
    LOG_LEVEL_TEST = 0x40,
    LOG_LEVEL_COMMAND = 0x80,
    LOG_LEVEL_REQUEST = 0x100,
    LOG_LEVEL_RESPONSE = 0x200,
    LOG_LEVEL_EVENT = 0x400,
    LOG_LEVEL_STATE = 0x800,
    LOG_LEVEL_DESTRUCT = 0x1000,
    LOG_LEVEL_ALL = 0x1FFE,
    LOG_LEVEL_BITS = 0xFFFF,
    // The library id of `base` (100) in the high half of a flag word.
    LOG_LIBRARY_BASE = 100u << 16,
};

// The simple levels 1 to 4 of `mapToLogLevelFlags` and `Logger::setLogLevelSimple`.
enum SIMPLE_LOG_LEVEL : int {
    SIMPLE_LOG_LEVEL_1 = 1,
    SIMPLE_LOG_LEVEL_2 = 2,
    SIMPLE_LOG_LEVEL_3 = 3,
    SIMPLE_LOG_LEVEL_4 = 4,
};

class BASE_EXPORT LogMessage
{
public:
    // All logging code passes LOG_LEVEL_DEBUG and lets Logger::log stamp the real word.
    explicit LogMessage(std::uint32_t flagWord);
    LogMessage(const LogMessage &) = delete;
    LogMessage &operator=(const LogMessage &) = delete;

    // A new message of the same class and content. The attachment moves to
    // the copy: the source is left without one.
    virtual LogMessage *createCopy() const = 0;
    virtual ~LogMessage();
    // The bytes the message accounts for: 32, plus the attachment's length.
    virtual std::uint64_t getSize() const;
    virtual bool isQuitMessage() const { return false; }
    virtual QString toString() const = 0;

    std::uint32_t getSequenceNumber() const { return m_sequence; }
    void setSequenceNumber(std::uint32_t number) { m_sequence = number; }
    std::uint32_t getThreadID() const { return m_threadID; }
    const QelTime &getTime() const { return m_time; }
    // For messages rebuilt from elsewhere (a stream, a regression run).
    void setTime(const QelTime &time) { m_time = time; }
    bool isMainThread() const { return m_mainThread; }

    std::uint32_t getSpace() const { return m_space; }
    void setSpace(std::uint32_t space) { m_space = space; }

    // The whole flag word: level bits and library id.
    std::uint32_t getLogLevel() const { return m_flags.flags(); }
    // The flag word becomes the level bits with the library id of `base`.
    void setLogLevel(std::uint32_t levelBits);
    // Sets the whole word, library id included.
    void setFlagWord(std::uint32_t flagWord);

    // Takes the attachment; a previous one is not released.
    void attach(LogAttachment *attachment) { m_attachment = attachment; }
    // Hands the attachment to the caller and clears the message's pointer.
    LogAttachment *detach();
    LogAttachment *getAttachment() const { return m_attachment; }
    bool hasAttachment() const { return m_attachment != nullptr; }

    bool isFatal() const { return hasBit(LOG_LEVEL_FATAL); }
    bool isError() const { return hasBit(LOG_LEVEL_ERROR); }
    bool isWarning() const { return hasBit(LOG_LEVEL_WARNING); }
    bool isInfo() const { return hasBit(LOG_LEVEL_INFO); }
    bool isDebug() const { return hasBit(LOG_LEVEL_DEBUG); }
    bool isTest() const { return hasBit(LOG_LEVEL_TEST); }
    bool isCommand() const { return hasBit(LOG_LEVEL_COMMAND); }
    bool isRequest() const { return hasBit(LOG_LEVEL_REQUEST); }
    bool isResponse() const { return hasBit(LOG_LEVEL_RESPONSE); }
    bool isEvent() const { return hasBit(LOG_LEVEL_EVENT); }
    bool isState() const { return hasBit(LOG_LEVEL_STATE); }
    bool isDestruct() const { return hasBit(LOG_LEVEL_DESTRUCT); }

protected:
    // For createCopy: every field of the source; the attachment moves over.
    explicit LogMessage(const LogMessage *source);

private:
    bool hasBit(std::uint32_t bit) const { return (m_flags.flags() & bit) != 0; }

    std::uint32_t m_sequence = 0;
    std::uint32_t m_threadID = 0;
    QelTime m_time;
    std::uint32_t m_space = 0;
    bool m_mainThread = false;
    // mutable: createCopy moves the attachment out of a message it treats as const.
    mutable LogAttachment *m_attachment = nullptr;
    AtomicBits m_flags;
};

// The five-character tag of the first level bit found in the order test,
// debug, fatal, error, information, warning, command, state, sent request,
// event, destruction, received response; "" when none is set.
BASE_EXPORT const char *logLevelToString(std::uint32_t flagWord);
// " | WORD" for every level bit set, in bit order; "ZERO" for 0; "LEVEL???"
// for a word with none of the twelve bits.
BASE_EXPORT QString logLevelToStringAllBits(std::uint32_t flagWord);
// The mask of a simple level; all twelve levels for any other value.
BASE_EXPORT std::uint32_t mapToLogLevelFlags(int simpleLevel);
BASE_EXPORT std::uint32_t getLibraryID(std::uint32_t flagWord);
BASE_EXPORT QString getLibraryName(std::uint32_t flagWord);

} // namespace qel
