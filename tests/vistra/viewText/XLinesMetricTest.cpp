/*
 * Checks XLinesMetric's static text helpers. `indexFromString` maps a pixel x to the character
 * under it on one unwrapped line in a given font. The word and sentence helpers return the
 * XStringRef or text around an index. The expected indexes come from QFontMetrics advances or from
 * a QTextLayout with no wrapping and tab stops one tab advance apart, so they follow whatever font
 * the family name resolves to.
 */
#include "kit/PrintQString.h"

#include "qel/vistra/XLinesMetric.h"

#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>

#include <gtest/gtest.h>

using qel::viewText::XLinesMetric;

namespace {

TEST(XLinesMetric, IndexFromString)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(14);
    const QFontMetrics fm(font);
    const int w = fm.horizontalAdvance(QLatin1Char('a'));
    const int x = fm.horizontalAdvance(QLatin1Char('X'));
    const QString text = QStringLiteral("abcd");
    // A negative x gives -1, and x inside a glyph's advance gives that glyph. Up to one 'X'
    // advance past the end of "abcd" still gives the last index, 3; anything further gives -1.
    const struct
    {
        int x;
        int index;
    } rows[] = {
        {-1, -1},
        {0, 0},
        {w / 2, 0},
        {w + 1, 1},
        {2 * w + w / 2, 2},
        {3 * w + 1, 3},              // the last glyph
        {4 * w + x / 2, 3},          // within one "X" past the end
        {4 * w + x, 3},
        {4 * w + x + 1, -1},         // beyond
        {10000, -1},
    };
    for (const auto &r : rows)
        EXPECT_EQ(XLinesMetric::indexFromString(text, font, r.x), r.index) << "x " << r.x;
    // An empty string has no character under any x.
    EXPECT_EQ(XLinesMetric::indexFromString(QString(), font, 0), -1);
    EXPECT_EQ(XLinesMetric::indexFromString(QStringLiteral("z"), font, 1), 0);
}

// The character under x found from the layout's guess agrees with a binary
// search over the character edges for every x, on text with tabs, two- and
// three-byte characters and a combining mark. In a right-to-left run the
// edges do not rise: a character of the row is still found.
TEST(XLinesMetric, IndexFromStringAgreesWithASearchOverTheEdges)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(14);
    const QString mixed = QStringLiteral("ab\tc\u00e4\u00f6\u00fc x\u0301y \u695a\u4e00\u662f\tz ");
    const QString rightToLeft = mixed + QStringLiteral("\u05e9\u05dc\u05d5\u05dd abc");
    for (const QString &text : {mixed.repeated(4), rightToLeft}) {
        QTextLayout layout(text, font);
        QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
        option.setWrapMode(QTextOption::NoWrap);
        option.setTabStopDistance(QFontMetricsF(font).horizontalAdvance(QLatin1Char('\t')));
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        // Pixel x of the cursor before character n; n is clamped to the text length, and 0 or less
        // gives 0.
        auto edge = [&](int n) { return n <= 0 ? 0 : qRound(line.cursorToX(std::min(n, text.size()))); };
        const int slack = QFontMetrics(font).horizontalAdvance(QLatin1Char('X'));
        // Binary search over indexes 0..size-2 for the last character whose left edge is at or
        // before x. It is accepted if the next edge reaches x; otherwise x is past it, and the
        // last index is taken up to one 'X' advance beyond the end, else -1.
        auto expected = [&](int x) {
            if (x < 0)
                return -1;
            int lo = 0;
            int hi = text.size() - 2;
            int found = -1;
            while (lo <= hi) {
                const int mid = lo + (hi - lo) / 2;
                if (edge(mid) <= x) {
                    found = mid;
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
            if (found >= 0 && edge(found + 1) >= x)
                return found;
            return x <= edge(text.size()) + slack ? text.size() - 1 : -1;
        };
        for (int x = -2; x <= edge(text.size()) + slack + 2; ++x) {
            const int index = XLinesMetric::indexFromString(text, font, x);
            // In the right-to-left text the edges are not ordered, so for x within the line only
            // the index's range is checked.
            if (text != rightToLeft || x < 0 || x > edge(text.size()) + slack)
                ASSERT_EQ(index, expected(x)) << "x " << x;
            else
                ASSERT_TRUE(index >= 0 && index < text.size()) << "x " << x;
        }
    }
}

TEST(XLinesMetric, WordsAndSentences)
{
    const QString words = QStringLiteral("abc def");
    // Index 3 is the space between the words, and index 7 is the end; neither lies on a word.
    EXPECT_FALSE(XLinesMetric::getWordAt(words, 3).isValid());
    const qel::XStringRef second = XLinesMetric::getWordAt(words, 5);
    ASSERT_TRUE(second.isValid());
    EXPECT_EQ(second.posBegin(), 4u);
    EXPECT_EQ(second.size(), 3u);
    EXPECT_EQ(XLinesMetric::getWordAt(words, 0).toString(), "abc");
    EXPECT_FALSE(XLinesMetric::getWordAt(words, 7).isValid());
    EXPECT_FALSE(XLinesMetric::getWordAt(words, -1).isValid());

    // Indexes: '.' is 3, '!' 8, '?' 15, the ideographic full stop 21. A sentence keeps the leading
    // space after the previous terminator but not its own terminator, and an index on a terminator
    // gives an invalid reference.
    const QString sentences = QString::fromUtf8("One. Two! Three? Four\xe3\x80\x82" "Five");
    const struct
    {
        int index;
        const char *sentence; // null: invalid
    } rows[] = {{0, "One"}, {3, nullptr}, {5, " Two"}, {12, " Three"}, {17, " Four"}, {21, nullptr}, {23, "Five"}};
    for (const auto &r : rows) {
        const qel::XStringRef s = XLinesMetric::getSentenceAt(sentences, r.index);
        if (r.sentence == nullptr) {
            EXPECT_FALSE(s.isValid()) << r.index;
        } else {
            EXPECT_EQ(s.toString(), QString::fromUtf8(r.sentence)) << r.index;
        }
    }

    // Braces and the space end a word but the comma does not, so "e,f" stays whole; an index on
    // the dot of "a.b" gives an empty string.
    EXPECT_EQ(XLinesMetric::wordUnderIndex(QStringLiteral("a.b{cd} e,f"), 4), "cd");
    EXPECT_EQ(XLinesMetric::wordUnderIndex(QStringLiteral("a.b{cd} e,f"), 9), "e,f");
    EXPECT_EQ(XLinesMetric::wordUnderIndex(QStringLiteral("a.b"), 1), "");
}

} // namespace
