/*
 * Checks XContentFilter against independent references. Plain and fast evaluation are compared on
 * random texts, incremental byte offsets against counts from the string start, file lists and hit
 * counts against grep over a generated corpus, and threads using their own filter copies against a
 * sequential run. The mark cap, binary files, offsets past 2 GiB, and ByteNeedle against a
 * brute-force scan are covered too. Every random generator has a fixed seed, so a failure repeats.
 * TearDown turns the static fast-path switch back on after each fixture test.
 */
#include "SearchTestUtil.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"

#include "kit/TempDir.h"

#include "qel/XLineInfo.h"

#include <QDir>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using qel::find::XContentFilter;
using namespace searchtest;

namespace {

class EvalCrossCheck : public kit::TempDirTest
{
protected:
    // Some tests turn fast paths off, and the switch is shared by all tests.
    void TearDown() override { XContentFilter::setFastPaths(true); }
};

// Texts over a small alphabet so that terms, sentence marks, CRLF, NUL,
// invalid UTF-8, pairs and CJK meet often.
QByteArray randomText(std::mt19937 &rng, int length)
{
    // The last piece, "\0", is an empty C string as a const char*, so it is handled by index when
    // appended.
    static const char *const pieces[] = {"a", "b", "ab", "ba", "t", "x", " ", " ", ".", "!", "\n", "\r\n", "\xC3\xA4",
                                         "\xF0\x9F\x98\x80", "\xE4\xB8\xAD", "\xE3\x80\x82", "A", "B", "\xFF", "K",
                                         "\xE2\x84\xAA" /* Kelvin sign: folds to k */, "k", "\0"};
    QByteArray out;
    // Picks each piece with equal chance, the NUL piece included.
    std::uniform_int_distribution<int> pick(0, int(sizeof(pieces) / sizeof(pieces[0])) - 1);
    while (out.size() < length) {
        const int i = pick(rng);
        // QByteArray(pieces[i]) would stop at the NUL and append nothing, so the last index
        // appends one explicit zero byte. The result can run past length by up to the longest
        // piece, four bytes.
        out.append(i == int(sizeof(pieces) / sizeof(pieces[0])) - 1 ? QByteArray(1, '\0') : QByteArray(pieces[i]));
    }
    return out;
}

TEST_F(EvalCrossCheck, ByteSkippingGivesTheMarksOfThePlainEvaluation)
{
    const char *queries[] = {"ab", "ab{i}", "ab{w}", "a & b", "a | t", "(ab | x) & t", "ba{2}", "k{i}",
                             "\"a b\"", "t & (x | ab{i})", "AB{i,w}", "\xC3\xA4", "\xE4\xB8\xAD{i}", "x{3}",
                             "a ~b", "~ab & t", "\"\"", "\xF0\x9F\x98\x80 | K"};
    std::mt19937 rng(1234);
    for (int fileNr = 0; fileNr < 60; ++fileNr) {
        // Each file is 20 to 619 bytes long before the overrun of the final piece.
        const QByteArray text = randomText(rng, 20 + int(rng() % 600));
        auto reader = open(writeFile(QStringLiteral("r%1.txt").arg(fileNr), text));
        ASSERT_TRUE(reader->isOpen());
        for (const char *q : queries) {
            for (auto scope : {XContentFilter::Paragraph, XContentFilter::Sentence, XContentFilter::File}) {
                const XContentFilter filter = query(QString::fromUtf8(q), scope);
                // The same filter and reader are run twice, plain first, so any difference can
                // only come from the switch.
                XContentFilter::setFastPaths(false);
                const QString plain = marks(run(filter, *reader));
                XContentFilter::setFastPaths(true);
                const QString fast = marks(run(filter, *reader));
                ASSERT_EQ(fast, plain) << "file " << fileNr << " query " << q << " scope " << int(scope);
            }
        }
    }
}

// The strings mix BMP characters, surrogate pairs, lone low surrogates after pairs and a lone high
// surrogate.
TEST_F(EvalCrossCheck, IncrementalOffsetsEqualCountingFromTheStart)
{
    // Hits right after pairs, inside runs of pairs, after lone surrogates.
    std::mt19937 rng(99);
    // 0xD83D followed by 0xDE00 is a pair. A 0xDE00 or 0xD800 on its own is a lone surrogate.
    const ushort units[] = {'a', 'b', 0xE4, 0x4E2D, 0xD83D, 0xDE00, 0xD83D, 0xDE00, 0xDE00, 0xD800};
    for (int round = 0; round < 200; ++round) {
        QString s;
        const int n = 1 + int(rng() % 40);
        for (int i = 0; i < n; ++i)
            s.append(QChar(units[rng() % (sizeof(units) / sizeof(units[0]))]));
        XContentFilter filter;
        qel::XLineInfo unit;
        // A unit base of 1000 checks that every mark is shifted by the unit's posMemory.
        unit.posMemory = 1000;
        unit.len = unit.lenConsumed = std::uint32_t(qel::XLineInfo::countBytes(s));
        for (const QString &term : {QString("a"), QString(QChar(0xDE00)), QString("b")}) {
            // Sets a single FIND symbol directly, without going through query parsing.
            filter.arSymbol.assign(1, qel::find::XSymbol(qel::find::XSymbol::FIND, term));
            filter.seekHome();
            const qel::find::XRamLayer layer = filter.find_in_paragraph(0, unit, s);
            std::vector<std::int64_t> expected;
            // indexOf from m + 1 finds overlapping hits, and searching for 0xDE00 also finds the
            // low half of a pair, so the filter must report those too.
            for (int m = s.indexOf(term); m >= 0; m = s.indexOf(term, m + 1))
                expected.push_back(1000 + qel::XLineInfo::get_UTF8_Bytes_CountFromString(s, 0, unsigned(m)));
            ASSERT_EQ(layer.size(), expected.size());
            for (std::size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(layer.arMarkRam[i].start, expected[i]) << "round " << round << " hit " << i;
        }
    }
}

// Files in a generated corpus, written by a fixed generator.
void writeCorpus(const QString &root, int files)
{
    static const char *const words[] = {"lorem", "ipsum", "dolor", "amet", "Needle", "needle", "NEEDLE", "hay",
                                        "stack", "zebra", "quartz", "\xC3\xA4pfel", "fix", "\xE4\xB8\xAD\xE6\x96\x87"};
    std::mt19937 rng(7);
    for (int f = 0; f < files; ++f) {
        QDir().mkpath(root + QStringLiteral("/d%1").arg(f % 7));
        QByteArray text;
        const int lines = 1 + int(rng() % 40);
        for (int l = 0; l < lines; ++l) {
            const int n = int(rng() % 12);
            for (int w = 0; w < n; ++w) {
                // Rare words make rare files.
                const int pick = int(rng() % 200);
                // The needle spellings (words 4 to 6) appear only when pick < 3, a chance of 3 in
                // 200. Otherwise any pick % 14 in 4..6 is turned into word 0, so pick 18 (18 % 14
                // = 4) gives "lorem".
                text += pick < 3 ? words[4 + pick] : words[(pick % 14) == 4 || (pick % 14) == 5 || (pick % 14) == 6
                                                               ? 0
                                                               : pick % 14];
                text += (rng() % 9 == 0) ? "\t" : " ";
            }
            text += (rng() % 5 == 0) ? "\r\n" : "\n";
        }
        // chop(1) drops the final '\n'. After a CRLF line end the '\r' stays.
        if (f % 3 == 0)
            text.chop(1); // no line end at the end
        QFile file(root + QStringLiteral("/d%1/f%2.txt").arg(f % 7).arg(f));
        file.open(QIODevice::WriteOnly);
        file.write(text);
    }
}

// Runs grep on root with the given arguments, waits up to the hang-guard time, and collects one
// path per non-empty output line.
QSet<QString> grepFiles(const QStringList &args, const QString &root)
{
    QProcess grep;
    grep.start("grep", args + QStringList{root});
    grep.waitForFinished(kit::kHangGuardMs);
    QSet<QString> out;
    for (const QByteArray &line : grep.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            out.insert(QString::fromUtf8(line));
    }
    return out;
}

TEST_F(EvalCrossCheck, FilesWithHitsEqualGrep)
{
    const QString root = path("corpus");
    writeCorpus(root, 300);
    QStringList files;
    QProcess find;
    find.start("find", {root, "-type", "f"});
    find.waitForFinished(kit::kHangGuardMs);
    for (const QByteArray &line : find.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            files << QString::fromUtf8(line);
    }
    // The corpus must hold exactly the 300 files written, so both sides cover the same set.
    ASSERT_EQ(files.size(), 300);

    struct Case
    {
        const char *query;
        QStringList grepArgs;
    };
    // -r searches recursively, -l prints only file names, -F takes the term literally and -i
    // ignores case, matching {i}.
    const Case cases[] = {
        {"Needle", {"-rlF", "Needle"}},
        {"needle{i}", {"-rliF", "needle"}},
        {"quartz", {"-rlF", "quartz"}},
    };
    for (const Case &c : cases) {
        const XContentFilter filter = query(c.query, XContentFilter::Paragraph);
        QSet<QString> ours;
        for (const QString &f : files) {
            auto reader = open(f);
            // A file counts as a hit when its layer is valid.
            if (run(filter, *reader).isValid())
                ours.insert(f);
        }
        const QSet<QString> theirs = grepFiles(c.grepArgs, root);
        // A reference set that is not empty keeps the equality from passing on two empty sets.
        EXPECT_FALSE(theirs.isEmpty()) << c.query;
        EXPECT_EQ(ours, theirs) << c.query;
    }

    // Hit counts of a term that cannot overlap itself.
    for (const char *term : {"zebra", "fix", "\xC3\xA4pfel"}) {
        const XContentFilter filter = query(QString::fromUtf8(term), XContentFilter::Paragraph);
        std::uint64_t ours = 0;
        for (const QString &f : files) {
            auto reader = open(f);
            ours += run(filter, *reader).size();
        }
        QProcess grep;
        // -h drops file names and -o prints each match on its own line, so wc -l counts hits. grep
        // counts matches without overlap, which equals our count only because these terms cannot
        // overlap themselves.
        grep.start("sh", {"-c", QStringLiteral("grep -rhoF '%1' '%2' | wc -l").arg(QString::fromUtf8(term), root)});
        grep.waitForFinished(kit::kHangGuardMs);
        EXPECT_EQ(ours, grep.readAllStandardOutput().trimmed().toULongLong()) << term;
    }
}

TEST_F(EvalCrossCheck, ThreadsWithTheirOwnCopiesGiveTheSequentialResult)
{
    const QString root = path("corpus");
    writeCorpus(root, 120);
    std::vector<QString> files;
    QProcess find;
    find.start("find", {root, "-type", "f"});
    find.waitForFinished(kit::kHangGuardMs);
    for (const QByteArray &line : find.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            files.push_back(QString::fromUtf8(line));
    }
    for (bool regex : {false, true}) {
        // Covers one regular expression and one boolean query with NOT, both in paragraph scope.
        const XContentFilter shared = query(regex ? "[Nn]eedle|hay" : "(needle{i} | hay) & ~zebra", XContentFilter::Paragraph, regex);
        std::vector<QString> sequential(files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            auto reader = open(files[i]);
            sequential[i] = marks(run(shared, *reader));
        }
        std::vector<QString> parallel(files.size());
        std::mutex mutex;
        std::size_t next = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&] {
                // Each thread works on its own copy, so the position that seekHome and find use is
                // never shared.
                XContentFilter own = shared;
                for (;;) {
                    std::size_t i;
                    {
                        // The mutex only guards the shared index counter. Each file goes to
                        // exactly one thread.
                        std::lock_guard<std::mutex> lock(mutex);
                        if (next >= files.size())
                            return;
                        i = next++;
                    }
                    // Each thread opens its own reader for each file.
                    qel::XLineReaderDA reader;
                    reader.openFile(files[i], 65536, true);
                    own.seekHome();
                    const QString m = marks(own.find(0, reader));
                    own.seekHome();
                    // Each slot of parallel is written by one thread only, and join comes before
                    // the read, so no lock is needed.
                    parallel[i] = m;
                }
            });
        }
        for (std::thread &t : threads)
            t.join();
        EXPECT_EQ(parallel, sequential) << regex;
    }
}

