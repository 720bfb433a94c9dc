/*
 * Tests the direct-access line reader over in-memory blocks and mapped files. Each test builds a
 * reader and lets it index the bytes into line records: start, visible length, bytes consumed,
 * source line number, wrap piece and line-feed flag. The records are then checked against tables,
 * against a plain split worked out in the test, or against invariants over random bytes. The
 * three-argument constructor indexes at once, so records can be read right after it. setMemory
 * alone leaves the index empty until re_load or createLineInfos runs. Further tests cover the
 * binary verdict, text access by record, by index and by byte position, and the exact error
 * messages for out-of-range calls. They also cover refused maxima, reloads, failed opens,
 * truncation while mapped and positions past 4 GiB.
 */
#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/XByteArray.h"
#include "qel/XLineIndexControl.h"
#include "qel/XLineReaderDA.h"
#include "tools/xmem/line/reader/LineFeedScan_p.h"

#include <kit/TempDir.h>

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <random>

namespace {

using qel::XLineInfo;
using qel::XLineReaderDA;

// A block and a reader over it, indexed with soft wrap.
struct Indexed
{
    // block is declared before reader, so it is constructed first and its address is already valid
    // when the reader indexes it.
    Indexed(const QByteArray &bytes, std::uint64_t maxLength)
        : block(bytes)
        , reader(&block, maxLength, true)
    {
    }
    qel::XByteArray block;
    XLineReaderDA reader;
};

// Expected values for one record, in the order the tables list them.
struct Rec
{
    std::int64_t pos;
    // len leaves out the line end while consumed counts it. A CR before the LF is counted in
    // consumed as well. The last line of the data consumes one byte more even with no line feed
    // there: in "a\nbb" the last record is 2 long and consumes 3.
    std::uint32_t len, consumed;
    std::uint64_t lineNr;
    // 0, 1, 2 and so on for the pieces of a soft-wrapped line. Records built without wrap carry
    // -1, as does the default record returned for an index out of range.
    std::int32_t wrapPart;
    // True on any record that ends a source line, including the last piece of a wrapped line and
    // the last line of the data when it has no line feed.
    bool lineFeed;
};

// The count is asserted first, so lineInfoAt is only called for indices that exist. Each mismatch
// names the row and the record number.
void expectRecords(const XLineReaderDA &reader, const std::vector<Rec> &want, const char *name)
{
    ASSERT_EQ(reader.countLines(), want.size()) << name;
    for (std::size_t i = 0; i < want.size(); ++i) {
        const XLineInfo &li = reader.lineInfoAt(i);
        const Rec &w = want[i];
        EXPECT_EQ(li.posMemory, w.pos) << name << " record " << i;
        EXPECT_EQ(li.len, w.len) << name << " record " << i;
        EXPECT_EQ(li.lenConsumed, w.consumed) << name << " record " << i;
        EXPECT_EQ(li.lineNr, w.lineNr) << name << " record " << i;
        EXPECT_EQ(li.wrapPart, w.wrapPart) << name << " record " << i;
        EXPECT_EQ(li.lineFeed, w.lineFeed) << name << " record " << i;
    }
}

// With a maximum of 100 no line here is cut, so every source line gives one record with wrap piece
// 0.
TEST(XLineReaderDA, IndexTable)
{
    struct Row
    {
        const char *name;
        QByteArray bytes;
        std::vector<Rec> want;
    };
    // "a\r\n" gives len 1 and consumed 3, because the CR is hidden but consumed. A trailing LF
    // starts no extra empty record. "\r\nz" shows that a line of only CR has len 0.
    const Row rows[] = {
        {"LF", "a\nbb\nccc\n", {{0, 1, 2, 0, 0, true}, {2, 2, 3, 1, 0, true}, {5, 3, 4, 2, 0, true}}},
        {"CR LF", "a\r\nbb\r\nccc\r\n", {{0, 1, 3, 0, 0, true}, {3, 2, 4, 1, 0, true}, {7, 3, 5, 2, 0, true}}},
        {"last line without line feed", "a\nbb", {{0, 1, 2, 0, 0, true}, {2, 2, 3, 1, 0, true}}},
        {"empty lines", "\n\nx\n", {{0, 0, 1, 0, 0, true}, {1, 0, 1, 1, 0, true}, {2, 1, 2, 2, 0, true}}},
        {"a line of only CR", "\r\nz", {{0, 0, 2, 0, 0, true}, {2, 1, 2, 1, 0, true}}},
        {"only a line feed", "\n", {{0, 0, 1, 0, 0, true}}},
        {"one byte", "q", {{0, 1, 2, 0, 0, true}}},
    };
    for (const Row &row : rows) {
        Indexed ix(row.bytes, 100);
        expectRecords(ix.reader, row.want, row.name);
    }
}

// With a maximum of 10, long lines are cut into pieces of at most 10 bytes. A piece cut inside a
// line consumes exactly its length and has lineFeed false.
TEST(XLineReaderDA, SoftWrapTable)
{
    struct Row
    {
        const char *name;
        QByteArray bytes;
        std::vector<Rec> want;
        // Expected value of isWrappedUTF8Extended after indexing. Only the row whose CJK stop ends
        // exactly at the window end expects true.
        bool extended;
    };
    const QByteArray cjkStop = "\xE3\x80\x82"; // ideographic full stop
    // "a" plus eight two-byte characters is 17 bytes, and byte 10 would fall inside the fifth
    // character (bytes 9 and 10), so the first piece stops at 9. Four-byte characters cut at 8
    // because 10 lies inside the third one. The CJK stop at bytes 8 to 10 crosses the window end,
    // so that cut is at 8. The NUL at offset 6 ends the first piece right after it, at 7.
    const Row rows[] = {
        {"plain letters", QByteArray(25, 'x'),
         {{0, 10, 10, 0, 0, false}, {10, 10, 10, 0, 1, false}, {20, 5, 6, 0, 2, true}}, false},
        {"blank inside the window", "abcd efgh ijkl",
         {{0, 10, 10, 0, 0, false}, {10, 4, 5, 0, 1, true}}, false},
        {"blank just past the window", "abcdefghij klm",
         {{0, 10, 10, 0, 0, false}, {10, 4, 5, 0, 1, true}}, false},
        {"blank at the window's last byte", "abcdefghi jklm",
         {{0, 10, 10, 0, 0, false}, {10, 4, 5, 0, 1, true}}, false},
        {"two-byte characters", QByteArray("\xC3\xA9").repeated(8),
         {{0, 10, 10, 0, 0, false}, {10, 6, 7, 0, 1, true}}, false},
        {"two-byte characters after one letter", "a" + QByteArray("\xC3\xA9").repeated(8),
         {{0, 9, 9, 0, 0, false}, {9, 8, 9, 0, 1, true}}, false},
        {"four-byte characters", QByteArray("\xF0\x9F\x98\x80").repeated(4),
         {{0, 8, 8, 0, 0, false}, {8, 8, 9, 0, 1, true}}, false},
        {"CJK stop ends at the window end", "abcdefg" + cjkStop + "xyz",
         {{0, 10, 10, 0, 0, false}, {10, 3, 4, 0, 1, true}}, true},
        {"CJK stop crossing the window end", "abcdefgh" + cjkStop + "xy",
         {{0, 8, 8, 0, 0, false}, {8, 5, 6, 0, 1, true}}, false},
        {"NUL as delimiter", QByteArray("abcdef\0ghijklm", 14),
         {{0, 7, 7, 0, 0, false}, {7, 7, 8, 0, 1, true}}, false},
        {"wrapped line then next line", QByteArray(12, 'x') + "\nab\n",
         {{0, 10, 10, 0, 0, false}, {10, 2, 3, 0, 1, true}, {13, 2, 3, 1, 0, true}}, false},
        {"line of exactly L letters and CR LF stays whole", "abcdefghij\r\nk",
         {{0, 10, 12, 0, 0, true}, {12, 1, 2, 1, 0, true}}, false},
    };
    for (const Row &row : rows) {
        Indexed ix(row.bytes, 10);
        expectRecords(ix.reader, row.want, row.name);
        EXPECT_EQ(ix.reader.isWrappedUTF8Extended(), row.extended) << row.name;
    }
}

// With wrap off and a maximum of 5, the cut falls every 5 bytes whatever the blank: "abcd ",
// "efghi", then "jkl" which ends the line, then "z".
TEST(XLineReaderDA, FixedCutWithoutWrap)
{
    qel::XByteArray block(QByteArray("abcd efghijkl\nz"));
    XLineReaderDA reader(&block, 5, false);
    // createLineInfos reads on from the reader's current position and returns the records by
    // value.
    const std::vector<XLineInfo> records = reader.createLineInfos(false);
    ASSERT_EQ(records.size(), 4u);
    const std::uint32_t lens[] = {5, 5, 3, 1};
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].len, lens[i]);
        EXPECT_EQ(records[i].wrapPart, -1);
    }
    EXPECT_FALSE(records[1].lineFeed);
    EXPECT_TRUE(records[2].lineFeed);
    // No rewind: a second build from the end is empty.
    EXPECT_TRUE(reader.createLineInfos(false).empty());
    // seekHome moves the position back to the block start, so the same four records are built
    // again.
    reader.seekHome();
    EXPECT_EQ(reader.createLineInfos(false).size(), 4u);
}

