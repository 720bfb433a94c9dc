/*
 * Tests the text forms that editors use to write and read geometry, vector, colour, font and array
 * values. One shared table of write-and-read cases is run twice: once as is, and once under a
 * German process locale and Qt default locale. Further tests cover random bit-exact round trips,
 * font text with its logged warnings, and smartParse reading from a line edit. The last test feeds
 * very large and malformed texts. Every failing read is expected to leave the target value as it
 * was.
 */
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/vistra/EditorValues.h"
#include "qel/xformat.h"

#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

using namespace qel;

namespace {

// Compares raw bytes rather than using ==, so a round trip that turns -0 into 0 counts as a
// change. Two equal-comparing reals with different bits also count as different.
template <typename T>
bool sameBits(const T &a, const T &b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Runs the table of text forms: each value writes its text and the text reads
// back to the value; each malformed text fails and leaves the value.
void checkTextForms()
{
    // Writes and reads back.
    EXPECT_EQ(typeAsString(QRect(10, 20, 30, 40)), "10,20,30,40");
    // QRect's right and bottom are inclusive. For x=10 and w=30, right is 10+30-1=39; for y=20 and
    // h=40, bottom is 20+40-1=59.
    QRect rect;
    ASSERT_TRUE(parseType(QStringLiteral("10,20,30,40"), rect));
    EXPECT_EQ(rect, QRect(10, 20, 30, 40));
    EXPECT_EQ(rect.right(), 39);
    EXPECT_EQ(rect.bottom(), 59);
    EXPECT_EQ(typeAsString(QRect()), "0,0,0,0") << "the empty rectangle";
    ASSERT_TRUE(parseType(QStringLiteral("0,0,0,0"), rect));
    EXPECT_EQ(rect, QRect());
    // The default QSize is invalid, with both sides -1. Reading its text back must give the
    // invalid size, not the 5x5 set beforehand.
    EXPECT_EQ(typeAsString(QSize()), "-1,-1");
    QSize size(5, 5);
    ASSERT_TRUE(parseType(QStringLiteral("-1,-1"), size));
    EXPECT_EQ(size, QSize());
    EXPECT_EQ(typeAsString(QMargins(1, 2, 3, 4)), "1,2,3,4");
    EXPECT_EQ(typeAsString(QPoint(-3, 7)), "-3,7");
    EXPECT_EQ(typeAsString(QPointF(0.1, -2.5)), "0.1,-2.5");
    EXPECT_EQ(typeAsString(QSizeF(1e-7, 3333.33)), "1e-07,3333.33");
    EXPECT_EQ(typeAsString(QRectF(1.5, 2, 3, 4)), "1.5,2,3,4");
    EXPECT_EQ(typeAsString(Vector2(0.1f, 1.5f)), "0.1,1.5") << "plain comma lists, not the vectors' own text";
    EXPECT_EQ(typeAsString(Vector3(1, -2, 1e-7f)), "1,-2,1e-07");
    EXPECT_EQ(typeAsString(Vector4(1, 2, 3, 3333.33f)), "1,2,3,3333.33");
    EXPECT_EQ(typeAsString(QColor(255, 0, 16)), "#ff0010");
    // With an alpha below 255, the alpha comes first in the hex form. QColor's own string
    // constructor reads this form back to the same colour.
    EXPECT_EQ(typeAsString(QColor(255, 0, 16, 128)), "#80ff0010") << "alpha kept";
    EXPECT_EQ(QColor(typeAsString(QColor(255, 0, 16, 128))), QColor(255, 0, 16, 128));

    GuiArray<double> doubles;
    // The reals read and write at full precision, and "-0" keeps its sign.
    ASSERT_TRUE(parseType(QStringLiteral("3.14159265,1e-7,1.500000,-0"), doubles));
    EXPECT_EQ(doubles.valuesAsString(), "3.14159265,1e-07,1.5,-0") << "nothing rounded; old six-decimal texts read";
    GuiArray<float> floats;
    ASSERT_TRUE(parseType(QStringLiteral("0.1,1e-7"), floats));
    EXPECT_EQ(floats.valuesAsString(), "0.1,1e-07");
    GuiArray<long long> longs;
    // These are the smallest and largest 64-bit signed values. Both must survive without clipping.
    ASSERT_TRUE(parseType(QStringLiteral("-9223372036854775808,9223372036854775807"), longs));
    EXPECT_EQ(longs.valuesAsString(), "-9223372036854775808,9223372036854775807");
    GuiArray<unsigned long long> ulongs;
    // This text is one past the largest 64-bit unsigned value, so the read must fail rather than
    // wrap.
    EXPECT_FALSE(parseType(QStringLiteral("18446744073709551616"), ulongs)) << "past the type's range";

    // Separators and blanks.
    QPoint point(9, 9);
    // Leading, trailing and doubled commas, and blanks around pieces, are all ignored. Each text
    // gives exactly the two pieces 1 and 2.
    for (const char *text : {",1,2", "1,2,", "1,,2", " 1 , 2 ", ",,1,,,2,,"}) {
        point = QPoint(9, 9);
        EXPECT_TRUE(parseType(QString::fromLatin1(text), point)) << text;
        EXPECT_EQ(point, QPoint(1, 2)) << text;
    }
    struct Bad
    {
        const char *text;
        const char *why;
    };
    const Bad badPoints[] = {{"", "empty"}, {"1", "one piece"}, {"1,2,3", "three pieces"}, {"1, ", "blank piece"},
        {"1,x", "not a number"}, {"1,2.5", "real in an int field"}, {"1,99999999999", "overflow"},
        {",,,", "no pieces"}, {"1;2", "other separator"}, {"\u0661,\u0662", "Arabic-Indic digits"}};
    for (const Bad &bad : badPoints) {
        // The point is reset before every case. That way, a failed read that still wrote something
        // would show up as a change from (9,9).
        point = QPoint(9, 9);
        EXPECT_FALSE(parseType(QString::fromUtf8(bad.text), point)) << bad.why;
        EXPECT_EQ(point, QPoint(9, 9)) << bad.why;
    }
    rect = QRect(1, 2, 3, 4);
    // In the first text, right = 2000000000+2000000000-1, which passes the largest int. In the
    // second, bottom = -2147483648+(-1)-1, which falls below the smallest int. The third text has
    // only three pieces.
    for (const char *text : {"2000000000,0,2000000000,1", "0,-2147483648,1,-1", "3,4,5"}) {
        EXPECT_FALSE(parseType(QString::fromLatin1(text), rect)) << "edges outside int: " << text;
        EXPECT_EQ(rect, QRect(1, 2, 3, 4)) << text;
    }
    // The width is 2000000000-(-2000000000)+1 = 4000000001 and the height is 0-0+1 = 1. The
    // written form holds the widths even when they do not fit in int, yet such a text is refused
    // on reading, as above.
    EXPECT_EQ(typeAsString(QRect(QPoint(-2000000000, 0), QPoint(2000000000, 0))), "-2000000000,0,4000000001,1");
    Vector3 vector(7, 7, 7);
    // Vector3 needs exactly three finite pieces. 1e39 is above the largest float, so it counts as
    // not finite.
    for (const char *text : {"1,2", "1,2,3,4", "1,inf,2", "nan,1,2", "1,2,1e39"}) {
        EXPECT_FALSE(parseType(QString::fromLatin1(text), vector)) << text;
        EXPECT_TRUE(vector == Vector3(7, 7, 7)) << text;
    }

    // Arrays: the empty text and commas only are empty arrays; a bad element
    // stops the read after the good ones.
    GuiArray<int> ints;
    // A null QString reads as an empty array and succeeds. So does a text of commas only.
    EXPECT_TRUE(parseType(QString(), ints));
    EXPECT_TRUE(parseType(QStringLiteral(",,"), ints));
    EXPECT_EQ(ints.size(), 0u);
    // The read fails at "x" but keeps the elements read before it. For arrays, a failure does not
    // leave the old value, unlike the fixed-size types.
    EXPECT_FALSE(parseType(QStringLiteral("1, 2 ,x,4"), ints));
    EXPECT_EQ(ints.valuesAsString(), "1,2");
    GuiArray<int> three;
    ASSERT_TRUE(parseType(QStringLiteral("1,2,3"), three));
    // The formatted array shows its size and then its values, in the same shape toString gives an
    // empty array on the next line.
    EXPECT_EQ(xformat("$", three), "size():3, [1,2,3]");
    EXPECT_EQ(GuiArray<int>().toString(), "size():0, []");
}

} // namespace

TEST(EditorValues, TextFormsTable)
{
    checkTextForms();
}

// The same table with a German process locale and Qt default locale: numbers
// keep the point and no grouping.
TEST(EditorValues, TextFormsTableUnderGermanLocale)
{
    // The returned pointer may be overwritten by the next setlocale call, so the name is copied
    // into a std::string first.
    const char *old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        // The old locale is restored before failing, so later tests in the process still run under
        // it.
        std::setlocale(LC_ALL, saved.c_str());
        FAIL() << "no German locale: scripts/install-deps.sh makes de_DE.UTF-8";
    }
    // This check proves the locale really switched. Without it, the table below could pass only
    // because C formatting was still active.
    EXPECT_STREQ(std::localeconv()->decimal_point, ",") << "the German locale writes a decimal comma";
    const QLocale oldDefault;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // An ASSERT inside checkTextForms only returns from that helper, so both restores below still
    // run after a failed case.
    checkTextForms();
    QLocale::setDefault(oldDefault);
    std::setlocale(LC_ALL, saved.c_str());
}

