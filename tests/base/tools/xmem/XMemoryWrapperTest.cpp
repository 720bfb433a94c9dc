/*
 * Checks qel::XMemoryWrapper, a QIODevice over a fixed memory block, together with XNullDevice and
 * XRamInfo. The wrapper tests write and read through QIODevice and QDataStream, then inspect the
 * wrapped block. They show that writes never grow the block, reads and seeks stay inside it, and
 * copies, digests and dumps cover only the bytes up to the write position. XNullDevice is checked
 * as a sink that counts, and optionally digests, what it is given. XRamInfo is checked as a size,
 * digest and time record with its comparison and text forms, and one fatal case runs in a child
 * process.
 */
#include "qel/XByteArray.h"
#include "qel/XMem.h"
#include "qel/XMemoryWrapper.h"
#include "qel/XNullDevice.h"
#include "qel/XRamInfo.h"

#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"

#include <QDataStream>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The warning logged when a read starts at the end of the block.
const QString kEof = QStringLiteral("XMemoryWrapper::readData, EOF");

QByteArray wrapperBytesOf(const qel::XMem &m) { return m.size() ? QByteArray(m.mem(), int(m.size())) : QByteArray(); }

TEST(XMemoryWrapper, WritesNeverGrowTheBlock)
{
    struct Row
    {
        const char *name;
        std::vector<int> writes;     // sizes written in turn
        std::vector<qint64> results; // what each write returns
        qint64 pos;                  // position afterwards
    };
    // Each row writes into an 8-byte block. 3 then 5 fill it, and the next byte is refused with
    // -1. A refused write writes nothing, so after 6 then a refused 3, the 2 free bytes still take
    // the next write of 2.
    const Row rows[] = {
        {"3 then 5 fill the block, 1 more is refused", {3, 5, 1}, {3, 5, -1}, 8},
        {"9 into 8 writes nothing", {9}, {-1}, 0},
        {"exactly 8", {8}, {8}, 8},
        {"a refused write keeps the bytes before it", {6, 3, 2}, {6, -1, 2}, 8},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        qel::XMem block(8, 0);
        qel::XMemoryWrapper w(block, QIODevice::WriteOnly);
        kit::LogCapture log;
        char value = 'a';
        for (std::size_t i = 0; i < row.writes.size(); ++i) {
            const QByteArray chunk(row.writes[i], value++);
            EXPECT_EQ(w.write(chunk), row.results[i]) << "write " << i;
        }
        EXPECT_EQ(w.pos(), row.pos);
        EXPECT_EQ(block.size(), 8u);
        // Each refused write logs one message, so the number of -1 results must equal the number
        // of messages.
        const int refused = int(std::count(row.results.begin(), row.results.end(), -1));
        EXPECT_EQ(log.count(QStringLiteral("XMemoryWrapper::writeData, want to write:")), refused);
    }

    qel::XMem block(8, 0);
    qel::XMemoryWrapper w(block, QIODevice::WriteOnly);
    kit::LogCapture log;
    w.write("abc", 3);
    // After 3 bytes, 8 - 3 = 5 remain, so a write of 6 is refused and the log quotes both numbers.
    // The block keeps the first write followed by zeros.
    EXPECT_EQ(w.write("defghi", 6), -1);
    EXPECT_TRUE(log.hasText(QStringLiteral("XMemoryWrapper::writeData, want to write:6 bytes but only:5 free bytes left")));
    EXPECT_EQ(wrapperBytesOf(block), QByteArray("abc\0\0\0\0\0", 8));
}

