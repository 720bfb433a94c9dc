#include "kit/LogCapture.h"
#include "kit/TempDir.h"

#include "qel/StringTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

#include <gtest/gtest.h>

namespace {

TEST(StringTools, BlanksAndWidths)
{
    kit::LogCapture log;
    EXPECT_EQ(qel::createSpace(0), QString());
    EXPECT_EQ(qel::createSpace(3), "   ");
    EXPECT_EQ(qel::createSpace(1000001).size(), 1000000);
    EXPECT_EQ(qel::xspace(1000001).size(), 1000001);
    EXPECT_EQ(qel::fillUpTo("abcdef", 3), "abcdef");
    EXPECT_EQ(qel::fillUpTo("ab", 4), "ab  ");
    EXPECT_EQ(qel::fillUpTo("ab", 2000000).size(), 1000000);
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("createSpace, countSpaces >maxSpace !, 1000001 > 1000000, cut to:1000000"));
    EXPECT_TRUE(log.contains("fillUpTo, len to big, cut to:1000000"));
}

TEST(StringTools, SmallTextJobs)
{
    struct Row
    {
        const char *name;
        QString got;
        QString want;
    };
    const Row rows[] = {
        {"elided both ends", qel::elidedString("abcdefgh", 2, 2), "ab...gh"},
        {"elided without tail", qel::elidedString("abcdefgh", 2, 0), "ab..."},
        {"head and tail cover the text", qel::elidedString("abcdefgh", 4, 4), "abcdefgh"},
        {"huge head and tail", qel::elidedString("abc", 0xFFFFFFFFu, 0xFFFFFFFFu), "abc"},
        {"elided empty", qel::elidedString("", 1, 1), ""},
        {"quoted plain", qel::ensureStringIsQuoted("a b"), "\"a b\""},
        {"quoted already", qel::ensureStringIsQuoted("\"a b\""), "\"a b\""},
        {"quoted at start only", qel::ensureStringIsQuoted("\"a"), "\"a\""},
        {"quoted empty", qel::ensureStringIsQuoted(""), "\"\""},
        {"quoted lone quote", qel::ensureStringIsQuoted("\""), "\"\""},
        {"arguments comma", qel::format_toString_arguments(" a, b, "), "a, b"},
        {"arguments bar", qel::format_toString_arguments("A | B |"), "A | B"},
        {"arguments only comma", qel::format_toString_arguments(","), ""},
        {"arguments only one removed", qel::format_toString_arguments("a,,"), "a,"},
        {"next of 9", qel::createNextNumberString("9"), "10"},
        {"next of empty", qel::createNextNumberString(""), "0"},
        {"next of name9", qel::createNextNumberString("name9"), "name10"},
        {"next drops leading zeros", qel::createNextNumberString("abc007"), "abc8"},
        {"next of zeros", qel::createNextNumberString("x000"), "x1"},
        {"next without number", qel::createNextNumberString("name"), "name0"},
        {"next beyond 32 bits", qel::createNextNumberString("n99999999999999999999"), "n100000000000000000000"},
        {"next keeps non-ASCII names", qel::createNextNumberString("Отчёт 41"), "Отчёт 42"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.got, row.want) << row.name;
}

TEST(StringTools, Entities)
{
    EXPECT_EQ(qel::encode_char(QChar(0xFC)), "&#252;");
    EXPECT_EQ(qel::encode_entities(QString::fromUtf8("a<ü"), "<"), "a&#60;&#252;");
    EXPECT_EQ(qel::encode_entities(QString(QChar(0x80)) + QChar(0x81), ""), QString(QChar(0x80)) + "&#129;");

    struct Row
    {
        const char *in;
        QString want;
    };
    const Row rows[] = {
        {"&#65;&#65;B", "AAB"},
        {"&#38;#65;", "&#65;"},             // made by decoding: not decoded again
        {"&#;&#x41;&#65", "&#;&#x41;&#65"}, // not entities
        {"&#1114112;", "&#1114112;"},       // beyond Unicode: left as written
        {"&#99999999999999999999999;", "&#99999999999999999999999;"},
        {"&#128512;", QString::fromUtf8("😀")},
        {"tail &", "tail &"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(qel::decode_entities(row.in), row.want) << row.in;

    // Characters outside the basic plane survive the round trip unit by unit.
    const QString text = QString::fromUtf8("x 😀 Отчёт <>");
    EXPECT_EQ(qel::decode_entities(qel::encode_entities(text, "<>")), text);
}

TEST(StringTools, Base64)
{
    const QString text = QString::fromUtf8("Grüße, 漢字");
    EXPECT_EQ(qel::base64_encode("ab"), "YWI=");
    EXPECT_EQ(qel::base64_decode(qel::base64_encode(text)), text);
    EXPECT_EQ(qel::base64_decode("YW*I=\n"), "ab"); // characters outside the alphabet are skipped
    EXPECT_EQ(qel::base64_decode("YQBi"), "a");     // stops at a zero byte
    EXPECT_EQ(qel::base64_decode("!!!"), "");
    EXPECT_EQ(qel::base64_decode("Y"), "");
}

TEST(StringTools, CharBuffers)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof(buffer));
    EXPECT_EQ(qel::qStringTo_char_buffer("abcdef", buffer, 4), buffer);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], 'x');
    EXPECT_STREQ(qel::qStringTo_char_buffer(QString(QChar(0x1E9E)), buffer, 8), "\x9e");
    qel::qStringTo_char_buffer("abc", buffer, 1);
    EXPECT_STREQ(buffer, "");
    qel::qStringTo_char_buffer("abc", buffer, 0); // nothing to write into

    char text[] = "ab-z\xe4q";
    qel::toUpperCase(text, 2);
    EXPECT_STREQ(text, "AB-z\xe4q");
    qel::toUpperCase(text, 0);
    EXPECT_STREQ(text, "AB-Z\xe4Q");
}

