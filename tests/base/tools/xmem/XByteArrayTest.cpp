/*
 * Tests XByteArray's packed format: a 16-byte MD5, a 4-byte big-endian length and then a zlib
 * stream. It checks how unpacking rejects damaged or overstated input. Further tests cover the
 * big-endian writers and readers, text conversions and searches, the error word, views over caller
 * memory, and loading and saving files. Failures are checked by return value, error code and
 * logged text. Packing is compared byte for byte with the output of a python3 child process, so
 * that test needs python3 on the path. File tests run in the temporary folder of kit::TempDirTest.
 */
#include "qel/XByteArray.h"

#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/TempDir.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <string>

namespace {

// Every failed unpack logs this line, whatever the cause, so the tests count it or look for it.
const char *const kChecksumError = "XByteArray::unCompress, CHECKSUM-ERROR, return empty array!";

// Cycles through 13 letters: byte i is 'a' + (i*7 mod 13), so i=1 gives 'h' and i=2 gives 'b'. The
// repeats make the data compressible, and the same n always gives the same bytes.
QByteArray sample(int n)
{
    QByteArray bytes;
    for (int i = 0; i < n; ++i)
        bytes.append(char((i * 7) % 13 + 'a'));
    return bytes;
}

// What the system's zlib makes of the bytes at the default level.
QByteArray systemZlib(const QByteArray &input)
{
    // Pipes the bytes through python3's zlib.compress by stdin and stdout. After the hang-guard
    // time the test stops waiting and takes whatever output arrived.
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"), QStringLiteral("import sys,zlib; sys.stdout.buffer.write(zlib.compress(sys.stdin.buffer.read()))")});
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(kit::kHangGuardMs);
    return p.readAllStandardOutput();
}

TEST(XByteArrayCompress, LayoutIsByteExact)
{
    const qel::XByteArray input(sample(1000));
    const qel::XByteArray packed = qel::XByteArray::compress(input);
    ASSERT_GT(packed.size(), 20);
    // The length field follows the 16-byte digest: 1000 is 0x000003E8, stored high byte first.
    EXPECT_EQ(packed.mid(16, 4), QByteArray::fromHex("000003E8"));
    // The digest covers everything behind it, the length field and the stream.
    EXPECT_EQ(packed.mid(0, 16), qel::MD5::md5_16(packed.mid(16)));
    // The stream must equal zlib's default-level output exactly, not just unpack to the same
    // bytes.
    EXPECT_EQ(packed.mid(20), systemZlib(input));
    EXPECT_TRUE(packed.isOK());

    const qel::XByteArray back = qel::XByteArray::unCompress(packed);
    EXPECT_EQ(back, input);
    EXPECT_TRUE(back.isOK());
}

TEST(XByteArrayCompress, EmptyInputGivesTwentyBytes)
{
    kit::LogCapture log;
    const qel::XByteArray packed = qel::XByteArray::compress(qel::XByteArray());
    // Even empty input gives a full 20-byte header, a digest and a zero length, with no stream
    // bytes after it.
    ASSERT_EQ(packed.size(), 20);
    EXPECT_EQ(packed.mid(16), QByteArray(4, '\0'));
    const qel::XByteArray back = qel::XByteArray::unCompress(packed);
    EXPECT_TRUE(back.isEmpty());
    EXPECT_TRUE(back.isOK()) << "an intact empty packing is not damage";
    EXPECT_FALSE(log.hasText(QString::fromLatin1(kChecksumError)));
}

TEST(XByteArrayCompress, EverySingleByteFlipIsCaught)
{
    const qel::XByteArray packed = qel::XByteArray::compress(qel::XByteArray(sample(300)));
    kit::LogCapture log;
    // The low bit of each byte is flipped in turn, whether it lies in the digest, the length or
    // the stream. Each damaged copy must unpack to an empty array marked as an error.
    for (int i = 0; i < packed.size(); ++i) {
        qel::XByteArray damaged(packed);
        damaged[i] = char(damaged[i] ^ 0x01);
        const qel::XByteArray back = qel::XByteArray::unCompress(damaged);
        EXPECT_TRUE(back.isEmpty()) << "byte " << i;
        EXPECT_TRUE(back.isError()) << "byte " << i;
    }
    const QStringList texts = log.texts();
    // One checksum message per damaged copy, so the count equals the packed size.
    EXPECT_EQ(texts.count(QString::fromLatin1(kChecksumError)), packed.size());
}

TEST(XByteArrayCompress, DamagedInputsNeverReadOutsideOrOverAllocate)
{
    struct Row
    {
        const char *name;
        QByteArray input;
        std::uint16_t code;
    };
    // A digest that matches a corrupt zlib stream, and one over a length
    // header claiming 4 GiB - 1 for a handful of bytes.
    QByteArray corruptStream = QByteArray::fromHex("00000010") + QByteArray("not a zlib stream");
    // qCompress puts its own 4-byte length in front. mid(4) drops it, so a valid zlib stream
    // follows the claimed length.
    QByteArray hugeClaim = QByteArray::fromHex("FFFFFFFF") + qCompress(QByteArray("x")).mid(4);
    QByteArray bigClaim = QByteArray::fromHex("7FFFFFF0") + qCompress(QByteArray("x")).mid(4);
    // Input shorter than digest plus length is a truncation. A right digest over a bad stream is a
    // read error. A right digest over a claim of 4 GiB - 1 or about 2 GiB is refused as too big
    // instead of being allocated.
    const Row rows[] = {
        {"empty", QByteArray(), qel::QEL_ERROR_TRUNCATE},
        {"three bytes", QByteArray("abc"), qel::QEL_ERROR_TRUNCATE},
        {"digest only", QByteArray(16, 'x'), qel::QEL_ERROR_TRUNCATE},
        {"corrupt stream, digest right", qel::MD5::md5_16(corruptStream) + corruptStream,
         qel::QEL_ERROR_CANNOT_READ_RESOURCE},
        {"length 4 GiB", qel::MD5::md5_16(hugeClaim) + hugeClaim, qel::QEL_ERROR_NUMBER_TOO_BIG},
        {"length 2 GiB", qel::MD5::md5_16(bigClaim) + bigClaim, qel::QEL_ERROR_NUMBER_TOO_BIG},
    };
    kit::LogCapture log;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        log.clear();
        // A copy with no spare bytes behind it, so AddressSanitizer sees any overread.
        const qel::XByteArray input(QByteArray(row.input.constData(), row.input.size()));
        const qel::XByteArray back = qel::XByteArray::unCompress(input);
        EXPECT_TRUE(back.isEmpty());
        EXPECT_EQ(back.getQelError(), row.code);
        // The checksum message is logged for every rejected input, even where the digest itself
        // matched.
        EXPECT_TRUE(log.hasText(QString::fromLatin1(kChecksumError)));
    }
}