// Random finite values of every real, geometry, vector and array type come
// back with the same bits.
TEST(EditorValues, RandomValuesRoundTrip)
{
    // The fixed seed makes every run draw the same values, so a failure can be reproduced.
    std::mt19937_64 rng(65);
    // Random 64-bit patterns are reinterpreted as doubles, and infinities and NaNs are redrawn.
    // This reaches subnormals, -0 and the extreme exponents, which uniform real distributions
    // seldom produce.
    auto anyDouble = [&] {
        for (;;) {
            const std::uint64_t bits = rng();
            double d;
            std::memcpy(&d, &bits, sizeof d);
            if (std::isfinite(d))
                return d;
        }
    };
    auto anyFloat = [&] {
        for (;;) {
            const std::uint32_t bits = std::uint32_t(rng());
            float f;
            std::memcpy(&f, &bits, sizeof f);
            if (std::isfinite(f))
                return f;
        }
    };
    // INT32_MIN and INT32_MAX are the int range here because QPoint, QSize and QMargins hold int.
    std::uniform_int_distribution<int> anyInt(INT32_MIN, INT32_MAX);
    for (int round = 0; round < 200; ++round) {
        const QRectF rectF(anyDouble(), anyDouble(), anyDouble(), anyDouble());
        QRectF rectFBack;
        ASSERT_TRUE(parseType(typeAsString(rectF), rectFBack)) << qPrintable(typeAsString(rectF));
        EXPECT_TRUE(sameBits(rectF, rectFBack)) << qPrintable(typeAsString(rectF));
        const QPointF pointF(anyDouble(), anyDouble());
        QPointF pointFBack;
        ASSERT_TRUE(parseType(typeAsString(pointF), pointFBack));
        EXPECT_TRUE(sameBits(pointF, pointFBack)) << qPrintable(typeAsString(pointF));
        const QSizeF sizeF(anyDouble(), anyDouble());
        QSizeF sizeFBack;
        ASSERT_TRUE(parseType(typeAsString(sizeF), sizeFBack));
        EXPECT_TRUE(sameBits(sizeF, sizeFBack));
        const Vector4 v4(anyFloat(), anyFloat(), anyFloat(), anyFloat());
        Vector4 v4Back;
        ASSERT_TRUE(parseType(typeAsString(v4), v4Back)) << qPrintable(typeAsString(v4));
        EXPECT_TRUE(sameBits(v4, v4Back)) << qPrintable(typeAsString(v4));
        const Vector3 v3(anyFloat(), anyFloat(), anyFloat());
        Vector3 v3Back;
        ASSERT_TRUE(parseType(typeAsString(v3), v3Back));
        EXPECT_TRUE(sameBits(v3, v3Back));
        const Vector2 v2(anyFloat(), anyFloat());
        Vector2 v2Back;
        ASSERT_TRUE(parseType(typeAsString(v2), v2Back));
        EXPECT_TRUE(sameBits(v2, v2Back));
        // Each part is halved to fit within ±2^30, so x+w-1 and y+h-1 stay inside int. The
        // rectangle then has a valid text form, unlike the overflowing edges refused in the table.
        const QRect rect(anyInt(rng) / 2, anyInt(rng) / 2, anyInt(rng) / 2, anyInt(rng) / 2);
        QRect rectBack;
        ASSERT_TRUE(parseType(typeAsString(rect), rectBack));
        EXPECT_EQ(rectBack, rect);
        const QMargins margins(anyInt(rng), anyInt(rng), anyInt(rng), anyInt(rng));
        QMargins marginsBack;
        ASSERT_TRUE(parseType(typeAsString(margins), marginsBack));
        EXPECT_EQ(marginsBack, margins);
        const QPoint point(anyInt(rng), anyInt(rng));
        QPoint pointBack;
        ASSERT_TRUE(parseType(typeAsString(point), pointBack));
        EXPECT_EQ(pointBack, point);
        const QSize size(anyInt(rng), anyInt(rng));
        QSize sizeBack;
        ASSERT_TRUE(parseType(typeAsString(size), sizeBack));
        EXPECT_EQ(sizeBack, size);
    }
    GuiArray<double> doubles;
    GuiArray<float> floats;
    GuiArray<int> ints;
    GuiArray<unsigned int> uints;
    GuiArray<long long> longs;
    GuiArray<unsigned long long> ulongs;
    for (int i = 0; i < 300; ++i) {
        doubles.append(anyDouble());
        floats.append(anyFloat());
        ints.append(int(rng()));
        uints.append(unsigned(rng()));
        longs.append(static_cast<long long>(rng()));
        ulongs.append(rng());
    }
    // Element bytes are compared with memcmp, so real arrays must match bit for bit. This includes
    // -0 and the last digits of subnormals.
    auto check = [](const auto &array) {
        std::decay_t<decltype(array)> back;
        ASSERT_TRUE(parseType(typeAsString(array), back));
        ASSERT_EQ(back.size(), array.size());
        EXPECT_EQ(std::memcmp(back.values().data(), array.values().data(), array.size() * sizeof(array.values()[0])),
            0);
    };
    check(doubles);
    check(floats);
    check(ints);
    check(uints);
    check(longs);
    check(ulongs);
}