// Random bytes, heavy in line ends, delimiters, multi-byte characters, CJK
// marks and stray continuation bytes, cut with random maxima: the records must
// tile the block, stay within the maximum and never split a valid character.
TEST(XLineReaderDA, InvariantsOverRandomBytes)
{
    // A fixed seed makes every round repeatable, so a failing round number can be rerun.
    std::mt19937 rng(20261214);
    const QByteArray pieces[] = {"a", "b", " ", ".", "\n", "\r\n", "\r", QByteArray("\0", 1), "\xC3\xA9",
                                 "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xE3\x80\x82", "\xEF\xBC\x8C", "\x80",
                                 "\xBF", "\xFF", "\xE9\xAB\x98", "xyzxyzxyz"};
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        // Up to 599 pieces per round; zero pieces tests the empty block.
        const int n = int(rng() % 600);
        for (int i = 0; i < n; ++i)
            bytes += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
        // The maximum L runs from 2 to 300.
        const std::uint64_t L = 2 + rng() % 299;

        // Positions inside a valid multi-byte character (not its first byte).
        std::vector<bool> inside(std::size_t(bytes.size()) + 1, false);
        // Marks the non-first bytes of each complete multi-byte sequence that Qt decodes without a
        // replacement character. The expected length comes from the lead byte: 4 from 0xF0, 3 from
        // 0xE0, 2 from 0xC2. A sequence that fails to decode, or runs past the end, advances by
        // one byte only, so its later bytes are examined as new starts.
        for (int i = 0; i < bytes.size();) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            int seq = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 1;
            if (seq > 1 && i + seq <= bytes.size()) {
                const QString decoded = QString::fromUtf8(bytes.mid(i, seq));
                // A four-byte sequence decodes to a surrogate pair of two QChars, hence size <= 2
                // rather than 1.
                if (!decoded.contains(QChar(0xFFFD)) && decoded.size() <= 2) {
                    for (int k = 1; k < seq; ++k)
                        inside[std::size_t(i + k)] = true;
                    i += seq;
                    continue;
                }
            }
            ++i;
        }

        Indexed ix(bytes, L);
        const XLineReaderDA &r = ix.reader;
        std::uint64_t pos = 0;
        std::uint64_t lineNr = 0;
        // Each record must start where the previous one's consumed bytes end, so together the
        // records tile the block with no gap and no overlap.
        for (std::uint64_t i = 0; i < r.countLines(); ++i) {
            const XLineInfo &li = r.lineInfoAt(i);
            ASSERT_EQ(std::uint64_t(li.posMemory), pos) << "round " << round << " record " << i;
            ASSERT_LE(li.len, L);
            ASSERT_GE(li.lenConsumed, li.len);
            ASSERT_GE(li.lenConsumed, 1u);
            ASSERT_EQ(li.lineNr, lineNr);
            // A piece cut inside a line consumes only its visible bytes. For L >= 4 its end must
            // not fall inside a valid character. With L of 2 or 3 a wide character cannot fit in
            // one piece, so the check is skipped.
            if (!li.lineFeed) {
                ASSERT_EQ(li.lenConsumed, li.len);
                if (L >= 4) {
                    ASSERT_FALSE(inside[std::size_t(pos + li.len)]) << "round " << round << " cut at " << pos + li.len;
                }
            } else {
                // lineNr advances only on records that end a source line.
                ++lineNr;
            }
            pos += li.lenConsumed;
        }
        const std::uint64_t size = std::uint64_t(bytes.size());
        // The consumed total equals the block size, or is one more when the data does not end in
        // LF, because the last line then counts a line end that is absent.
        EXPECT_TRUE(pos == size || (pos == size + 1 && !bytes.endsWith('\n'))) << "round " << round;
    }
}

