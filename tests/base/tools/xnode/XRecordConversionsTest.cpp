/*
 * Checks how XRecord keeps typed values as text attributes and reads them back. Geometry is stored
 * as comma-separated numbers, float arrays as delimited lists, and byte arrays and string lists as
 * Base64 blocks. Each test writes through a typed setter, looks at the raw text with getString,
 * and reads back through the typed getter. It then overwrites the same key with hand-made text
 * through setString to fix the fallbacks for malformed, missing or out-of-range input.
 * kit::LogCapture collects the warnings so they can be matched after sync.
 */
#include "qel/String64.h"
#include "qel/XMem.h"
#include "qel/XRecord.h"

#include "kit/LogCapture.h"

#include <gtest/gtest.h>

#include <QtEndian>

using qel::XRecord;

namespace {

TEST(XRecordConversions, GeometryRoundTripsAndRefusals)
{
    XRecord record;
    // QRect built from two points is inclusive, so corners 10,20 and 109,69 give width 100 and
    // height 50, which is what the stored text holds.
    record.setQRect("r", QRect(QPoint(10, 20), QPoint(109, 69)));
    EXPECT_EQ(record.getString("r"), "10,20,100,50");
    EXPECT_EQ(record.getQRect("r", XRecord::QRECT_DEFAULT), QRect(10, 20, 100, 50));

    // The fallback has no zero fields, so a row can tell a fallback result from a field parsed as
    // 0.
    const QRect fallback(1, 2, 3, 4);
    // Spaces around commas are accepted. Three or five fields give the fallback, and so does empty
    // text. A non-numeric field becomes 0 rather than rejecting the whole rectangle.
    const struct
    {
        const char *text;
        QRect want;
    } rects[] = {
        {"10, 20, 100, 50", QRect(10, 20, 100, 50)},
        {"10,20,100", fallback},
        {"10,20,100,50,1", fallback},
        {"10,20,x,50", QRect(10, 20, 0, 50)},
        {"", fallback},
    };
    for (const auto &row : rects) {
        // Every row overwrites the same key, so no row depends on an earlier one.
        record.setString("r", row.text);
        EXPECT_EQ(record.getQRect("r", fallback), row.want) << row.text;
    }
    EXPECT_EQ(record.getQRect("absent", fallback), fallback);

    record.setQPoint("p", QPoint(-3, 4));
    EXPECT_EQ(record.getString("p"), "-3,4");
    EXPECT_EQ(record.getQPoint("p", XRecord::QPOINT_DEFAULT), QPoint(-3, 4));
    record.setString("p", "4294967297,x"); // low 32 bits of a 64-bit value; 0 for a non-number
    // 4294967297 is 2^32 + 1, so its low 32 bits give x = 1.
    EXPECT_EQ(record.getQPoint("p", XRecord::QPOINT_DEFAULT), QPoint(1, 0));
    record.setQSize("s", QSize(640, 480));
    EXPECT_EQ(record.getQSize("s", XRecord::QSIZE_DEFAULT), QSize(640, 480));

    record.setString("pf", "1.5,abc");
    // An unparsable y comes back as 1.0 here, unlike the integer point above, where it became 0.
    EXPECT_EQ(record.getQPointF("pf", XRecord::QPOINT_F_DEFAULT), QPointF(1.5, 1.0));
    record.setString("pf", "0.1,0");
    // Comparing with double(0.1f) shows the coordinate passes through float precision before it is
    // widened to QPointF's double.
    EXPECT_EQ(record.getQPointF("pf", XRecord::QPOINT_F_DEFAULT).x(), double(0.1f));
    record.setQRectF("rf", QRectF(0.5, 1, 2.25, 3));
    // Floating fields are written with six fixed decimals. 0.5 and 2.25 are exact in that form, so
    // the read-back compares equal.
    EXPECT_EQ(record.getString("rf"), "0.500000,1.000000,2.250000,3.000000");
    EXPECT_EQ(record.getQRectF("rf", XRecord::QRECT_F_DEFAULT), QRectF(0.5, 1, 2.25, 3));
    record.setQSizeF("sf", QSizeF(2.5, 1));
    EXPECT_EQ(record.getQSizeF("sf", XRecord::QSIZE_F_DEFAULT), QSizeF(2.5, 1));

    record.setQMargins("m", QMargins(1, 2, 3, 4));
    EXPECT_EQ(record.getString("m"), "1,2,3,4");
    EXPECT_EQ(record.getQMargins("m", XRecord::QMARGINS_DEFAULT), QMargins(1, 2, 3, 4));
    record.setRes("res", qel::Res(1920, 1080));
    EXPECT_EQ(record.getString("res"), "1920,1080");
    const qel::Res res = record.getRes("res", XRecord::RES_DEFAULT);
    EXPECT_EQ(res.width, 1920u);
    EXPECT_EQ(res.height, 1080u);
}

TEST(XRecordConversions, FloatArrays)
{
    // The capture is created before the calls whose warnings are checked at the end.
    kit::LogCapture log;
    XRecord record;
    const float in[] = {1.0f, 2.5f, -3.0f};
    record.setArrayFloat("f", in, 3);
    EXPECT_EQ(record.getString("f"), "1.000000,2.500000,-3.000000");
    // Four slots for three stored values: the fourth slot starts at 9 and must become 0, and the
    // call still reports success.
    float out[4] = {9, 9, 9, 9};
    EXPECT_TRUE(record.getArrayFloat("f", out, 4));
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 2.5f);
    EXPECT_EQ(out[2], -3.0f);
    EXPECT_EQ(out[3], 0.0f);
    float two[2];
    // Asking for fewer values than are stored truncates to the first two and still returns true.
    EXPECT_TRUE(record.getArrayFloat("f", two, 2));
    EXPECT_EQ(two[1], 2.5f);
    // Tabs and spaces separate tokens as well as commas, and the non-number x becomes 0 in its
    // slot.
    record.setString("g", "1 x\t3");
    float three[3];
    EXPECT_TRUE(record.getArrayFloat("g", three, 3));
    EXPECT_EQ(three[1], 0.0f);
    EXPECT_EQ(three[2], 3.0f);
    EXPECT_FALSE(record.getArrayFloat("absent", three, 3));
    // A null output buffer is refused with false. A null input to setArrayFloat stores nothing at
    // all, so the key stays absent.
    EXPECT_FALSE(record.getArrayFloat("f", nullptr, 3));
    record.setArrayFloat("n", nullptr, 3);
    EXPECT_FALSE(record.hasAttribute("n"));
    EXPECT_TRUE(record.hasArray("f"));
    EXPECT_FALSE(record.hasArray("absent"));
    // Commas and any run of whitespace split the text, and the tab followed by a space yields no
    // empty token.
    record.setString("words", "a b,c\t d");
    EXPECT_EQ(record.getArrayString("words"), QStringList({"a", "b", "c", "d"}));

