/*
 * Tests the byte-buffer helpers of ArrayTools: consistent overhead byte stuffing (COBS) and
 * zero-delimited framing, MD5-tagged frames, and the checksum, removal and dump helpers. Stuffing
 * removes every zero byte, so a frame is the stuffed data between two zero bytes. The tests check
 * known vectors, random round trips, the size bound, and that malformed input never writes past
 * the destination. Dumps are checked both as returned text and as log lines captured by
 * LogCapture.
 */
#include "PrintQString.h"

#include "qel/ArrayTools.h"
#include "qel/MersenneTwister.h"
#include "qel/XMem.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/TempDir.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <vector>

using qel::ArrayTools;

namespace {

// Each int is cut to a char.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray ar;
    for (int v : values)
        ar += char(v);
    return ar;
}

// n bytes cycling through 1 to 255 and never zero, so stuffing sees long runs without a zero;
// offset shifts where the cycle starts.
QByteArray nonZero(int n, int offset = 0)
{
    QByteArray ar;
    for (int i = 0; i < n; ++i)
        ar += char(1 + (i + offset) % 255);
    return ar;
}

QByteArray stuffed(const QByteArray &data)
{
    QByteArray out;
    ArrayTools::stuffToQByteArray(data, out);
    return out;
}

} // namespace

TEST(ArrayTools, CobsVectors)
{
    struct Row
    {
        const char *name;
        QByteArray data;
        QByteArray encoded;
    };
    // Each code byte gives the distance to the next zero. A run of 254 non-zero bytes therefore
    // takes code 0xFF, and a 255th byte opens a new block with code 0x02.
    const std::vector<Row> rows = {
        {"empty", QByteArray(), bytes({0x01})},
        {"single zero", bytes({0x00}), bytes({0x01, 0x01})},
        {"two zeros", bytes({0x00, 0x00}), bytes({0x01, 0x01, 0x01})},
        {"zero inside", bytes({0x11, 0x22, 0x00, 0x33}), bytes({0x03, 0x11, 0x22, 0x02, 0x33})},
        {"trailing zero", bytes({0x11, 0x00}), bytes({0x02, 0x11, 0x01})},
        {"254 non-zero", nonZero(254), bytes({0xFF}) + nonZero(254)},
        {"255 non-zero", nonZero(255), bytes({0xFF}) + nonZero(254) + bytes({0x02}) + nonZero(1, 254)},
        {"254 then zero", nonZero(254) + bytes({0x00}), bytes({0xFF}) + nonZero(254) + bytes({0x01, 0x01})},
        {"zero then 254", bytes({0x00}) + nonZero(254), bytes({0x01, 0xFF}) + nonZero(254)},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(stuffed(row.data).toHex(), row.encoded.toHex()) << row.name;
        QByteArray decoded;
        ArrayTools::unStuffQData(row.encoded, decoded);
        EXPECT_EQ(decoded.toHex(), row.data.toHex()) << row.name;
        // A frame wraps the stuffed bytes in a leading and a trailing zero.
        const QByteArray frame = ArrayTools::frameQByteArray(row.data);
        EXPECT_EQ(frame, bytes({0}) + row.encoded + bytes({0})) << row.name;
        EXPECT_EQ(ArrayTools::unFrameQByteArray(frame).toHex(), row.data.toHex()) << row.name;
    }
}

