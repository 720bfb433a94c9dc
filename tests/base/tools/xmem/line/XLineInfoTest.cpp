/*
 * Tests XLineInfo, the per-line record of a byte position and lengths, and its static helpers that
 * convert between UTF-16 character counts and UTF-8 byte counts. Range checks treat a line as the
 * closed interval from posMemory to posMemory+len and keep 64-bit positions. Conversions are
 * checked on fixed cases, by the log texts for out-of-range input, and on random strings against
 * Qt's own UTF-8 encoder and decoder.
 */
#include "kit/LogCapture.h"

#include "qel/XLineInfo.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using qel::XLineInfo;

// Sets only position and length; every other field keeps its default.
XLineInfo record(std::int64_t pos, std::uint32_t len)
{
    XLineInfo li;
    li.posMemory = pos;
    li.len = len;
    return li;
}

// With pos 10 and len 5 the range is 10..15 inclusive, so getRelPos(15) is 5 while 16 and 9 give
// -1. An empty line still contains its own position.
TEST(XLineInfo, ClosedRangeAndRelativePositions)
{
    const XLineInfo li = record(10, 5);
    EXPECT_TRUE(li.isInRange(10));
    EXPECT_TRUE(li.isInRange(15)); // just past the text is inside
    EXPECT_FALSE(li.isInRange(16));
    EXPECT_FALSE(li.isInRange(9));
    EXPECT_EQ(li.getRelPos(15), 5);
    EXPECT_EQ(li.getRelPos(16), -1);
    EXPECT_EQ(li.getRelPos(9), -1);
    EXPECT_TRUE(li.containsRange(10, 15));
    EXPECT_FALSE(li.containsRange(10, 16));
    EXPECT_EQ(li.posEnd(), 15);

    const XLineInfo empty = record(7, 0);
    EXPECT_TRUE(empty.isInRange(7));
    EXPECT_FALSE(empty.isInRange(8));
    EXPECT_FALSE(empty.isInRange(6));
}

TEST(XLineInfo, PositionsBeyondFourGiB)
{
    // 5 GiB plus 3 needs more than 32 bits. Masking it to 32 bits gives 1 GiB plus 3, far below
    // the line, which must not match.
    const std::int64_t far = (std::int64_t(5) << 30) + 3;
    const XLineInfo li = record(far, 100);
    EXPECT_TRUE(li.isInRange(std::uint64_t(far) + 100));
    EXPECT_FALSE(li.isInRange(std::uint64_t(far) - 1));
    EXPECT_FALSE(li.isInRange(std::uint64_t(far) & 0xFFFFFFFFu)); // no wrap to 32 bits
    EXPECT_EQ(li.getRelPos(std::uint64_t(far) + 40), 40);
    EXPECT_EQ(li.posEnd(), far + 100);
}

TEST(XLineInfo, SetLengths)
{
    XLineInfo li;
    // A consumed length of 0 means the same as len. Any other value is stored as given, such as 9
    // bytes consumed for a 7-byte line.
    li.setLengths(7, 0);
    EXPECT_EQ(li.len, 7u);
    EXPECT_EQ(li.lenConsumed, 7u);
    li.setLengths(7, 9);
    EXPECT_EQ(li.len, 7u);
    EXPECT_EQ(li.lenConsumed, 9u);
}

TEST(XLineInfo, TextForm)
{
    // Numbers print with a dot every three digits, and the end shown is posMemory+len. A nonzero
    // wrapPart joins the line number after a slash, while wrapPart 0 leaves it out.
    EXPECT_EQ(XLineInfo().toString(), "{ [0] 0/0 => LEN:0,(0), WRAPPED-LINE, LF:false }");

    XLineInfo li;
    li.posMemory = 1234567;
    li.len = 1000;
    li.lenConsumed = 1002;
    li.lineNr = 1234;
    li.wrapPart = 2;
    li.lineFeed = true;
    EXPECT_EQ(li.toString(), "{ [1.234/2] 1.234.567/1.235.567 => LEN:1.000,(1.002), FULL-LINE, LF:true }");
    li.wrapPart = 0;
    EXPECT_EQ(li.toString(), "{ [1.234] 1.234.567/1.235.567 => LEN:1.000,(1.002), FULL-LINE, LF:true }");
}

