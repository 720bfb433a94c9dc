// The faster search paths against the paths they replace, on the same inputs:
// a file opened without its index (indexed only when a hit is possible)
// against one opened with it, over generated odd-byte files and a real tree.

#include "SearchTestUtil.h"

#include "kit/TempDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using qel::find::XContentFilter;
using qel::find::XRamLayer;
using namespace searchtest;

namespace {

class FastPathEquality : public kit::TempDirTest
{
protected:
    void TearDown() override { XContentFilter::setFastPaths(true); }
};

// Everything a caller sees of a file's result.
QString outcome(const XRamLayer &layer)
{
    return QStringLiteral("[%1] bin=%2 faulted=%3 partial=%4 reader=%5 enabled=%6 id=%7")
        .arg(marks(layer))
        .arg(layer.binaryFile)
        .arg(layer.faulted)
        .arg(layer.partial)
        .arg(layer.reader != nullptr)
        .arg(layer.enabled)
        .arg(layer.idLayer);
}

std::unique_ptr<qel::XLineReaderDA> openUnindexed(const QString &path)
{
    auto reader = std::make_unique<qel::XLineReaderDA>();
    reader->openFile(path, 65536, false);
    return reader;
}

// Both ways of opening, the same query: the same outcome.
void expectSameOutcome(const XContentFilter &filter, const QString &path, const char *what)
{
    auto indexed = open(path);
    auto lazy = openUnindexed(path);
    ASSERT_EQ(lazy->isOpen(), indexed->isOpen()) << path.toStdString();
    if (!indexed->isOpen())
        return;
    const QString expected = outcome(run(filter, *indexed));
    const QString actual = outcome(run(filter, *lazy));
    ASSERT_EQ(actual, expected) << what << " in " << path.toStdString();
}

// Text over a small alphabet so that terms, sentence marks, CRLF, NUL,
// invalid UTF-8, pairs, CJK and a leading byte-order mark meet often; some
// files get a line longer than the reader's maximum.
QByteArray oddText(std::mt19937 &rng, int fileNr)
{
    static const char *const pieces[] = {"a", "b", "ab", "ba", "t", "x", " ", " ", ".", "!", "\n", "\r\n",
                                         "\r", "\xC3\xA4", "\xF0\x9F\x98\x80", "\xE4\xB8\xAD", "\xE3\x80\x82",
                                         "A", "B", "\xFF", "\xC3", "K", "\xE2\x84\xAA", "k", "\x0B", "date"};
    const int count = int(sizeof(pieces) / sizeof(pieces[0]));
    QByteArray out;
    if (fileNr % 11 == 3)
        out += "\xEF\xBB\xBF";
    std::uniform_int_distribution<int> pick(0, count);
    const int length = fileNr == 5 ? 66000 + int(rng() % 5000) : 1 + int(rng() % 900);
    while (out.size() < length) {
        const int i = pick(rng);
        if (i == count)
            out.append('\0');
        else if (fileNr == 5 && pieces[i][0] == '\n')
            continue; // one long line
        else
            out.append(pieces[i]);
    }
    if (fileNr % 7 == 0)
        out = out.toLower().replace('\0', ' ').replace('\x0B', ' '); // text, not binary
    return out;
}

const char *const kQueries[] = {"ab", "ab{i}", "ab{w}", "ba{2}", "a & b", "a | t", "(ab | x) & t", "k{i}",
                                "\"a b\"", "t & (x | ab{i})", "AB{i,w}", "\xC3\xA4", "\xE4\xB8\xAD{i}", "x{3}",
                                "a ~b", "~ab & t", "\"\"", "\xF0\x9F\x98\x80 | K", "zz", "zz{i} | qq",
                                "date{w}", "\xEF\xBB\xBF", "ab & zz", "(zz | a) & b", "zz & a | b",
                                "(a & zz) | (t & x)"};

TEST_F(FastPathEquality, UnindexedOpeningGivesTheIndexedResultOnOddBytes)
{
    std::mt19937 rng(4242);
    std::vector<QString> files;
    for (int f = 0; f < 36; ++f)
        files.push_back(writeFile(QStringLiteral("odd%1.txt").arg(f), oddText(rng, f)));
    files.push_back(writeFile("empty.txt", QByteArray()));
    {
        for (const QString &file : files) {
            for (const char *q : kQueries) {
                for (auto scope : {XContentFilter::Paragraph, XContentFilter::Sentence, XContentFilter::File})
                    expectSameOutcome(query(QString::fromUtf8(q), scope), file, q);
            }
            for (const char *rx : {"a+b", "[0-9]{4}", "^t", "x?", "(?i)k\\w", "da.e", "zz+", "q"}) {
                for (auto scope : {XContentFilter::Paragraph, XContentFilter::File})
                    expectSameOutcome(query(QString::fromUtf8(rx), scope, true), file, rx);
            }
        }
    }
}

TEST_F(FastPathEquality, UnindexedReaderIsIndexedOnlyWhenAHitIsPossible)
{
    const QString path = writeFile("f.txt", "alpha beta\ngamma\n");
    struct Row
    {
        const char *query;
        bool indexed;
    };
    const Row rows[] = {{"delta", false}, {"delta | omega{i}", false}, {"beta", true},
                        {"delta | gamma", true}, {"~delta", true}, {"\"\"", true},
                        {"beta & delta", false}, {"(delta | omega) & beta", false}, {"(delta | beta) & gamma", true},
                        {"delta & beta | gamma", false}, {"beta{5}", true}};
    for (const Row &row : rows) {
        auto reader = openUnindexed(path);
        run(query(row.query, XContentFilter::Paragraph), *reader);
        EXPECT_EQ(reader->isIndexed(), row.indexed) << row.query;
        EXPECT_EQ(reader->countLines(), row.indexed ? 2u : 0u) << row.query;
    }
    // A regular expression matches lines of UTF-8 without the index; in
    // sentences it needs the index when the byte every match holds is there.
    for (const char *rx : {"zet+q", "gam+a", "(?i)zeta", "z?", "[xy]+"}) {
        auto reader = openUnindexed(path);
        run(query(rx, XContentFilter::Paragraph, true), *reader);
        EXPECT_FALSE(reader->isIndexed()) << rx;
    }
    const Row sentences[] = {{"zet+q", false}, {"gam+a", true}, {"(?i)zeta", true}, {"z?", true}};
    for (const Row &row : sentences) {
        auto reader = openUnindexed(path);
        run(query(row.query, XContentFilter::Sentence, true), *reader);
        EXPECT_EQ(reader->isIndexed(), row.indexed) << row.query;
    }
    // A stray byte is one U+FFFD to the byte form too: still no index.
    const QString oddPath = writeFile("odd.txt", "alpha \xFF beta\n");
    auto odd = openUnindexed(oddPath);
    const XRamLayer oddMarks = run(query("a.\\x{FFFD} b", XContentFilter::Paragraph, true), *odd);
    EXPECT_FALSE(odd->isIndexed());
    XContentFilter::setFastPaths(false);
    const XRamLayer textMarks = run(query("a.\\x{FFFD} b", XContentFilter::Paragraph, true), *open(oddPath));
    XContentFilter::setFastPaths(true);
    EXPECT_EQ(marks(oddMarks), marks(textMarks));
    ASSERT_EQ(oddMarks.size(), 1u);
    EXPECT_EQ(oddMarks.arMarkRam[0].end - oddMarks.arMarkRam[0].start, 5); // the stray byte is one byte wide
}

// The machine's own headers: real source files, some large, some odd.
TEST_F(FastPathEquality, UnindexedOpeningGivesTheIndexedResultOnARealTree)
{
    std::vector<QString> files;
    QDirIterator it("/usr/include", QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.push_back(it.next());
    if (files.empty())
        GTEST_SKIP() << "no /usr/include on this machine";
    std::sort(files.begin(), files.end());
    // A spread of about 400 files keeps the test quick.
    const std::size_t step = std::max<std::size_t>(1, files.size() / 400);
    const char *const queries[] = {"PTHREAD_MUTEX", "pthread_mutex{i}", "static & inline", "define{w,3}",
                                   "(struct | union) & ~typedef", "\"extern C\""};
    for (std::size_t i = 0; i < files.size(); i += step) {
        for (const char *q : queries) {
            for (auto scope : {XContentFilter::Paragraph, XContentFilter::File})
                expectSameOutcome(query(q, scope), files[i], q);
        }
        for (const char *rx : {"[0-9]{4}-[0-9]{2}", "(?i)mutex_\\w+", "^#\\s*define\\s+\\w+\\(", "\\s+$"})
            expectSameOutcome(query(rx, XContentFilter::Paragraph, true), files[i], rx);
    }
}

// Each thread keeps its own read storage; readers closed on another thread
// than the one that opened them give their storage to that thread.
TEST_F(FastPathEquality, ReadStorageIsKeptPerThread)
{
    std::mt19937 rng(5);
    std::vector<QString> files;
    std::vector<QString> expected;
    const XContentFilter filter = query("ab | x{i}", XContentFilter::Paragraph);
    for (int f = 0; f < 40; ++f) {
        files.push_back(writeFile(QStringLiteral("t%1.txt").arg(f), oddText(rng, f)));
        auto reader = open(files.back());
        expected.push_back(reader->isOpen() ? outcome(run(filter, *reader)) : QString());
    }
    std::vector<std::unique_ptr<qel::XLineReaderDA>> handOver(files.size());
    std::vector<QString> got(files.size());
    std::thread opener([&] {
        for (std::size_t i = 0; i < files.size(); ++i) {
            handOver[i] = openUnindexed(files[i]);
            if (handOver[i]->isOpen())
                got[i] = outcome(run(filter, *handOver[i]));
            if (i % 2 == 0)
                handOver[i].reset();
        }
    });
    opener.join();
    handOver.clear(); // the odd ones end here, on this thread
    for (std::size_t i = 0; i < files.size(); ++i) {
        auto reader = openUnindexed(files[i]);
        const QString again = reader->isOpen() ? outcome(run(filter, *reader)) : QString();
        EXPECT_EQ(got[i], expected[i]) << i;
        EXPECT_EQ(again, expected[i]) << i;
    }
}

} // namespace

namespace {

// Valid UTF-8 only: letters of several scripts, pairs, CR, NUL, blanks.
QByteArray validText(std::mt19937 &rng, int length)
{
    static const char *const pieces[] = {"a", "b", "ab", "k", "K", " ", "  ", ".", "\n", "\r\n", "\r", "\t",
                                         "\xC3\xA4", "\xC3\x84", "\xF0\x9F\x98\x80", "\xE4\xB8\xAD",
                                         "\xE2\x84\xAA", "\xEF\xBF\xBD", "\xEF\xBB\xBF", "2026-12-14", "7", "_",
                                         "\xD0\xB6", "\xD0\x96"};
    const int count = int(sizeof(pieces) / sizeof(pieces[0]));
    QByteArray out;
    std::uniform_int_distribution<int> pick(0, count);
    while (out.size() < length) {
        const int i = pick(rng);
        out.append(i == count ? QByteArray(1, '\0') : QByteArray(pieces[i]));
    }
    return out;
}

const char *const kRegExes[] = {"a.b", "\\x{FFFD}+", "[^\\x{FFFD}]+", "a+b", "[0-9]{4}-[0-9]{2}-[0-9]{2}", "^a",
                                "b$", "x?", "", "\\b", "(?=a)", "a|", "(?i)k", "(?i)\xC3\xA4+", "\\w+", ".",
                                "[^a ]+", "\\x{1F600}", "(*CRLF)a?", "(*ANYCRLF)$", "\\p{L}+", "\\s+", "(a)(b)?",
                                "\xE4\xB8\xAD.", "(?m)^", "\\C", "\\X", "[\\x{FFFD}\\x{FEFF}]", "\\R", "\\0",
                                // at the edge of what a match over the whole file may stand for
                                // (classes: no byte that every match holds, which would be looked for first)
                                "[^a][bt]", "\\s+[bt]", "[ab]++[bt]", "(?>[ab]+)[bt]", "\\G[ab]", "[ab]\\z", "[ab]\\Z",
                                "[ab]\\K[bt]", "\\A[ab]", "^[ab]", "[ab]$", "\\b[ab]+\\b", "(?<=\\n)[ab]", "(?<![ab])[ab]",
                                "\\[^a]", "[ab]\\s*+"};

} // namespace

TEST_F(FastPathEquality, RegularExpressionsOnBytesGiveTheMarksOfTheTextMatch)
{
    std::mt19937 rng(777);
    std::vector<QString> files;
    for (int f = 0; f < 24; ++f)
        files.push_back(writeFile(QStringLiteral("v%1.txt").arg(f), validText(rng, 1 + int(rng() % 700))));
    // Invalid bytes, which the byte form matches as one U+FFFD each.
    for (int f = 0; f < 24; ++f)
        files.push_back(writeFile(QStringLiteral("o%1.txt").arg(f), oddText(rng, 100 + f)));
    files.push_back(writeFile("stray.txt", "a\xFF" "b \xC3\xA4\xC3 \xED\xA0\x80x \xF0\x9F\x98 \xC0\xAF\xFF\xFE\n\xFF\n"
                                           "\xEF\xBF\xBD\xFF\xEF\xBB\xBF\xFF"));
    for (const QString &file : files) {
        auto reader = open(file);
        ASSERT_TRUE(reader->isOpen());
        for (const char *rx : kRegExes) {
            for (auto scope : {XContentFilter::Paragraph, XContentFilter::File, XContentFilter::Sentence}) {
                const XContentFilter filter = query(QString::fromUtf8(rx), scope, true);
                ASSERT_TRUE(filter.isValid()) << rx;
                XContentFilter::setFastPaths(false);
                const QString text = outcome(run(filter, *reader));
                XContentFilter::setFastPaths(true);
                const QString bytes = outcome(run(filter, *reader));
                ASSERT_EQ(bytes, text) << rx << " in " << file.toStdString();
                auto lazy = openUnindexed(file);
                ASSERT_EQ(outcome(run(filter, *lazy)), text) << rx << " unindexed, in " << file.toStdString();
            }
        }
    }
}

TEST_F(FastPathEquality, RegularExpressionMarksStopAtTheCap)
{
    const QString file = writeFile("many.txt", QByteArray(300, 'a') + "\n" + QByteArray(300, 'a'));
    auto reader = open(file);
    const std::uint64_t saved = XContentFilter::markCap();
    XContentFilter::setMarkCap(450);
    for (const char *rx : {"a", "x?"}) {
        const XContentFilter filter = query(rx, XContentFilter::Paragraph, true);
        XContentFilter::setFastPaths(false);
        const XRamLayer text = run(filter, *reader);
        XContentFilter::setFastPaths(true);
        const XRamLayer bytes = run(filter, *reader);
        EXPECT_EQ(bytes.size(), 450u) << rx;
        EXPECT_EQ(outcome(bytes), outcome(text)) << rx;
    }
    XContentFilter::setMarkCap(saved);
}
