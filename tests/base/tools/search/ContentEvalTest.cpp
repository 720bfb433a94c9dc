#include "SearchTestUtil.h"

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

class ContentEval : public kit::TempDirTest
{
};

struct Row
{
    const char *query;
    XContentFilter::Scope scope;
    const char *marks;
};

constexpr auto P = XContentFilter::Paragraph;
constexpr auto S = XContentFilter::Sentence;
constexpr auto F = XContentFilter::File;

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
    for (bool fast : {true, false}) {
        XContentFilter::setFastPaths(fast);
        for (const Row &row : truthTable) {
            XContentFilter filter = query(QString::fromUtf8(row.query), row.scope);
            filter.seekHome();
            const qel::find::XRamLayer layer = filter.find(0, *reader);
            EXPECT_EQ(marks(layer), row.marks) << row.query << " scope " << int(row.scope) << " fast " << fast;
            // File scope keeps no reader: its marks come from display lines.
            EXPECT_EQ(layer.reader, row.scope == F ? nullptr : reader.get()) << row.query;
            EXPECT_EQ(layer.idLayer, 0u);
            EXPECT_TRUE(layer.enabled);
            for (const qel::find::XRam &m : layer) {
                EXPECT_EQ(m.color, qel::find::XRam::COLOR_BG_DEFAULT);
                EXPECT_FALSE(m.active);
            }
        }
    }
    XContentFilter::setFastPaths(true);
}

TEST_F(ContentEval, EmptyPhraseMatchesEveryPosition)
{
    auto reader = open(writeFile("e.txt", "ab\n\nc\n"));
    const qel::find::XRamLayer layer = run(query("\"\"", P), *reader);
    // Three positions in "ab", two in "c"; the empty line is skipped.
    EXPECT_EQ(marks(layer), "0-0 1-1 2-2 4-4 5-5");
}

} // namespace