TEST(EditorValues, Fonts)
{
    // LogCapture collects the warnings, so the messages logged by a failed parseType can be
    // checked below.
    kit::LogCapture log;
    QFont demi(QStringLiteral("DejaVu Sans"), 11);
    demi.setWeight(63);
    EXPECT_EQ(typeAsString(demi), "DejaVu Sans,11,true,false");
    QFont back;
    ASSERT_TRUE(parseType(typeAsString(demi), back));
    // The text carries only a bold flag, so reading "true" gives weight 75, not the 63 that was
    // written.
    EXPECT_EQ(back.weight(), 75);
    EXPECT_EQ(back.family(), "DejaVu Sans") << "blanks of the family kept";
    QFont normal(QStringLiteral("DejaVu Sans"), 9);
    normal.setWeight(57);
    normal.setStyle(QFont::StyleOblique);
    EXPECT_EQ(typeAsString(normal), "DejaVu Sans,9,false,true");

    QFont font(QStringLiteral("DejaVu Serif"), 12);
    const QFont before = font;
    // 97 is one above the largest size accepted, 96. The warning names both numbers, and the font
    // keeps its old value.
    EXPECT_FALSE(parseType(QStringLiteral("Mono,97,false,false"), font));
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING, QStringLiteral("::parseType, size: 97 is too big. maximum is:96")));
    EXPECT_EQ(font, before) << "the font stays on failure";
    EXPECT_FALSE(parseType(QStringLiteral("Mono,-1,false,false"), font));
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING,
        QStringLiteral("::parseType, cannot parse<uint> this '-1', line is 'Mono,-1,false,false'")));
    EXPECT_EQ(font, before);
    // The first two texts are empty or have too few pieces. The last two have five pieces, so a
    // family name containing a comma cannot be read.
    for (const char *bad : {"", "Mono,12,true", "Mono,12,true,false,x", "Mo,no,12,true,false"}) {
        EXPECT_FALSE(parseType(QString::fromLatin1(bad), font)) << bad;
        EXPECT_EQ(font, before) << bad;
    }
    ASSERT_TRUE(parseType(QStringLiteral(" Mono ,96,True, true"), font));
    EXPECT_EQ(font.family(), "Mono");
    EXPECT_EQ(font.pointSize(), 96);
    EXPECT_TRUE(font.bold());
    EXPECT_FALSE(font.italic()) << "a blank before the word makes it false";
    EXPECT_TRUE(parseType(QStringLiteral("Mono,0,false,false"), font));

    QFont pixels(QStringLiteral("DejaVu Sans"));
    pixels.setPixelSize(20);
    const QString text = typeAsString(pixels);
    // A font set by pixel size is written with the point size Qt resolves for it. Reading that
    // text and writing it again gives the same text.
    EXPECT_EQ(text, QStringLiteral("DejaVu Sans,%1,false,false").arg(QFontInfo(pixels).pointSize()));
    QFont pixelsBack;
    ASSERT_TRUE(parseType(text, pixelsBack)) << qPrintable(text);
    EXPECT_EQ(typeAsString(pixelsBack), text);
}