TEST(XByteArray, BigEndianWritersAndReaders)
{
    struct Row
    {
        const char *name;
        void (*write)(qel::XByteArray &);
        QByteArray bytes;
    };
    // Each writer appends behind an existing X with the high byte first, so 258 becomes 00 00 01
    // 02. A std::string is appended only up to its first zero byte, and a QString is appended as
    // UTF-8.
    const Row rows[] = {
        {"uint8", [](qel::XByteArray &a) { a.writeUInt8(0xAB); }, QByteArray::fromHex("AB")},
        {"uint16", [](qel::XByteArray &a) { a.writeUInt16(0x1234); }, QByteArray::fromHex("1234")},
        {"uint16 max", [](qel::XByteArray &a) { a.writeUInt16(0xFFFF); }, QByteArray::fromHex("FFFF")},
        {"uint32 258", [](qel::XByteArray &a) { a.writeUInt32(258); }, QByteArray::fromHex("00000102")},
        {"uint32 high", [](qel::XByteArray &a) { a.writeUInt32(0xDEADBEEF); }, QByteArray::fromHex("DEADBEEF")},
        {"pad byte", [](qel::XByteArray &a) { a.writePadByte(); }, QByteArray(1, '\0')},
        {"pad bytes", [](qel::XByteArray &a) { a.writePadBytes(3); }, QByteArray(3, '\0')},
        {"utf8 newline", [](qel::XByteArray &a) { a.writeQStringUTF8(QStringLiteral("\u00e4"), true); },
         QByteArray("\xC3\xA4\n")},
        {"std string to zero", [](qel::XByteArray &a) { a += std::string("ab\0cd", 5); }, QByteArray("ab")},
        {"QString as utf8", [](qel::XByteArray &a) { a += QStringLiteral("\u00df"); }, QByteArray("\xC3\x9F")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        qel::XByteArray a(QByteArray("X"));
        row.write(a);
        EXPECT_EQ(QByteArray(a), QByteArray("X") + row.bytes) << "appends behind what was there";
    }
    qel::XByteArray n;
    n.writeUInt32(258);
    n.writeUInt8(9);
    // Readers decode from the start without consuming anything. readUInt32 gives 258 from 00 00 01
    // 02, and readUInt16 reads the same first two bytes, 00 00, as 0.
    EXPECT_EQ(n.readUInt32(), 258u);
    EXPECT_EQ(n.readUInt16(), 0u);
    EXPECT_EQ(n.size(), 5) << "reading leaves the array unchanged";
    qel::XByteArray s;
    s.writeUInt16(0xBEEF);
    EXPECT_EQ(s.readUInt16(), 0xBEEF);
}

TEST(XByteArray, TextsAndSearches)
{
    const qel::XByteArray withZero(QByteArray("A\0B", 3));
    // Both text conversions stop at the first zero byte.
    EXPECT_EQ(withZero.toQString(), "A");
    EXPECT_EQ(withZero.toStdString(), "A");

    const qel::XByteArray text(QByteArray("one two one"));
    EXPECT_EQ(text.find(QStringLiteral("two")), 4u);
    EXPECT_EQ(text.find(QStringLiteral("absent")), std::string::npos);
    // An empty needle is found at 0 going forward and at the size, 11, going backward, as with
    // std::string.
    EXPECT_EQ(text.find(QString()), 0u);
    EXPECT_EQ(text.rfind(QStringLiteral("one")), 8u);
    EXPECT_EQ(text.rfind(QString()), 11u);
    // The first byte that is not e, n or o is the space at 3. An empty array has none, so the
    // result is npos.
    EXPECT_EQ(text.find_first_not_of(QStringLiteral("eno")), 3u);
    EXPECT_EQ(qel::XByteArray().find_first_not_of(QStringLiteral("x")), std::string::npos);
    EXPECT_EQ(text.substr(4, 3), "two");

    // Any character of the set splits. Empty pieces from the leading, doubled and trailing
    // separators are dropped, leaving three parts.
    const std::vector<qel::XByteArray> parts = qel::XByteArray(QByteArray(",a;;b,c,")).splitX(QStringLiteral(",;"));
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(QByteArray(parts[0]), "a");
    EXPECT_EQ(QByteArray(parts[1]), "b");
    EXPECT_EQ(QByteArray(parts[2]), "c");

    EXPECT_EQ(qel::XByteArray(QByteArray("abc")).md5String(), "900150983CD24FB0D6963F7D28E17F72");
    // With true every line ends in CR LF, otherwise in LF, the last line included.
    EXPECT_EQ(QByteArray(qel::XByteArray::fromStringLines({QStringLiteral("a"), QStringLiteral("b")}, true)),
              QByteArray("a\r\nb\r\n"));
    EXPECT_EQ(QByteArray(qel::XByteArray::fromStringLines({QStringLiteral("a")}, false)), QByteArray("a\n"));
    EXPECT_EQ(QByteArray(qel::XByteArray::from_QString_UTF8(QStringLiteral("x\n\u4e2d\n"))),
              QByteArray("x\n\xE4\xB8\xAD\n"));
}

TEST(XByteArray, ErrorWordAndEquality)
{
    // The error word travels with copies and moves and makes the array test false. Equality
    // compares only the bytes, and createByteArray returns a copy without the error.
    qel::XByteArray a(QByteArray("ab"));
    a.setQelError(qel::QEL_ERROR_EOF);
    const qel::XByteArray copy(a);
    EXPECT_TRUE(copy.isQelEOF()) << "a copy carries the error word";
    EXPECT_FALSE(bool(copy));
    EXPECT_TRUE(copy == qel::XByteArray(QByteArray("ab"))) << "error words are not compared";
    EXPECT_TRUE(a.createByteArray().isOK());
    EXPECT_TRUE(bool(a.createByteArray()));
    EXPECT_TRUE(qel::XByteArray().empty());

    qel::XByteArray moved(std::move(a));
    EXPECT_TRUE(moved.isQelEOF());
    EXPECT_EQ(QByteArray(moved), "ab");

    qel::XByteArray m;
    // setMemory copies only the given count, here 2 of the 3 characters.
    m.setMemory("xyz", 2);
    EXPECT_EQ(QByteArray(m), "xy");
    m.erase(0, 1);
    EXPECT_EQ(QByteArray(m), "y");
}

TEST(XByteArray, FromMemViewsTheCallersBytes)
{
    char buffer[] = "abcd";
    // fromMem wraps the buffer without copying, so a change to the buffer shows in the view. The
    // view's first write gives it its own bytes. After that, neither side sees the other's
    // changes.
    qel::XByteArray view = qel::XByteArray::fromMem(buffer, 4);
    buffer[0] = 'z';
    EXPECT_EQ(view.at(0), 'z');
    view[1] = 'q'; // the array's first change copies the bytes
    buffer[2] = 'w';
    EXPECT_EQ(QByteArray(view), "zqcd");
    EXPECT_EQ(buffer[1], 'b');

    // 2^31 bytes is beyond what the array holds. Instead of the size being cut to 32 bits, the
    // result is empty with a number-too-big error.
    const qel::XByteArray tooBig = qel::XByteArray::fromMem(buffer, std::uint64_t(1) << 31);
    EXPECT_TRUE(tooBig.isEmpty());
    EXPECT_TRUE(tooBig.isQelNumberTooBig()) << "never silently cut to 32 bits";
}

class XByteArrayFiles : public kit::TempDirTest
{
};

TEST_F(XByteArrayFiles, LoadErrorTable)
{
    const QString four = writeFile(QStringLiteral("four.bin"), QByteArray("1234"));
    const QString empty = writeFile(QStringLiteral("empty.bin"), QByteArray());
    struct Row
    {
        const char *name;
        QString path;
        std::uint64_t part;
        bool ok;
        std::uint16_t qelError; // 0: none
        int errnoValue;          // low half when no framework code
        QByteArray content;
    };
    // A part of 0 loads the whole file, and a part up to the size loads that many bytes. A failure
    // keeps the old contents and sets either a framework error or, as with ENOENT for a missing
    // file, the errno of the open.
    const Row rows[] = {
        {"whole", four, 0, true, 0, 0, "1234"},
        {"part", four, 2, true, 0, 0, "12"},
        {"part equal to size", four, 4, true, 0, 0, "1234"},
        {"part larger", four, 5, false, qel::QEL_ERROR_NUMBER_TOO_BIG, 0, "keep"},
        {"empty file", empty, 0, false, qel::QEL_ERROR_CANNOT_READ_RESOURCE, 0, "keep"},
        {"missing file", path(QStringLiteral("missing")), 0, false, 0, ENOENT, "keep"},
        {"missing resource", QStringLiteral(":/no/such/resource"), 0, false, qel::QEL_ERROR_CANNOT_READ_RESOURCE, 0,
         "keep"},
    };
    kit::LogCapture log;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        qel::XByteArray a(QByteArray("keep"));
        // Every row starts from keep, so a failed load shows that the old contents survive.
        EXPECT_EQ(a.loadFromFile(row.path, row.part), row.ok);
        EXPECT_EQ(QByteArray(a), row.content);
        if (row.qelError)
            EXPECT_EQ(a.getQelError(), row.qelError);
        else if (row.errnoValue)
            EXPECT_EQ(a.getErrno(), row.errnoValue);
        else
            EXPECT_TRUE(a.isOK());
    }
    // An empty file is reported as a failed open, with its name in the message.
    EXPECT_TRUE(log.hasText(
        QStringLiteral("XMem::loadFromFile, cannot open file '%1' for reading, file is empty - 0 bytes").arg(empty)));
    EXPECT_EQ(QByteArray(qel::XByteArray::load(four)), "1234");
}