TEST_F(EvalCrossCheck, MarkCapStopsStoringButTheFileMatches)
{
    kit::LogCapture log;
    // Two lines of 5000 'a' give 10000 hits. With a cap of 1000, all stored marks come from the
    // first line, the last one at 999.
    const QString file = writeFile("many.txt", QByteArray(5000, 'a') + "\n" + QByteArray(5000, 'a') + "\n");
    auto reader = open(file);
    const std::uint64_t old = XContentFilter::markCap();
    XContentFilter::setMarkCap(1000);
    for (auto scope : {XContentFilter::Paragraph, XContentFilter::Sentence, XContentFilter::File}) {
        const qel::find::XRamLayer layer = run(query("a", scope), *reader);
        EXPECT_EQ(layer.size(), 1000u) << int(scope);
        EXPECT_EQ(layer.arMarkRam.back().start, 999);
    }
    // The regular-expression path stops at the same cap.
    EXPECT_EQ(run(query("a", XContentFilter::Paragraph, true), *reader).size(), 1000u);
    XContentFilter::setMarkCap(old);
    EXPECT_EQ(run(query("a", XContentFilter::Paragraph), *reader).size(), 10000u);
    int capLines = 0;
    for (const kit::LogLine &l : log.lines())
        capLines += l.text.startsWith("XContentFilter::find, 1000 marks reached") ? 1 : 0;
    // Three scopes plus the regular-expression run make four searches that reach the cap.
    EXPECT_EQ(capLines, 4); // once per file and search
}