// Line feeds are found a block at a time: every record ends exactly where
// a plain split at the line feeds says, whatever the alignment of the data,
// the length of the stretches between line feeds (a few bytes to thousands)
// and where the data ends within a block.
TEST(XLineReaderDA, RecordsEndAtTheLineFeedsOfAPlainSplit)
{
    std::mt19937 rng(64);
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes;
        const int lines = int(rng() % 40);
        for (int i = 0; i < lines; ++i) {
            const int kind = int(rng() % 10);
            // Six in ten stretches are under 70 bytes, three under 300 and one under 5000. So both
            // short lines and lines spanning many scan blocks occur.
            const int len = kind < 6 ? int(rng() % 70) : kind < 9 ? int(rng() % 300) : int(rng() % 5000);
            bytes += QByteArray(len, char('a' + rng() % 26));
            // One line in eight gets a CR before its LF, to check that the CR is kept out of len.
            if (rng() % 8 == 0)
                bytes += '\r';
            bytes += '\n';
        }
        bytes += QByteArray(int(rng() % 130), 'z'); // a last line with or without bytes
        // The same bytes at every offset within a 64-byte block.
        const int shift = int(rng() % 64);
        // The prefix of shift line feeds moves the real data to a new alignment. It also adds
        // shift empty records, one per prefix byte.
        const QByteArray shifted = QByteArray(shift, '\n') + bytes;
        // Maximum 100000 exceeds any stretch (under 5000 bytes plus CR, last line under 130), so
        // no line is cut and records follow line feeds alone.
        Indexed ix(shifted, 100000);
        std::vector<std::int64_t> expectedStarts;
        for (int i = 0; i < shift; ++i)
            expectedStarts.push_back(i);
        // Reference split: every record starts at the data start or one past a LF. A trailing LF
        // starts nothing, since at then equals bytes.size() and the loop ends.
        for (int at = 0; at < bytes.size();) {
            expectedStarts.push_back(shift + at);
            const int lf = bytes.indexOf('\n', at);
            at = lf < 0 ? bytes.size() : lf + 1;
        }
        ASSERT_EQ(ix.reader.countLines(), expectedStarts.size()) << "round " << round;
        for (std::size_t i = 0; i < expectedStarts.size(); ++i) {
            const XLineInfo &li = ix.reader.lineInfoAt(i);
            ASSERT_EQ(li.posMemory, expectedStarts[i]) << "round " << round << " record " << i;
            // A record ends at the byte before the next start, which is its LF. The last record
            // ends at the block end, less a final LF.
            const std::int64_t end = i + 1 < expectedStarts.size() ? expectedStarts[i + 1] - 1
                                     : shifted.size() - (shifted.endsWith('\n') ? 1 : 0);
            // The end > posMemory test keeps an empty record from looking at the byte before its
            // own start, which at offset 0 would be index -1.
            const bool cr = end > li.posMemory && shifted[int(end - 1)] == '\r';
            ASSERT_EQ(std::int64_t(li.len), end - li.posMemory - (cr ? 1 : 0)) << "round " << round << " record " << i;
            // Every record, the last one included, ends a source line here.
            ASSERT_TRUE(li.lineFeed);
        }
    }
}