TEST(XLineInfo, ConversionsWithMessages)
{
    kit::LogCapture log;
    const QString aub = QString::fromUtf8("aäb"); // 4 UTF-8 bytes
    struct Row
    {
        const char *name;
        int got;
        int want;
    };
    // The byte counts take a character position and a count. The character count of a UTF-8 prefix
    // includes a character the prefix cuts, so 2 bytes of "aäb" give 2. The counts are in UTF-16
    // units, so the four-byte emoji row gives 2.
    const Row rows[] = {
        {"bytes of 2 chars from 0", XLineInfo::get_UTF8_Bytes_CountFromString(aub, 0, 2), 3},
        {"bytes of 2 chars from 1", XLineInfo::get_UTF8_Bytes_CountFromString(aub, 1, 2), 3},
        {"bytes of 0 chars", XLineInfo::get_UTF8_Bytes_CountFromString(aub, 0, 0), 0},
        {"bytes of all", XLineInfo::get_UTF8_Bytes_CountFromString(aub, 0, 3), 4},
        {"chars of 3 bytes", XLineInfo::get_UTF8_Chars_CountFromBytes(aub, 3), 2},
        {"chars of a cut a-umlaut", XLineInfo::get_UTF8_Chars_CountFromBytes(aub, 2), 2},
        {"chars of 0 bytes", XLineInfo::get_UTF8_Chars_CountFromBytes(aub, 0), 0},
        {"chars of all bytes", XLineInfo::get_UTF8_Chars_CountFromBytes(aub, 4), 3},
        {"chars of empty string", XLineInfo::get_UTF8_Chars_CountFromBytes(QString(), 5), 0},
        {"euro sign", XLineInfo::countBytes(QChar(0x20AC)), 3},
        {"bytes of a string", XLineInfo::countBytes(aub), 4},
        {"pointer form", XLineInfo::get_UTF8_Chars_CountFromBytes("a\xC3\xA4" "b", 4), 3},
        {"pointer form, cut", XLineInfo::get_UTF8_Chars_CountFromBytes("a\xC3\xA4" "b", 2), 2},
        {"pointer form, emoji", XLineInfo::get_UTF8_Chars_CountFromBytes("\xF0\x9F\x98\x80", 4), 2},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.got, row.want) << row.name;
    // None of these valid calls may log an error or a warning.
    EXPECT_TRUE(log.texts(qel::LOG_LEVEL_ERROR | qel::LOG_LEVEL_WARNING).isEmpty());

    // pos 3 on a 3-character string, a pos+len of 4, an empty string, and pos 0xFFFFFFFF each
    // return -1, logging one ERROR line with the values.
    EXPECT_EQ(XLineInfo::get_UTF8_Bytes_CountFromString(aub, 3, 0), -1);
    EXPECT_EQ(XLineInfo::get_UTF8_Bytes_CountFromString(aub, 2, 2), -1);
    EXPECT_EQ(XLineInfo::get_UTF8_Bytes_CountFromString(QString(), 0, 0), -1);
    EXPECT_EQ(XLineInfo::get_UTF8_Bytes_CountFromString(aub, 0xFFFFFFFFu, 1), -1);
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR),
              QStringList({"XLineInfo::get_UTF8_Bytes_CountFromString, pos >= s.length(), 3 >= 3",
                           "XLineInfo::get_UTF8_Bytes_CountFromString, (pos+len) >= s.length(), (2+2) >= 3",
                           "XLineInfo::get_UTF8_Bytes_CountFromString, pos >= s.length(), 0 >= 0",
                           "XLineInfo::get_UTF8_Bytes_CountFromString, pos >= s.length(), 4294967295 >= 3"}));
    log.clear();
    // Asking for more bytes than the string's UTF-8 form holds gives -1, with a WARNING.
    EXPECT_EQ(XLineInfo::get_UTF8_Chars_CountFromBytes(aub, 5), -1);
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_WARNING),
              QStringList({"XLineInfo::get_UTF8_Chars_CountFromBytes, countBytes >= (uint)ar.length(), 5 >= 4"}));
}

// get_UTF8_Bytes returns the encoded bytes of a character or string, and an ASCII character counts
// as one byte.
TEST(XLineInfo, Utf8BytesOfCharacters)
{
    EXPECT_EQ(XLineInfo::get_UTF8_Bytes(QChar(0xE9)), QByteArray("\xC3\xA9"));
    EXPECT_EQ(XLineInfo::get_UTF8_Bytes(QString::fromUtf8("ä€")), QByteArray("\xC3\xA4\xE2\x82\xAC"));
    EXPECT_EQ(XLineInfo::countBytes(QChar('a')), 1);
}