TEST_F(EvalCrossCheck, BinaryFilesAreSearchedAndFlagged)
{
    // The explicit length of 20 keeps the embedded NULs. The first needle starts at 3, after three
    // control bytes.
    QByteArray bytes("\x00\x01\x02needle\x00\xFF\xFE needle\n", 20);
    auto reader = open(writeFile("b.bin", bytes));
    ASSERT_TRUE(reader->isBinaryFile());
    const qel::find::XRamLayer layer = run(query("needle", XContentFilter::Paragraph), *reader);
    EXPECT_TRUE(layer.binaryFile);
    EXPECT_EQ(layer.size(), 2u);
    EXPECT_EQ(layer.arMarkRam[0].start, 3);
}

TEST_F(EvalCrossCheck, HitsPastTwoGiBKeepTheirOffsets)
{
    // A sparse file: one line of 2 GiB + 100 bytes (a hole, then a term),
    // then a short line.
    const QString file = path("big.bin");
    // 2^31 + 100, past any signed 32-bit offset.
    const std::int64_t at = (std::int64_t(1) << 31) + 100;
    {
        const int fd = ::open(QFile::encodeName(file).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const char tail[] = "deep needle\nfind me here\n";
        // Writing at at - 12 leaves a hole of zero bytes before it. "deep needle\n" is twelve
        // bytes, so needle takes at - 7 to at - 2, the line feed sits at at - 1, and "find me
        // here" starts at at.
        ASSERT_EQ(::pwrite(fd, tail, sizeof(tail) - 1, at - 12), ssize_t(sizeof(tail) - 1));
        ::close(fd);
    }
    auto reader = open(file);
    ASSERT_TRUE(reader->isOpen());
    const qel::find::XRamLayer layer = run(query("me", XContentFilter::Paragraph), *reader);
    ASSERT_EQ(layer.size(), 1u);
    // Mark ends are exclusive: "me" starts at at + 5 and ends at at + 7.
    EXPECT_EQ(layer.arMarkRam[0].start, at + 5);
    EXPECT_EQ(layer.arMarkRam[0].end, at + 7);
    const qel::find::XRamLayer inFile = run(query("here", XContentFilter::File), *reader);
    ASSERT_EQ(inFile.size(), 1u);
    EXPECT_EQ(inFile.arMarkRam[0].start, at + 8);
    // The term near the end of the long line, in both scopes.
    for (auto scope : {XContentFilter::Paragraph, XContentFilter::File}) {
        const qel::find::XRamLayer deep = run(query("needle", scope), *reader);
        ASSERT_EQ(deep.size(), 1u) << int(scope);
        EXPECT_EQ(deep.arMarkRam[0].start, at - 7);
        EXPECT_EQ(deep.arMarkRam[0].end, at - 1);
        // The layer must also report itself complete for a hit this deep in the file.
        EXPECT_TRUE(deep.isComplete());
    }
}

} // namespace

