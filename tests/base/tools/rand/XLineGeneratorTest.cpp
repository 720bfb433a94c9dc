/*
 * Exercises qel::XLineGenerator: its delimiter and sentence-ending tables, and lines built from
 * sequential or random characters of a language's range. It also covers the empty result for
 * unusable Params and the shortened logging of long texts and long line lists through elidedLine
 * and showLines.
 */
#include "PrintQString.h"

#include "qel/XLineGenerator.h"

#include "kit/LogCapture.h"

#include <gtest/gtest.h>

using qel::XLineGenerator;

TEST(XLineGenerator, DelimiterTexts)
{
    EXPECT_EQ(XLineGenerator::sWordDelimiterASCII.size(), 27);
    EXPECT_EQ(XLineGenerator::sWordDelimiterExt.size(), 35);
    EXPECT_EQ(XLineGenerator::sLineEndingExt.size(), 7);
    EXPECT_EQ(XLineGenerator::getWordDelimiter(XLineGenerator::WORD_DELIMITER::CHIN).toString(),
              QString::fromUtf8("\uFF0E\u3002\u2026"));
    EXPECT_EQ(XLineGenerator::getSentenceEnding(XLineGenerator::SENTENCE_ENDING::ASCII).toString(), ".!?");
}

TEST(XLineGenerator, SequentialLineKeepsTheDelimiterAwayFromTheEnd)
{
    // Default Params are ASCII, uppercase and sequential, as the toString check further down
    // shows. Letters continue through the alphabet across words, so two-letter words give "AB CD".
    // The last place takes one of ".!?", and a one-character line holds nothing else.
    XLineGenerator gen(false);
    XLineGenerator::Params p;
    p.wordLen = 2;
    p.lineLen = 6;
    const QString line = gen.genLine(p);
    ASSERT_EQ(line.size(), 6);
    EXPECT_EQ(line.left(5), "AB CD");
    EXPECT_TRUE(QString(".!?").contains(line.at(5))) << line.toStdString();

    p.lineLen = 1;
    const QString one = gen.genLine(p);
    ASSERT_EQ(one.size(), 1);
    EXPECT_TRUE(QString(".!?").contains(one.at(0)));
}

TEST(XLineGenerator, RangesPerLanguageAndReproducibility)
{
    struct Row
    {
        XLineGenerator::LANG lang;
        bool uppercase;
        ushort lo, hi;
    };
    const Row rows[] = {
        {XLineGenerator::ASCII, true, 'A', 'Z'},
        {XLineGenerator::ASCII, false, 'a', 'z'},
        {XLineGenerator::GREEK, true, 0x0391, 0x03C9},
        {XLineGenerator::CHINESE_SMALL, true, 0x4F00, 0x520F},
        {XLineGenerator::CHINESE_FULL, true, 0x4E00, 0x9FFF},
    };
    for (const Row &row : rows) {
        XLineGenerator::Params p;
        p.lang = row.lang;
        p.uppercase = row.uppercase;
        p.sequence = false;
        p.lineLen = 300;
        // Two generators built alike give identical lines. Every character except the ending is a
        // blank or lies in the row's inclusive range.
        XLineGenerator a(false);
        XLineGenerator b(false);
        const std::vector<QString> lines = a.genLines(5, p);
        EXPECT_EQ(lines, b.genLines(5, p));
        for (const QString &line : lines) {
            ASSERT_EQ(line.size(), 300);
            for (int i = 0; i + 1 < line.size(); ++i) {
                const ushort c = line.at(i).unicode();
                ASSERT_TRUE(c == ' ' || (c >= row.lo && c <= row.hi)) << int(row.lang) << " " << c;
            }
        }
    }
    // The sequence wraps from the last character back to the first.
    XLineGenerator::Params p;
    p.lang = XLineGenerator::GREEK;
    p.lineLen = 200;
    // The Greek range spans 57 code points, fewer than the 200 places, so a sequential line must
    // pass its last character 0x03C9 and wrap.
    p.wordLen = 0;
    XLineGenerator gen(false);
    const QString line = gen.genLine(p);
    EXPECT_TRUE(line.contains(QChar(0x03C9)));
}

TEST(XLineGenerator, UnusableParametersGiveAnEmptyLine)
{
    kit::LogCapture log;
    XLineGenerator gen(false);
    XLineGenerator::Params p;
    p.wordLen = 1;
    // A word length of 1 and a line length of 0 each give an empty line and one error.
    EXPECT_TRUE(gen.genLine(p).isEmpty());
    p.wordLen = 3;
    p.lineLen = 0;
    EXPECT_TRUE(gen.genLine(p).isEmpty());
    ASSERT_TRUE(log.sync());
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR).size(), 2);
    EXPECT_EQ(p.toString(), "lineLen:0, wordLen:3, uppercase:true, sequence:true, lang:ASCII, ");
}

TEST(XLineGenerator, ElidedLinesAndTheirLog)
{
    // elidedLine keeps the first 3 and last 3 characters around "...". When both parts together
    // reach the full length (5 + 5 of 10), the text comes back unchanged.
    EXPECT_EQ(XLineGenerator::elidedLine("0123456789", 3, 3), "012...789");
    EXPECT_EQ(XLineGenerator::elidedLine("0123456789", 5, 5), "0123456789");

    std::vector<QString> lines;
    for (int i = 0; i < 10; ++i)
        lines.push_back(QString("line%1").arg(i));
    kit::LogCapture log;
    // Ten lines with 3 kept at each end log 7 debug lines: three heads, a line of dots, and three
    // tails. With 6 + 6 all 10 lines are shown. The index label widens with the list size, to
    // "[00.007]" for 12345 lines.
    XLineGenerator::showLines(2, lines, 3, 3, 40, 40);
    ASSERT_TRUE(log.sync());
    const QStringList shown = log.texts(qel::LOG_LEVEL_DEBUG);
    ASSERT_EQ(shown.size(), 7);
    EXPECT_EQ(shown[0], "[00] line0");
    EXPECT_EQ(shown[3], "... ... ... ... ... ... ... ... ... ... .. .");
    EXPECT_EQ(shown[6], "[09] line9");
    log.clear();
    XLineGenerator::showLines(lines, 6, 6, 40, 40);
    ASSERT_TRUE(log.sync());
    const QStringList all = log.texts(qel::LOG_LEVEL_DEBUG);
    ASSERT_EQ(all.size(), 10);
    EXPECT_EQ(all[7], "[07] line7   len:5");

    std::vector<QString> many(12345, QStringLiteral("x"));
    log.clear();
    XLineGenerator::showLines(many, 8, 1, 4, 4);
    ASSERT_TRUE(log.sync());
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_DEBUG)[7], "[00.007] x");
}
