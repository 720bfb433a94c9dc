/*
 * Pins how XUTF8_Detector sorts a byte buffer into complete ASCII, two-, three- and four-byte
 * sequences, and how it derives the dominant type, a display factor, the byte-order-mark flag and
 * a text report from those counts. Each test runs bytes through the detect helper, which does one
 * analyze call on a fresh detector, and then reads the counters. Some checks compare exact debug
 * log lines, so those texts are part of what is pinned. The last test draws 20000 random valid
 * code points and requires the same per-length and line-feed counts that Python's UTF-8 decoder
 * reports for the same file.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"

#include "qel/XUTF8_Detector.h"
#include "qel/XUtf8_Info.h"

#include <kit/TempDir.h>

#include <QProcess>

#include <gtest/gtest.h>

#include <random>

namespace {

using qel::UTF_TYPE;
using qel::XUTF8_Detector;

// Returns a detector after a single analyze pass over the whole array, so every call starts from
// zeroed counters; the Qt size is passed as an unsigned 64-bit length.
XUTF8_Detector detect(const QByteArray &bytes)
{
    XUTF8_Detector d;
    d.analyze(bytes.constData(), std::uint64_t(bytes.size()));
    return d;
}

TEST(XUTF8_Detector, SequenceTable)
{
    // One input with the expected counts of complete sequences per encoded length; bytes that
    // complete no sequence are counted by none of the four fields.
    struct Row
    {
        const char *name;
        QByteArray bytes;
        unsigned ascii, two, three, four;
    };
    // The rows fix the scanner's rules. An ASCII byte between a lead and its continuation counts
    // as ASCII without ending the pending sequence. A second lead ends the pending one. Overlong
    // forms, surrogates, values above the four-byte limit and non-lead bytes count as nothing.
    // Example: "cut at the end" yields only its two letters, because the trailing lead and its
    // single continuation never complete.
    const Row rows[] = {
        {"ascii", "hello", 5, 0, 0, 0},
        {"two-byte", "\xC3\xA9", 0, 1, 0, 0},
        {"ascii inside a sequence does not break it", "\xC3\x41\xA9", 1, 1, 0, 0},
        {"second lead ends the first, not taken as lead", "\xC3\xC3\xA9", 0, 0, 0, 0},
        {"stray continuation", "\xA9\x80", 0, 0, 0, 0},
        {"C0 and C1 are no leads", "\xC0\x80\xC1\xBF", 0, 0, 0, 0},
        {"overlong three-byte", "\xE0\x80\x80", 0, 0, 0, 0},
        {"smallest E0 form", "\xE0\xA0\x80", 0, 0, 1, 0},
        {"surrogate", "\xED\xA0\x80", 0, 0, 0, 0},
        {"last before surrogates", "\xED\x9F\xBF", 0, 0, 1, 0},
        {"euro", "\xE2\x82\xAC", 0, 0, 1, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0, 0, 0},
        {"largest valid", "\xF4\x8F\xBF\xBF", 0, 0, 0, 1},
        {"smallest four-byte", "\xF0\x90\x80\x80", 0, 0, 0, 1},
        {"overlong four-byte", "\xF0\x80\x80\x80", 0, 0, 0, 0},
        {"F5 is no lead", "\xF5\x80\x80\x80", 0, 0, 0, 0},
        {"interrupted four-byte", "\xF0\x9F\x98" "a" "\x80", 1, 0, 0, 1},
        {"four-byte broken at the fourth byte", "\xF0\x9F\x98\xC3\xA9", 0, 0, 0, 0},
        {"cut at the end", "ab\xE2\x82", 2, 0, 0, 0},
        {"BOM counts as three-byte", "\xEF\xBB\xBF" "ab", 2, 0, 1, 0},
    };
    // Each row also checks that countBytes covers every input byte and that the undetected count
    // equals that total minus the detected characters.
    for (const Row &row : rows) {
        const XUTF8_Detector d = detect(row.bytes);
        EXPECT_EQ(d.countAscii(), row.ascii) << row.name;
        EXPECT_EQ(d.count2ByteEncodings(), row.two) << row.name;
        EXPECT_EQ(d.count3ByteEncodings(), row.three) << row.name;
        EXPECT_EQ(d.count4ByteEncodings(), row.four) << row.name;
        EXPECT_EQ(d.countBytes(), unsigned(row.bytes.size())) << row.name;
        EXPECT_EQ(d.count_un_detected_bytes(), unsigned(row.bytes.size()) - d.count_detected_characters())
            << row.name;
    }
}

// The fast path takes ASCII 16 bytes at a time; state must survive across
// those runs and a sequence split over a run boundary must still count.
TEST(XUTF8_Detector, SequencesAcrossAsciiRuns)
{
    // Forty 'x' bytes. One lead is inserted at index 15 and one continuation at index 33, counted
    // after the first insert shifted the array. They therefore land in different 16-byte runs with
    // ASCII between them.
    QByteArray b(40, 'x');
    b.insert(15, "\xC3");  // lead at the end of a 16-byte run...
    b.insert(33, "\xA9");  // ...continuation after the next ASCII run
    b.append("\n\n\xE2\x82\xAC");
    const XUTF8_Detector d = detect(b);
    EXPECT_EQ(d.count2ByteEncodings(), 1u);
    EXPECT_EQ(d.count3ByteEncodings(), 1u);
    // 42 is the forty 'x' bytes plus the two line feeds, which count as ASCII as well.
    EXPECT_EQ(d.countAscii(), 42u);
    EXPECT_EQ(d.countLineFeeds(), 2u);
}

TEST(XUTF8_Detector, DominantTypeAndFactor)
{
    // With 100 letters and 100 two-byte sequences, the tie stays ASCII with factor 1. One more
    // sequence makes two-byte the larger count, and the factor becomes 2.
    QByteArray tie = QByteArray(100, 'a');
    for (int i = 0; i < 100; ++i)
        tie.append("\xC3\xA9");
    EXPECT_EQ(detect(tie).getTheMostSignifcantType(), UTF_TYPE::ASCII_ENCODED);
    EXPECT_EQ(detect(tie).get_factor_for_gui(), 1);
    tie.append("\xC3\xA9");
    EXPECT_EQ(detect(tie).getTheMostSignifcantType(), UTF_TYPE::BYTE2_ENCODED);
    EXPECT_EQ(detect(tie).get_factor_for_gui(), 2);

    // Two three-byte sequences beat one letter, but one against one stays ASCII. Two four-byte
    // sequences against one three-byte sequence give factor 4, while one of each gives BYTE3. So
    // ties go to the shorter encoding.
    EXPECT_EQ(detect("\xE2\x82\xAC\xE2\x82\xAC" "a").getTheMostSignifcantType(), UTF_TYPE::BYTE3_ENCODED);
    EXPECT_EQ(detect("\xE2\x82\xAC" "a").getTheMostSignifcantType(), UTF_TYPE::ASCII_ENCODED);
    EXPECT_EQ(detect("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xE2\x82\xAC").get_factor_for_gui(), 4);
    EXPECT_EQ(detect("\xF0\x9F\x98\x80\xE2\x82\xAC").getTheMostSignifcantType(), UTF_TYPE::BYTE3_ENCODED);
    // Input of stray continuations only gives no type and falls back to factor 1.
    EXPECT_EQ(detect("\x80\x80").getTheMostSignifcantType(), UTF_TYPE::UTF_NOT_DETECTED);
    EXPECT_EQ(detect("\x80\x80").get_factor_for_gui(), 1);

    EXPECT_EQ(XUTF8_Detector::utfTypeToString(UTF_TYPE::BYTE4_ENCODED), "BYTE4_ENCODED");
    // A value outside the named enum entries maps to the fallback string.
    EXPECT_EQ(XUTF8_Detector::utfTypeToString(UTF_TYPE::Utf(9)), "UTF_MYSTERIOUS");
}

TEST(XUTF8_Detector, NulEndsTheScanAndEmptyBlocks)
{
    kit::LogCapture log;
    // A NUL at index 10 cuts the scan to the first ten bytes, while countBytes still reports 100.
    // A leading NUL cuts the length to zero, which is then logged as an empty string, the same as
    // an explicit call with length 0. That is why the log holds two cut lines followed by two
    // empty-string lines.
    QByteArray b(100, 'a');
    b[10] = 0;
    XUTF8_Detector d = detect(b);
    EXPECT_EQ(d.countAscii(), 10u);
    EXPECT_EQ(d.countBytes(), 100u);

    d = detect(QByteArray("\0abc", 4));
    EXPECT_EQ(d.count_detected_characters(), 0u);
    XUTF8_Detector empty;
    empty.analyze("", 0);
    EXPECT_EQ(empty.getTheMostSignifcantType(), UTF_TYPE::UTF_NOT_DETECTED);
    EXPECT_EQ(empty.get_factor_for_gui(), 1);
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_DEBUG),
              QStringList({"UTF8_Detector::analyze, len > lenTmp, 100 > 10, set len to 10",
                           "UTF8_Detector::analyze, len > lenTmp, 4 > 0, set len to 0",
                           "UTF8_Detector::analyze, empty string", "UTF8_Detector::analyze, empty string"}));
}

TEST(XUTF8_Detector, ByteOrderMark)
{
    // The same detector is reused, so the flag carries across calls. A leading marker sets it, a
    // buffer shorter than three bytes leaves it alone, and a three-byte buffer without the marker
    // clears it.
    XUTF8_Detector d;
    d.analyze("\xEF\xBB\xBF" "abc", 6);
    EXPECT_TRUE(d.is_urf8_bom());
    d.analyze("ab", 2); // too short to tell: the flag stays
    EXPECT_TRUE(d.is_urf8_bom());
    d.analyze("abc", 3);
    EXPECT_FALSE(d.is_urf8_bom());
}

TEST(XUTF8_Detector, Report)
{
    // Two letters, a line feed and one two-byte sequence make four characters, three of them
    // ASCII. The report lists the total, the line feeds, the dominant type, a braced pair and then
    // the per-length counts.
    const XUTF8_Detector d = detect("a\nb\xC3\xA9");
    EXPECT_EQ(d.toString(), "4 Characters, LF:1, Type is:ASCII_ENCODED, { 1 2 }, {1-byte-enc:3, 2-bytes-enc:1, "
                            "3-bytes-enc:0, 4-bytes-enc:0 }");
}

TEST(XUTF8_Detector, FirstBytes)
{
    // Boundary bytes of the lead test: ASCII at both ends, continuation 0x80, 0xC1 against 0xC2,
    // and 0xF4 against 0xF5.
    EXPECT_TRUE(XUTF8_Detector::matchFirstByteOfSequences(0x00));
    EXPECT_TRUE(XUTF8_Detector::matchFirstByteOfSequences(0x7F));
    EXPECT_FALSE(XUTF8_Detector::matchFirstByteOfSequences(0x80));
    EXPECT_FALSE(XUTF8_Detector::matchFirstByteOfSequences(0xC1));
    EXPECT_TRUE(XUTF8_Detector::matchFirstByteOfSequences(0xC2));
    EXPECT_TRUE(XUTF8_Detector::matchFirstByteOfSequences(0xF4));
    EXPECT_FALSE(XUTF8_Detector::matchFirstByteOfSequences(0xF5));
}

TEST(XUtf8_Info, Decode)
{
    qel::XUtf8_Info info;
    EXPECT_EQ(info.value, 0u);
    info.character = QChar(0xE9);
    // decode writes the UTF-8 bytes as spaced hex and reads them as one big-endian number into
    // value: C3 A9 gives 0xC3A9 = 195*256+169 = 50089. toHTML uses the code point instead (233),
    // and toString prints the decimal with a dot as the thousands separator.
    info.decode();
    EXPECT_EQ(info.hexText, "C3 A9 ");
    EXPECT_EQ(info.value, 50089u);
    EXPECT_EQ(info.toHTML(), "&#233;");
    EXPECT_EQ(info.toString(), QString::fromUtf8("'é', hex:C3 A9 , dec:50.089"));
    info.character = QChar(0x20AC);
    info.decode(); // decoding again replaces, never appends
    EXPECT_EQ(info.hexText, "E2 82 AC ");
    EXPECT_EQ(info.value, 0xE282ACu);
}

// On valid text the four counts are the code points of each encoded length,
// as Python's decoder sees them.
class XUTF8_DetectorPython : public kit::TempDirTest
{
};

TEST_F(XUTF8_DetectorPython, CountsAgreeWithPython)
{
    // A fixed seed keeps the text repeatable. The six ranges cover each encoded length plus the
    // line feed and skip the surrogate block, so the text is valid and Python can decode it.
    std::mt19937 rng(11);
    const char32_t ranges[][2] = {{0x20, 0x7E}, {0x0A, 0x0A}, {0x80, 0x7FF}, {0x800, 0xD7FF}, {0xE000, 0xFFFF},
                                  {0x10000, 0x10FFFF}};
    QString text;
    for (int i = 0; i < 20000; ++i) {
        const auto &r = ranges[rng() % 6];
        const char32_t cp = r[0] + char32_t(rng() % (r[1] - r[0] + 1));
        text.append(QString::fromUcs4(&cp, 1));
    }
    const QByteArray bytes = text.toUtf8();
    const QString file = writeFile("sample.txt", bytes);

    QProcess py;
    // The script prints the four per-length counts and then the line-feed count, space separated.
    // The output must split into exactly five fields.
    py.start("python3", {"-c",
                         "import sys\n"
                         "t = open(sys.argv[1], 'rb').read().decode('utf-8')\n"
                         "c = [0, 0, 0, 0]\n"
                         "for ch in t: c[len(ch.encode('utf-8')) - 1] += 1\n"
                         "print(*c, t.count('\\n'))\n",
                         file});
    // If the process has not finished within the hang-guard time, the test fails instead of
    // blocking.
    ASSERT_TRUE(py.waitForFinished(kit::kHangGuardMs));
    const QStringList want = QString::fromLatin1(py.readAllStandardOutput()).trimmed().split(' ');
    ASSERT_EQ(want.size(), 5);

    const XUTF8_Detector d = detect(bytes);
    EXPECT_EQ(d.countAscii(), want[0].toUInt());
    EXPECT_EQ(d.count2ByteEncodings(), want[1].toUInt());
    EXPECT_EQ(d.count3ByteEncodings(), want[2].toUInt());
    EXPECT_EQ(d.count4ByteEncodings(), want[3].toUInt());
    EXPECT_EQ(d.countLineFeeds(), want[4].toUInt());
    EXPECT_EQ(d.count_un_detected_bytes(), unsigned(bytes.size()) - d.count_detected_characters());
}

} // namespace