    // sync flushes pending log records before the checks. The expected messages must match the
    // logged text character for character.
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("XRecord::getArrayFloat, too less tokens, expected 4 but we have 3, fill up with '0' "));
    EXPECT_TRUE(log.contains("XRecord::getArrayFloat, too many tokens, expected 2 but we have 3, truncate...."));
    EXPECT_TRUE(log.contains("XRecord::setArrayFloat, ar == nullptr"));
}

TEST(XRecordConversions, BytesTextsAndLists)
{
    kit::LogCapture log;
    XRecord record;
    // An empty byte array is stored as empty text and reads back empty.
    record.setQByteArray("b", QByteArray());
    EXPECT_EQ(record.getString("b"), "");
    EXPECT_TRUE(record.getQByteArray("b").isEmpty());
    const QByteArray bytes("\x00\x7f\x80\xff", 4);
    record.setQByteArray("b", bytes);
    // The bytes are first written as decimal numbers joined by ", " and that text is
    // Base64-encoded, rather than Base64 of the raw bytes.
    EXPECT_EQ(record.getString("b"), QString::fromLatin1(QByteArray("0, 127, 128, 255").toBase64()));
    EXPECT_EQ(record.getQByteArray("b"), bytes);

    // Non-ASCII text survives the Base64 attribute. A missing key returns the given default as it
    // is.
    record.setBase64String("t", "Grüße");
    EXPECT_EQ(record.getBase64String("t", "x"), "Grüße");
    EXPECT_EQ(record.getBase64String("absent", "plain"), "plain");

    qel::String64 s64;
    s64.fromString("abc");
    record.setString64("s", s64);
    EXPECT_EQ(record.getString("s"), "abc");

    // The enum round-trips through its text form. The plain text "a" is then rejected, the default
    // comes back, and the warning checked at the end is logged.
    record.setStringEnum("e", qel::StringEnum(QString("1,a,b")));
    EXPECT_EQ(record.getStringEnum("e", qel::StringEnum()).toString(), "1,a,b");
    record.setString("e", "a");
    EXPECT_EQ(record.getStringEnum("e", qel::StringEnum(QString("0,z,y"))).toString(), "0,z,y");

    // The cases are zero elements, one empty element, and mixed non-ASCII texts. An empty list and
    // a list holding one empty string must stay distinct.
    const struct
    {
        const char *name;
        QStringList list;
    } lists[] = {{"empty", {}}, {"one empty", {""}}, {"texts", {"a", "Отчёт", "", "漢字 x"}}};
    for (const auto &row : lists) {
        record.set_string_array("l", row.list);
        EXPECT_EQ(record.get_string_array("l"), row.list) << row.name;
    }
    record.set_string_array("l", {});
    // An empty list is stored as Base64 of eight zero bytes: a 64-bit count of zero with no items,
    // the layout the crafted test below builds by hand.
    EXPECT_EQ(record.getString("l"), QString::fromLatin1(QByteArray(8, '\0').toBase64()));
    EXPECT_TRUE(record.get_string_array("absent").isEmpty());

    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("XRecord::getStringEnum, key:e, value:'a' ?"));
}

