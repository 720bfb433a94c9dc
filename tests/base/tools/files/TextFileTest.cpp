/*
 * Checks how qel::is_text_file classifies byte contents, writing each case to its own file so the
 * check reads real contents. Further tests show it and the read helpers answer false or empty,
 * without blocking, on special files, unreadable files and names that are not valid UTF-8. A last
 * test covers the suffix list of canBe_QImage.
 */
#include "PrintQString.h"

#include "kit/ChildProcess.h"
#include "kit/TempDir.h"

#include "qel/FileTools.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class TextFile : public kit::TempDirTest
{
};

TEST_F(TextFile, Fixtures)
{
    // These are 2000-byte files with one 0xFF byte. The rows show that offset 1000 lies inside the
    // head is_text_file examines and offset 1500 does not.
    QByteArray highAt1500(2000, 'a');
    highAt1500[1500] = char(0xFF);
    QByteArray highAt1000(2000, 'a');
    highAt1000[1000] = char(0xFF);
    // A two-byte character cut by the end of the examined head.
    QByteArray cutAtHead(1023, 'a');
    // 1023 ASCII bytes put the first byte of the two-byte sequence last in a 1024-byte head. The
    // row expects the cut sequence to be accepted.
    cutAtHead += "\xC3\xA4 more text";

    // A complete <?xml or <!DOCTYPE prefix accepts the file whatever follows, but a bare "<?xml"
    // is too short. Form feed, vertical tab and zero bytes reject, while backspace and DEL pass.
    // Valid UTF-8, including a byte-order mark, passes. Latin-1 bytes, overlong forms, surrogates,
    // lone continuation bytes and a sequence cut by the end of the file reject.
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool want;
    } rows[] = {
        {"plain ASCII", "hello world\r\n\tline 2\n", true},
        {"XML prefix with high bytes", "<?xml version=\"1.0\"?>\n<a>\xFF\xFE\x01</a>", true},
        {"DOCTYPE prefix", "<!DOCTYPE html>\x01\x02", true},
        {"XML prefix needs 9 bytes", "<?xml\x01\x02", false},
        {"byte 0xFF past the head", highAt1500, true},
        {"byte 0xFF inside the head", highAt1000, false},
        {"form feed", "page\x0Cnext", false},
        {"vertical tab", "a\x0B" "b", false},
        {"zero byte", QByteArray("ab\0cd", 5), false},
        {"backspace passes", "a\x08" "b", true},
        {"DEL passes", "a\x7F" "b", true},
        {"UTF-8 German", "Größe und Übermaß\n", true},
        {"UTF-8 Russian", "Привет, мир!\n", true},
        {"UTF-8 CJK and emoji", "中文 \xF0\x9F\x98\x80\n", true},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBFtext\n", true},
        {"UTF-8 sequence cut by the head's end", cutAtHead, true},
        {"UTF-8 sequence cut by the file's end", "abc\xC3", false},
        {"Latin-1 umlauts", "Gr\xF6\xDF" "e \xFC" "ber\n", false},
        {"overlong UTF-8", "a\xC0\xAF" "b", false},
        {"UTF-8 surrogate", "a\xED\xA0\x80" "b", false},
        {"lone continuation byte", "a\x80" "b", false},
        {"short file judged by bytes", "\xE4", false},
    };
    int i = 0;
    for (const auto &row : rows) {
        const QString file = writeFile(QStringLiteral("f%1.dat").arg(i++), row.bytes);
        ASSERT_FALSE(file.isEmpty());
        EXPECT_EQ(qel::is_text_file(file), row.want) << row.name;
    }
}

TEST_F(TextFile, NotRegularFilesAreNeverText)
{
    // An empty file is not text, and neither are folders, missing paths or empty names.
    EXPECT_FALSE(qel::is_text_file(writeFile("empty.txt", QByteArray())));
    EXPECT_FALSE(qel::is_text_file(path()));
    EXPECT_FALSE(qel::is_text_file(path("missing.txt")));
    EXPECT_FALSE(qel::is_text_file(QString()));

    const QString fifo = path("pipe");
    // Opening a FIFO for reading would wait for a writer, and the timer shows none of these calls
    // blocked.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(qel::is_text_file(fifo));
    EXPECT_TRUE(qel::readAsciiFileByteArray(fifo).isEmpty());
    EXPECT_FALSE(qel::fileExists(fifo));
    EXPECT_LT(timer.elapsed(), 60000); // nothing waited for a writer (that wait never ends)

    // /dev/zero is a device with no end, and it is refused rather than read.
    EXPECT_FALSE(qel::is_text_file(QStringLiteral("/dev/zero")));
    EXPECT_TRUE(qel::readAsciiFile(QStringLiteral("/dev/zero")).isEmpty());
}

TEST_F(TextFile, UnreadableFile)
{
    const QString file = writeFile("secret.txt", "plain text\n");
    // The folder stays searchable and the file gets no permissions. Both calls run without root,
    // and their results pack into the values 1 and 2, so 0 means both failed.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0000), 0);
    const int result = kit::runWithoutRoot([&] {
        const bool text = qel::is_text_file(file);
        const bool read = !qel::readAsciiFile(file).isEmpty();
        return (text ? 1 : 0) + (read ? 2 : 0);
    });
    EXPECT_EQ(result, 0);
    // As root the same call still reads the file and finds text.
    EXPECT_TRUE(qel::is_text_file(file) || ::getuid() != 0); // root still reads it
}

TEST_F(TextFile, NonUtf8FileName)
{
    // The C-text form tests the bytes of a name that is not valid UTF-8; the
    // text forms cannot name it and answer false or empty without harm.
    const QByteArray rawName = QFile::encodeName(path()) + "/bad\xFF.txt";
    FILE *f = std::fopen(rawName.constData(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("text\n", f);
    std::fclose(f);
    const QString name = QFile::decodeName(rawName);
    EXPECT_TRUE(qel::fileExists(rawName.constData()));
    // A name that differs only in the invalid byte is not found, so the raw bytes are compared
    // exactly.
    EXPECT_FALSE(qel::fileExists((QFile::encodeName(path()) + "/bad\xFE.txt").constData()));
    EXPECT_FALSE(qel::is_text_file(name));
    EXPECT_TRUE(qel::readAsciiFile(name).isEmpty());
    EXPECT_EQ(qel::getFileLength(name), -1);
    ::unlink(rawName.constData());
}

TEST(ImageFile, Suffixes)
{
    // Suffixes compare case-insensitively and only the last suffix counts, so a.png.bak is no
    // image. A bare "png" has no suffix, and tiff is not in the list.
    for (const char *yes : {"a.jpg", "b.JPEG", "/x/c.png", "d.ico", "e.gif", "f.bmp", "g.Svg"})
        EXPECT_TRUE(qel::canBe_QImage(QString::fromLatin1(yes))) << yes;
    for (const char *no : {"a.txt", "png", "a.png.bak", "a.tiff"})
        EXPECT_FALSE(qel::canBe_QImage(QString::fromLatin1(no))) << no;
    EXPECT_FALSE(qel::canBe_QImage(QString()));
    // The path need not exist, since only the name is examined.
    EXPECT_TRUE(qel::canBe_QImage(QFileInfo("/nowhere/pic.PNG")));
}

} // namespace
