/*
 * Tests for qel::MD5, an incremental MD5 hasher with static helpers. It is checked against the
 * standard MD5 test vectors through every entry point, fed in pieces of sizes around the 64-byte
 * block, and checked in its unfinished, finished and invalid states. Further tests cover its hex
 * text forms, string feeding as Latin-1 bytes, and file hashing compared with md5sum, including
 * files that cannot be read. One test reruns the binary as a child to see that a null buffer ends
 * the process.
 */
#include "qel/MD5.h"

#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/TempDir.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>

namespace {

// Returns md5sum's 32 hex digits upper-cased, the form md5FromFile gives, or an empty string if
// md5sum does not finish in the guard time.
QString md5sumOf(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("md5sum"), {path});
    if (!p.waitForFinished(kit::kHangGuardMs))
        return QString();
    return QString::fromLatin1(p.readAllStandardOutput().left(32)).toUpper();
}

// Same scheme as the word-rounded random bytes in the CheckSum tests: the same seed always gives
// the same bytes.
QByteArray md5RandomBytes(int n, quint32 seed)
{
    QByteArray bytes((n + 3) / 4 * 4, '\0');
    QRandomGenerator gen(seed);
    gen.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    bytes.truncate(n);
    return bytes;
}

// Feeds the bytes in pieces of piece bytes, with a shorter last piece. For example, 130 bytes in
// pieces of 64 go in as 64, 64 and 2. Empty input makes no update call.
QString digestOfPieces(const QByteArray &bytes, int piece)
{
    qel::MD5 md5;
    for (int pos = 0; pos < bytes.size(); pos += piece)
        md5.update(bytes.constData() + pos, unsigned(qMin(piece, bytes.size() - pos)));
    return md5.finalize().toString();
}

TEST(MD5, RfcSuite)
{
    struct Row
    {
        const char *input;
        const char *digest;
    };
    const Row rows[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // Every row goes through each entry point, so all of them must agree on the same digest.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.input);
        const QString want = QString::fromLatin1(row.digest).toUpper();
        const auto *p = reinterpret_cast<const unsigned char *>(row.input);
        const unsigned n = unsigned(std::strlen(row.input));
        EXPECT_EQ(qel::MD5::md5FromBuffer(p, n), want);
        EXPECT_EQ(qel::MD5::md5_from_Buffer(p, n).toString(), want);
        EXPECT_EQ(qel::MD5::md5FromString(QString::fromLatin1(row.input)), want);
        EXPECT_EQ(QString::fromLatin1(qel::MD5::md5FromQByteArray(QByteArray(row.input), false)), want);
        // This form is compared with the lower-case digest as listed, while the other string forms
        // are upper case.
        EXPECT_EQ(qel::MD5(p, n).hexdigest(false, false), QString::fromLatin1(row.digest));
        // md5_16 returns the 16 raw digest bytes, not text.
        EXPECT_EQ(qel::MD5::md5_16(QByteArray(row.input)).toHex(), QByteArray(row.digest));
        qel::MD5 byString;
        byString.updateString(row.input);
        EXPECT_EQ(byString.finalize().toString(), want);
    }
}

TEST(MD5, PiecesEqualOneShot)
{
    // Sizes around the 64-byte block and the 56-byte padding boundary.
    for (int size : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000, 4099}) {
        const QByteArray bytes = md5RandomBytes(size, quint32(size) + 7);
        const QString whole = qel::MD5(bytes.constData(), unsigned(bytes.size())).toString();
        // Pieces of 63, 64 and 65 make piece ends fall before, on and after each block edge.
        // Pieces of 1 split every block.
        for (int piece : {1, 63, 64, 65}) {
            SCOPED_TRACE(testing::Message() << "size " << size << " piece " << piece);
            EXPECT_EQ(digestOfPieces(bytes, piece), whole);
        }
        qel::MD5 byChar;
        for (char c : bytes)
            byChar.update(c);
        EXPECT_EQ(byChar.finalize().toString(), whole);
    }
}

TEST(MD5, UnfinishedAndFinishedStates)
{
    // An unfinished object is not valid, is not the same even as itself, shows a fixed marker
    // text, and has an empty hexDigest.
    qel::MD5 fresh;
    EXPECT_FALSE(fresh.isValid());
    EXPECT_FALSE(bool(fresh));
    EXPECT_FALSE(fresh.isSame(fresh));
    EXPECT_EQ(fresh.hexdigest(true, false), "MD5-NOT-FINALIZED");
    EXPECT_EQ(fresh.toString(), "MD5-NOT-FINALIZED");
    EXPECT_TRUE(fresh.hexDigest(false).isEmpty());

    qel::MD5 md5;
    md5.update("abc", 3);
    md5.finalize();
    const QString once = md5.toString();
    // A second finalize changes nothing, and bytes fed after finalize are ignored.
    md5.finalize();
    EXPECT_EQ(md5.toString(), once);
    md5.update("more", 4);
    md5.finalize();
    EXPECT_EQ(md5.toString(), once) << "bytes after finalize change nothing";
    EXPECT_TRUE(md5.isValid());

    // An object built from the 16 raw digest bytes compares equal to the one that produced them.
    qel::MD5 raw(md5.getDigest());
    EXPECT_TRUE(raw.isSame(md5));
    EXPECT_TRUE(raw == md5);
    EXPECT_FALSE(raw != md5);
    EXPECT_FALSE(fresh == md5) << "an unfinished object is never the same";

    qel::MD5 invalid(md5);
    // After setInvalid, the text form is 32 zeros instead of the digest.
    invalid.setInvalid();
    EXPECT_FALSE(invalid.isValid());
    EXPECT_EQ(invalid.hexdigest(true, false), QString(32, QLatin1Char('0')));
}

