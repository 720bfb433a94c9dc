#include "kit/PrintQString.h"

#include "qel/vistra/XLinesMetric.h"

#include <QFontMetrics>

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
    EXPECT_EQ(XLinesMetric::indexFromString(QString(), font, 0), -1);
    EXPECT_EQ(XLinesMetric::indexFromString(QStringLiteral("z"), font, 1), 0);
}

TEST(XLinesMetric, WordsAndSentences)
{
    const QString words = QStringLiteral("abc def");
    EXPECT_FALSE(XLinesMetric::getWordAt(words, 3).isValid());
    const qel::XStringRef second = XLinesMetric::getWordAt(words, 5);
    ASSERT_TRUE(second.isValid());
    EXPECT_EQ(second.posBegin(), 4u);
    EXPECT_EQ(second.size(), 3u);
    EXPECT_EQ(XLinesMetric::getWordAt(words, 0).toString(), "abc");
    EXPECT_FALSE(XLinesMetric::getWordAt(words, 7).isValid());
    EXPECT_FALSE(XLinesMetric::getWordAt(words, -1).isValid());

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

    EXPECT_EQ(XLinesMetric::wordUnderIndex(QStringLiteral("a.b{cd} e,f"), 4), "cd");
    EXPECT_EQ(XLinesMetric::wordUnderIndex(QStringLiteral("a.b{cd} e,f"), 9), "e,f");
    EXPECT_EQ(XLinesMetric::wordUnderIndex(QStringLiteral("a.b"), 1), "");
}

} // namespace
