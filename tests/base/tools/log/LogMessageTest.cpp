/*
 * Checks the log-level helpers and the message objects they label. The level functions map a
 * 32-bit flag word to a five-character tag by a fixed priority, to a list of all set bits, to a
 * mask from a simple level, and to a library ID. LogMessageString and LogMessageQuit are then
 * checked for four things: the flag word stamped by setLogLevel, dollar substitution in the
 * templated constructor, the size count, and how createCopy moves the attachment.
 */
#include "qel/LogAttachment.h"
#include "qel/LogMessageQuit.h"
#include "qel/LogMessageString.h"
#include "qel/Logger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using namespace qel;

TEST(LogLevel, TagOfTheFirstBitInPriorityOrder)
{
    // A flag word and the tag logLevelToString must return for it. An empty tag means no level bit
    // is set.
    struct Row
    {
        std::uint32_t word;
        const char *tag;
    };
    const Row rows[] = {
        {0x2, "FATAL"}, {0x4, "ERROR"}, {0x8, "WARN#"}, {0x10, "INFO#"}, {0x20, "DEBUG"}, {0x40, "TEST#"},
        {0x80, "CMD##"}, {0x100, ">>SND"}, {0x200, "<<REC"}, {0x400, "EVENT"}, {0x800, "STATE"}, {0x1000, "~DEST"},
        // Several bits: test and debug win over fatal and error, and so on.
        {0x24, "DEBUG"}, {0x208, "WARN#"}, {0x6, "FATAL"}, {0x1FFE, "TEST#"}, {0x1200, "~DEST"}, {0xC00, "STATE"},
        {0x640008, "WARN#"},
        // No level bit.
        {0, ""}, {0x1, ""}, {0x640000, ""},
    };
    for (const Row &row : rows) {
        EXPECT_STREQ(logLevelToString(row.word), row.tag) << std::hex << row.word;
        // Every real tag is exactly five characters long, including the ones filled out with '#',
        // '~' or arrows.
        if (*row.tag) {
            EXPECT_EQ(std::strlen(row.tag), 5u);
        }
    }
}