TEST(XMemoryWrapper, ReadsSeeksAndStrings)
{
    qel::XByteArray bytes(QByteArray("wxyz"));
    qel::XMemoryWrapper w(bytes, QIODevice::ReadOnly);
    kit::LogCapture log;
    char buffer[10] = {};
    // A read asks for 10 but gets the 4 bytes present. At the end, a read returns -1 and logs the
    // EOF warning rather than returning 0.
    EXPECT_EQ(w.read(buffer, 10), 4);
    EXPECT_EQ(QByteArray(buffer, 4), "wxyz");
    EXPECT_TRUE(w.atEnd());
    EXPECT_EQ(w.read(buffer, 1), -1);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, kEof));

    EXPECT_TRUE(w.seek(2));
    EXPECT_EQ(w.read(buffer, 1), 1);
    EXPECT_EQ(buffer[0], 'y');
    EXPECT_TRUE(w.reset());
    EXPECT_EQ(w.read(buffer, 1), 1);
    EXPECT_EQ(buffer[0], 'w');
    EXPECT_EQ(w.bytesAvailable(), 3);

    // Outside the block a seek is refused and the position stays.
    for (qint64 bad : {qint64(-1), qint64(5), qint64(1) << 40}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(w.seek(bad));
        EXPECT_EQ(w.pos(), 1);
    }
    EXPECT_TRUE(w.seek(4)) << "the end itself is a position";
    EXPECT_TRUE(w.atEnd());

    // A wrapper made NotOpen refuses seek and reset with a log. Opening it later adds Unbuffered,
    // so QIODevice keeps no read buffer of its own over the block.
    qel::XMemoryWrapper closed(bytes, QIODevice::NotOpen);
    EXPECT_FALSE(closed.isOpen());
    EXPECT_FALSE(closed.seek(0));
    EXPECT_FALSE(closed.reset());
    EXPECT_TRUE(log.hasText(QStringLiteral("XMemoryWrapper::seek, device not open")));
    EXPECT_TRUE(log.hasText(QStringLiteral("XMemoryWrapper::reset, device not open")));
    EXPECT_TRUE(closed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(closed.openMode() & QIODevice::Unbuffered);

    const QString text = QStringLiteral("Grüße");
    const QByteArray utf8 = text.toUtf8();
    qel::XMem block(std::uint64_t(utf8.size()), 0);
    qel::XMemoryWrapper rw(block, QIODevice::ReadWrite);
    // writeString writes the UTF-8 bytes alone: 7 for "Grüße", since ü and ß take 2 bytes each, so
    // a block of exactly that size fits. readString after reset decodes them back.
    EXPECT_EQ(rw.writeString(text), utf8.size());
    EXPECT_EQ(wrapperBytesOf(block), utf8) << "no terminator, no length";
    rw.reset();
    EXPECT_EQ(rw.readString(), text);
}

TEST(XMemoryWrapper, DataStreamRoundTripAndShortBlock)
{
    // 12 bytes hold a qint32 and a qint64 exactly (4 + 8), so the extra qint8 has no room. Reading
    // back, the same qint8 hits ReadPastEnd.
    qel::XMem block(12, 0);
    {
        // The inner scope ends the writer before a reader is made on the same block.
        qel::XMemoryWrapper w(block, QIODevice::WriteOnly);
        QDataStream out(&w);
        out << qint32(7) << qint64(-3);
        EXPECT_EQ(out.status(), QDataStream::Ok);
        out << qint8(1);
        EXPECT_EQ(out.status(), QDataStream::WriteFailed) << "a write that does not fit fails the stream";
    }
    qel::XMemoryWrapper r(block, QIODevice::ReadOnly);
    QDataStream in(&r);
    qint32 a = 0;
    qint64 b = 0;
    in >> a >> b;
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, -3);
    qint8 c = 5;
    in >> c;
    EXPECT_EQ(in.status(), QDataStream::ReadPastEnd);
}