// The vector loop over short lines gives exactly the records of the byte
// loop: random lines of every length around the maximum (CR LF, lone CR, NUL,
// invalid and multi-byte UTF-8, lines far over the maximum), at every
// alignment, with and without soft wrap, and across the control's check
// points of a larger block.
TEST(XLineReaderDA, VectorLoopGivesTheRecordsOfTheByteLoop)
{
    const QByteArray pieces[] = {"a", " ", ".", "\r\n", "\r", QByteArray("\0", 1), "\xC3\xA9", "\xE3\x80\x82",
                                 "\xFF", "\x80", "xyz"};
    std::mt19937 rng(51);
    // Lines follow a run of up to 63 'p' bytes that shifts the alignment.
    auto makeBytes = [&](std::uint64_t L, int lines) {
        QByteArray bytes(int(rng() % 64), 'p');
        for (int i = 0; i < lines; ++i) {
            const int kind = int(rng() % 12);
            // Lengths: 0 to 39, L-2 to L+2 around the maximum, up to 3L+199, or up to 19999.
            const std::uint64_t len = kind < 5 ? rng() % 40 : kind < 9 ? L - 2 + rng() % 5 : kind < 11 ? rng() % (3 * L + 200) : rng() % 20000;
            QByteArray line;
            line.reserve(int(len) + 4);
            // A piece can overshoot len by up to 3 bytes, so line lengths are approximate.
            while (std::uint64_t(line.size()) < len) {
                // The run of 'w' bytes is only added when the line size lands on exactly 100
                // modulo 512; a piece can step over that size and skip it.
                if (line.size() % 512 == 100) // a long stretch without delimiters
                    line += QByteArray(int(std::min<std::uint64_t>(400, len - std::uint64_t(line.size()))), 'w');
                else
                    line += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
            }
            bytes += line;
            // Fifteen lines in sixteen get a LF; the others run into the next line.
            if (rng() % 16 != 0)
                bytes += '\n';
        }
        return bytes;
    };
    // Builds the records with the vector scan switched on or off. The switch is a free function
    // rather than a reader setting, so it is set back to true before returning.
    auto records = [](const QByteArray &bytes, std::uint64_t L, bool wrap, bool vector,
                      qel::XLineIndexControl *control) {
        qel::setLineFeedVectorScan(vector);
        qel::XByteArray block(bytes);
        // The default reader plus setMemory holds the block without indexing it, so the single
        // createLineInfos call gives all records.
        XLineReaderDA reader;
        EXPECT_TRUE(reader.setMemory(&block, L));
        std::vector<XLineInfo> all = reader.createLineInfos(wrap, control);
        qel::setLineFeedVectorScan(true);
        return all;
    };
    // Field-by-field comparison; the size is asserted first so both vectors can be indexed.
    auto same = [](const std::vector<XLineInfo> &a, const std::vector<XLineInfo> &b, const std::string &what) {
        ASSERT_EQ(a.size(), b.size()) << what;
        for (std::size_t i = 0; i < a.size(); ++i) {
            ASSERT_EQ(a[i].posMemory, b[i].posMemory) << what << " record " << i;
            ASSERT_EQ(a[i].len, b[i].len) << what << " record " << i;
            ASSERT_EQ(a[i].lenConsumed, b[i].lenConsumed) << what << " record " << i;
            ASSERT_EQ(a[i].lineNr, b[i].lineNr) << what << " record " << i;
            ASSERT_EQ(a[i].wrapPart, b[i].wrapPart) << what << " record " << i;
            ASSERT_EQ(a[i].lineFeed, b[i].lineFeed) << what << " record " << i;
        }
    };
    for (int round = 0; round < 300; ++round) {
        // Every fifth round uses a maximum of 2 to 9 so tiny windows are covered; the others use 2
        // to 401.
        const std::uint64_t L = round % 5 == 0 ? 2 + rng() % 8 : 2 + rng() % 400;
        const QByteArray bytes = makeBytes(L, int(rng() % 60));
        for (bool wrap : {true, false}) {
            const std::string what = "round " + std::to_string(round) + " L " + std::to_string(L) + (wrap ? " wrap" : "");
            same(records(bytes, L, wrap, true, nullptr), records(bytes, L, wrap, false, nullptr), what);
        }
    }
    // Several megabytes with a control: the vector loop stops at each check.
    QByteArray big;
    // The data is grown past one control interval, so at least one check point falls inside it.
    while (big.size() < int(qel::XLineIndexControl::INTERVAL + 4096))
        big += makeBytes(300, 2000);
    for (bool wrap : {true, false}) {
        // Each run gets its own control so their byte counts stay separate.
        qel::XLineIndexControl a;
        qel::XLineIndexControl b;
        same(records(big, 300, wrap, true, &a), records(big, 300, wrap, false, &b), wrap ? "big wrap" : "big");
        // After a full build the control has counted every byte of the block.
        EXPECT_EQ(a.bytesIndexed.load(), std::uint64_t(big.size()));
    }
}

