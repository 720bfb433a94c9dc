/*
 * Tests qel::XTokenizer, which splits a QString at any character of a delimiter set into an
 * ordered list of QStringRef views, with a public cursor pos. Two constructor flags control the
 * split: one keeps each delimiter as its own token, and the other makes a double-quoted stretch a
 * single token. The views point into the caller's string, so each test keeps its text in a local
 * that outlives the tokenizer. nextToken, putBack and seekHome move pos. Index lookups outside the
 * list return an empty view, and helper methods classify tokens by kind or read them as numbers.
 */
#include "PrintQString.h"

#include "qel/XTokenizer.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <set>

namespace {

// Copies every view into an owned QString so the result can be compared with, and printed as, a
// QStringList.
QStringList all(const qel::XTokenizer &tok)
{
    QStringList out;
    for (const QStringRef &t : tok)
        out << t.toString();
    return out;
}

TEST(XTokenizer, SplitTable)
{
    struct Row
    {
        const char *name;
        QString text;
        QString delims;
        bool keep;
        bool quotes;
        QStringList want;
    };
    // With keep on, "a and (b or c)" gives " " and "(" as separate tokens. Empty pieces between
    // adjacent delimiters are dropped, so "a//b/" gives only "a" and "b". An unmatched quote
    // discards everything from the quote onward.
    const Row rows[] = {
        {"query with brackets", "a and (b or c)", " ()", true, false,
         {"a", " ", "and", " ", "(", "b", " ", "or", " ", "c", ")"}},
        {"without keep", "a and (b or c)", " ()", false, false, {"a", "and", "b", "or", "c"}},
        {"quoted stretch is one token", "x \"a b\" y", " ", false, true, {"x", "\"a b\"", "y"}},
        {"quotes inside a word", "ab\"cd\"ef", " ", false, true, {"ab", "\"cd\"", "ef"}},
        {"unclosed quote drops the rest", "ab \"cd", " ", false, true, {"ab"}},
        {"unclosed quote inside a word", "ab\"cd", " ", false, true, {"ab"}},
        {"quotes without the quote flag", "x \"a b\"", " ", false, false, {"x", "\"a", "b\""}},
        {"empty quotes", "\"\"", " ", false, true, {"\"\""}},
        {"empty text", "", " ", true, true, {}},
        {"only delimiters kept", "//", "/", true, false, {"/", "/"}},
        {"path pieces", "a//b/", "/", false, false, {"a", "b"}},
        {"CJK delimiter", QString::fromUtf8("中文。好"), QString::fromUtf8("。"), false, false,
         {QString::fromUtf8("中文"), QString::fromUtf8("好")}},
    };
    for (const Row &row : rows) {
        qel::XTokenizer tok(row.text, row.delims, row.keep, row.quotes);
        EXPECT_EQ(all(tok), row.want) << row.name;
        // size() is compared as uint64_t, so the QStringList count is converted to match.
        EXPECT_EQ(tok.size(), uint64_t(row.want.size())) << row.name;
    }
}

// Views share the original text: string() returns its address, and position() returns the offset,
// here 6 for "beta" after "alpha ".
TEST(XTokenizer, ViewsPointIntoTheText)
{
    const QString text = "alpha beta";
    qel::XTokenizer tok(text, " ");
    ASSERT_EQ(tok.size(), 2u);
    EXPECT_EQ(tok[1].string(), &text);
    EXPECT_EQ(tok[1].position(), 6);
    EXPECT_EQ(tok.firstToken(), QLatin1String("alpha"));
    EXPECT_EQ(tok.lastToken(), QLatin1String("beta"));
    EXPECT_EQ(tok.stringAt(0), "alpha");
}

// Reading past the end still advances pos, from 2 to 3, and putBack steps it back by one. rest()
// is size minus pos, so it is 0 at pos 2 and 2 at pos 0. putBack at pos 0 leaves pos at 0.
TEST(XTokenizer, NextTokenPastTheEndAndPutBack)
{
    const QString text = "a b";
    qel::XTokenizer tok(text, " ");
    EXPECT_EQ(tok.nextToken(), QLatin1String("a"));
    EXPECT_EQ(tok.nextToken(), QLatin1String("b"));
    EXPECT_FALSE(tok.hasMoreToken());
    EXPECT_FALSE(bool(tok));
    EXPECT_TRUE(tok.nextToken().isEmpty()); // shared empty view, position still moves
    EXPECT_EQ(tok.pos, 3);
    tok.putBack();
    EXPECT_EQ(tok.pos, 2); // just past the last token
    EXPECT_EQ(tok.rest(), 0u);
    tok.seekHome();
    tok.putBack();
    EXPECT_EQ(tok.pos, 0);
    EXPECT_EQ(tok.rest(), 2u);

    // Both a negative index and an index past the end yield an empty view.
    EXPECT_TRUE(tok.tokenAt(-1).isEmpty());
    EXPECT_TRUE(tok.tokenAt(9).isEmpty());
    // A default-built tokenizer has no tokens, so the first and last lookups fall back to the
    // empty view.
    qel::XTokenizer none;
    EXPECT_TRUE(none.firstToken().isEmpty());
    EXPECT_TRUE(none.lastToken().isEmpty());
}

// tokenAt returns a writable reference even out of range. After a write through that reference, a
// later out-of-range lookup must still be empty.
TEST(XTokenizer, SharedEmptyViewStaysEmpty)
{
    const QString text = "abc";
    qel::XTokenizer tok(text, " ");
    tok.tokenAt(5) = QStringRef(&text, 0, 3); // a careless write
    EXPECT_TRUE(tok.tokenAt(6).isEmpty());
}

// Splitting at blanks gives nine tokens: "s" in quotes, 42, -7, 2.5, (, ), +, x and 1e3. is_Number
// accepts signed integers only, while is_RealNumber also accepts decimal and exponent forms.
// Bracket and operator tests match against a set given by the caller.
TEST(XTokenizer, TokenKinds)
{
    const QString text = "\"s\" 42 -7 2.5 ( ) + x 1e3";
    qel::XTokenizer tok(text, " ");
    EXPECT_TRUE(tok.is_String(0));
    EXPECT_TRUE(tok.is_Number(1));
    EXPECT_TRUE(tok.is_Number(2));
    EXPECT_FALSE(tok.is_Number(3));
    EXPECT_TRUE(tok.is_RealNumber(3));
    EXPECT_TRUE(tok.is_Bracket_open(4, "{(["));
    EXPECT_TRUE(tok.is_Bracket_close(5, "})]"));
    EXPECT_TRUE(tok.is_Operator(6, "+-*/^~"));
    EXPECT_FALSE(tok.is_Operator(7, "+-*/^~"));
    EXPECT_TRUE(tok.is_RealNumber(8));
    EXPECT_FALSE(tok.is_Operator(99, "+"));
    // With pos at 6, the index arguments on the next three lines count from pos. Offset 0 is "+"
    // and offset 1 is "x".
    tok.pos = 6;
    EXPECT_TRUE(tok.is_Next_Token("+"));
    EXPECT_TRUE(tok.is_One_of_these_Chars(0, "+"));
    EXPECT_EQ(tok.currentToken(1), QLatin1String("x"));

    // A lone quote mark is not a string token. get_String strips the surrounding quotes and
    // returns unquoted text unchanged.
    const QString lone = "\"";
    EXPECT_FALSE(qel::XTokenizer::is_String(QStringRef(&lone)));
    const QString quoted = "\"abc\"";
    EXPECT_EQ(qel::XTokenizer::get_String(QStringRef(&quoted)), QLatin1String("abc"));
    const QString plain = "abc";
    EXPECT_EQ(qel::XTokenizer::get_String(QStringRef(&plain)), QLatin1String("abc"));
}

TEST(XTokenizer, WhiteSpace)
{
    // With only the blank as delimiter and keep on, the tokens are "a", " ", "\t", " " and "b". A
    // tab token still counts as white space.
    const QString text = "a \t b";
    qel::XTokenizer tok(text, " ", true);
    EXPECT_FALSE(tok.is_WhiteSpace(0));
    EXPECT_TRUE(tok.is_WhiteSpace(1));
    EXPECT_TRUE(tok.is_WhiteSpace(99)); // the empty view counts as white space
    tok.pos = 2;
    // Removing the white-space tokens leaves "a" and "b" and resets pos to 0.
    tok.remove_White_Space_Token();
    EXPECT_EQ(tok.pos, 0);
    EXPECT_EQ(all(tok), QStringList({"a", "b"}));
    // removeWhitespace strips blanks, tabs, CR and LF anywhere in the text, not just at the ends.
    EXPECT_EQ(qel::XTokenizer::removeWhitespace(" a\tb\r\nc "), "abc");
}

// Both number getters use up a token even when it is not a number, so the four calls leave pos at
// 4. A fifth call past the end returns 0 and still moves pos to 5.
TEST(XTokenizer, NumberGetters)
{
    const QString text = "5 x 2.5 y";
    qel::XTokenizer tok(text, " ");
    EXPECT_EQ(tok.nextInt(), 5);
    EXPECT_EQ(tok.nextInt(), 0); // not a number: 0 and an ERROR line
    EXPECT_DOUBLE_EQ(tok.nextDouble(), 2.5);
    EXPECT_DOUBLE_EQ(tok.nextDouble(), 0.0);
    EXPECT_EQ(tok.pos, 4);
    EXPECT_EQ(tok.nextInt(), 0); // past the end
    EXPECT_EQ(tok.pos, 5);
}

TEST(XTokenizer, FillAndCopy)
{
    const QString text = "b a b";
    qel::XTokenizer tok(text, " ");
    std::set<QString> set;
    // fill inserts every token into the set, so the repeated "b" collapses and gives {a, b}.
    tok.fill(set);
    EXPECT_EQ(set, (std::set<QString>{"a", "b"}));

    // The copy keeps pos 1, so its next token is "a". Retokenizing the copy at "b" turns "b a b"
    // into the single token " a ". The original keeps its three tokens, so the copy does not share
    // the token list.
    tok.pos = 1;
    qel::XTokenizer copy = tok;
    EXPECT_EQ(copy.nextToken(), QLatin1String("a"));
    EXPECT_EQ(copy.buildToken(text, "b"), 1u); // " a "
    EXPECT_EQ(tok.size(), 3u);
}

} // namespace