// The counting shortcuts must agree with Qt's own encoder and decoder, which
// define the conversions, on every kind of UTF-16 text: surrogate pairs, lone
// surrogates, a byte-order mark in front, and cuts anywhere.
TEST(XLineInfo, ConversionsAgreeWithQtOnRandomText)
{
    // The fixed seed keeps all 400 rounds repeatable.
    std::mt19937 rng(7);
    // The pool mixes one-, two- and three-byte characters with lone high and low surrogates, so
    // strings can hold unpaired halves as well as whole pairs.
    const ushort pool[] = {'a', 'Z', ' ', 0xE4, 0x7FF, 0x800, 0x20AC, 0xFEFF, 0xFFFD, 0xD83D, 0xDE00, 0xDC00};
    for (int round = 0; round < 400; ++round) {
        QString s;
        const int n = int(rng() % 12);
        if (rng() % 5 == 0)
            s.append(QChar(0xFEFF));
        for (int i = 0; i < n; ++i) {
            if (rng() % 3 == 0) {
                s.append(QChar(0xD83D));
                s.append(QChar(0xDE00)); // a whole pair
            } else {
                s.append(QChar(pool[rng() % (sizeof pool / sizeof pool[0])]));
            }
        }
        const QByteArray utf8 = s.toUtf8();
        ASSERT_EQ(XLineInfo::countBytes(s), utf8.size());
        for (int pos = 0; pos < s.size(); ++pos) {
            for (int len = 0; pos + len <= s.size(); ++len) {
                // Every substring is checked, each expecting the size of Qt's toUtf8 of that
                // substring.
                const int want = len == 0 ? 0 : s.mid(pos, len).toUtf8().size();
                ASSERT_EQ(XLineInfo::get_UTF8_Bytes_CountFromString(s, unsigned(pos), unsigned(len)), want);
            }
        }
        // Every byte prefix, including cuts inside a character, must give the number of UTF-16
        // units Qt decodes from it, for both the QString and the pointer overloads.
        for (int k = 0; k <= utf8.size(); ++k) {
            // An empty string expects 0 for every prefix.
            const int want = s.isEmpty() ? 0 : QString::fromUtf8(utf8.left(k)).size();
            ASSERT_EQ(XLineInfo::get_UTF8_Chars_CountFromBytes(s, unsigned(k)), want) << k;
            ASSERT_EQ(XLineInfo::get_UTF8_Chars_CountFromBytes(utf8.constData(), unsigned(k)), want) << k;
        }
    }
}

// The pointer overload must match Qt's decoder on malformed or unusual bytes, including an
// embedded zero byte, so sizes are passed explicitly.
TEST(XLineInfo, PointerFormOnInvalidBytesCountsLikeQt)
{
    const QByteArray samples[] = {
        QByteArray("\xC3\xC3\xA9"), QByteArray("\xE0\x80\x80"), QByteArray("\xED\xA0\x80"),
        QByteArray("\xF4\x90\x80\x80"), QByteArray("\xFF\xFE" "a"), QByteArray("a\0b", 3),
        QByteArray("\xEF\xBB\xBF" "x"), QByteArray("\xF0\x9F\x98"),
    };
    for (const QByteArray &b : samples)
        EXPECT_EQ(XLineInfo::get_UTF8_Chars_CountFromBytes(b.constData(), unsigned(b.size())),
                  QString::fromUtf8(b.constData(), b.size()).size())
            << b.toHex().constData();
}

TEST(XLineInfo, ElidedText)
{
    kit::LogCapture log;
    // With a limit of 0 the text is cut to 8 characters plus "...", while a text no longer than
    // its limit comes back whole. Each call logs its length and a one-letter marker at DEBUG
    // level, in call order.
    EXPECT_EQ(XLineInfo::elidedText("abcdefghij", 0), "abcdefgh...");
    EXPECT_EQ(XLineInfo::elidedText("abc", 5), "abc");
    EXPECT_EQ(XLineInfo::elidedText("abcdef", 6), "abcdef");
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_DEBUG), QStringList({"len:8", "a", "len:5", "b", "len:6", "b"}));
}

} // namespace
