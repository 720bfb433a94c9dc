/*
 * Tests how XContentFilter evaluates queries over small files. A truth table runs each query in
 * paragraph, sentence and file scope against one fixture, once with fast paths on and once with
 * them off, and compares the mark string built by the searchtest helpers. Later tests check byte
 * offsets after multi-byte characters and a byte-order mark, how paragraphs are cut into
 * sentences, regular-expression search and the debug lines of showInfo. The fast-path switch is
 * static, so the truth-table test turns it back on before it returns.
 */
#include "SearchTestUtil.h"

#include "kit/LogCapture.h"
#include "kit/TempDir.h"

#include "qel/XLineInfo.h"

#include <gtest/gtest.h>

#include <cstdio>

using qel::find::XContentFilter;
using namespace searchtest;

namespace {

// Offsets: "alpha beta" 0, "alphabet" 11, "x alpha" 20, "äx" 28 (ä is two
// bytes), "crlf\r" 32, "" 38, "\r" 39, "aaa" 41, "t. t! t" 45.
const char *const fixtureText = "alpha beta\nalphabet\nx alpha\n\xC3\xA4x\ncrlf\r\n\n\r\naaa\nt. t! t\n";

// Adds nothing to kit::TempDirTest; each test writes its input files with writeFile and opens them
// with open.
class ContentEval : public kit::TempDirTest
{
};

// One expected case: the query text, the scope it runs in, and the marks as the marks() helper
// prints them, which is space-separated start-end byte ranges, where a trailing "!" appears on the
// ranges that NOT terms produce.
struct Row
{
    const char *query;
    XContentFilter::Scope scope;
    const char *marks;
};

// One-letter aliases keep each table row on a single line.
constexpr auto P = XContentFilter::Paragraph;
constexpr auto S = XContentFilter::Sentence;
constexpr auto F = XContentFilter::File;

// In file scope an AND lists every hit of the first term in the file, then the hits of the second,
// so "alpha & beta" gives all three alphas before 6-10. Paragraph and sentence scope keep only the
// units that hold both terms. "aa" over "aaa" at 41 gives overlapping hits 41-43 and 42-44.
const Row truthTable[] = {
    {"alpha", P, "0-5 11-16 22-27"},
    {"alpha", S, "0-5 11-16 22-27"},
    {"alpha", F, "0-5 11-16 22-27"},
    {"alpha{w}", P, "0-5 22-27"},
    {"alpha{w}", S, "0-5 22-27"},
    {"alpha{w}", F, "0-5 22-27"},
    {"alpha & beta", P, "0-5 6-10"},
    {"alpha & beta", S, "0-5 6-10"},
    {"alpha & beta", F, "0-5 11-16 22-27 6-10"},
    {"alpha | beta", P, "0-5 11-16 22-27"},
    {"alpha | beta", S, "0-5 11-16 22-27"},
    {"alpha | beta", F, "0-5 11-16 22-27"},
    {"gamma | alpha & beta", P, "0-5 6-10"},
    {"gamma | alpha & beta", S, "0-5 6-10"},
    {"gamma | alpha & beta", F, "0-5 11-16 22-27 6-10"},
    // The CR of the CRLF line is inside its NOT mark; the empty line has none.
    {"~x", P, "0-10! 11-19! 32-37! 39-40! 41-44! 45-52!"},
    {"~x", S, "0-10! 11-19! 32-37! 39-40! 41-44! 45-47! 47-50! 50-52!"},
    {"~x", F, ""},
    {"beta & ~alpha", P, ""},
    {"beta & ~alpha", S, ""},
    {"beta & ~alpha", F, ""},
    {"beta ~alpha", P, "6-10 28-31! 32-37! 39-40! 41-44! 45-52!"},
    {"beta ~alpha", S, "6-10 28-31! 32-37! 39-40! 41-44! 45-47! 47-50! 50-52!"},
    {"beta ~alpha", F, "6-10"},
    {"(alpha & beta) | x", P, "0-5 6-10 20-21 30-31"},
    {"(alpha & beta) | x", S, "0-5 6-10 20-21 30-31"},
    {"(alpha & beta) | x", F, "0-5 11-16 22-27 6-10"},
    {"(alpha) beta", P, "0-5 6-10 11-16 22-27"},
    {"(alpha) beta", S, "0-5 6-10 11-16 22-27"},
    {"(alpha) beta", F, "0-5 11-16 22-27 6-10"},
    {"\"alpha beta\"", P, "0-10"},
    {"\"alpha beta\"", S, "0-10"},
    {"\"alpha beta\"", F, "0-10"},
    {"aa", P, "41-43 42-44"},
    {"aa", S, "41-43 42-44"},
    {"aa", F, "41-43 42-44"},
    {"t{2}", P, "45-46 48-49 51-52"},
    {"t{2}", S, ""},
    {"t{2}", F, "8-9 18-19"},
    {"a & ~t", P, "22-23 26-27 20-27! 41-42 42-43 43-44 41-44!"},
    {"a & ~t", S, "22-23 26-27 20-27! 41-42 42-43 43-44 41-44!"},
    {"a & ~t", F, ""},
    {"ALPHA{i} & x", P, "22-27 20-21"},
    {"x{i,w}", P, "20-21"},
    // Odd but compiled queries end without marks or loops.
    {") alpha (", P, ""},
    {"& alpha", P, ""},
    {"alpha |", P, "0-5 11-16 22-27"},
    {"~", P, ""},
};

TEST_F(ContentEval, TruthTableOverOneFixture)
{
    const QString path = writeFile("f.txt", fixtureText);
    auto reader = open(path);
    ASSERT_TRUE(reader->isOpen());
    // Both evaluation paths must give every row the same marks.
    for (bool fast : {true, false}) {
        XContentFilter::setFastPaths(fast);
        for (const Row &row : truthTable) {
            XContentFilter filter = query(QString::fromUtf8(row.query), row.scope);
            // Each row starts the filter from its home position before find is called.
            filter.seekHome();
            const qel::find::XRamLayer layer = filter.find(0, *reader);
            // The message names the query, scope and path so that a failing row can be found among
            // the table's rows.
            EXPECT_EQ(marks(layer), row.marks) << row.query << " scope " << int(row.scope) << " fast " << fast;
            // File scope keeps no reader: its marks come from display lines.
            EXPECT_EQ(layer.reader, row.scope == F ? nullptr : reader.get()) << row.query;
            // find was called with 0 as its first argument, and the layer's idLayer must equal it.
            EXPECT_EQ(layer.idLayer, 0u);
            EXPECT_TRUE(layer.enabled);
            for (const qel::find::XRam &m : layer) {
                EXPECT_EQ(m.color, qel::find::XRam::COLOR_BG_DEFAULT);
                EXPECT_FALSE(m.active);
            }
        }
    }
    // Later tests expect fast paths on, whatever value the loop left behind.
    XContentFilter::setFastPaths(true);
}

// In "ab\n\nc\n" the positions 0, 1 and 2 fall in "ab", the empty line sits at 3, and "c" starts
// at 4, which gives positions 4 and 5.
TEST_F(ContentEval, EmptyPhraseMatchesEveryPosition)
{
    auto reader = open(writeFile("e.txt", "ab\n\nc\n"));
    const qel::find::XRamLayer layer = run(query("\"\"", P), *reader);
    // Three positions in "ab", two in "c"; the empty line is skipped.
    EXPECT_EQ(marks(layer), "0-0 1-1 2-2 4-4 5-5");
}

} // namespace