TEST_F(XByteArrayFiles, SaveWritesWholeFilesOnly)
{
    const QString target = writeFile(QStringLiteral("keep.bin"), QByteArray("old contents"));
    qel::XByteArray a(QByteArray("new"));

    // A count larger than the array is refused before the file is opened, so the old contents
    // stay.
    EXPECT_FALSE(a.saveToFile(target, 4));
    EXPECT_EQ(a.getQelError(), qel::QEL_ERROR_OUT_OF_RANGE);
    QFile check(target);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "old contents") << "a refused save leaves the file alone";
    check.close();

    // A count of 2 writes just ne, and the rest of the old file is gone too.
    EXPECT_TRUE(a.saveToFile(target, 2));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "ne");
    check.close();

    const QString emptyTarget = path(QStringLiteral("empty.out"));
    // An empty array with count 0 still creates the file, with size 0.
    EXPECT_TRUE(qel::XByteArray().saveToFile(emptyTarget, 0));
    EXPECT_TRUE(QFile::exists(emptyTarget));
    EXPECT_EQ(QFile(emptyTarget).size(), 0);

    qel::XByteArray b(QByteArray("x"));
    // A folder that does not exist makes the save fail, and the code set is
    // QEL_ERROR_CANNOT_READ_RESOURCE.
    EXPECT_FALSE(b.saveToFile(path(QStringLiteral("no/such/folder/f.bin")), 0));
    EXPECT_EQ(b.getQelError(), qel::QEL_ERROR_CANNOT_READ_RESOURCE);
}

TEST_F(XByteArrayFiles, NonAsciiNamesRoundTrip)
{
    // Cyrillic and Chinese names: packed data saved and loaded under them must unpack back to the
    // sample.
    for (const QString &name : {QStringLiteral("Отчёт.bin"), QStringLiteral("报告.bin")}) {
        SCOPED_TRACE(name.toStdString());
        const qel::XByteArray packed = qel::XByteArray::compress(qel::XByteArray(sample(500)));
        ASSERT_TRUE(qel::XByteArray(packed).saveToFile(path(name), 0));
        qel::XByteArray loaded;
        ASSERT_TRUE(loaded.loadFromFile(path(name), 0));
        EXPECT_EQ(QByteArray(qel::XByteArray::unCompress(loaded)), sample(500));
    }
}

} // namespace