TEST(XMemoryWrapper, CopiesDigestsAndDumpsCoverWhatWasWritten)
{
    qel::XMem block(8, 0);
    qel::XMemoryWrapper w(block, QIODevice::WriteOnly);
    kit::LogCapture log;
    // Before any write the position is 0 and createByteArray refuses with an error log, because
    // copies stop at the write position, not at the block end.
    EXPECT_TRUE(w.createByteArray().isEmpty());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XMemoryWrapper::createByteArray, posMemory() == 0")));
    w.write("abc", 3);
    // After writing 3 of 8 bytes, the copy, the MD5 and the dump all cover just "abc", while
    // length() still reports the full 8.
    EXPECT_EQ(QByteArray(w.createByteArray()), QByteArray("abc"));
    EXPECT_EQ(w.createMD5(), qel::MD5(QStringLiteral("abc")));
    EXPECT_EQ(w.toString(5, 5, false, true, false), QStringLiteral("[3] = HEX{61 62 63} "));
    EXPECT_EQ(w.length(), 8u);

    qel::XMemoryWrapper closed(block, QIODevice::NotOpen);
    EXPECT_TRUE(closed.createByteArray().isEmpty());
    EXPECT_TRUE(log.hasText(QStringLiteral("XMemoryWrapper::createByteArray, XMemoryWrapper is not open!")));
    EXPECT_EQ(closed.toString(5, 5, true, true, true), QStringLiteral("XMemoryWrapper is not open!"));

    // A wrapper over an array with no bytes gives an empty copy, a digest that is not finalized,
    // and a fixed text from toString.
    qel::XByteArray none;
    qel::XMemoryWrapper zero(none, QIODevice::ReadWrite);
    EXPECT_TRUE(zero.createByteArray().isEmpty());
    EXPECT_TRUE(log.hasText(QStringLiteral("XMemoryWrapper::createByteArray, length() == 0")));
    EXPECT_FALSE(zero.createMD5().isFinalized());
    EXPECT_TRUE(log.hasText(QStringLiteral("XMemoryWrapper::createMD5, length() == 0")));
    EXPECT_EQ(zero.toString(5, 5, true, true, true), QStringLiteral("XMemoryWrapper, length() == 0"));

    // fill and fillPattern cover all 8 bytes whatever the position; the two-letter pattern repeats
    // four times.
    w.fill('z');
    EXPECT_EQ(wrapperBytesOf(block), QByteArray("zzzzzzzz"));
    w.fillPattern(QStringLiteral("ab"));
    EXPECT_EQ(wrapperBytesOf(block), QByteArray("abababab"));
}

TEST(XMemoryWrapper, BlockWithoutStorageAndMoves)
{
    kit::LogCapture log;
    qel::XMem empty;
    // A block without storage leaves the wrapper closed and blockless, with a warning.
    qel::XMemoryWrapper none(empty, QIODevice::ReadWrite);
    EXPECT_FALSE(none.isOpen());
    EXPECT_FALSE(none.hasBlock());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, QStringLiteral("XMemoryWrapper::XMemoryWrapper, pMem == nullptr")));

    char raw[4] = {'1', '2', '3', '4'};
    // The raw-pointer constructor wraps 4 bytes, and one read moves the position to 1 before the
    // move.
    qel::XMemoryWrapper source(raw, 4, QIODevice::ReadOnly);
    char c = 0;
    source.read(&c, 1);
    qel::XMemoryWrapper moved(std::move(source));
    EXPECT_FALSE(source.hasBlock());
    EXPECT_FALSE(moved.isOpen()) << "a moved-to device starts closed";
    // After reopening, the carried-over position leaves 4 - 1 = 3 bytes available.
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.pos(), 1) << "the position moves along";
    EXPECT_EQ(moved.bytesAvailable(), 3);
}

