#include "kit/LogCapture.h"
#include "kit/TempDir.h"

#include "qel/QtToString.h"
#include "qel/Res.h"
#include "qel/XStringRef.h"
#include "qel/xformat.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLine>
#include <QMargins>
#include <QRect>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

using namespace qel::qt;

TEST(QtToString, ValueTypes)
{
    struct Row
    {
        const char *name;
        QString got;
        QString want;
    };
    const QDateTime when(QDate(2022, 9, 5), QTime(14, 3, 7, 45));
    const QString text = "abcdef";
    const Row rows[] = {
        {"rect", toString(QRect(10, 20, 30, 40)), "10,20,30,40"},
        {"rect as coordinates", to_string_rect_as_coord(QRect(10, 20, 30, 40)), "10,20,40,60"},
        {"rectF", toString(QRectF(1.5, 2, 3, 4)), "1.500000,2.000000,3.000000,4.000000"},
        {"rectF as coordinates", to_string_rect_as_coord(QRectF(1, 2, 3, 4)), "1.000000,2.000000,4.000000,6.000000"},
        {"margins", toString(QMargins(1, 2, 3, 4)), "1,2,3,4"},
        {"marginsF", toString(QMarginsF(1, 2, 3, 4.5)), "1.000000,2.000000,3.000000,4.500000"},
        {"point", toString(QPoint(-1, 2)), "-1,2"},
        {"pointF", toString(QPointF(1.5, 2)), "1.500000,2.000000"},
        {"size", toString(QSize(3, 4)), "3,4"},
        {"sizeF", toString(QSizeF(1.5, 2)), "1.500000,2.000000"},
        {"date", toString(when.date()), "2022/09/05"},
        {"time", toString(when.time()), "14:03:07,045"},
        {"date time", toString(when), "2022/09/05 14:03:07,045"},
        {"date time with time", toString(when, true), "2022/09/05 14:03:07,045"},
        {"date time without time", toString(when, false), "2022/09/05"},
        {"string ref", toString(text.midRef(1, 2)), "bc"},
        {"null string ref", toString(QStringRef()), "{nullptr}"},
        {"bytes up to zero", toString(QByteArray("Gr\xc3\xbc\0x", 5)), QString::fromUtf8("Grü")},
        {"url hides password", toString(QUrl("http://user:secret@host/p")), "http://user@host/p"},
        {"dir", toString(QDir("/usr/../tmp")), "/tmp"},
        {"resolution", toString(qel::Res(1920, 1080)), "1920,1080"},
        {"through the $ rule", qel::xformat("at $ in $", QPoint(1, 2), QRect(0, 0, 5, 6)), "at 1,2 in 0,0,5,6"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.got, row.want) << row.name;
}

class QtToStringFiles : public kit::TempDirTest
{
};

TEST_F(QtToStringFiles, FileInfo)
{
    const QString file = writeFile("b.txt", QByteArray(1536, 'x'));
    EXPECT_EQ(toString(QFileInfo(file)), file + ", sz:1.54 KB");
    EXPECT_EQ(toString(QFileInfo(path())), "[" + path() + "]");
    EXPECT_EQ(toString(QFileInfo("/")), "[/]");
    EXPECT_EQ(toString(QFileInfo(path() + "/")), "fi ??? <" + path() + "/>");
}

TEST(QtToString, Variants)
{
    struct Row
    {
        QVariant value;
        QString text;
        QString type;
    };
    const Row rows[] = {
        {QVariant(true), "true", "bool"},
        {QVariant(-3), "-3", "int"},
        {QVariant(3u), "3", "uint"},
        {QVariant(qlonglong(-5000000000)), "-5000000000", "longlong"},
        {QVariant(qulonglong(18446744073709551615ULL)), "18446744073709551615", "ulonglong"},
        {QVariant(1.5), "1.500000", "double"},
        {QVariant(0.25f), "0.250000", "float"},
        {QVariant(QChar('z')), "z", "char"},
        {QVariant(QStringLiteral("Отчёт")), QString::fromUtf8("Отчёт"), "string"},
        {QVariant(QRect(1, 2, 3, 4)), "1,2,3,4", "rect"},
        {QVariant(QRectF(1, 2, 3, 4)), "1.000000,2.000000,3.000000,4.000000", "rectF"},
        {QVariant(QSize(3, 4)), "3,4", "size"},
        {QVariant(QSizeF(3, 4)), "3.000000,4.000000", "sizeF"},
        {QVariant(QLine(1, 2, 3, 4)), "1,2,3,4", "line"},
        {QVariant(QLineF(1, 2, 3, 4)), "1.000000,2.000000,3.000000,4.000000", "lineF"},
        {QVariant(QPoint(1, 2)), "1,2", "point"},
        {QVariant(QPointF(1, 2)), "1.000000,2.000000", "pointF"},
        {QVariant(), "{nullptr}", "unknown type:0"},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(toString(row.value), row.text) << row.text.toStdString();
        EXPECT_EQ(variantTypeAsString(row.value), row.type) << row.text.toStdString();
    }
}

TEST(QtToString, UnsupportedVariantIsLogged)
{
    kit::LogCapture log;
    const QVariant list(QStringList{"a"});
    EXPECT_EQ(toString(list), "QVARIANT-TYPE-NOT-SUPPORTED");
    EXPECT_EQ(variantTypeAsString(list), "unknown type:11");
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("::variantToString, type 'QStringList' actually not supported !"));
}

