/*
 * Tests two attribute value types. StringEnum reads comma-separated text: a numeric first field is
 * the selected index and the remaining fields are the choices. String64 keeps a string together
 * with the Base64 form of its UTF-8 bytes. Table rows go through parsing and setIndex, and each
 * result is compared field by field.
 */
#include "qel/String64.h"
#include "qel/StringEnum.h"

#include "kit/LogCapture.h"

#include <gtest/gtest.h>

namespace {

TEST(StringEnum, ReadingChoices)
{
    // Each row gives the input text, the expected choices, the index and the selected string. An
    // index past the choices (7 over two choices) keeps its number but selects "". Empty fields,
    // as in ",,0,,x", are dropped before the index is read, so "0" is the index and "x" the only
    // choice.
    const struct
    {
        const char *text;
        QStringList choices;
        int index;
        const char *selected;
    } rows[] = {
        {"2,a,b,c", {"a", "b", "c"}, 2, "c"},
        {"1, a , b", {"a", "b"}, 1, "b"},
        {"1,2,3", {"2", "3"}, 1, "3"},
        {"red,green", {"red", "green"}, -1, ""},
        {"7,a,b", {"a", "b"}, 7, ""},
        {"", {}, -1, ""},
        {",,0,,x", {"x"}, 0, "x"},
    };
    for (const auto &row : rows) {
        const qel::StringEnum value{QString(row.text)};
        EXPECT_EQ(value.getVectorStrings(), row.choices) << row.text;
        EXPECT_EQ(value.index(), row.index) << row.text;
        EXPECT_EQ(value.enumStr(), row.selected) << row.text;
        // isEnumString is expected true even for the empty selection of rows without a usable
        // index.
        EXPECT_EQ(value.isEnumString(row.selected), true) << row.text;
    }
    EXPECT_EQ(qel::StringEnum(QStringList{"red", "green"}).toString(), "red,green");
    EXPECT_EQ(qel::StringEnum(QStringList{}).toString(), "");
}

TEST(StringEnum, SetIndex)
{
    kit::LogCapture log;
    // An index of -1 leaves the text untouched and is logged, as the final check shows. Any other
    // index, even one past the choices, is written as the first field. A list that had no index
    // gains one in front.
    const struct
    {
        const char *text;
        int index;
        const char *after;
    } rows[] = {
        {"2,a,b,c", 0, "0,a,b,c"},
        {"2,a,b,c", 7, "7,a,b,c"},
        {"2,a,b,c", -1, "2,a,b,c"},
        {"1, a , b", 0, "0, a , b"},
        {"red,green", 1, "1,red,green"}, // a list without index gets one
        {"", 3, "3"},
    };
    for (const auto &row : rows) {
        qel::StringEnum value{QString(row.text)};
        value.setIndex(row.index);
        EXPECT_EQ(value.toString(), row.after) << row.text << " " << row.index;
    }
    qel::StringEnum chosen(QStringList{"red", "green"});
    chosen.setIndex(1);
    EXPECT_EQ(chosen.index(), 1);
    EXPECT_EQ(chosen.enumStr(), "green");
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("StringEnum::setIndex, index:-1"));
}

TEST(String64, HoldsBase64Form)
{
    qel::String64 value;
    value.fromString("abc");
    EXPECT_EQ(value.getString64(), "YWJj");
    EXPECT_EQ(value.toString(), "abc");
    // Non-ASCII text is encoded from its UTF-8 bytes, so the expected Base64 is built the same way
    // rather than written out.
    value = QStringLiteral("Отчёт");
    EXPECT_EQ(value.getString64(), QString::fromLatin1(QStringLiteral("Отчёт").toUtf8().toBase64()));
    EXPECT_EQ(value.toString(), "Отчёт");
    value.setString64("aGVsbG8=");
    EXPECT_EQ(value.toString(), "hello");
    // A copy carries the encoded form, not only the decoded text.
    qel::String64 copy(value);
    EXPECT_EQ(copy.getString64(), "aGVsbG8=");
}

} // namespace