TEST(MD5, HexForms)
{
    const qel::MD5 md5(QStringLiteral("abc"));
    EXPECT_EQ(md5.hexdigest(false, true), "90 01 50 98 3c d2 4f b0 d6 96 3f 7d 28 e1 7f 72");
    // 16 bytes as 32 hex digits plus 15 spaces give 47 characters.
    EXPECT_EQ(md5.hexdigest(false, true).size(), 47);
    EXPECT_EQ(md5.hexDigest(true), QByteArray("90 01 50 98 3C D2 4F B0 D6 96 3F 7D 28 E1 7F 72"));
    EXPECT_EQ(md5.hexDigest(false), QByteArray("900150983CD24FB0D6963F7D28E17F72"));

    const char ff[16] = {char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF),
        char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF), char(0xFF)};
    // bytes16AsHex gives lower-case digits.
    EXPECT_EQ(qel::MD5::bytes16AsHex(ff), QString(32, QLatin1Char('f')));
}

TEST(MD5, Latin1FeedDiffersFromUtf8)
{
    const QString text = QStringLiteral("Gr\u00fc\u00dfe");
    qel::MD5 latin1;
    // updateString feeds the QString as Latin-1 bytes. The QString constructor and md5FromString
    // agree with each other but give a different digest for these non-ASCII letters.
    latin1.updateString(text);
    latin1.finalize();
    const QByteArray latin1Bytes = text.toLatin1();
    EXPECT_EQ(latin1.toString(), qel::MD5::md5FromQByteArray(latin1Bytes, false));
    EXPECT_NE(latin1.toString(), qel::MD5(text).toString());
    EXPECT_EQ(qel::MD5(text).toString(), qel::MD5::md5FromString(text));

    qel::MD5 empty;
    // A null QString and a null char pointer both add nothing, so the result is the digest of
    // empty input.
    empty.updateString(QString());
    empty.updateString(static_cast<const char *>(nullptr));
    EXPECT_EQ(empty.finalize().toString(), "D41D8CD98F00B204E9800998ECF8427E");
}

class MD5File : public kit::TempDirTest
{
};

TEST_F(MD5File, AgreesWithMd5sum)
{
    for (int size : {0, 65535, 65536, 65537}) {
        SCOPED_TRACE(size);
        const QString path = writeFile(QStringLiteral("f%1.bin").arg(size), md5RandomBytes(size, quint32(size)));
        EXPECT_EQ(qel::MD5::md5FromFile(path), md5sumOf(path));
    }
    const QString big = writeFile(QStringLiteral("big.bin"), md5RandomBytes(50 * 1000 * 1000, 99));
    EXPECT_EQ(qel::MD5::md5FromFile(big), md5sumOf(big));
    // The const char* overload takes the locally encoded file name.
    EXPECT_EQ(qel::MD5::md5FromFile(QFile::encodeName(big).constData()), md5sumOf(big));
}

TEST_F(MD5File, UnreadableFilesHaveNoDigestAndNamesMayBeNonAscii)
{
    const QString missing = path(QStringLiteral("missing"));
    const QString fifo = path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    kit::LogCapture log;
    // The digest of empty input would pass for that of an empty file.
    for (const QString &bad : {missing, path(), fifo, QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(qel::MD5::md5FromFile(bad), QString());
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("MD5::md5FromFile, cannot read '%1'").arg(bad)));
    }
    const QString empty = writeFile(QStringLiteral("empty"), QByteArray());
    // A regular empty file does give the empty-input digest.
    EXPECT_EQ(qel::MD5::md5FromFile(empty), "D41D8CD98F00B204E9800998ECF8427E");

    qel::MD5 md5;
    md5.update("abc", 3);
    // A file that cannot be read leaves the running digest as it was, so only "abc" is hashed.
    qel::MD5::addMD5FromFile(QFile::encodeName(missing).constData(), md5);
    EXPECT_EQ(md5.finalize().toString(), "900150983CD24FB0D6963F7D28E17F72");

    for (const QString &name : {QStringLiteral("Отчёт.txt"), QStringLiteral("报告.txt")}) {
        const QString file = writeFile(name, QByteArray("abc"));
        EXPECT_EQ(qel::MD5::md5FromFile(file), "900150983CD24FB0D6963F7D28E17F72");
        qel::MD5 fed;
        // updateFile takes the name as UTF-8 bytes.
        fed.updateFile(file.toUtf8().constData());
        EXPECT_EQ(fed.finalize().toString(), "900150983CD24FB0D6963F7D28E17F72");
    }

    const QString locked = writeFile(QStringLiteral("locked"), QByteArray("abc"));
    // The folder must be searchable for the file to be found at all.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0755), 0);
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    const int code = kit::runWithoutRoot([&] { return qel::MD5::md5FromFile(locked).isEmpty() ? 0 : 1; });
    EXPECT_EQ(code, 0) << "an unreadable file gives an empty text";
}

// The child process calls md5FromBuffer with a null buffer, which must end the process. The parent
// reruns this single test as a child and expects exit code 1 and the error text. If the child went
// on to return, it would exit 0 and the parent check would fail.
TEST(MD5Fatal, NullBufferEndsTheProcess)
{
    if (kit::isChild()) {
        qel::MD5::md5FromBuffer(nullptr, 3);
        return;
    }
    const kit::ChildResult r = kit::runSelf(QStringLiteral("MD5Fatal.NullBufferEndsTheProcess"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("nullptr:pBuffer == NULL")) << r.out.constData();
}

} // namespace