TEST(QtToString, ByteLists)
{
    struct Row
    {
        const char *text;
        QByteArray bytes;
        const char *back;
    };
    const Row rows[] = {
        {"1, 2, 255", QByteArray("\x01\x02\xff"), "1, 2, 255"},
        {"7,8 9", QByteArray("\x07\x08\x09"), "7, 8, 9"},
        {" ,, 1 ,", QByteArray("\x01"), "1"},
        {"256, -1, x", QByteArray("\x00\xff\x00", 3), "0, 255, 0"},
        {"", QByteArray(), ""},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(fromString(row.text), row.bytes) << row.text;
        EXPECT_EQ(asString(row.bytes), row.back) << row.text;
    }
}

TEST(XStringRef, Ranges)
{
    const QString text = "abcdef";
    const qel::XStringRef middle(text, 2, 3);
    EXPECT_EQ(middle.toString(), "cde");
    EXPECT_EQ(middle.posBegin(), 2u);
    EXPECT_EQ(middle.posEnd(), 4u);
    EXPECT_EQ(middle[1], QChar('d'));
    EXPECT_TRUE(bool(middle));

    const qel::XStringRef rest(text, 2, 0);
    EXPECT_EQ(rest.toString(), "cdef");
    EXPECT_EQ(rest.size(), 4u);

    const qel::XStringRef whole(text);
    EXPECT_EQ(whole.toString(), text);
    EXPECT_EQ(whole.toStringInfo(), "pos:0, size:6, <<<abcdef>>> original <<<abcdef>>>, size:6");

    qel::XStringRef copy = middle;
    copy.setInvalid();
    EXPECT_FALSE(copy.isValid());
    EXPECT_EQ(copy.toString(), QString());
    EXPECT_TRUE(middle.isValid());

    const qel::XStringRef invalid = qel::XStringRef::createInvalidStringRef();
    EXPECT_FALSE(invalid.isValid());
    EXPECT_EQ(invalid.size(), 0u);
    EXPECT_EQ(invalid.toString(), QString());
}

TEST(XStringRef, OutOfRangeIsLoggedAndSafe)
{
    kit::LogCapture log;
    const QString text = "abcdef";
    const qel::XStringRef beyond(text, 4, 3);
    EXPECT_FALSE(beyond.isValid());
    EXPECT_EQ(beyond.toString(), QString());
    const qel::XStringRef farBeyond(text, 0xFFFFFFFFu, 2); // the sum must not wrap
    EXPECT_FALSE(farBeyond.isValid());
    const qel::XStringRef middle(text, 2, 3);
    EXPECT_EQ(middle.charAt(3), QChar());
    EXPECT_EQ(qel::XStringRef::createInvalidStringRef().charAt(0), QChar());
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("XStringRef::XStringRef, ((pos + len) > s.length(), 4+3 > 6"));
    EXPECT_TRUE(log.contains("XStringRef::charAt, pos+index >= size(), 2+3 >= 3, return QChar()"));
}

} // namespace
