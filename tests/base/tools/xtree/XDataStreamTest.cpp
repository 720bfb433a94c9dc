/*
 * Tests XDataStream, the binary form of XTree and XVal. It covers golden byte layouts, round trips
 * of the values in sampleTree, big raw blocks split into pieces, and writes to a full device or an
 * unseekable sink. The QBuffer and QIODevice subclasses count writes, cap capacity or refuse
 * seeking, so the write path can be observed. Damaged bodies must make readFromStream return
 * false, leave a non-Ok status, empty the tree and log exactly one error. The sweep cuts and flips
 * bytes of a valid body to check that no damage crashes the reader.
 */
#include "TreeBytes.h"

#include "kit/LogCapture.h"

#include "qel/Logger.h"
#include "qel/XMem.h"

#include <gtest/gtest.h>

#include <functional>

// Reads and writes of damaged data must stay within the bytes they were
// given: allocations beyond this size abort the sanitizer build.
extern "C" const char *__asan_default_options() { return "max_allocation_size_mb=256"; }

using namespace qel;
using namespace treetest;

namespace {

// Golden rows compare only bytes, so the Ok status is checked here once for every lambda.
QByteArray written(const std::function<void(XDataStream &)> &write)
{
    QByteArray bytes;
    XDataStream s(&bytes, QIODevice::WriteOnly);
    write(s);
    EXPECT_EQ(s.status(), QDataStream::Ok);
    return bytes;
}

// A buffer that counts the writes it receives.
class CountingBuffer : public QBuffer
{
public:
    int writes = 0;

protected:
    // Counts calls, not bytes, so a test can tell whether a big block went out in one piece or
    // several.
    qint64 writeData(const char *data, qint64 len) override
    {
        ++writes;
        return QBuffer::writeData(data, len);
    }
};

// A device that takes only its first `room` bytes, like a full disk.
class FullDevice : public QBuffer
{
public:
    explicit FullDevice(qint64 room) : m_room(room) {}

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        // m_room - size() is the space left. A partial write returns fewer bytes than asked, and
        // once no room is left it returns -1, which QIODevice treats as an error.
        const qint64 n = qMin(len, m_room - size());
        if (n <= 0)
            return -1;
        return QBuffer::writeData(data, n);
    }

private:
    qint64 m_room;
};

// A sink that cannot seek, like a pipe.
class Pipe : public QIODevice
{
public:
    QByteArray data;
    // Reporting the device as sequential forbids seeking back to patch a count, which forces the
    // writer to compute counts first.
    bool isSequential() const override { return true; }

protected:
    // Write-only sink: every read fails.
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *p, qint64 len) override
    {
        data.append(p, int(len));
        return len;
    }
};

} // namespace

