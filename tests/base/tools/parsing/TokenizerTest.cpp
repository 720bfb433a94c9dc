/*
 * Exercises qel::Tokenizer, which splits a QString at any of a set of delimiter characters into an
 * indexed token list with a read position. SplitTable pins the splitting rules. Later cases cover
 * moving the position with nextToken, peeking, reset and scan, typed getters that convert the next
 * token or a token by index with a fallback, the number check, and copies into a stack or queue.
 * The all helper reads tokens by index, so it leaves the position where it was.
 */
#include "PrintQString.h"

#include "qel/Tokenizer.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Reading by index with tokenAt leaves the read position untouched.
QStringList all(const qel::Tokenizer &tok)
{
    QStringList out;
    for (uint32_t i = 0; i < tok.size(); ++i)
        out << tok.tokenAt(i);
    return out;
}

// A run of delimiters and delimiters at either end give no empty tokens. With keep, each delimiter
// character becomes its own token ("a,,b" gives a , , b). An empty delimiter set keeps the whole
// text as one token.
TEST(Tokenizer, SplitTable)
{
    struct Row
    {
        const char *name;
        QString text;
        QString delims;
        bool keep;
        QStringList want;
    };
    const Row rows[] = {
        {"run of delimiters gives no empty token", "a,,b", ",", false, {"a", "b"}},
        {"keep flag keeps every delimiter", "a,,b", ",", true, {"a", ",", ",", "b"}},
        {"delimiters at both ends", ",a,", ",", false, {"a"}},
        {"empty text", "", ",", false, {}},
        {"empty text with keep", "", ",", true, {}},
        {"no delimiter in text", "abc", ",", false, {"abc"}},
        {"no delimiters given", "a,b", "", false, {"a,b"}},
        {"several delimiters", "k=v;x y", "=; ", false, {"k", "v", "x", "y"}},
        {"only delimiters", ";;;", ";", false, {}},
        {"non-ASCII text survives", QString::fromUtf8("Grüße,Привет"), ",", false,
         {QString::fromUtf8("Grüße"), QString::fromUtf8("Привет")}},
    };
    for (const Row &row : rows) {
        qel::Tokenizer tok(row.text, row.delims, row.keep);
        EXPECT_EQ(all(tok), row.want) << row.name;
        // remain still equals the token count because all() never moved the position.
        EXPECT_EQ(tok.remain(), uint32_t(row.want.size())) << row.name;
    }
}

// scan adds the tokens of new text to the list ("a b" plus "c" makes three) and moves the position
// back to the first token.
TEST(Tokenizer, ScanAppendsAndRewinds)
{
    qel::Tokenizer tok("a b", " ");
    EXPECT_EQ(tok.nextToken(), "a");
    tok.scan("c", " ");
    EXPECT_EQ(tok.size(), 3u);
    EXPECT_EQ(tok.nextToken(), "a"); // position back at the first token
}

// Past the end, nextToken and peekNextToken give an empty QString, and so does an index past the
// end. isPeekNextToken is false even for that empty string. isLastToken turns true once both
// tokens are read and is true from the start for a default tokenizer.
TEST(Tokenizer, WalkingPastTheEnd)
{
    qel::Tokenizer tok("x y", " ");
    EXPECT_FALSE(tok.isLastToken());
    EXPECT_TRUE(tok.isPeekNextToken("x"));
    EXPECT_EQ(tok.peekNextToken(), "x");
    EXPECT_EQ(tok.nextToken(), "x");
    EXPECT_EQ(tok.nextToken(), "y");
    EXPECT_TRUE(tok.isLastToken());
    EXPECT_FALSE(tok.hasMoreToken());
    EXPECT_EQ(tok.nextToken(), QString());
    EXPECT_EQ(tok.peekNextToken(), QString());
    EXPECT_FALSE(tok.isPeekNextToken(QString()));
    EXPECT_EQ(tok.remain(), 0u);
    EXPECT_EQ(tok[7], QString());
    tok.reset();
    EXPECT_EQ(tok.nextToken(), "x");

    qel::Tokenizer empty;
    EXPECT_TRUE(empty.isLastToken());
    EXPECT_EQ(empty.nextToken(), QString());
}

