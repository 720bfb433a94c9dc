/*
 * Checks pattern_match_wild_card and the compiled qel::WildCardPattern against the same cases. The
 * whole path must match, '*' stands for any run of characters including '/', and letters compare
 * without case, also outside ASCII. Hand-picked rows come first, then empty inputs, the QFileInfo
 * form, and cycling through many patterns. Last comes a seeded random comparison against an
 * equivalent QRegularExpression.
 */
#include "PrintQString.h"

#include "qel/FileTools.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <random>

namespace {

using qel::pattern_match_wild_card;

TEST(WildCard, Table)
{
    // Patterns without a leading '*' are anchored at the path's start, so MyFile* never matches an
    // absolute path. '**' behaves as '*', and a trailing literal must sit at the end, as /abcabc
    // shows for *abc.
    const struct
    {
        const char *path;
        const char *pattern;
        bool want;
    } rows[] = {
        {"/home/anna/Notes.TXT", "*.txt", true},
        {"/a.txt/b.txt", "*.txt", true},
        {"/a.txt.bak", "*.txt", false},
        {"/a", "/a*a", false}, // the two literals may not overlap
        {"/aba", "/a*a", true},
        {"/data", "/data", true},
        {"/data/x", "/data", false},
        {"/dat", "/data", false},
        {"/DATA", "/data", true},
        {"/data/x/y.c", "/data*", true},
        {"/data", "/data*", true},
        {"/usr/share/BitMaps/x", "*bitmap*", true},
        {"/usr/share/pixmaps/x", "*bitmap*", false},
        {"/home/MyFile.txt", "MyFile*", false}, // absolute paths start with '/'
        {"/x", "*", true},
        {"/x", "**", true},
        {"/a/b", "/a**b", true},
        {"/ab", "/a**b", true},
        {"/a/b/c.cpp", "*/b/*.cpp", true},
        {"/a/c/c.cpp", "*/b/*.cpp", false},
        {"/abcabc", "*abc", true},
        {"/x.tar.gz", "*.tar*gz", true},
        {"/x.gz.tar", "*.tar*gz", false},
        {"/Ärger/ÖL.TXT", "*/äRGER/*.txt", true},
        {"/Отчёт.PDF", "*отчёт.pdf", true},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(pattern_match_wild_card(QString::fromUtf8(row.path), QString::fromUtf8(row.pattern)), row.want)
            << row.path << " ~ " << row.pattern;
        EXPECT_EQ(qel::WildCardPattern(QString::fromUtf8(row.pattern)).matches(QString::fromUtf8(row.path)), row.want)
            << "compiled: " << row.path << " ~ " << row.pattern;
    }
}

TEST(WildCard, EmptyInputsMatchNothing)
{
    // An empty path or an empty pattern never matches, not even '*', and a default WildCardPattern
    // matches nothing.
    EXPECT_FALSE(pattern_match_wild_card(QString(), "*"));
    EXPECT_FALSE(pattern_match_wild_card("", "*"));
    EXPECT_FALSE(pattern_match_wild_card("/x", ""));
    EXPECT_FALSE(pattern_match_wild_card(QString(), QString()));
    EXPECT_FALSE(qel::WildCardPattern().matches("/x"));
}

TEST(WildCard, FileInfoFormUsesTheAbsolutePath)
{
    // The file need not exist. The absolute path is matched, so a pattern starting with the bare
    // file name fails.
    const QFileInfo info("/tmp/some/Report.TXT");
    EXPECT_TRUE(pattern_match_wild_card(info, "*.txt"));
    EXPECT_TRUE(pattern_match_wild_card(info, "/tmp/*"));
    EXPECT_FALSE(pattern_match_wild_card(info, "Report*"));
}

TEST(WildCard, ManyPatternsInTurn)
{
    // More patterns than the per-thread cache holds, alternating.
    for (int round = 0; round < 3; ++round) {
        // Each pattern comes back in the next round after the others have replaced it in the
        // cache. A wrong answer would show that a result depends on what is cached.
        for (int i = 0; i < 20; ++i) {
            const QString pattern = QStringLiteral("*.ext%1").arg(i);
            EXPECT_TRUE(pattern_match_wild_card(QStringLiteral("/f.ext%1").arg(i), pattern));
            EXPECT_FALSE(pattern_match_wild_card(QStringLiteral("/f.ext%1").arg(i + 1), pattern));
        }
    }
}

// The match must agree with an anchored, case-insensitive regular expression
// in which every '*' is '.*' and everything else is literal.
TEST(WildCard, AgreesWithRegularExpression)
{
    // The fixed seed makes the 100000 cases the same on every run. '*' appears twice in the
    // pattern alphabet so patterns hold it often. Paths run to 10 characters and patterns to 6,
    // and either may be empty.
    std::mt19937 rng(4711);
    const char pathChars[] = "abAB/.";
    const char patternChars[] = "abAB/.**";
    auto randomText = [&](const char *alphabet, int alphabetSize, int maxLen) {
        std::uniform_int_distribution<int> len(0, maxLen);
        std::uniform_int_distribution<int> pick(0, alphabetSize - 1);
        QString s;
        for (int n = len(rng); n > 0; --n)
            s += QLatin1Char(alphabet[pick(rng)]);
        return s;
    };
    int matched = 0;
    for (int i = 0; i < 100000; ++i) {
        const QString path = randomText(pathChars, 6, 10);
        const QString pattern = randomText(patternChars, 8, 6);
        QString re = QStringLiteral("^");
        for (const QChar c : pattern)
            re += c == QLatin1Char('*') ? QStringLiteral(".*") : QRegularExpression::escape(QString(c));
        re += QLatin1Char('$');
        const QRegularExpression rx(re, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        // An empty path or pattern is a miss by rule, though the regex would match an empty path
        // with an empty pattern.
        const bool want = !path.isEmpty() && !pattern.isEmpty() && rx.match(path).hasMatch();
        matched += want;
        ASSERT_EQ(pattern_match_wild_card(path, pattern), want) << "path '" << path.toStdString() << "' pattern '"
                                                                << pattern.toStdString() << "'";
    }
    EXPECT_GT(matched, 1000); // the cases are not all trivial misses
}

} // namespace