TEST(XMemoryWrapperFatal, MemOfWrapperWithoutBlockEndsTheProcess)
{
    // The test body runs in two processes. In the child it calls mem() on a wrapper with no block;
    // in the parent it starts the child by test name and checks its exit code and output.
    if (kit::isChild()) {
        qel::XMemoryWrapper none;
        (void)none.mem();
        return;
    }
    const kit::ChildResult r = kit::runSelf(QStringLiteral("XMemoryWrapperFatal.MemOfWrapperWithoutBlockEndsTheProcess"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("pMem == NULL")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("XMemoryWrapper")) << r.out.constData();
}

TEST(XNullDevice, CountsDigestsAndRefusesReads)
{
    // true turns on the digest. finalizeWriting is called before ramInfo reads the size and MD5 of
    // the 3 bytes written.
    qel::XNullDevice device(true);
    EXPECT_TRUE(device.isOpen());
    device.write("a", 1);
    device.write("bc", 2);
    device.finalizeWriting();
    const qel::XRamInfo info = device.ramInfo();
    EXPECT_EQ(info.getSize(), 3u);
    EXPECT_EQ(info.getDigest(), qel::MD5(QStringLiteral("abc")));

    qel::XNullDevice plain(false);
    plain.write(QByteArray(2048, 'x'));
    plain.finalizeWriting();
    // 2048 bytes print with a dot as the thousands separator and as 2048 / 1000, rounded to 2.05
    // KB.
    EXPECT_EQ(plain.toString(), QStringLiteral("2.048 => 2.05 KB"));
    EXPECT_FALSE(plain.ramInfo().getDigest().isValid()) << "no digest without the switch";

    kit::LogCapture log;
    char buffer[4] = {'q', 'q', 'q', 'q'};
    EXPECT_EQ(plain.read(buffer, 4), -1) << "nothing to read: no bytes reported";
    EXPECT_EQ(QByteArray(buffer, 4), "qqqq");
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XNullDevice::readData, useless !")));

    QDataStream out(&plain);
    // QDataStream writes a QString as a 4-byte length and its UTF-16 data, 2 characters × 2 bytes
    // = 4 bytes, so the total grows from 2048 to 2056.
    out << QString(QStringLiteral("ab"));
    EXPECT_EQ(plain.total(), 2048 + 4 + 4) << "a stream over it measures its form";
}

TEST(XRamInfo, RecordsCompareAndPrint)
{
    const qel::XRamInfo five = qel::XRamInfo::ramInfoFromRawMemory("12345", 5);
    EXPECT_EQ(five.getSize(), 5u);
    EXPECT_EQ(five.getDigest(), qel::MD5(QStringLiteral("12345")));
    EXPECT_TRUE(five.isValid());
    const qel::XRamInfo none = qel::XRamInfo::ramInfoFromRawMemory("", 0);
    EXPECT_EQ(none.getSize(), 0u);
    // Zero bytes still get a digest, yet the record converts to false, so a record of size 0
    // counts as invalid even with a digest.
    EXPECT_EQ(none.getDigest().toString(), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    EXPECT_FALSE(bool(none));

    const qel::XRamInfo noDigest(qel::MD5(), 5, 0);
    struct Row
    {
        const char *name;
        qel::XRamInfo a, b;
        bool equal;
    };
    // Equality compares size and digest but not the time field. Two records without a digest match
    // when their sizes match, and a record with a digest never matches one without.
    const Row rows[] = {
        {"same bytes", five, qel::XRamInfo::ramInfoFromRawMemory("12345", 5), true},
        {"time is not compared", five, qel::XRamInfo(five.getDigest(), 5, 999), true},
        {"digest against none", five, noDigest, false},
        {"two without digest", noDigest, qel::XRamInfo(qel::MD5(), 5, 7), true},
        {"sizes differ", noDigest, qel::XRamInfo(qel::MD5(), 6, 0), false},
        {"other bytes", five, qel::XRamInfo::ramInfoFromRawMemory("12346", 5), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.a == row.b, row.equal);
        EXPECT_EQ(row.a != row.b, !row.equal);
    }

    // Without time, sizes print with dot separators. A record with a digest prints the size
    // without "bytes" and adds the hex digest.
    EXPECT_EQ(qel::XRamInfo().toString(false), QStringLiteral("size:0 bytes"));
    EXPECT_EQ(qel::XRamInfo(qel::MD5(), 1234567, 0).toString(false), QStringLiteral("size:1.234.567 bytes"));
    EXPECT_EQ(five.toString(false), QStringLiteral("size:5, md5-sum:") + five.getDigest().hexdigest(true, true));
    // The time field counts microseconds. 2500 prints as 0,002.500 sec, and 1 / 0.0025 = 400 times
    // per second; 3 gives 1000000 / 3 shown as 333333, and 0 gives inf.
    EXPECT_EQ(qel::XRamInfo(qel::MD5(), 5, 2500).toString(true),
              QStringLiteral("size:5 bytes, delta t:0,002.500 sec, 400 times / sec"));
    EXPECT_EQ(qel::XRamInfo(qel::MD5(), 5, 3).toString(true),
              QStringLiteral("size:5 bytes, delta t:0,000.003 sec, 333333 times / sec"));
    EXPECT_TRUE(qel::XRamInfo().toString(true).endsWith(QStringLiteral("inf times / sec")));

    qel::XMem block(QByteArray("12345"));
    // createRamInfo on a block equals the record built from the same raw bytes, and an empty block
    // gives size 0.
    EXPECT_EQ(block.createRamInfo(), five);
    EXPECT_EQ(qel::XMem().createRamInfo().getSize(), 0u);
}

} // namespace
