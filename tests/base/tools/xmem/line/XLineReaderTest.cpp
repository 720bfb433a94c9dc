/*
 * Tests the sequential line reader, which hands out one line at a time as a C string from a block
 * or a mapped file. Table rows pair inputs with the lines nextLine yields, and other tests check
 * the maximum-length rules, validity and position ranges, and the limits of UTF-8 detection. The
 * static helper that reads a whole file into strings is tested with its skip flags, and reading on
 * after the mapped file is truncated must fail without ending the process.
 */
#include "kit/LogCapture.h"

#include "qel/XByteArray.h"
#include "qel/XFileMapper.h"
#include "qel/XLineReader.h"

#include <kit/TempDir.h>

#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using qel::XLineReader;

// Calls nextLine until it returns null and decodes each line as UTF-8. The reader is left at the
// end, so a second call yields nothing unless seekHome runs first.
QStringList allLines(XLineReader &reader)
{
    QStringList out;
    while (const char *line = reader.nextLine())
        out.append(QString::fromUtf8(line));
    return out;
}

TEST(XLineReader, NextLineTable)
{
    struct Row
    {
        const char *name;
        QByteArray bytes;
        unsigned maxLength;
        QStringList want;
    };
    // Lines longer than the maximum come in pieces of maximum minus one bytes: with 5,
    // "abcdefghijkl" gives three pieces of 4. A CR before the LF is dropped, and maximum 2 gives
    // one-byte pieces.
    const Row rows[] = {
        {"CR LF, final line feed gives no empty line", "ab\r\ncd\r\n", 100, {"ab", "cd"}},
        {"a line of a carriage return alone", "x\n\r\ny\n", 100, {"x", "", "y"}},
        {"no final line feed", "one\ntwo", 100, {"one", "two"}},
        {"empty lines", "\n\na\n", 100, {"", "", "a"}},
        {"pieces of L-1 bytes", "abcdefghijkl\nz\n", 5, {"abcd", "efgh", "ijkl", "z"}},
        {"pieces at the end without line feed", "abcdefghijkl", 5, {"abcd", "efgh", "ijkl"}},
        {"line of exactly L-1 bytes", "abcd\nz", 5, {"abcd", "z"}},
        {"smallest maximum", "ab\n", 2, {"a", "b"}},
    };
    for (const Row &row : rows) {
        qel::XByteArray block(row.bytes);
        XLineReader reader(&block, row.maxLength);
        EXPECT_EQ(allLines(reader), row.want) << row.name;
        // Past the last line nextLine keeps returning null, and the position rests at the block
        // size.
        EXPECT_EQ(reader.nextLine(), nullptr) << row.name;
        EXPECT_EQ(reader.posMemory(), std::uint64_t(row.bytes.size())) << row.name;
        reader.seekHome();
        EXPECT_EQ(allLines(reader), row.want) << row.name << " after seekHome";
    }
}

TEST(XLineReader, MaximumLengthChecks)
{
    kit::LogCapture log;
    qel::XByteArray block(QByteArray("abc\n"));
    XLineReader reader(&block, 10);
    // 1 and 0 are refused with a message each, and the maximum stays at 10.
    EXPECT_FALSE(reader.setMaxLineLength(1));
    EXPECT_FALSE(reader.setMaxLineLength(0));
    EXPECT_EQ(reader.maxLineLength(), 10u);
    EXPECT_TRUE(reader.setMaxLineLength(10));
    // Maximum 3 gives pieces of 2 bytes: "abc" becomes "ab" and "c".
    EXPECT_TRUE(reader.setMaxLineLength(3));
    EXPECT_EQ(allLines(reader), QStringList({"ab", "c"}));

    XLineReader refused;
    // setMemory refuses maximum 1 and keeps nothing, so nextLine has no block to read.
    EXPECT_FALSE(refused.setMemory(&block, 1));
    EXPECT_EQ(refused.nextLine(), nullptr); // refused: nothing set, no endless loop
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR),
              QStringList({"XLineReader::setMaxLineLength, sz == 1", "XLineReader::setMaxLineLength, sz == 0",
                           "XLineReader::setMemory, maxLineLength == 1"}));
}

TEST(XLineReader, ValidityAndRanges)
{
    kit::LogCapture log;
    qel::XByteArray one(QByteArray("a"));
    XLineReader r1(&one, 16);
    // A one-byte block counts as not valid, although its position 0 is.
    EXPECT_FALSE(r1.isValid());
    EXPECT_TRUE(r1.isValidPos(0));
    EXPECT_FALSE(r1.isValidPos(1));

    qel::XByteArray block(QByteArray::fromRawData("h\xC3\xA9llo world", 12));
    XLineReader reader(&block, 16);
    EXPECT_TRUE(reader.isValid());
    EXPECT_EQ(reader.length(), 12u);
    // Bytes 0 to 5 hold the two-byte é, so the six bytes decode to five characters.
    EXPECT_EQ(reader.midString(0, 6), QString::fromUtf8("héllo"));
    EXPECT_EQ(reader.midString(7, 100), "world"); // clamped to the block
    EXPECT_EQ(reader.midString(5, 5), "");
    // The end 60 is first clamped to 12, which then fails as not past the start 50, as the fourth
    // message shows.
    EXPECT_EQ(reader.midString(50, 60), "");
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR),
              QStringList({"XLineReader::midString, posEnd > length(), 100 > 12",
                           "XLineReader::midString, posEnd <= posStart, 5 <= 5",
                           "XLineReader::midString, posEnd > length(), 60 > 12",
                           "XLineReader::midString, posEnd <= posStart, 12 <= 50"}));

    XLineReader none;
    EXPECT_FALSE(none.isValid());
    EXPECT_FALSE(none.isValidPos(0));
    EXPECT_EQ(none.getMemory(), nullptr);
    EXPECT_EQ(none.length(), 0u);
    EXPECT_EQ(none.nextLine(), nullptr);
    log.clear();
    none.seekHome();
    // Without memory, detection returns an empty detector and logs why.
    EXPECT_EQ(none.detect_UTF8(10).countBytes(), 0u);
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR), QStringList({"XLineReader::seekHome, memory == nullptr",
                                                            "XLineReader::detect_UTF8, memory == nullptr"}));
}