TEST(ArrayTools, RandomRoundTripsStayWithinTheBound)
{
    qel::MersenneTwister mt(false, 16);
    const int sizes[] = {1, 2, 253, 254, 255, 256, 508, 509, 1000, 4096, 65535, 100000};
    for (int size : sizes) {
        for (int zeros : {0, 1, 50}) {
            // Mostly non-zero bytes, with a share of zeros.
            QByteArray data = mt.randQByteArray(std::uint64_t(size), 1, 255);
            // Overwrites size * zeros / 100 random positions with zero (50 positions for 100 bytes
            // at 50); a position can be hit more than once.
            for (int i = 0; i < size * zeros / 100; ++i)
                data[int(mt.nextInt(size))] = 0;
            const QByteArray enc = stuffed(data);
            // Stuffing adds one code byte plus at most one per 254 bytes, so 1000 bytes may grow
            // to at most 1004.
            ASSERT_LE(enc.size(), size + 1 + size / 254) << size;
            // The stuffed data must hold no zero, since zero marks the frame ends.
            ASSERT_EQ(enc.indexOf('\0'), -1) << size;
            QByteArray dec;
            ArrayTools::unStuffQData(enc, dec);
            ASSERT_EQ(dec, data) << size << " " << zeros;
        }
    }
}

TEST(ArrayTools, MalformedFramesStayInsideTheDestination)
{
    kit::LogCapture log;
    qel::MersenneTwister mt(false, 16);
    // The destination is exactly as long as the source: AddressSanitizer
    // catches any write past it.
    for (int round = 0; round < 2000; ++round) {
        const int n = 1 + mt.nextInt(600);
        QByteArray junk = mt.randQByteArray(std::uint64_t(n), 0, 255);
        std::vector<unsigned char> dst(static_cast<std::size_t>(n));
        const std::uint64_t written = ArrayTools::unStuffData(reinterpret_cast<const unsigned char *>(junk.constData()),
                                                              std::uint64_t(n), dst.data());
        // The returned count of bytes written never exceeds the input length.
        ASSERT_LE(written, std::uint64_t(n));
    }
    // Code bytes pointing past the end, truncated frames, frames without zeros.
    EXPECT_EQ(ArrayTools::unFrameQByteArray(bytes({0xFF, 0x41})), QByteArray("A"));
    // The opening zero is skipped, and a frame with no closing zero still decodes.
    EXPECT_EQ(ArrayTools::unFrameQByteArray(bytes({0x00, 0x05, 0x11, 0x22})).toHex(), QByteArray("1122"));
    EXPECT_EQ(ArrayTools::unFrameQByteArray(QByteArray()), QByteArray());
    // Two zeros alone give an empty payload.
    EXPECT_EQ(ArrayTools::unFrameQByteArray(bytes({0x00, 0x00})), QByteArray());
    ASSERT_TRUE(log.sync());
    // The empty input is logged as a warning.
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "ArrayTools::unFrameQByteArray, arSrcFramed.size() == 0"));
}

TEST(ArrayTools, TaggedFrames)
{
    kit::LogCapture log;
    // The explicit length keeps the embedded zero in the payload.
    const QByteArray data("tagged payload \x00 with a zero", 28);
    const QByteArray frame = ArrayTools::frameQByteArray_MD5(data);
    // Unframing appends to the output, so the prefix stays.
    QByteArray out("prefix:");
    EXPECT_TRUE(ArrayTools::unFrameQByteArray_MD5(frame, out));
    EXPECT_EQ(out, "prefix:" + data);

    // One changed data byte.
    QByteArray changed = frame;
    changed[3] = char(changed[3] ^ 0x01);
    QByteArray out2;
    // A failed check leaves the output empty and logs one checksum message.
    EXPECT_FALSE(ArrayTools::unFrameQByteArray_MD5(changed, out2));
    EXPECT_TRUE(out2.isEmpty());
    ASSERT_TRUE(log.sync());
    EXPECT_EQ(log.countText("ArrayTools::unFrameQByteArray_MD5, CHECKSUM problems"), 1);

    // A payload of 32 bytes or fewer: false without a message.
    log.clear();
    QByteArray out3;
    EXPECT_FALSE(ArrayTools::unFrameQByteArray_MD5(ArrayTools::frameQByteArray(QByteArray(32, 'x')), out3));
    ASSERT_TRUE(log.sync());
    EXPECT_EQ(log.count("CHECKSUM"), 0);
}