TEST(EditorValues, SmartParseReplacesWholeOrWarns)
{
    kit::LogCapture log;
    QLineEdit edit;
    GuiArray<int> array;
    array.append(5);
    edit.setText(QStringLiteral("1,2"));
    // smartParse reads the line edit's text into the value. The array's earlier element 5 is
    // dropped, not kept before the new ones.
    ASSERT_TRUE(smartParse(&edit, array));
    EXPECT_EQ(array.valuesAsString(), "1,2") << "replaced, not appended to";
    edit.setText(QStringLiteral("3,x"));
    // On failure, the array keeps 1,2 here, not just the elements before "x", and a warning names
    // the type and the text.
    EXPECT_FALSE(smartParse(&edit, array));
    EXPECT_EQ(array.valuesAsString(), "1,2");
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING, QStringLiteral("::smartParse<GuiArray<int>>, parsing problems with: '3,x'")));
    edit.clear();
    EXPECT_TRUE(smartParse(&edit, array));
    EXPECT_EQ(array.size(), 0u) << "an empty text is an empty array";
    QSize size(3, 4);
    // An empty text is fine for an array but fails for a QSize, which needs two pieces.
    EXPECT_FALSE(smartParse(&edit, size));
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING, QStringLiteral("::smartParse<QSize>, parsing problems with: ''")));
    edit.setText(QStringLiteral(" 5 , 6 "));
    EXPECT_TRUE(smartParse(&edit, size));
    EXPECT_EQ(size, QSize(5, 6));
    GuiArray<long long> longs;
    edit.setText(QStringLiteral("z"));
    EXPECT_FALSE(smartParse(&edit, longs));
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING, QStringLiteral("::smartParse<GuiArray<long long>>, parsing problems with: 'z'")));
}