// Hand-edited configuration values: counts and lengths that lie about the block.
TEST(XRecordConversions, CraftedStringListsStayInsideTheBlock)
{
    kit::LogCapture log;
    // Builds a little-endian 64-bit count, then for each item a little-endian 64-bit length
    // followed by the item bytes, and Base64-encodes the result as Latin-1 text.
    const auto block = [](qint64 count, const std::vector<std::pair<qint64, QByteArray>> &items) {
        QByteArray bytes(8, '\0');
        qToLittleEndian<qint64>(count, bytes.data());
        for (const auto &item : items) {
            QByteArray length(8, '\0');
            qToLittleEndian<qint64>(item.first, length.data());
            bytes += length + item.second;
        }
        return QString::fromLatin1(bytes.toBase64());
    };
    // atMost bounds the result. A count above the items present may yield only the one item
    // actually there. Negative or oversized counts and lengths, a block shorter than one count,
    // and text that is not Base64 must yield nothing.
    const struct
    {
        const char *name;
        QString value;
        int atMost;
    } rows[] = {
        {"huge count", block(qint64(1) << 60, {{1, "a"}}), 1},
        {"negative count", block(-5, {{1, "a"}}), 0},
        {"huge length", block(1, {{qint64(1) << 62, "abc"}}), 0},
        {"negative length", block(2, {{-1, "abc"}}), 0},
        {"short block", QString::fromLatin1(QByteArray("\x01\x02", 2).toBase64()), 0},
        {"not base64", "%%%%", 0},
    };
    XRecord record;
    for (const auto &row : rows) {
        record.setString("l", row.value);
        // Only an upper bound is checked, so the reader may stop early or drop the whole list when
        // a block lies.
        EXPECT_LE(record.get_string_array("l").size(), row.atMost) << row.name;
    }
}

} // namespace