TEST(XDataStream, GoldenBytes)
{
    XTree one;
    one.set<qint32>("a", 7);
    XVal f;
    f.setObject(1.5f);
    XVal rect;
    rect.setObject(QRect(10, 20, 30, 40));
    XTree arrays;
    fillArray<QString>(arrays, "s", {QStringLiteral("a"), QStringLiteral("")});
    fillArray<qint32>(arrays, "i", {1, -1, 0x01020304});
    fillArray<float>(arrays, "f", {1.5f});

    // 300 characters exceed the short-string limit: the expected bytes are a length byte of 0xfe
    // followed by 254 characters.
    const QString longShort(300, QLatin1Char('x'));
    // Long strings carry a big-endian 64-bit byte length and short ones a single length byte, both
    // with UTF-8 bytes, so ä costs two bytes. Array frames give the element type as a QDataStream
    // QString, UTF-16 with a 32-bit length, and element payloads are little-endian. The QRect
    // row's four fields are 10, 20, 39, 59: left and top, then right = 10 + 30 - 1 and bottom = 20
    // + 40 - 1.
    struct Row
    {
        const char *name;
        QByteArray got;
        QByteArray want;
    } rows[] = {
        {"empty long string", written([](XDataStream &s) { s.write_UTF8_String(QString()); }),
         hex("0000000000000000")},
        {"empty short string", written([](XDataStream &s) { s.write_short_UTF8_String(QString()); }), hex("00")},
        {"300 characters as short string",
         written([&](XDataStream &s) { s.write_short_UTF8_String(longShort); }),
         hex("fe") + QByteArray(254, 'x')},
        {"a-umlaut long", written([](XDataStream &s) { s.write_UTF8_String(QStringLiteral("\u00e4")); }),
         hex("0000000000000002c3a4")},
        {"a-umlaut short", written([](XDataStream &s) { s.write_short_UTF8_String(QStringLiteral("\u00e4")); }),
         hex("02c3a4")},
        {"tree a = int32 7", bodyOf(one), hex("00000001" "0000000000000001" "61" "01" "05" "696e743332" "00000007")},
        {"empty body", bodyOf(XTree()), hex("00000000")},
        {"float 1.5", frameOf(f), hex("01" "05" "666c6f6174" "3ff8000000000000")},
        {"QRect 10,20 30x40", frameOf(rect), hex("01" "05" "5152656374" "0000000a" "00000014" "00000027" "0000003b")},
        {"QString array a and empty", frameOf(arrays.getVal("s")),
         hex("03" "0a" "5854726565417272617" "9" "0000000e" "0051005300740072" "0069006e0067"
             "0000000000000002" "00000002" "0061" "00000000")},
        {"int32 array of 3", frameOf(arrays.getVal("i")),
         hex("03" "0a" "58547265654172726179" "0000000a" "0069006e0074003300" "32"
             "0000000000000003" "01000000" "ffffffff" "04030201")},
        {"float array of 1.5", frameOf(arrays.getVal("f")),
         hex("03" "0a" "58547265654172726179" "0000000a" "0066006c006f00610074" "0000000000000001" "0000c03f")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Comparing hex with spaces lets a failure message point at the exact byte that differs.
        EXPECT_EQ(row.got.toHex(' '), row.want.toHex(' '));
    }
}

TEST(XDataStream, StringsRoundTripAndCut)
{
    kit::LogCapture log;
    // The cut falls inside the second byte of a character: it moves before it.
    const QString text = QStringLiteral("a") + QString(200, QChar(0xE4));
    const QByteArray bytes = written([&](XDataStream &s) {
        s.write_short_UTF8_String(text);
        s.write_UTF8_String(text);
        // QStringLiteral takes its length from the literal array, so the embedded zero and the
        // characters after it are part of the string.
        s.write_UTF8_String(QStringLiteral("nul\0inside"));
    });
    EXPECT_TRUE(log.contains(QStringLiteral("XDataStream::write_short_UTF8_String, str.length() > 254, 201 > 254")));
    EXPECT_EQ(quint8(bytes.at(0)), 253);
    XDataStream in(bytes);
    EXPECT_EQ(in.readShortString(), text.left(127));
    EXPECT_EQ(in.readString(), text);
    EXPECT_EQ(in.readString(), QStringLiteral("nul\0inside")) << "an embedded zero is kept";
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(in.status(), QDataStream::Ok);
}

// Texts longer than 256 bytes take another reading path than short ones; a
// zero byte in them once ended the text there, so a key read from a stream
// wrote back as a different key.
TEST(XDataStream, LongTextsKeepZeroBytes)
{
    const QString longText = QString(300, QLatin1Char('x')) + QChar(0) + QStringLiteral("tail");
    const QString longKey = QChar(0) + QString(299, QLatin1Char('k'));
    // 256 bytes with invalid UTF-8 read as a shorter text, whose UTF-8 form is
    // longer than 256 bytes: the second read takes the long path.
    const QByteArray raw = QByteArray(1, '\0') + QByteArray(255, '\xff');
    // fromUtf8 turns each invalid byte into one replacement character of three UTF-8 bytes, so
    // this 256-character key writes as 1 + 255 * 3 = 766 bytes.
    const QString shortThenLong = QString::fromUtf8(raw.constData(), raw.size());
    ASSERT_EQ(shortThenLong.size(), 256);

    XTree t;
    t.set<QString>(longKey, longText);
    t.set<qint32>(shortThenLong, 7);
    t.set<qint32>(QString(), 8);
    const QByteArray bytes = bodyOf(t);
    XTree back;
    ASSERT_TRUE(readBody(bytes, back));
    EXPECT_EQ(back.getMap().size(), 3u) << "no key collapsed into the empty key";
    EXPECT_EQ(back.get<QString>(longKey, QString()), longText);
    EXPECT_EQ(back.get<qint32>(shortThenLong, 0), 7);
    EXPECT_EQ(back.get<qint32>(QString(), 0), 8);
    // Writing the tree that was read must reproduce the stored bytes exactly.
    EXPECT_EQ(bodyOf(back), bytes);

    // The fuzz finding's shape: a 256-byte key starting with a zero byte and
    // holding bytes that are not UTF-8, read, written and read again.
    QByteArray stored = hex("00000001") + hex("0000000000000100") + QByteArray(1, '\0') + QByteArray(255, '\xfb')
                        + hex("01" "05" "696e743332" "00000009");
    XTree once;
    ASSERT_TRUE(readBody(stored, once));
    const QByteArray first = bodyOf(once);
    XTree twice;
    ASSERT_TRUE(readBody(first, twice));
    EXPECT_EQ(bodyOf(twice), first);
    // The key keeps all 256 characters through both passes, so the zero byte at its start did not
    // end it.
    EXPECT_EQ(twice.getMap().begin()->first.size(), 256);
}

TEST(XDataStream, BigDataPieces)
{
    // 0x100000 fills exactly one piece, one byte more needs a second piece, and 3 is a small
    // block; the expected write count tells them apart.
    for (const qint64 size : {qint64(0x100000), qint64(0x100001), qint64(3)}) {
        SCOPED_TRACE(size);
        QByteArray data(int(size), Qt::Uninitialized);
        for (int i = 0; i < data.size(); ++i)
            data[i] = char(i * 7);
        CountingBuffer device;
        device.open(QIODevice::WriteOnly);
        XDataStream out(&device);
        EXPECT_EQ(out.writeBigData(data.constData(), size), size);
        EXPECT_EQ(device.writes, size > 0x100000 ? 2 : 1);
        device.close();

        XDataStream in(device.data());
        XMem block = in.readBigData(size);
        ASSERT_EQ(block.length(), std::uint64_t(size));
        EXPECT_EQ(QByteArray(block.mem(), int(size)), data);
        XDataStream again(device.data());
        // Skipping must advance past the same bytes as reading them, leaving the stream at its
        // end.
        EXPECT_EQ(again.skipBigData(size), size);
        EXPECT_TRUE(again.atEnd());
    }
    // An array of 1 MiB + 1 bytes is one block in two pieces.
    XTree t;
    // At tree level, an array one byte over the piece size must read back whole, including its
    // last byte at index 0x100000.
    XTreeArray &a = t["a"].createArray<quint8>(0x100001);
    std::memset(a.getArray(), 0x5A, 0x100001);
    XTree back;
    ASSERT_TRUE(readBody(bodyOf(t), back));
    EXPECT_EQ(back.get_tree_array("a").size(), 0x100001u);
    EXPECT_EQ(static_cast<const quint8 *>(back.get_tree_array("a").getArray())[0x100000], 0x5A);
}

TEST(XDataStream, FullDeviceReportsWriteFailed)
{
    XTree t;
    t.setString("k", QString(100, QLatin1Char('v')));
    // 40 bytes of room is less than the 100-character value, so the write runs out partway through
    // the body.
    FullDevice device(40);
    device.open(QIODevice::WriteOnly);
    XDataStream s(&device);
    EXPECT_FALSE(t.writeToStream(s));
    EXPECT_EQ(s.status(), QDataStream::WriteFailed);
}

TEST(XDataStream, RoundTripOfEveryType)
{
    XTree t = sampleTree();
    const QByteArray bytes = bodyOf(t);
    XTree back;
    ASSERT_TRUE(readBody(bytes, back));
    // Byte equality of a second write checks every entry, including those without a value check
    // below.
    EXPECT_EQ(bodyOf(back), bytes);
    EXPECT_EQ(back.getMap().size(), t.getMap().size());

    EXPECT_EQ(back.get<qint64>("int64", 0), std::numeric_limits<qint64>::min());
    EXPECT_EQ(back.get<quint64>("uint64", 0), std::numeric_limits<quint64>::max());
    const float f = back.get<float>("float", 0);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    EXPECT_EQ(bits, 0x7FC12345u) << "the NaN payload travels through the double";
    const double d = back.get<double>("double", 0);
    std::uint64_t dbits = 0;
    std::memcpy(&dbits, &d, 8);
    EXPECT_EQ(dbits, 0x7FF8000123456789ull);
    EXPECT_EQ(back.get<QString>("text", QString()), t.get<QString>("text", QString()));
    EXPECT_EQ(back.get<QRect>("QRect", QRect()), QRect(10, 20, 30, 40));
    EXPECT_EQ(back.get<QMarginsF>("QMarginsF", QMarginsF()), QMarginsF(1.5, 2.5, 3.5, 4.5));
    EXPECT_EQ(back.get<Matrix4>("Matrix4", Matrix4()), t.get<Matrix4>("Matrix4", Matrix4()));
    EXPECT_EQ(back.get<Vector3>("Vector3", Vector3()), t.get<Vector3>("Vector3", Vector3())) << "bit for bit";
    EXPECT_TRUE(bytes.contains(hex("01" "07" "566563746f7232" "3ff8000000000000" "c004000000000000")))
        << "Vector2 travels as two doubles";
    EXPECT_EQ(back.get_tree_array("a.Matrix4").get<Matrix4>(1), t.get_tree_array("a.Matrix4").get<Matrix4>(1));

    const XTreeArray &texts = back.get_tree_array("a.QString");
    ASSERT_EQ(texts.size(), 4u);
    // A null string and an empty string in the array stay distinct after reading.
    EXPECT_TRUE(texts.get<QString>(1).isNull());
    EXPECT_FALSE(texts.get<QString>(2).isNull());
    EXPECT_TRUE(texts.get<QString>(2).isEmpty());
    EXPECT_EQ(texts.get<QString>(3), QStringLiteral("\u00e4"));
    const XTreeArray &floats = back.get_tree_array("a.float");
    std::memcpy(&bits, &floats.get<float>(1), 4);
    EXPECT_EQ(bits, 0x7FC0002Au);
    EXPECT_TRUE(std::signbit(floats.get<float>(2)));
    EXPECT_EQ(back.get_tree_array("a.bool").get<bool>(1), false);
    EXPECT_EQ(back.get_tree_array("a.empty").size(), 0u);

    // Nested trees, the array of trees and both kinds of links.
    back.URL_to_pointer();
    XTree *deeper = back.pointerFromPath("/inner/deeper");
    ASSERT_NE(deeper, nullptr);
    EXPECT_EQ(deeper->get<QString>("name", QString()), QStringLiteral("deep"));
    EXPECT_EQ(back.getPointer<XLink>("toInner")->object(), deeper);
    const XTreeArray &links = back.get_tree_array("links");
    EXPECT_EQ(links.get<XLink>(0).object(), back.pointerFromPath("/list/1"));
    EXPECT_EQ(links.get<XLink>(1).object(), back.getTree("inner"));
    EXPECT_EQ(back.get_tree_array("list").get<XTree>(2).get<qint32>("i", -1), 2);
}

TEST(XDataStream, ElementByElementForm)
{
    // With this switch on, arrays are written element by element instead of as one raw block.
    XDataStream::atomicConsiderByteOrder = true;
    XTree t;
    fillArray<qint8>(t, "b", {-1, 2, 3});
    fillArray<float>(t, "f", {1.5f});
    const QByteArray bytes = bodyOf(t);
    XTree back;
    const bool ok = readBody(bytes, back);
    // The static switch is shared by every stream, so it is reset before the ASSERT; a failure
    // then cannot leave it on for later tests.
    XDataStream::atomicConsiderByteOrder = false;
    ASSERT_TRUE(ok);
    EXPECT_TRUE(bytes.contains(hex("0000000000000003" "ff0203"))) << "int8 elements take one byte each";
    EXPECT_TRUE(bytes.contains(hex("0000000000000001" "3ff8000000000000"))) << "float elements travel as doubles";
    EXPECT_EQ(back.get_tree_array("b").get<qint8>(0), -1);
    EXPECT_EQ(back.get_tree_array("f").get<float>(0), 1.5f);
}

TEST(XDataStream, WritingSkipsWhatCannotBeRead)
{
    kit::LogCapture log;
    XTree t;
    t.set<qint32>("ok", 1);
    t.getVal("absent", nullptr); // inserts an empty value
    XVal &odd = t["odd"];
    odd.setObject<qint32>(5);
    // A type name the supporter does not know makes this entry unwritable, so the writer skips it.
    odd.setType(QStringLiteral("int"));
    XTreeArray untyped;
    // An array with no element type still writes, as an empty untyped array.
    t["untyped"].setValMove(std::move(untyped), false);
    XTree back;
    const QByteArray bytes = bodyOf(t);
    ASSERT_TRUE(readBody(bytes, back));
    EXPECT_EQ(back.getMap().size(), 2u) << "the value and the empty untyped array";
    // Without seeking the count is found beforehand: the same bytes.
    Pipe pipe;
    pipe.open(QIODevice::WriteOnly);
    XDataStream s(&pipe);
    EXPECT_TRUE(t.writeToStream(s));
    EXPECT_EQ(pipe.data, bytes);
    EXPECT_TRUE(back.containsKey("ok"));
    EXPECT_TRUE(back.containsKey("untyped"));
    // The same tree was written twice, once by bodyOf and once to the pipe, and the expected count
    // covers both writes.
    EXPECT_EQ(log.count(QStringLiteral("XTree::writeToStream, key")), 4);
}

namespace {

// Category byte, one type-length byte, the type name, then the payload; type names must be shorter
// than 256 bytes.
QByteArray frame(const char *category, const QByteArray &type, const QByteArray &payload)
{
    return hex(category) + QByteArray(1, char(type.size())) + type + payload;
}

QByteArray entry(const QByteArray &key, const QByteArray &frameBytes)
{
    // Seven zero bytes and the key-length byte form the big-endian 64-bit key length, so only keys
    // under 256 bytes fit.
    return hex("00000000000000") + QByteArray(1, char(key.size())) + key + frameBytes;
}

// QDataStream's own QString encoding, which array frames use for the element type name.
QByteArray qtText(const char *ascii)
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s << QString::fromLatin1(ascii);
    return out;
}

// Each head is an entry count of one with key k and an empty tree frame, so the next head becomes
// that tree's body. A single zero count closes the innermost tree. nested(3) puts three trees
// inside the root.
QByteArray nested(int depth)
{
    QByteArray out;
    const QByteArray head = hex("00000001") + entry("k", frame("02", "XTree", QByteArray()));
    out.reserve(depth * head.size() + 4);
    for (int i = 0; i < depth; ++i)
        out += head;
    out += hex("00000000");
    return out;
}

} // namespace