// Large and hostile texts end with a plain answer.
TEST(EditorValues, LargeTexts)
{
    QString text;
    // Each number has at most five digits plus one comma, so six characters per number leave room
    // for the whole text.
    text.reserve(100000 * 6);
    for (int i = 0; i < 100000; ++i) {
        if (i)
            text += QLatin1Char(',');
        text += QString::number(i);
    }
    GuiArray<unsigned int> array;
    ASSERT_TRUE(parseType(text, array));
    ASSERT_EQ(array.size(), 100000u);
    EXPECT_EQ(array.values()[99999], 99999u);
    // A megabyte of separators around too few numbers, and one huge piece.
    const QString commas(1 << 20, QLatin1Char(','));
    QPoint point(1, 1);
    // A megabyte of commas on each side still leaves only one piece, so a point cannot be read
    // from it.
    EXPECT_FALSE(parseType(commas + QStringLiteral("1") + commas, point));
    EXPECT_EQ(point, QPoint(1, 1));
    QFont font;
    // A megabyte of nines is a single piece. It has too few pieces for a font and would overflow
    // any size.
    EXPECT_FALSE(parseType(QString(1 << 20, QLatin1Char('9')), font));
    GuiArray<double> doubles;
    // There is no good element before "1x", so the failed read leaves the array empty.
    EXPECT_FALSE(parseType(QString(1 << 20, QLatin1Char(',')) + QStringLiteral("1x"), doubles));
    EXPECT_EQ(doubles.size(), 0u);
}