// A next getter uses up the token even when conversion fails and the fallback is returned; with no
// tokens left, it returns the fallback. The second tokenizer reads int, uint, long, ulong and
// float in turn. The third shows range checks: 4000000000 does not fit an int, and nextUInt
// refuses -1.
TEST(Tokenizer, TypedNextGetters)
{
    qel::Tokenizer tok("12 x", " ");
    EXPECT_EQ(tok.nextInt(7), 12);
    EXPECT_EQ(tok.nextInt(7), 7); // 'x' is consumed
    EXPECT_EQ(tok.remain(), 0u);
    EXPECT_EQ(tok.nextInt(7), 7);

    qel::Tokenizer nums("-5,4000000000,-9000000000,18446744073709551615,2.5, 8 ", ",");
    EXPECT_EQ(nums.nextInt(0), -5);
    EXPECT_EQ(nums.nextUInt(0), 4000000000u);
    EXPECT_EQ(nums.nextLong(0), -9000000000LL);
    EXPECT_EQ(nums.nextULong(0), UINT64_MAX);
    EXPECT_FLOAT_EQ(nums.nextFloat(0), 2.5f);
    EXPECT_EQ(nums.nextInt(0), 8); // blanks around a number are allowed

    qel::Tokenizer bad("4000000000,-1", ",");
    EXPECT_EQ(bad.nextInt(3), 3);   // out of the int range
    EXPECT_EQ(bad.nextUInt(3), 3u); // negative
}

// By-index getters never move the position. An index past the end gives the fallback, but a token
// that is not a number, like "x", gives 0.
TEST(Tokenizer, IndexGetters)
{
    qel::Tokenizer tok("12 x", " ");
    EXPECT_EQ(tok.intAt(0, 7), 12);
    EXPECT_EQ(tok.intAt(1, 7), 0); // no success check
    EXPECT_EQ(tok.intAt(5, 7), 7);
    EXPECT_EQ(tok.uintAt(0, 7), 12u);
    EXPECT_EQ(tok.LONG_at(0, 7), 12);
    EXPECT_EQ(tok.ULONG_at(9, 7), 7u);
    EXPECT_EQ(tok.remain(), 2u); // nothing moved
}

// A sign, a decimal point and an exponent are allowed, but a leading exponent or trailing letters
// are not. The check does not use up the token, so remain stays equal to size.
TEST(Tokenizer, NextTokenIsNumber)
{
    const struct
    {
        const char *text;
        bool want;
    } rows[] = {{"3.5", true}, {"-2", true}, {"1e3", true}, {"e3", false}, {"abc", false}, {"12a", false}, {"", false}};
    for (const auto &row : rows) {
        qel::Tokenizer tok(row.text, ",");
        EXPECT_EQ(tok.isNextToken_a_Number(), row.want) << row.text;
        EXPECT_EQ(tok.remain(), tok.size()) << row.text;
    }
}

// The stack and the queue hold all three tokens even though the position has already moved past
// "a": the stack's top is the last token and the queue's front the first. A copy carries the
// position, and the copy and the original then move on separately.
TEST(Tokenizer, StackQueueAndCopies)
{
    qel::Tokenizer tok("a b c", " ");
    tok.nextToken();
    auto stack = tok.getStack();
    auto queue = tok.getQueue();
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_EQ(stack.top(), "c");
    EXPECT_EQ(queue.front(), "a");

    qel::Tokenizer copy = tok; // a copy keeps the position
    EXPECT_EQ(copy.nextToken(), "b");
    EXPECT_EQ(tok.nextToken(), "b");
}

} // namespace