TEST(XDataStream, BadInputFailsOnceAndEmpty)
{
    const QByteArray arrayHead = frame("03", "XTreeArray", QByteArray());
    // Each body lies about a length, a count or a type, or ends early.
    struct Row
    {
        const char *name;
        QByteArray body;
    } rows[] = {
        {"key of 0xFFFFFFFF bytes", hex("00000001" "00000000ffffffff" "61")},
        {"negative key length", hex("00000001" "8000000000000000")},
        {"negative entry count", hex("ffffffff")},
        {"entry count 2^31", hex("80000000")},
        {"entry count beyond the data", hex("7fffffff") + entry("a", frame("01", "bool", hex("01")))},
        {"negative array count", hex("00000001") + entry("a", arrayHead + qtText("int32") + hex("ffffffffffffffff"))},
        {"array count 2^40", hex("00000001") + entry("a", arrayHead + qtText("int32") + hex("0000010000000000"))},
        {"tree array count 2^40", hex("00000001") + entry("a", arrayHead + qtText("XTree") + hex("0000010000000000"))},
        {"link array count 2^40", hex("00000001") + entry("a", arrayHead + qtText("XLink") + hex("0000010000000000"))},
        {"text array count 2^40",
         hex("00000001") + entry("a", arrayHead + qtText("QString") + hex("0000010000000000"))},
        {"element type count huge", hex("00000001") + entry("a", arrayHead + hex("7ffffffe"))},
        {"unknown type name", hex("00000001") + entry("a", frame("01", "int", hex("00000001")))},
        {"unknown element type", hex("00000001") + entry("a", arrayHead + qtText("int") + hex("0000000000000000"))},
        {"category says tree, type says int32", hex("00000001") + entry("a", frame("02", "int32", hex("00000007")))},
        {"category says simple, type says XTree", hex("00000001") + entry("a", frame("01", "XTree", hex("00000000")))},
        {"truncated raw block",
         hex("00000001") + entry("a", arrayHead + qtText("int32") + hex("0000000000000004" "0100000002000000"))},
        {"truncated value", hex("00000001") + entry("a", frame("01", "int64", hex("000000")))},
        {"100000 nested trees", nested(100000)},
        {"type name cut inside a character", hex("00000001") + entry("a", frame("01", "\xc3", hex("00")))},
        {"link url beyond the data", hex("00000001") + entry("a", frame("04", "XLink", hex("00000000000000ff")))},
    };
    kit::LogCapture log;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        log.clear();
        XTree t;
        // The existing entry shows that a failed read clears what the tree already held, not only
        // what it read.
        t.set<qint32>("before", 1);
        XDataStream s(row.body);
        EXPECT_FALSE(t.readFromStream(s));
        EXPECT_NE(s.status(), QDataStream::Ok);
        EXPECT_TRUE(t.isEmpty());
        // Exactly one error per bad input: the failure is reported where it is found, not again at
        // every nesting level above it.
        EXPECT_EQ(log.texts(LOG_LEVEL_ERROR).size(), 1) << log.texts(LOG_LEVEL_ERROR).join(QLatin1Char('\n')).toStdString();
    }
    // The same framing, but sound, reads.
    XTree t;
    // 999 levels read while 100000 fail, so the depth limit lies between the two.
    EXPECT_TRUE(readBody(nested(999), t));
}

TEST(XDataStream, DamagedStreamSweep)
{
    const QByteArray good = bodyOf(sampleTree());
    ASSERT_GT(good.size(), 500);
    // Every proper prefix loses part of the body, so each must fail and leave the tree empty.
    for (int len = 0; len < good.size(); ++len) {
        XTree t;
        XDataStream s(good.left(len));
        ASSERT_FALSE(t.readFromStream(s)) << "cut at " << len;
        ASSERT_TRUE(t.isEmpty());
    }
    int readable = 0;
    for (int pos = 0; pos < good.size(); ++pos) {
        // Flipping all bits, then only the lowest, then only the highest bit of each byte in turn.
        for (const char mask : {char(0xFF), char(0x01), char(0x80)}) {
            QByteArray bad = good;
            bad[pos] = char(bad[pos] ^ mask);
            XTree t;
            XDataStream s(bad);
            if (t.readFromStream(s))
                ++readable;
            else
                ASSERT_TRUE(t.isEmpty()) << "flip at " << pos;
            // Whatever was read can be written again.
            bodyOf(t);
        }
    }
    EXPECT_GT(readable, 0) << "flips inside payloads still read";
}