// A line feed found once serves every piece of the line it ends: a huge line
// without line feeds is cut in linear time (a search per piece would take
// hours here), and ten million one-byte lines index exactly.
TEST(XLineReaderDA, HugeLinesAndManyLines)
{
    // 16 MiB of 'x' with maximum 16 gives exactly 2^20 pieces of 16 bytes.
    Indexed longLine(QByteArray(16 << 20, 'x'), 16);
    ASSERT_EQ(longLine.reader.countLines(), std::uint64_t(1) << 20);
    const XLineInfo &last = longLine.reader.lineInfoAt((std::uint64_t(1) << 20) - 1);
    // The last piece starts 16 bytes before the end; as the end of the only source line it is wrap
    // part 2^20 - 1 with lineFeed true.
    EXPECT_EQ(last.posMemory, (std::int64_t(16) << 20) - 16);
    EXPECT_TRUE(last.lineFeed);
    EXPECT_EQ(last.wrapPart, (1 << 20) - 1);

    // Ten million LFs are ten million empty lines, each one record at its own offset. Position,
    // line number and file_to_screen therefore all equal the index, and the longest line is 0.
    Indexed many(QByteArray(10000000, '\n'), 65536);
    ASSERT_EQ(many.reader.countLines(), 10000000u);
    EXPECT_EQ(many.reader.lineInfoAt(9999999).posMemory, 9999999);
    EXPECT_EQ(many.reader.lineInfoAt(9999999).lineNr, 9999999u);
    EXPECT_EQ(many.reader.file_to_screen(9999999), 9999999);
    EXPECT_EQ(many.reader.longestLine(), 0u);
}

// The verdict is made sixteen bytes at a time: every byte value at places
// inside and at the ends of those steps, and just inside and past the first
// 1024 bytes, against the rule itself.
TEST(XLineReaderDA, BinaryVerdictForEveryByteAndPlace)
{
    for (int value = 0; value < 256; ++value) {
        // The rule under test: a byte below 32 other than 8, 9, 10 and 13 makes the data binary,
        // but only within the first 1024 bytes.
        const bool control = value < 32 && value != 8 && value != 9 && value != 10 && value != 13;
        // Places on and next to the 16-byte step edges and around the 1024-byte limit.
        for (int at : {0, 1, 7, 14, 15, 16, 17, 31, 33, 500, 1007, 1008, 1015, 1016, 1022, 1023, 1024, 1030}) {
            // The byte is tested as the very last byte, a few bytes before the end, and inside a
            // block that extends past 1024.
            for (int size : {at + 1, at + 5, 1040}) {
                if (at >= size)
                    continue;
                QByteArray bytes(size, 'a');
                bytes[at] = char(value);
                EXPECT_EQ(XLineReaderDA::isBinaryData(bytes.constData(), std::uint64_t(size)), control && at < 1024)
                    << "byte " << value << " at " << at << " of " << size;
            }
        }
    }
}

TEST(XLineReaderDA, BinaryVerdict)
{
    struct Row
    {
        const char *name;
        QByteArray bytes;
        bool binary;
    };
    // The form feed at 2000 lies past the first 1024 bytes, so it is not examined.
    QByteArray lateFormFeed(3000, 'a');
    lateFormFeed[2000] = '\f';
    // Byte 1023 is the last one examined, so a vertical tab there still counts.
    QByteArray lastChecked(1024, 'a');
    lastChecked[1023] = '\x0B';
    const Row rows[] = {
        {"text", "plain\ttext\r\n\bok\n", false},
        {"NUL", QByteArray("ab\0cd\n", 6), true},
        {"vertical tab", "ab\x0B", true},
        {"form feed", "ab\fcd", true},
        {"escape", "\x1B[0m", true},
        {"high bytes are text", "\xFF\xFE\x80", false},
        {"form feed past 1024", lateFormFeed, false},
        {"last byte examined", lastChecked, true},
    };
    for (const Row &row : rows) {
        Indexed ix(row.bytes, 100);
        EXPECT_EQ(ix.reader.isBinaryFile(), row.binary) << row.name;
    }

    // lineAt by index shows the NUL and each of the two bytes of é as a dot while keeping ~ and
    // 0x7F. lineAt by record decodes the bytes as UTF-8, NUL included.
    Indexed bin(QByteArray("A\0\xC3\xA9~\x7F\n", 7), 100);
    ASSERT_TRUE(bin.reader.isBinaryFile());
    EXPECT_EQ(bin.reader.lineAt(std::uint64_t(0)), QString("A...~\x7F"));
    EXPECT_EQ(bin.reader.lineAt(bin.reader.lineInfoAt(0)), QString::fromUtf8("A\0é~\x7F", 6));
}