#include "tools/find/ByteNeedle_p.h"

namespace {

// The byte search against a plain scan: every start offset, needles of one
// to twenty bytes, with and without case, across the vector-block edges.
TEST(ByteNeedle, FindsWhatAPlainScanFinds)
{
    std::mt19937 rng(5);
    // '@', '[', '`' and '{' sit right next to the ASCII letter ranges, so a case fold that reaches
    // one step too far would show. The high bytes test non-ASCII input.
    const char alphabet[] = "aAbBzZ@`{[ \n\xC3\xA4\x80";
    for (int round = 0; round < 300; ++round) {
        // Haystacks of 0 to 199 bytes, so the empty haystack is covered too.
        std::string hay(std::size_t(rng() % 200), ' ');
        for (char &c : hay)
            c = alphabet[rng() % (sizeof(alphabet) - 1)];
        const int n = 1 + int(rng() % 20);
        std::string term;
        for (int i = 0; i < n; ++i)
            term += "aAbB@`"[rng() % 6];
        // Overwrites a random span with the term about half the time.
        if (rng() % 2 && hay.size() > term.size()) // make a hit likely
            hay.replace(rng() % (hay.size() - term.size()), term.size(), term);
        for (bool ci : {false, true}) {
            const qel::find::ByteNeedle needle = qel::find::ByteNeedle::forTerm(QString::fromLatin1(term.c_str()), ci);
            ASSERT_TRUE(needle.usable());
            // The reference scan lower-cases only A-Z in the haystack, so with case ignored the
            // needle bytes are expected in lower case.
            const QByteArray pat = needle.bytes();
            // Every start offset is tried, up to and including the haystack's end, where no hit
            // can fit.
            for (std::int64_t from = 0; from <= std::int64_t(hay.size()); ++from) {
                // INT64_MAX is what find is expected to return when there is no hit.
                std::int64_t expected = INT64_MAX;
                for (std::int64_t at = from; at + pat.size() <= std::int64_t(hay.size()) && expected == INT64_MAX; ++at) {
                    bool same = true;
                    for (int k = 0; k < pat.size() && same; ++k) {
                        char h = hay[std::size_t(at + k)];
                        if (needle.ignoresCase() && h >= 'A' && h <= 'Z')
                            h = char(h + 32);
                        same = h == pat[k];
                    }
                    if (same)
                        expected = at;
                }
                ASSERT_EQ(needle.find(hay.data(), std::int64_t(hay.size()), from), expected)
                    << "round " << round << " ci " << ci << " from " << from;
            }
        }
    }
    // The Kelvin sign folds to k and the long s to s: with case ignored they
    // are not looked for as bytes.
    EXPECT_EQ(qel::find::ByteNeedle::forTerm("desk", true).bytes(), QByteArray("de"));
    // With both letters of "sk" able to come from folded characters, no usable byte prefix is
    // left.
    EXPECT_FALSE(qel::find::ByteNeedle::forTerm("sk", true).usable());
    // A term of U+FFFD alone gives no usable needle.
    EXPECT_FALSE(qel::find::ByteNeedle::forTerm(QString(QChar(0xFFFD)), false).usable());
    EXPECT_TRUE(qel::find::ByteNeedle::forTerm(QString::fromUtf8("\xC3\xA4"), false).usable());
}

} // namespace
