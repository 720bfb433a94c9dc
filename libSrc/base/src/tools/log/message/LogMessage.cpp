/*
 * Holds the common part of every log message: the creating thread, whether that thread is the main
 * one, the flag word and an owned attachment. It also provides free helpers that turn flag words
 * into level texts, simple levels into masks, and library bits into names. A copy made from a
 * source pointer takes over the source's attachment, so only one message ever deletes it. Level
 * texts come from two tables: one picks a single tag by priority, the other names every set bit in
 * bit order.
 */
#include "qel/LogMessage.h"

#include "qel/LogAttachment.h"
#include "qel/Logger.h"
#include "qel/QelVersion.h"
#include "qel/XThread.h"

namespace qel {

LogMessage::LogMessage(std::uint32_t flagWord)
    : m_threadID(getCurrentThreadID())
{
    // Relies on m_threadID having been set in the initializer list just above.
    m_mainThread = Logger::isMainThread(m_threadID);
    m_flags.set_flags_quiet(flagWord);
}

LogMessage::LogMessage(const LogMessage *source)
    : m_sequence(source->m_sequence)
    , m_threadID(source->m_threadID)
    , m_time(source->m_time)
    , m_space(source->m_space)
    , m_mainThread(source->m_mainThread)
    , m_attachment(source->m_attachment)
{
    // The source gives up its attachment, so only this copy's destructor deletes it; the source
    // pointer is const, so this works only because the member can be changed through it.
    source->m_attachment = nullptr;
    m_flags.set_flags_quiet(source->m_flags.flags());
}

LogMessage::~LogMessage()
{
    delete m_attachment;
}

std::uint64_t LogMessage::getSize() const
{
    // A fixed 32 stands for the message itself, and the attachment's bytes are added; e.g. a
    // 100-byte attachment gives 132.
    return 32 + (m_attachment ? m_attachment->getSize() : 0);
}

void LogMessage::setLogLevel(std::uint32_t levelBits)
{
    // LOG_LIBRARY_BASE is always ORed in, so the stored word carries those bits along with the
    // given level bits, unlike setFlagWord, which stores the word as given.
    m_flags.set_flags_quiet(levelBits | LOG_LIBRARY_BASE);
}

void LogMessage::setFlagWord(std::uint32_t flagWord)
{
    m_flags.set_flags_quiet(flagWord);
}

// Ownership passes to the caller; the destructor no longer deletes the attachment.
LogAttachment *LogMessage::detach()
{
    LogAttachment *attachment = m_attachment;
    m_attachment = nullptr;
    return attachment;
}

namespace {

// One row per level bit: tag is the short fixed-width form, and word is the name used in the list
// of all bits.
struct LevelText
{
    std::uint32_t bit;
    const char *tag;
    const char *word;
};

// Bit order, for the word list.
constexpr LevelText levels[] = {
    {LOG_LEVEL_FATAL, "FATAL", "FATAL"},
    {LOG_LEVEL_ERROR, "ERROR", "XERROR"},
    {LOG_LEVEL_WARNING, "WARN#", "WARNING"},
    {LOG_LEVEL_INFO, "INFO#", "INFO"},
    {LOG_LEVEL_DEBUG, "DEBUG", "DEBUG"},
    {LOG_LEVEL_TEST, "TEST#", "TEST"},
    {LOG_LEVEL_COMMAND, "CMD##", "COMMAND"},
    {LOG_LEVEL_REQUEST, ">>SND", "XSEND"},
    {LOG_LEVEL_RESPONSE, "<<REC", "XRECEIVE"},
    {LOG_LEVEL_EVENT, "EVENT", "XEVENT"},
    {LOG_LEVEL_STATE, "STATE", "XSTATE"},
    {LOG_LEVEL_DESTRUCT, "~DEST", "DESTRUCT"},
};

// The order in which a single tag is chosen for a word with several bits.
constexpr LevelText tagPriority[] = {
    {LOG_LEVEL_TEST, "TEST#", nullptr},
    {LOG_LEVEL_DEBUG, "DEBUG", nullptr},
    {LOG_LEVEL_FATAL, "FATAL", nullptr},
    {LOG_LEVEL_ERROR, "ERROR", nullptr},
    {LOG_LEVEL_INFO, "INFO#", nullptr},
    {LOG_LEVEL_WARNING, "WARN#", nullptr},
    {LOG_LEVEL_COMMAND, "CMD##", nullptr},
    {LOG_LEVEL_STATE, "STATE", nullptr},
    {LOG_LEVEL_REQUEST, ">>SND", nullptr},
    {LOG_LEVEL_EVENT, "EVENT", nullptr},
    {LOG_LEVEL_DESTRUCT, "~DEST", nullptr},
    {LOG_LEVEL_RESPONSE, "<<REC", nullptr},
};

} // namespace

const char *logLevelToString(std::uint32_t flagWord)
{
    // Returns the tag of the first set bit in tagPriority order, so a word with both the ERROR and
    // DEBUG bits gives "DEBUG". A word with no known bit returns an empty text.
    for (const LevelText &level : tagPriority) {
        if (flagWord & level.bit)
            return level.tag;
    }
    return "";
}

QString logLevelToStringAllBits(std::uint32_t flagWord)
{
    if (flagWord == 0)
        return QStringLiteral("ZERO");
    QString text;
    for (const LevelText &level : levels) {
        if (flagWord & level.bit) {
            text += QLatin1String(" | ");
            text += QLatin1String(level.word);
        }
    }
    if (text.isEmpty())
        return QStringLiteral("LEVEL???");
    return text;
}

// Each simple level maps to a fixed mask; any other value, including out-of-range ones, enables
// all levels.
std::uint32_t mapToLogLevelFlags(int simpleLevel)
{
    switch (simpleLevel) {
    case SIMPLE_LOG_LEVEL_1:
        return 0x1B86;
    case SIMPLE_LOG_LEVEL_2:
        return 0x1B8E;
    case SIMPLE_LOG_LEVEL_3:
        return 0x1F9E;
    case SIMPLE_LOG_LEVEL_4:
        return 0x1FDE;
    default:
        return LOG_LEVEL_ALL;
    }
}

std::uint32_t getLibraryID(std::uint32_t flagWord)
{
    // The library ID is the upper 16 bits of the flag word.
    return flagWord >> 16;
}

QString getLibraryName(std::uint32_t flagWord)
{
    // getQelLibName is tested as a pointer that may be unset; when it is, the name is empty.
    if (!QelVersion::getQelLibName)
        return QString();
    return QString::fromLatin1(QelVersion::getQelLibName(getLibraryID(flagWord)));
}

} // namespace qel