TEST(XLineReaderDA, TextAccess)
{
    // Offsets: "first line" is 0 to 9 with its LF at 10, the 6-byte "zweié" is 11 to 16 with its
    // LF at 17, and "third" is 18 to 22, for 23 bytes in all.
    Indexed ix(QByteArray("first line\nzwei\xC3\xA9\nthird"), 100);
    XLineReaderDA &r = ix.reader;
    EXPECT_EQ(r.lineAt(std::uint64_t(1)), QString::fromUtf8("zweié"));
    EXPECT_EQ(r.paragraphAt(2), "third");
    EXPECT_EQ(r.lineAtRamPos(11), QString::fromUtf8("zweié"));
    EXPECT_EQ(r.lineAtRamPos(10), "first line"); // just past the text is still inside
    // Position 18 is the first byte of the third line.
    EXPECT_EQ(r.lineInfoAtRamPos(18).posMemory, 18);
    // A negative position gives a record of length 0.
    EXPECT_EQ(r.lineInfoAtRamPos(-1).len, 0u);
    EXPECT_EQ(r.lineAtRamPos(1000), "");
    EXPECT_EQ(QByteArray(r.cStringAt(r.lineInfoAt(1))), QByteArray("zwei\xC3\xA9"));
    // The end is exclusive: bytes 6 to 9 of the first line.
    EXPECT_EQ(r.midString(6, 10), "line");
    // The longest line is "first line", 10 bytes.
    EXPECT_EQ(r.longestLine(), 10u);
    EXPECT_EQ(r.file_to_screen(2), 2);
    EXPECT_EQ(r.countAllBytes(), 0u); // a block reader maps no file
    EXPECT_EQ(r.getMemory(), nullptr);
    EXPECT_EQ(r.getMemorySize(), 23u);
    EXPECT_TRUE(r.isOpen());
    EXPECT_EQ(r.toString(true), "file ???");

    // In a wrapped line, the position where two pieces meet belongs to the first.
    Indexed wrapped(QByteArray(25, 'x'), 10);
    EXPECT_EQ(wrapped.reader.lineInfoAtRamPos(10).wrapPart, 0);
    EXPECT_EQ(wrapped.reader.lineInfoAtRamPos(11).wrapPart, 1);
    // Record 2 is the third piece of the only line, so its line is 0.
    EXPECT_EQ(wrapped.reader.file_to_screen(2), 0);

    Indexed nul(QByteArray("ab\0cd\n", 6), 100);
    EXPECT_STREQ(nul.reader.cStringAt(nul.reader.lineInfoAt(0)), "ab");
}

TEST(XLineReaderDA, OutOfRangeMessages)
{
    kit::LogCapture log;
    Indexed ix(QByteArray("abc\nde\n"), 100);
    XLineReaderDA &r = ix.reader;
    // Every out-of-range index returns the same default record, and lineInfoAt logs nothing for
    // it.
    EXPECT_EQ(&r.lineInfoAt(2), &r.lineInfoAt(99)); // the shared default record
    EXPECT_EQ(r.lineInfoAt(2).wrapPart, -1);
    EXPECT_EQ(r.lineAt(std::uint64_t(2)), "");
    EXPECT_EQ(r.file_to_screen(2), -1);
    XLineInfo outside;
    // Position 7 equals the block size, so no byte starts there.
    outside.posMemory = 7;
    outside.len = 1;
    EXPECT_EQ(r.lineAt(outside), "");
    XLineInfo tooLong;
    tooLong.posMemory = 4;
    // It starts at a valid byte, but its last byte, 4 + 10 - 1 = 13, lies past the 7-byte block.
    // lineAt and cStringAt both refuse it.
    tooLong.len = 10;
    EXPECT_EQ(r.lineAt(tooLong), "");
    EXPECT_STREQ(r.cStringAt(tooLong), "");
    // One message per refused call, in call order; the tooLong record is also printed after the
    // lineAt message.
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR),
              QStringList({"XLineReaderDA::lineAt, index:2, allowed range:0-2",
                           "XLineReaderDA::file_to_screen, range problem, index >= arLines.size(), 2 >=2",
                           "XLineReaderDA::lineAt, !lineReader.isValidPos(li.posMemory), pos:7",
                           "XLineReaderDA::lineAt,B, !lineReader.isValidPos(li.posMemory), pos:13, get_max pos:7",
                           "li:" + tooLong.toString(),
                           "XLineReaderDA::cStringAt,C, !lineReader.isValidPos(li.posMemory), pos:13, get_max pos:7"}));
}