TEST(XLineReader, DetectLimitsToTheBlock)
{
    qel::XByteArray block(QByteArray("ab\xC3\xA9\n"));
    XLineReader reader(&block, 16);
    // Asking for 1000 bytes examines only the block's 5.
    const qel::XUTF8_Detector all = reader.detect_UTF8(1000);
    EXPECT_EQ(all.countBytes(), 5u);
    EXPECT_EQ(all.count2ByteEncodings(), 1u);
    // Within 3 bytes the two-byte sequence that starts at byte 2 is incomplete, so it is not
    // counted.
    EXPECT_EQ(reader.detect_UTF8(3).count2ByteEncodings(), 0u);
}

TEST(XLineReader, EmptyBlockHasNoLines)
{
    qel::XByteArray empty;
    XLineReader reader;
    // An empty block is accepted but gives no lines and is not valid.
    EXPECT_TRUE(reader.setMemory(&empty, 16));
    EXPECT_EQ(reader.nextLine(), nullptr);
    EXPECT_FALSE(reader.isValid());
}

class XLineReaderFile : public kit::TempDirTest
{
};

TEST_F(XLineReaderFile, AllLinesFromFileFlags)
{
    const QString file = writeFile("lines.txt", "# comment\r\n\nfirst\nsecond");
    using R = XLineReader;
    // Flags 3 skip both the empty line and the comment line; each flag alone leaves three of the
    // four lines.
    EXPECT_EQ(R::all_lines_from_file(file, 3, 1024), std::vector<QString>({"first", "second"}));
    EXPECT_EQ(R::all_lines_from_file(file, 0, 1024).size(), 4u);
    EXPECT_EQ(R::all_lines_from_file(file, R::SKIP_EMPTY_LINES, 1024).size(), 3u);
    EXPECT_EQ(R::all_lines_from_file(file, R::SKIP_COMMENT_LINES, 1024).size(), 3u);
    // Maximum 4 cuts the first line into pieces of 3 bytes.
    EXPECT_EQ(R::all_lines_from_file(QFileInfo(file), 0, 4).front(), "# c");
}

TEST_F(XLineReaderFile, AllLinesFromEmptyMissingAndOddFiles)
{
    kit::LogCapture log;
    EXPECT_TRUE(XLineReader::all_lines_from_file(writeFile("empty.txt", ""), 0, 1024).empty());
    EXPECT_TRUE(XLineReader::all_lines_from_file(path("missing.txt"), 0, 1024).empty());
    // Maximum 1 is refused, so the file gives no lines.
    EXPECT_TRUE(XLineReader::all_lines_from_file(writeFile("x.txt", "a\n"), 0, 1).empty());
    EXPECT_EQ(XLineReader::all_lines_from_file(writeFile("nl.txt", "\n"), 0, 1024), std::vector<QString>({""}));
    EXPECT_EQ(XLineReader::all_lines_from_file(writeFile("one.txt", "z"), 0, 1024), std::vector<QString>({"z"}));
    const QStringList debug = log.texts(qel::LOG_LEVEL_DEBUG);
    // Only one of these five calls logs at debug level.
    ASSERT_EQ(debug.size(), 1);
    EXPECT_TRUE(debug[0].startsWith("XLineReader::all_lines_from_file, problems with '")) << qPrintable(debug[0]);
}

// Another process cutting the mapped file short: reading on fails cleanly.
TEST_F(XLineReaderFile, TruncatedWhileMapped)
{
    kit::LogCapture log;
    const QString file = writeFile("t.txt", QByteArray(99, 'y').append('\n').repeated(50000));
    // The read-only mapping itself serves as the reader's memory.
    qel::XFileMapper mapper(file, nullptr);
    ASSERT_TRUE(mapper.mapReadOnly());
    ASSERT_NE(mapper.mem(), nullptr);
    XLineReader reader(&mapper, 1000);
    // A first line is read while the file is whole.
    ASSERT_NE(reader.nextLine(), nullptr);
    ASSERT_EQ(truncate(QFile::encodeName(file).constData(), 0), 0);
    int lines = 0;
    // After the cut to zero bytes, pages past the new end fault, so far fewer than the remaining
    // 49999 lines are read.
    while (reader.nextLine())
        ++lines;
    EXPECT_LT(lines, 49999);
    EXPECT_TRUE(reader.faulted());
    // Once faulted, the reader gives empty text even for bytes at the start.
    EXPECT_EQ(reader.midString(0, 10), "");
    EXPECT_FALSE(log.texts(qel::LOG_LEVEL_ERROR).filter("file truncated?").isEmpty());
}

} // namespace