// Fixture that provides a temporary directory and writeFile.
class ArrayToolsTag : public kit::TempDirTest
{
};

TEST_F(ArrayToolsTag, TagTextAgreesWithMd5sum)
{
    const QByteArray data = qel::MersenneTwister(false, 16).randQByteArray(5000, 0, 255);
    const QString file = writeFile("data.bin", data);
    QProcess md5sum;
    md5sum.start("md5sum", {file});
    ASSERT_TRUE(md5sum.waitForFinished(kit::kHangGuardMs));
    // md5sum prints lowercase hex, and the tag uses uppercase.
    const QByteArray hex = md5sum.readAllStandardOutput().left(32).toUpper();
    ASSERT_EQ(hex.size(), 32);
    QByteArray expected;
    // The expected tag is the first ten digest bytes as uppercase hex pairs, each followed by a
    // space, and then the pair for the last byte.
    for (int i = 0; i < 10; ++i)
        expected += hex.mid(i * 2, 2) + ' ';
    expected += hex.mid(30, 2);
    EXPECT_EQ(ArrayTools::md5Tag(data), expected);
    // The tag travels at the end of the payload.
    EXPECT_TRUE(ArrayTools::unFrameQByteArray(ArrayTools::frameQByteArray_MD5(data)).endsWith(expected));
}