namespace {

// In the text, x sits at 2 (after ä), 8 (after space and a four-byte emoji at 4-7), 13 (after 中 at
// 10-12) and 20 (the second line starts at 15).
TEST_F(ContentEval, OffsetsAfterMultiByteCharacters)
{
    // "ä" is two bytes, "😀" four (a pair in UTF-16), "中" three.
    auto reader = open(writeFile("u.txt", QString::fromUtf8("äx 😀x 中x\nlast x").toUtf8()));
    EXPECT_EQ(marks(run(query("x", P), *reader)), "2-3 8-9 13-14 20-21");
    // A last line without a line feed keeps its last byte.
    EXPECT_EQ(marks(run(query("~y", P), *reader)), "0-14! 15-21!");
    // File scope gives the three bytes of 中 plus x.
    EXPECT_EQ(marks(run(query("中x", F), *reader)), "10-14");
    EXPECT_EQ(marks(run(query("中", S), *reader)), "10-13");
}

TEST_F(ContentEval, LeadingByteOrderMarkIsNotCounted)
{
    // The x at text offset 3 lands at file byte 6, after the three BOM bytes, and the x on the
    // second line lands at 8.
    auto reader = open(writeFile("bom.txt", QByteArray("\xEF\xBB\xBF") + "ab x\nx\n"));
    EXPECT_EQ(marks(run(query("x", P), *reader)), "6-7 8-9");
}

// "One." has length 4, " Two!" has length 5 and " Three" has length 6 and starts at 9. The second
// line begins at 16: "句子。" is nine bytes (16-25) and "第二句！" is twelve (25-37).
TEST_F(ContentEval, Sentences)
{
    const QString path = writeFile("s.txt", QString::fromUtf8("One. Two! Three\n句子。第二句！\n").toUtf8());
    auto reader = open(path);
    qel::XLineInfo paragraph;
    // For the paragraph at offset 0 the call is expected to return 0 and to fill paragraph.
    EXPECT_EQ(XContentFilter::accumulate_line_info(*reader, 0, paragraph), 0u);
    const auto sentences = XContentFilter::create_sentences_from_paragraph(paragraph, reader->lineAt(paragraph));
    ASSERT_EQ(sentences.size(), 3u);
    EXPECT_EQ(sentences[0].len, 4u);
    EXPECT_EQ(sentences[1].len, 5u);
    EXPECT_EQ(sentences[2].len, 6u);
    EXPECT_EQ(sentences[2].posMemory, 9);
    EXPECT_EQ(marks(run(query("Three", S), *reader)), "10-15");
    // CJK marks end sentences; a run of marks gives one-character sentences.
    EXPECT_EQ(marks(run(query("~Q", S), *reader)), "0-4! 4-9! 9-15! 16-25! 25-37!");
    // "a!!b" is cut into "a!", "!" and "b", so the third piece starts at 3.
    const auto cjk = XContentFilter::create_sentences_from_paragraph(
        qel::XLineInfo(), QString::fromUtf8("a!!b"));
    ASSERT_EQ(cjk.size(), 3u);
    EXPECT_EQ(cjk[1].len, 1u);
    EXPECT_EQ(cjk[2].posMemory, 3);
}

// Offsets: "12" 2-4, ä 5-6, "34" 7-9, the empty line at 10, x at 11, ". " 12-13, "56" 14-16.
TEST_F(ContentEval, RegularExpressions)
{
    auto reader = open(writeFile("r.txt", QString::fromUtf8("ab12 ä34\n\nx. 56\n").toUtf8()));
    for (auto scope : {P, F})
        EXPECT_EQ(marks(run(query("[0-9]+", scope, true), *reader)), "2-4 7-9 14-16") << int(scope);
    // Zero-length matches are marked and the walk goes on past them.
    EXPECT_EQ(marks(run(query("x*", P, true), *reader)), "0-0 1-1 2-2 3-3 4-4 5-5 7-7 8-8 9-9 11-12 12-12 13-13 "
                                                          "14-14 15-15 16-16");
    // Per sentence: the regular expression cannot see across the cut.
    EXPECT_EQ(marks(run(query("\\. 5", P, true), *reader)), "12-15");
    // Sentence scope cuts after ". ", so no single sentence holds both the dot and the 5.
    EXPECT_EQ(marks(run(query("\\. 5", S, true), *reader)), "");
    EXPECT_EQ(run(query("[0-9]+", P, true), *reader).reader, reader.get());
    kit::LogCapture log;
    XContentFilter filter = query("a", P, true);
    // In regular-expression mode rx_find_in_file gives an invalid layer and logs a debug line.
    EXPECT_FALSE(filter.rx_find_in_file(0, *reader).isValid());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XContentFilter::find_in_file, actually not supported!"));
}

} // namespace

namespace {

// The second "beta" starts at 15: the line starts at 11 and ä takes two bytes. The expected log
// lines show start/end=length and put the mark in brackets inside its line text.
TEST_F(ContentEval, ShowInfoCutsTheLineAroundEachMark)
{
    auto reader = open(writeFile("show.txt", QString::fromUtf8("alpha beta\näx beta\n").toUtf8()));
    const qel::find::XRamLayer layer = run(query("beta", P), *reader);
    ASSERT_EQ(layer.size(), 2u);
    kit::LogCapture log;
    layer.showInfo(0, true);
    layer.showInfo(0, false);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XRamLayer:2"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "[0] = { 6/10=4 } <<<alpha [beta]>>>"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QString::fromUtf8("[1] = { 15/19=4 } <<<äx [beta]>>>")));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "[1] = { 15/19=4 }"));
}

} // namespace