TEST(XLineReaderDA, RefusedMaximumAndReload)
{
    kit::LogCapture log;
    qel::XByteArray block(QByteArray(30, 'x'));
    // Maximum 1 is refused in the constructor, which then indexes nothing.
    XLineReaderDA refused(&block, 1, true);
    EXPECT_EQ(refused.countLines(), 0u);

    XLineReaderDA r(&block, 10, true);
    EXPECT_EQ(r.countLines(), 3u);
    // re_load indexes again with the new maximum: 30 bytes in pieces of 15 give two records.
    r.re_load(15);
    EXPECT_EQ(r.countLines(), 2u);
    EXPECT_EQ(r.longestLine(), 15u);
    // re_load(1) is refused by setMaxLineLength, and the records of maximum 15 remain.
    r.re_load(1); // refused: the old maximum stays
    EXPECT_EQ(r.countLines(), 2u);
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR), QStringList({"XLineReaderDA::XLineReaderDA, maxLineLength == 1",
                                                            "XLineReader::setMaxLineLength, sz == 1"}));

    XLineReaderDA later;
    // setMemory accepts the block but builds no records until re_load is called.
    EXPECT_TRUE(later.setMemory(&block, 64));
    EXPECT_EQ(later.countLines(), 0u);
    later.re_load(64);
    EXPECT_EQ(later.countLines(), 1u);
}

// The temp-dir fixture supplies writeFile and path for the file tests.
class XLineReaderDAFile : public kit::TempDirTest
{
};

TEST_F(XLineReaderDAFile, OpenAndErrors)
{
    kit::LogCapture log;
    const QString file = writeFile("t.txt", "one\ntwo\n");
    XLineReaderDA r;
    ASSERT_TRUE(r.openFile(file, 65536, true));
    EXPECT_EQ(r.countLines(), 2u);
    // countAllBytes is the size of the mapped file.
    EXPECT_EQ(r.countAllBytes(), 8u);
    EXPECT_NE(r.getMemory(), nullptr);
    EXPECT_EQ(r.getFile(), file);
    // bytesInLines 6 is the 8 bytes less the two LFs.
    EXPECT_EQ(r.toString(true), "lines:2, bytesTotal:8, bytesInLines:6, longestLine:3");
    EXPECT_EQ(r.toString(false), "lines:2");
    EXPECT_EQ(r.detect_UTF8(100).countLineFeeds(), 2u);
    // A second openFile on a reader that already maps a file is refused.
    EXPECT_FALSE(r.openFile(file, 65536, true));
    r.closeFile();
    EXPECT_FALSE(r.isOpen());
    EXPECT_EQ(r.toString(true), "not open (XLineReaderDA)");
    // closeFile drops the mapping but keeps the records, so lines can still be counted but no
    // longer read.
    EXPECT_EQ(r.countLines(), 2u);
    EXPECT_EQ(r.lineAt(std::uint64_t(0)), ""); // the mapping is gone: no read
    r.re_load(100);
    EXPECT_FALSE(r.openFile(file, 65536, true)); // also after closeFile

    XLineReaderDA empty;
    // An empty file is refused without an error message, unlike the missing file.
    EXPECT_FALSE(empty.openFile(writeFile("e.txt", ""), 65536, true));
    XLineReaderDA missing;
    EXPECT_FALSE(missing.openFile(path("nope.txt"), 65536, true));
    XLineReaderDA zero;
    EXPECT_FALSE(zero.openFile(file, 0, true));
    EXPECT_TRUE(zero.openFile(QFileInfo(file), 2, true)); // the refused call opened nothing
    EXPECT_EQ(zero.countLines(), 4u); // "on", "e", "tw", "o"

    // The messages come in call order; the empty file adds none.
    const QStringList errors = log.texts(qel::LOG_LEVEL_ERROR);
    EXPECT_EQ(errors, QStringList({"XLineReaderDA::openFile, <<<" + file + ">>> already mapped",
                                   "XLineReaderDA::lineAt, file <" + file + "> is closed",
                                   "XLineReaderDA::re_load, !fileMapper.isMapped()",
                                   "XLineReaderDA::openFile, <<<" + file + ">>> already mapped",
                                   "XLineReaderDA::openFile, <" + path("nope.txt") + "> cannot be read: No such file or directory",
                                   "XLineReaderDA::openFile, maxLineLength == 0, file <" + file + ">"}));
}

// A file the system refuses is said once, with the system's reason, which
// the caller can show; other failures leave the reason empty.
TEST_F(XLineReaderDAFile, ARefusedFileKeepsTheSystemsReason)
{
    const QString locked = writeFile("locked.txt", "secret\n");
    // All permission bits are removed, so the file cannot be opened for reading.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    const QString empty = writeFile("empty.txt", "");
    // The folder stays open to the user without rights.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
    kit::LogCapture log;
    QString reasons;
    // Runs without root rights, since root could read the locked file anyway. The lambda's result
    // comes back as code, and 1 means a file opened that should not have.
    const int code = kit::runWithoutRoot([&] {
        for (const QString &file : {locked, path("nope.txt"), empty}) {
            XLineReaderDA r;
            if (r.openFile(file, 65536, true))
                return 1;
            // The failure text for each refused file, separated by '|'.
            reasons += r.failure() + QLatin1Char('|');
        }
        return 0;
    });
    ASSERT_EQ(code, 0);
    // The empty file is refused with an empty reason, which gives the final "||".
    EXPECT_EQ(reasons, "Permission denied|No such file or directory||");
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR),
        QStringList({"XLineReaderDA::openFile, <" + locked + "> cannot be read: Permission denied",
            "XLineReaderDA::openFile, <" + path("nope.txt") + "> cannot be read: No such file or directory"}));

    // A reader that opened a file has no reason to give.
    XLineReaderDA good;
    ASSERT_TRUE(good.openFile(writeFile("good.txt", "a\n"), 65536, true));
    EXPECT_TRUE(good.failure().isEmpty());
}