TEST(ArrayTools, BufferHelpers)
{
    kit::LogCapture log;
    QByteArray sum = bytes({1, 2, 3});
    // The checksum byte brings the byte sum to zero modulo 256: 1 + 2 + 3 + 0xFA = 256.
    ArrayTools::addChecksumByte(sum);
    EXPECT_EQ(sum, bytes({1, 2, 3, 0xFA}));
    QByteArray zeroSum;
    ArrayTools::addChecksumByte(zeroSum);
    // An empty buffer gets a single 0.
    EXPECT_EQ(zeroSum, bytes({0}));
    EXPECT_EQ(ArrayTools::countCharsOf("abcabca", 'a'), 3u);
    // The letters repeat from A to Z in a cycle.
    EXPECT_EQ(ArrayTools::createQByteArrayABC(28), QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZAB"));
    const QByteArray r = ArrayTools::randQByteArray(500, 'a', 'c');
    ASSERT_EQ(r.size(), 500);
    EXPECT_EQ(r.count('a') + r.count('b') + r.count('c'), 500);

    const QByteArray ten("0123456789");
    // canRemove needs pos + len within the size and a non-zero len: 8 + 2 fits in 10, while 8 + 3
    // does not.
    EXPECT_TRUE(ArrayTools::canRemove(ten, 8, 2));
    EXPECT_FALSE(ArrayTools::canRemove(ten, 8, 3));
    EXPECT_FALSE(ArrayTools::canRemove(ten, 10, 1));
    // A position near the 32-bit maximum is refused.
    EXPECT_FALSE(ArrayTools::canRemove(ten, 0xFFFFFFFFu, 2));
    EXPECT_FALSE(ArrayTools::canRemove(ten, 0, 0));

    QByteArray buf = ten;
    // arRemove returns the removed bytes and cuts them out of the buffer.
    EXPECT_EQ(ArrayTools::arRemove(buf, 2, 3), QByteArray("234"));
    EXPECT_EQ(buf, QByteArray("0156789"));
    EXPECT_EQ(ArrayTools::arRemoveFromBegin(buf, 2), QByteArray("01"));
    // Past the end: refused, the buffer unchanged.
    EXPECT_TRUE(ArrayTools::arRemove(buf, 3, 10).isEmpty());
    EXPECT_TRUE(ArrayTools::arRemove(buf, 5, 1).isEmpty());
    EXPECT_TRUE(ArrayTools::arRemove(buf, 0, 0).isEmpty());
    EXPECT_EQ(buf, QByteArray("56789"));
    EXPECT_EQ(ArrayTools::arRemoveAll(buf), QByteArray("56789"));
    EXPECT_TRUE(buf.isEmpty());
    ASSERT_TRUE(log.sync());
    EXPECT_EQ(log.countText("ArrayTools::arRemove, len == 0"), 2);
    EXPECT_TRUE(log.hasText("ArrayTools::arRemove, posMemory:5, ar.size():5"));
    EXPECT_TRUE(log.hasText("ArrayTools::arRemove, posMemory:3, len:10, ar.size():5"));
}

TEST(ArrayTools, DumpTexts)
{
    const QByteArray abc = bytes({0x00, 0x41, 0x42});
    struct Row
    {
        const char *name;
        QByteArray data;
        std::uint64_t head, tail;
        bool chars, hex, md5;
        std::uint64_t max;
        std::uint32_t group;
        QString separator;
        QString expected;
    };
    const std::vector<Row> rows = {
        {"all", abc, 3, 0, true, true, false, 0, 0, "", "[3] = {.AB} HEX{00 41 42} "},
        {"all elided", abc, 0, 0, true, true, false, 0, 0, "", "[3] = { .. } HEX{ .. } "},
        {"head and tail", bytes({1, 2, 3, 4, 5}), 1, 1, false, true, false, 0, 0, "", "[5] = HEX{01  .. 05} "},
        {"maximum", bytes({1, 2, 3, 4, 5}), 9, 9, false, true, false, 3, 0, "", "[3] = HEX{01 02 03} "},
        {"groups", bytes({1, 2, 3, 4, 5}), 9, 9, false, true, false, 0, 2, " | ",
         "[5] = HEX{01 02 | 03 04 | 05} "},
        {"md5 of empty", QByteArray(), 0, 0, false, false, true, 0, 0, "",
         "[0] = MD5{D41D8CD98F00B204E9800998ECF8427E} "},
        {"thousands", QByteArray(1234, 'z'), 1, 1, true, false, false, 0, 0, "", "[1.234] = {z .. z} "},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ArrayTools::qByteArrayToString(row.data, row.head, row.tail, row.chars, row.hex, row.md5, row.max,
                                                 row.group, row.separator),
                  row.expected)
            << row.name;
    // A head and tail larger than the data show every byte, with no trailing space.
    EXPECT_EQ(ArrayTools::qByteArray_to_hex_string(bytes({0xAB, 0xCD, 0xEF}), 5, 5, 0), "AB CD EF");

    // The memory block dump goes the same way.
    const qel::XMem mem(abc);
    EXPECT_EQ(mem.toString(3, 0, true, true, false), "[3] = {.AB} HEX{00 41 42} ");
}

TEST(ArrayTools, MultiPartDumpsAreLogged)
{
    kit::LogCapture log;
    // This dump is logged at LOG_LEVEL_TEST. SHOW_BIN writes '*' for set bits, lowest bit first,
    // so 0x05 gives "*.*.....".
    ArrayTools::show(bytes({0x05}), ArrayTools::SHOW_BIN, 1, 0);
    // ASC shows the newline as '.' but keeps 0xFF as a Latin-1 character, and DEC pads each byte
    // to three digits.
    ArrayTools::show(3, qel::LOG_LEVEL_INFO, bytes({0x41, 0x0A, 0xFF}),
                     ArrayTools::SHOW_ASC | ArrayTools::SHOW_HEX | ArrayTools::SHOW_DEC, 5, 5);
    // Takes a raw pointer and a length; a head and tail of 1 keep just the first and last byte.
    ArrayTools::show_array(2, "ABCDEF", 6, 1, 1, ArrayTools::SHOW_HEX | ArrayTools::SHOW_ASC, 0, QString());
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_TEST, "[1] = BIN{*.*.....} "));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_INFO, QString::fromLatin1("[3] = ASC{A.\xFF} HEX{41 0A FF} DEC{065 010 255} ")));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_TEST, "[6] = {A .. F} HEX{41  .. 46} "));
}
