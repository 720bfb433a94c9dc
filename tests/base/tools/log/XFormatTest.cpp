/*
 * Checks qel::xformat, which puts each argument's text in place of the next '$' in a Latin-1
 * format, and XStringStream, the text stream it writes into. A table pins the dollar rule:
 * arguments fill dollars from left to right, surplus dollars stay as they are, surplus arguments
 * are dropped, and a null or empty format gives an empty string. The table also pins how each type
 * prints: booleans as words, 64-bit extremes in full, floating values in fixed notation with six
 * decimals, a type's own toString, and enums as their number. Further cases cover writing at a
 * stream's current position and the stream's status texts.
 */
#include "qel/xformat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

// A type with a toString member, used to show that xformat prints such an argument through the
// text that toString returns.
struct WithText
{
    QString toString() const { return QStringLiteral("<with text>"); }
};

// The value is not zero, so the expected "2" proves that the underlying number is printed, not the
// enumerator's position (0) or its name.
enum class Colour { Red = 2 };

// For example, "size:$ of $" with 3 and "a.txt" fills both dollars in order. "$ and $" with only
// "x" leaves the second dollar literal. "[$] [$]" with three arguments drops "c".
TEST(XFormat, DollarRule)
{
    struct Row
    {
        const char *name;
        QString got;
        QString want;
    };
    // A typed null pointer, so the call takes the C-text path; the table expects the word nullptr
    // in its place.
    const char *nullText = nullptr;
    // Each row runs its xformat call while the array is built, so every call has run before the
    // first check. A failing check reports the row's name.
    const Row rows[] = {
        {"two arguments", qel::xformat("size:$ of $", 3, "a.txt"), "size:3 of a.txt"},
        {"fewer arguments", qel::xformat("$ and $", "x"), "x and $"},
        {"no dollar", qel::xformat("value", 5), "value"},
        {"arguments left over", qel::xformat("[$] [$]", "a", "b", "c"), "[a] [b]"},
        {"dollar in the rest", qel::xformat("a$b$c", 1), "a1b$c"},
        {"adjacent dollars", qel::xformat("$$", "x", "y"), "xy"},
        {"adjacent dollars, one argument", qel::xformat("$$", "x"), "x$"},
        {"empty format", qel::xformat("", 1, 2), ""},
        {"null format", qel::xformat(nullptr, 1), ""},
        {"no arguments keeps dollars", qel::xformat("a $ b $"), "a $ b $"},
        {"null C text", qel::xformat("[$]", nullText), "[nullptr]"},
        {"booleans", qel::xformat("$ $", true, false), "true false"},
        {"negative int", qel::xformat("$", -7), "-7"},
        {"largest unsigned 64-bit", qel::xformat("$", UINT64_MAX), "18446744073709551615"},
        {"smallest signed 64-bit", qel::xformat("$", INT64_MIN), "-9223372036854775808"},
        {"short and unsigned char", qel::xformat("$ $", short(-3), static_cast<unsigned char>(200)), "-3 200"},
        {"double", qel::xformat("$", 1.5), "1.500000"},
        {"float", qel::xformat("$", 0.1f), "0.100000"},
        {"zero", qel::xformat("$", 0.0), "0.000000"},
        {"char", qel::xformat("<$>", 'q'), "<q>"},
        {"QString", qel::xformat("$!", QStringLiteral("Отчёт")), "Отчёт!"},
        {"own toString", qel::xformat("v=$", WithText()), "v=<with text>"},
        {"enum as number", qel::xformat("$", Colour::Red), "2"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.got, row.want) << row.name;
}

TEST(XFormat, FormatCharactersAreLatin1)
{
    // "\xe4" is a-umlaut in Latin-1.
    EXPECT_EQ(qel::xformat("\xe4$", 1), QString::fromUtf8("ä1"));
}

// xformatToStream continues after the text already in the stream ("head:"). A null format adds
// nothing, so the content stays "head:1-2".
TEST(XFormat, ToStreamWritesAtPosition)
{
    QString text;
    // The stream is built over text, but the result is read back through stream.toString().
    qel::XStringStream stream(text);
    stream << "head:";
    qel::xformatToStream(stream, "$-$", 1, 2);
    qel::xformatToStream(stream, nullptr, 3);
    EXPECT_EQ(stream.toString(), "head:1-2");
}

// The text mixes Latin-1, Cyrillic and CJK characters and an emoji outside the 16-bit range, so
// the default stream must keep full Unicode. toString can be read in mid-stream, and writing goes
// on after it.
TEST(XStringStream, DefaultStreamRoundTripsText)
{
    qel::XStringStream stream;
    const QString text = QString::fromUtf8("ascii, Grüße, Отчёт, 漢字, 😀");
    stream << text;
    EXPECT_EQ(stream.toString(), text);
    stream << " more";
    EXPECT_EQ(stream.toString(), text + " more");
    EXPECT_TRUE(stream.isOK());
}

// A default stream writes doubles in fixed notation with six decimals. A stream over a byte array
// writes 2.5 in the shorter form instead.
TEST(XStringStream, NumberNotationAndAppend)
{
    qel::XStringStream fixed;
    fixed << 2.5 << ' ' << 0.0;
    EXPECT_EQ(fixed.toString(), "2.500000 0.000000");

    QByteArray bytes;
    qel::XStringStream smart(&bytes, QIODevice::WriteOnly);
    smart << 2.5;
    // Without the flush, the bytes may still sit in the stream's buffer when they are compared.
    smart.flush();
    EXPECT_EQ(bytes, "2.5");

    qel::XStringStream appended;
    appended.appendF("abc");
    // A null argument to appendF adds nothing, so only "abc" remains.
    appended.appendF(nullptr);
    EXPECT_EQ(appended.toString(), "abc");
}

// Every QTextStream status maps to its own enumerator name, and isOK is true only for Ok.
TEST(XStringStream, StatusTexts)
{
    qel::XStringStream stream;
    const struct
    {
        QTextStream::Status status;
        const char *text;
    } rows[] = {
        {QTextStream::Ok, "Ok"},
        {QTextStream::ReadPastEnd, "ReadPastEnd"},
        {QTextStream::ReadCorruptData, "ReadCorruptData"},
        {QTextStream::WriteFailed, "WriteFailed"},
    };
    for (const auto &row : rows) {
        // QTextStream ignores setStatus while a status other than Ok is set, so each row resets
        // first; otherwise every row after ReadPastEnd would still read ReadPastEnd.
        stream.resetStatus();
        stream.setStatus(row.status);
        EXPECT_EQ(stream.statusToString(), row.text);
        EXPECT_EQ(stream.isOK(), row.status == QTextStream::Ok);
    }
}

} // namespace
