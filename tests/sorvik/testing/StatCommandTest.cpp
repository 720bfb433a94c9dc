// The "stat" command: its tables, its help and its exit codes, run in-process
// on the test's kernel with the log captured.
#include "testing/basic/StatCommand.h"

#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "vistra/kernelGui/KernelAccess.h"

#include "qel/Logger.h"
#include "qel/vistra/KernelGUI.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The log level is saved before each test and restored after it, so a level set by a stat run does
// not reach later tests.
class StatCommand : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        qel::Logger::saveLogLevel();
    }
    void TearDown() override { qel::Logger::restoreLogLevel(); }

    // Runs "stat <arguments>" and returns its code; the log lines stay in m_log.
    int stat(const QString &arguments)
    {
        // The log is cleared after parsing, so m_log holds only what test_stat writes.
        qel::KernelGUI &kernel = *qel::KernelGUI::kernelGui();
        EXPECT_TRUE(kernel.fromString(QStringLiteral("stat ") + arguments));
        m_log.clear();
        const int code = testSorvik::test_stat(kernel);
        m_log.sync();
        return code;
    }
    // The table rows and the summary, in order.
    QStringList rows()
    {
        // Table rows contain " - sym {" and the summary starts with "read ". The argument echo and
        // the help lines match neither pattern.
        QStringList out;
        for (const QString &text : m_log.texts()) {
            if (text.contains(QStringLiteral(" - sym {")) || text.startsWith(QStringLiteral("read ")))
                out << text;
        }
        return out;
    }
    // Each call rewrites in.txt, so a loop over inputs reuses one path.
    QString file(const QByteArray &bytes) { return writeFile(QStringLiteral("in.txt"), bytes); }

    ProgramNodeScope m_program; // gives the command line back afterwards
    kit::LogCapture m_log;
};

TEST_F(StatCommand, CharactersMostFrequentFirstWithTheirUtf8Bytes)
{
    // "abca\n" gives a:2, b:1 and c:1, which is 4 symbols with 3 unique; the newline is a
    // delimiter and is not counted. So a is 2/4 = 50,000 %. The tied b and c follow in character
    // order.
    ASSERT_EQ(stat("--file " + file("abca\n") + " --treat QChar"), 0);
    const QStringList r = rows();
    ASSERT_EQ(r.size(), 4) << r.join('\n').toStdString();
    EXPECT_EQ(r[0], "1 - sym { 'a', counter:2, 50,000 % } UTF8-Sequence - [1] = HEX{61} ");
    EXPECT_EQ(r[1], "2 - sym { 'b', counter:1, 25,000 % } UTF8-Sequence - [1] = HEX{62} ");
    EXPECT_EQ(r[2], "3 - sym { 'c', counter:1, 25,000 % } UTF8-Sequence - [1] = HEX{63} ");
    EXPECT_TRUE(r[3].startsWith("read 1 lines, found 4 symbols, 3 are unique ( in ")) << r[3].toStdString();
    EXPECT_TRUE(m_log.hasText("will read: " + path("in.txt")));
    EXPECT_TRUE(m_log.hasText("show: all"));
}

TEST_F(StatCommand, ShowLimitsTheRowsAndDelimitersAreLeftOutUnlessAsked)
{
    // Here a occurs three times and b twice. With --delim ab, a and b become the only delimiters,
    // so the blanks and punctuation are counted instead. The blank leads, and the single tab, '!',
    // ',' and '.' follow in code order.
    const QString in = file("b, a. a!\n\tb a\n");
    struct Row
    {
        const char *arguments;
        QStringList expected; // the characters of the rows, in order
    } const table[] = {
        {" --treat QChar --show 1", {"'a'"}},
        {" --treat QChar --show all", {"'a'", "'b'"}},
        {" --treat QChar --show 0", {"'a'", "'b'"}},
        {" --treat QChar --filterDelimiter true", {"'a'", "'b'"}},
        // Counting delimiters too: four blanks, then a, then b, then the rest by code.
        {" --treat QChar --filterDelimiter false --show 3", {"' '", "'a'", "'b'"}},
        {" --treat QChar --delim ab", {"' '", "'\t'", "'!'", "','", "'.'"}},
    };
    for (const Row &row : table) {
        ASSERT_EQ(stat("--file " + in + row.arguments), 0) << row.arguments;
        QStringList found;
        for (const QString &line : rows()) {
            // open+2 is the opening quote. For "{ 'a', counter", with open = i, the closing quote
            // is at i+4, so the length is i+4 - i - 1 = 3, giving "'a'" with its quotes.
            const int open = line.indexOf(QStringLiteral("{ '"));
            if (open >= 0)
                found << line.mid(open + 2, line.indexOf(QStringLiteral("', counter")) - open - 1);
        }
        EXPECT_EQ(found, row.expected) << row.arguments;
    }
}

TEST_F(StatCommand, WordsOfAtLeastWordLenCharacters)
{
    // At the default wordLen of 2, "a" and "x" are dropped. That leaves bb:3, cc:2 and ddd:1, 6 in
    // all: 3/6 = 50,000 %, 2/6 = 33,333 % and 1/6 = 16,667 %. At wordLen 3, only ddd remains, at
    // 100 %.
    const QString in = file("a bb cc bb\nx bb ddd cc\n");
    ASSERT_EQ(stat("--file " + in + " --treat Word"), 0);
    QStringList r = rows();
    ASSERT_EQ(r.size(), 4) << r.join('\n').toStdString();
    EXPECT_EQ(r[0], "1 - sym {'bb', counter:3, 50,000 %}");
    EXPECT_EQ(r[1], "2 - sym {'cc', counter:2, 33,333 %}");
    EXPECT_EQ(r[2], "3 - sym {'ddd', counter:1, 16,667 %}");
    EXPECT_TRUE(r[3].startsWith("read 2 lines, found 6 symbols, 3 are unique")) << r[3].toStdString();
    EXPECT_TRUE(m_log.hasText("wordLen '2'"));

    ASSERT_EQ(stat("--file " + in + " --treat Word --wordLen 3"), 0);
    r = rows();
    ASSERT_EQ(r.size(), 2) << r.join('\n').toStdString();
    EXPECT_EQ(r[0], "1 - sym {'ddd', counter:1, 100,000 %}");
}

