// Paragraphs too long to be one text are searched in windows: terms give the
// marks of a single pass, and what cannot be (regular expressions, sentences
// across a window) leaves the layer flagged partial, never a clean miss.

#include "SearchTestUtil.h"

#include "kit/TempDir.h"

#include <gtest/gtest.h>

#include <random>

using qel::find::XContentFilter;
using namespace searchtest;

namespace {

// The window and the fast-path switch are settings for the whole process, so TearDown puts back 64
// MiB (64 << 20 bytes) and fast paths on; without this, a failed assertion would leave later tests
// running with a small window.
class LongParagraph : public kit::TempDirTest
{
protected:
    void TearDown() override
    {
        XContentFilter::setParagraphWindow(std::uint64_t(64) << 20);
        XContentFilter::setFastPaths(true);
    }
};

// No piece holds a newline, so only the '\n' appended after each line ends it, and no line is
// empty: the lines follow one another with no blank line between them.
QByteArray longLines(std::mt19937 &rng, int lines, int length)
{
    static const char *const pieces[] = {"a", "b", "ab", "x", " ", " ", ".", "\r", "\xC3\xA4", "\xE4\xB8\xAD",
                                         "\xE3\x80\x82", "\xF0\x9F\x98\x80", "\xFC", "\xEF\xBB\xBF", "AB", "-"};
    QByteArray out;
    std::uniform_int_distribution<int> pick(0, int(sizeof(pieces) / sizeof(pieces[0])) - 1);
    for (int l = 0; l < lines; ++l) {
        // The end is counted from the current size, so every line gets its own `length` bytes. The
        // loop stops at the first piece that reaches the end, so a line can be a few bytes longer
        // than `length`.
        const int end = out.size() + length;
        while (out.size() < end)
            out.append(pieces[pick(rng)]);
        out.append('\n');
    }
    return out;
}

// Compiles the query and runs it from the start of the reader's file on a copy of the filter, so
// no search position carries over between calls.
qel::find::XRamLayer evaluate(const QString &q, XContentFilter::Scope scope, bool regex, qel::XLineReaderDA &reader)
{
    return run(query(q, scope, regex), reader);
}

TEST_F(LongParagraph, WindowsGiveTheMarksOfOnePassForTerms)
{
    std::mt19937 rng(31);
    // The queries mix operators and suffixes, and include a lone negation and an empty quoted
    // phrase. These edge cases must also agree across window edges.
    const char *queries[] = {"ab", "ab{i}", "ab{w}", "a & b", "x{3}", "ab ~zz", "~ab", "(ab | x) & \xC3\xA4",
                             "\"a b\"", "\xE4\xB8\xAD{i}", "\"\""};
    for (int fileNr = 0; fileNr < 3; ++fileNr) {
        // The file has three lines of 4000 to 7999 bytes each, so every line is many times longer
        // than the 300-byte window used below.
        const QByteArray bytes = longLines(rng, 3, 4000 + int(rng() % 4000));
        qel::XLineReaderDA reader;
        // Short display lines make many window edges.
        ASSERT_TRUE(reader.openFile(writeFile(QStringLiteral("long%1.txt").arg(fileNr), bytes), 97, true));
        for (bool fast : {true, false}) {
            XContentFilter::setFastPaths(fast);
            for (const char *q : queries) {
                // The same query is run twice on the same reader: once with the 64 MiB window,
                // which holds the whole file in one pass, and once with 300-byte windows.
                XContentFilter::setParagraphWindow(std::uint64_t(64) << 20);
                const qel::find::XRamLayer whole = evaluate(QString::fromUtf8(q), XContentFilter::Paragraph, false, reader);
                XContentFilter::setParagraphWindow(300);
                const qel::find::XRamLayer windowed = evaluate(QString::fromUtf8(q), XContentFilter::Paragraph, false, reader);
                ASSERT_EQ(marks(windowed), marks(whole)) << "file " << fileNr << " query " << q << " fast " << fast;
                // For terms, windowing must not flag the result as partial.
                EXPECT_TRUE(windowed.isComplete());
            }
        }
    }
}

TEST_F(LongParagraph, RegularExpressionsAndSentencesAcrossWindowsAreFlaggedPartial)
{
    std::mt19937 rng(32);
    // The file has two lines of at least 8000 bytes each, which a 1000-byte window cuts into about
    // eight windows per line.
    const QByteArray bytes = longLines(rng, 2, 8000);
    qel::XLineReaderDA reader;
    ASSERT_TRUE(reader.openFile(writeFile("long.txt", bytes), 97, true));
    struct Case
    {
        const char *query;
        XContentFilter::Scope scope;
        bool regex;
    };
    for (const Case &c : {Case{"a+b", XContentFilter::Paragraph, true}, Case{"ab", XContentFilter::Sentence, false},
                          Case{"x", XContentFilter::Sentence, true}}) {
        XContentFilter::setParagraphWindow(std::uint64_t(64) << 20);
        const qel::find::XRamLayer whole = evaluate(c.query, c.scope, c.regex, reader);
        EXPECT_TRUE(whole.isComplete());
        XContentFilter::setParagraphWindow(1000);
        const qel::find::XRamLayer windowed = evaluate(c.query, c.scope, c.regex, reader);
        // A match that crosses a window cannot be seen, so the result is flagged partial rather
        // than reported as a plain miss. It must not be flagged faulted.
        EXPECT_TRUE(windowed.partial) << c.query;
        EXPECT_FALSE(windowed.faulted);
        // What is found is true: every windowed mark starts where one of the single pass starts.
        std::set<std::int64_t> starts;
        for (const qel::find::XRam &m : whole)
            starts.insert(m.start);
        // The windowed marks must be a subset of the single pass, not equal to it: a mark may be
        // missing, but no mark may appear that the single pass lacks.
        ASSERT_TRUE(windowed.isValid()) << c.query;
        for (const qel::find::XRam &m : windowed)
            EXPECT_EQ(starts.count(m.start), 1u) << c.query << " at " << m.start;
    }
    // A single-character expression cannot run across a window: same marks.
    XContentFilter::setParagraphWindow(1000);
    // The windowed run comes first and the full window is set back before the reference run, so
    // the second evaluate sees the 64 MiB setting.
    const qel::find::XRamLayer x = evaluate("x", XContentFilter::Paragraph, true, reader);
    XContentFilter::setParagraphWindow(std::uint64_t(64) << 20);
    EXPECT_EQ(marks(x), marks(evaluate("x", XContentFilter::Paragraph, true, reader)));
}

} // namespace