TEST(LogLevel, WordsOfAllBits)
{
    struct Row
    {
        std::uint32_t word;
        QString text;
    };
    const Row rows[] = {
        {0, "ZERO"},
        {0x1, "LEVEL???"},
        {0x640000, "LEVEL???"},
        {0x24, " | XERROR | DEBUG"},
        {0x640024, " | XERROR | DEBUG"},
        {0x1FFE, " | FATAL | XERROR | WARNING | INFO | DEBUG | TEST | COMMAND | XSEND | XRECEIVE | XEVENT | XSTATE"
                 " | DESTRUCT"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(logLevelToStringAllBits(row.word), row.text) << std::hex << row.word;
}

TEST(LogLevel, SimpleLevelMasks)
{
    // Each simple level picks a fixed mask. 0, 5 and -1 all fall back to 0x1FFE, which
    // WordsOfAllBits shows holds every named bit.
    const std::pair<int, std::uint32_t> rows[] = {
        {1, 0x1B86}, {2, 0x1B8E}, {3, 0x1F9E}, {4, 0x1FDE}, {0, 0x1FFE}, {5, 0x1FFE}, {-1, 0x1FFE},
    };
    for (const auto &row : rows)
        EXPECT_EQ(mapToLogLevelFlags(row.first), row.second) << row.first;
}

TEST(LogLevel, LibraryIdAndName)
{
    // Both rows agree with the library ID being the word shifted right by 16: 0x640008 >> 16 =
    // 0x64 = 100, and 0x3E80020 >> 16 = 0x3E8 = 1000.
    EXPECT_EQ(getLibraryID(0x640008), 100u);
    EXPECT_EQ(getLibraryID(0x3E80020), 1000u);
    EXPECT_TRUE(getLibraryName(0x640008).startsWith(QStringLiteral("BASE"))) << qPrintable(getLibraryName(0x640008));
}

TEST(LogMessage, StampedFlagWordAndLevelTests)
{
    LogMessageString msg(QStringLiteral("x"));
    EXPECT_EQ(msg.getLogLevel(), 0x20u) << "a new message carries the debug bit alone";
    msg.setLogLevel(0x8);
    // setLogLevel adds the library bits 0x640000 to the given level, so 0x8 becomes 0x640008,
    // whose library ID is 100.
    EXPECT_EQ(msg.getLogLevel(), 0x640008u);
    EXPECT_EQ(getLibraryID(msg.getLogLevel()), 100u);
    EXPECT_TRUE(msg.isWarning());
    EXPECT_FALSE(msg.isDebug());
    EXPECT_FALSE(msg.isError());
    EXPECT_EQ(msg.getSequenceNumber(), 0u);
    EXPECT_EQ(msg.getSpace(), 0u);
    EXPECT_FALSE(msg.hasAttachment());
}

TEST(LogMessage, TemplateConstructorUsesTheDollarRule)
{
    const char *nullFormat = nullptr;
    EXPECT_EQ(LogMessageString("size:$ of $", 3, "a.txt").toString(), "size:3 of a.txt");
    // A null format yields an empty text instead of failing.
    EXPECT_EQ(LogMessageString(nullFormat, 1).toString(), "");
    // A ready text keeps its dollars.
    EXPECT_EQ(LogMessageString(QStringLiteral("cost $5 $")).toString(), "cost $5 $");
    EXPECT_EQ(LogMessageString("cost $5 $").toString(), "cost $5 $");
    EXPECT_EQ(LogMessageQuit().toString(), "QUIT");
    EXPECT_TRUE(LogMessageQuit().isQuitMessage());
    EXPECT_FALSE(LogMessageString("x").isQuitMessage());
}

TEST(LogMessage, SizeAccountsTextAndAttachment)
{
    LogMessageString msg(QStringLiteral("abc"));
    // The text "abc" counts as 48 here. The 100-byte attachment adds exactly its byte count: 48 +
    // 100 = 148.
    EXPECT_EQ(msg.getSize(), 48u);
    msg.attach(new LogAttachment(XMemFile(QByteArray(100, 'x'))));
    EXPECT_EQ(msg.getSize(), 148u);
}

TEST(LogMessage, CopyTakesTheAttachmentAndEveryField)
{
    Logger::setThreadIDMain();
    LogMessageString msg(QStringLiteral("text"));
    msg.setLogLevel(LOG_LEVEL_ERROR);
    msg.setSpace(3);
    msg.setSequenceNumber(42);
    msg.attach(new LogAttachment(XMemFile(QByteArray("abc"))));

    std::unique_ptr<LogMessage> copy(msg.createCopy());
    EXPECT_FALSE(msg.hasAttachment()) << "the attachment moves to the copy";
    ASSERT_TRUE(copy->hasAttachment());
    EXPECT_EQ(copy->getAttachment()->getSize(), 3u);
    EXPECT_EQ(copy->toString(), "text");
    // Apart from the attachment, every field, including time, thread ID and main-thread flag, is
    // carried over unchanged.
    EXPECT_EQ(copy->getLogLevel(), msg.getLogLevel());
    EXPECT_EQ(copy->getSpace(), 3u);
    EXPECT_EQ(copy->getSequenceNumber(), 42u);
    EXPECT_EQ(copy->getThreadID(), msg.getThreadID());
    EXPECT_EQ(copy->isMainThread(), msg.isMainThread());
    EXPECT_TRUE(copy->getTime() == msg.getTime());

    std::unique_ptr<LogMessage> quitCopy(LogMessageQuit().createCopy());
    EXPECT_TRUE(quitCopy->isQuitMessage());

    // detach hands the attachment to the caller, which must delete it.
    LogAttachment *detached = copy->detach();
    EXPECT_FALSE(copy->hasAttachment());
    delete detached;
}

} // namespace