TEST_F(XLineReaderDAFile, OddFilesNeverFault)
{
    QByteArray elf("\x7F" "ELF\x02\x01\x01", 7);
    elf += QByteArray(5000, '\0');
    QByteArray png("\x89PNG\r\n\x1A\n", 8);
    png += QByteArray(3000, '\xFF');
    const QByteArray utf16 = QByteArray("\xFF\xFE") + QByteArray("h\0i\0\n\0", 6).repeated(400);
    const QByteArray cut = QByteArray("abc\n") + "\xE2\x82"; // character cut by the end of the file
    for (const QByteArray &bytes : {elf, png, utf16, cut}) {
        XLineReaderDA r;
        // Maximum 64 cuts the long stretches of zero and 0xFF bytes into many pieces.
        ASSERT_TRUE(r.openFile(writeFile("odd.bin", bytes), 64, true));
        std::uint64_t total = 0;
        for (std::uint64_t i = 0; i < r.countLines(); ++i) {
            // Every record is read in full, and the consumed bytes are summed to check that the
            // whole file is covered.
            total += r.lineInfoAt(i).lenConsumed;
            r.lineAt(i);
        }
        // The sum may exceed the file size by one when the last line has no LF.
        EXPECT_GE(total, std::uint64_t(bytes.size()));
    }
}

// Another process truncating the file while it is mapped: the next reads of
// pages past the new end fault, and the reader reports that instead of dying.
TEST_F(XLineReaderDAFile, TruncatedWhileMapped)
{
    kit::LogCapture log;
    const QByteArray line = QByteArray(99, 'x') + '\n';
    const QString file = writeFile("big.txt", line.repeated(100000)); // 10 MB
    XLineReaderDA r;
    // The last argument is false, so the records are built only by the explicit call after the
    // file is cut to zero bytes.
    ASSERT_TRUE(r.openFile(file, 65536, false));
    ASSERT_EQ(truncate(QFile::encodeName(file).constData(), 0), 0);
    r.seekHome();
    // The build finds no records, and the fault is kept as reader state rather than ending the
    // process.
    EXPECT_EQ(r.create_internal_line_infos(), 0u);
    EXPECT_TRUE(r.isFaulted());

    XLineReaderDA r2;
    const QString file2 = writeFile("big2.txt", line.repeated(100000));
    ASSERT_TRUE(r2.openFile(file2, 65536, true));
    ASSERT_EQ(r2.countLines(), 100000u);
    ASSERT_EQ(truncate(QFile::encodeName(file2).constData(), 4096), 0);
    EXPECT_EQ(r2.lineAt(std::uint64_t(99999)), "");
    EXPECT_EQ(r2.midString(9000000, 9000010), "");
    EXPECT_TRUE(r2.isFaulted());
    EXPECT_FALSE(log.texts(qel::LOG_LEVEL_ERROR).filter("file truncated?").isEmpty());
}

// Positions past 4 GiB: a sparse file with one line near its end.
TEST_F(XLineReaderDAFile, LineFoundBeyondFourGiB)
{
    const QString file = path("sparse.bin");
    const std::int64_t size = (std::int64_t(9) << 29) + 4096; // 4.5 GiB + 4 KiB
    const std::int64_t at = size - 100;
    {
        // ftruncate makes a sparse file of zero bytes, and pwrite then places a LF at at - 1
        // followed by the 12-byte line and its LF.
        const int fd = ::open(QFile::encodeName(file).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, size), 0);
        ASSERT_EQ(pwrite(fd, "\nhello sparse\n", 14, at - 1), 14);
        ::close(fd);
    }
    XLineReaderDA r;
    ASSERT_TRUE(r.openFile(file, 65536, true));
    // The line is found by a byte position above 4 GiB, and its start matches exactly.
    const XLineInfo li = r.lineInfoAtRamPos(at);
    EXPECT_EQ(li.posMemory, at);
    EXPECT_EQ(li.len, 12u);
    EXPECT_EQ(r.lineAt(li), "hello sparse");
    EXPECT_EQ(r.midString(std::uint64_t(at), std::uint64_t(at) + 5), "hello");
    // A position inside the line maps back to the whole line.
    EXPECT_EQ(r.lineAtRamPos(at + 6), "hello sparse");
    EXPECT_EQ(r.countAllBytes(), std::uint64_t(size));
    r.closeFile();
    QFile::remove(file);
}

} // namespace