TEST(StringTools, Paths)
{
    struct Row
    {
        QString got;
        QString want;
    };
    const QString longPath = QString(4096, 'd') + "/file.txt";
    const Row rows[] = {
        {qel::getDirPath(""), ""},
        {qel::getDirPath("a"), ""},
        {qel::getDirPath("a/b"), "a"},
        {qel::getDirPath("C:/dir/file.txt"), "C:/dir"},
        {qel::getDirPath("C:\\dir\\file.txt"), "C:\\dir"},
        {qel::getDirPath("/abc"), "/abc"},
        {qel::getDirPath("file.txt"), "file.txt"},
        {qel::getDirPath(QString::fromUtf8("/home/Отчёт/漢字.txt")), QString::fromUtf8("/home/Отчёт")},
        {qel::getDirPath(longPath), QString(4096, 'd')},
        {qel::getAbsPath("/a/b.xml", "inc/c.xml"), "/a/inc/c.xml"},
        {qel::getAbsPath("/a/", "inc\\c.xml"), "/a/inc/c.xml"},
        {qel::getAbsPath("C:\\a\\b.xml", "c.xml"), "C:/a/c.xml"},
        {qel::getAbsPath("/a/b.xml", "/etc/c.xml"), "/etc/c.xml"},
        {qel::getAbsPath("b.xml", "c.xml"), "c.xml"},
        {qel::getAbsPath("/b.xml", "c.xml"), "/c.xml"},
        {qel::getAbsPath(QString::fromUtf8("/Отчёт/b.xml"), "c.xml"), QString::fromUtf8("/Отчёт/c.xml")},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.got, row.want);
}

TEST(StringTools, LinuxPathsHaveNoDrives)
{
    for (const char *path : {"/", "/tmp", "C:", "C:/x"}) {
        EXPECT_EQ(qel::drive_num_from_path(QFileInfo(path)), -1) << path;
        EXPECT_FALSE(qel::is_drive(QFileInfo(path))) << path;
    }
}

class WriteByteArray : public kit::TempDirTest
{
};

TEST_F(WriteByteArray, WritesAndReplaces)
{
    const QString file = path("out.bin");
    const QByteArray bytes("a\0b", 3);
    ASSERT_TRUE(qel::writeByteArrayToFile(bytes, file));
    ASSERT_TRUE(qel::writeByteArrayToFile(bytes + bytes, file));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), bytes + bytes);
    EXPECT_EQ(QDir(path()).entryList(QDir::Files), QStringList{"out.bin"}); // no temporary left behind
}

TEST_F(WriteByteArray, FailureIsLoggedAndKeepsNothingHalfWritten)
{
    kit::LogCapture log;
    EXPECT_FALSE(qel::writeByteArrayToFile("x", path("missing/out.bin")));
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("qel::writeByteArrayToFile, cannot write to '" + path("missing/out.bin") + "'"));
}

TEST(StringTools, RectAspect)
{
    EXPECT_EQ(qel::getRectFAspect(QRectF(0, 0, 200, 100), QRectF(10, 20, 100, 100)), QRectF(10, 20, 100, 50));
    EXPECT_EQ(qel::getRectFAspect(QRectF(0, 0, 50, 100), QRectF(10, 20, 100, 100)), QRectF(10, 20, 50, 100));
    EXPECT_EQ(qel::getRectFAspect(QRectF(0, 0, 0, 0), QRectF(10, 20, 100, 100)), QRectF(10, 20, 0, 0));
    EXPECT_EQ(qel::getRectFAspect(QRectF(0, 0, 10, 10), QRectF(10, 20, 100, 0)), QRectF(10, 20, 0, 0));
}

} // namespace