TEST_F(StatCommand, ACharacterOutsideTheBasicPlaneIsOneRow)
{
    // Two copies of a four-byte UTF-8 character, which is a surrogate pair in a QString, and one
    // two-byte character. Each counts as one symbol, so the first is 2/3 = 66,667 % with all four
    // bytes shown.
    ASSERT_EQ(stat("--file " + file("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xC3\xA9\n") + " --treat QChar"), 0);
    const QStringList r = rows();
    ASSERT_EQ(r.size(), 3) << r.join('\n').toStdString();
    EXPECT_EQ(r[0], QString::fromUtf8("1 - sym { '\xF0\x9F\x98\x80', counter:2, 66,667 % } UTF8-Sequence - "
                                      "[4] = HEX{F0 9F 98 80} "));
    EXPECT_EQ(r[1], QString::fromUtf8("2 - sym { '\xC3\xA9', counter:1, 33,333 % } UTF8-Sequence - [2] = HEX{C3 A9} "));
    EXPECT_TRUE(r[2].startsWith("read 1 lines, found 3 symbols, 2 are unique")) << r[2].toStdString();
}

TEST_F(StatCommand, ExitCodesAndTheirMessages)
{
    const QString text = file("abc\n");
    const QString empty = writeFile(QStringLiteral("empty.txt"), QByteArray());
    const QString fifo = path("fifo");
    // A FIFO is not a regular file. Like the folder itself, it is reported as not existing, with
    // code 4.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    struct Row
    {
        QString arguments;
        int code;
        QString message;
    } const table[] = {
        {"--file " + text + " --treat QChar --lineLenMax 2000000001", 6,
            "lineLenMax is too big, max is 2.000.000.000 and we have here 2.000.000.001"},
        {"--file " + text + " --treat QChar --lineLenMax 2000000000", 0, "max line length: 2.000.000.000"},
        {"--file " + text + " --treat Byte", 1, "--treat must be QChar or Word"},
        {"--file " + empty + " --treat QChar", 1, "problems with '" + empty + "'"},
        {"--file " + path("missing.txt") + " --treat QChar", 4, "File '" + path("missing.txt") + "' does not exist"},
        {"--file " + fifo + " --treat Word", 4, "File '" + fifo + "' does not exist"},
        {"--file " + path() + " --treat Word", 4, "File '" + path() + "' does not exist"},
        {"--file " + text, 6, "Argument Problems"},
        {"--treat QChar --undeclared 1", 6, "Argument Problems"},
    };
    for (const Row &row : table) {
        EXPECT_EQ(stat(row.arguments), row.code) << row.arguments.toStdString();
        EXPECT_TRUE(m_log.hasText(row.message)) << row.arguments.toStdString() << "\n" << m_log.texts().join('\n').toStdString();
        // A failing run must stop before the table, so a non-zero code comes with no rows and no
        // summary.
        if (row.code != 0) {
            EXPECT_TRUE(rows().isEmpty()) << row.arguments.toStdString();
        }
    }
}

TEST_F(StatCommand, WithoutKeysTheHelpIsLoggedLineByLine)
{
    // No keys at all fail argument checking with code 6. The help follows "Argument Problems" one
    // line per log entry, so it is checked at fixed offsets from that line.
    ASSERT_EQ(stat(QString()), 6);
    const QStringList texts = m_log.texts();
    const int at = texts.indexOf(QStringLiteral("Argument Problems"));
    ASSERT_GE(at, 0);
    ASSERT_GE(texts.size(), at + 25);
    EXPECT_EQ(texts[at + 1], "scheme of stat command");
    EXPECT_EQ(texts[at + 3], "");
    EXPECT_EQ(texts[at + 4], "examples:");
    EXPECT_EQ(texts[at + 15], "example: --show all");
    EXPECT_EQ(texts[at + 24], "wordLen works together with Word only");
}

TEST_F(StatCommand, OddBytesGiveATableNotACrash)
{
    // Invalid and truncated UTF-8, control bytes, an embedded NUL and a CRLF ending. The explicit
    // size keeps the bytes after the NUL, which a C string would drop.
    const QByteArray odd("\xFF\xFE" "abc\x00\x01\x02\xC3\n\xE2\x82" "tail\r\n", 17);
    for (const char *treat : {"QChar", "Word"}) {
        EXPECT_EQ(stat("--file " + file(odd) + " --treat " + treat), 0) << treat;
        EXPECT_FALSE(rows().isEmpty()) << treat;
    }
    // A line longer than the maximum is read as several display lines.
    const QString longLine = writeFile(QStringLiteral("long.txt"), QByteArray(100, 'x') + "\n");
    // With lineLenMax 10, the 100-character line is read in pieces, yet all 100 'x' still add up
    // in one row, followed by the summary.
    ASSERT_EQ(stat("--file " + longLine + " --treat QChar --lineLenMax 10"), 0);
    const QStringList r = rows();
    ASSERT_EQ(r.size(), 2);
    EXPECT_TRUE(r[0].startsWith("1 - sym { 'x', counter:100, 100,000 %")) << r[0].toStdString();
}

} // namespace
