#include "kit/LogCapture.h"

#include "qel/NumberTexts.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

TEST(NumberTexts, Texts)
{
    struct Row
    {
        const char *name;
        QString got;
        QString want;
    };
    int local = 0;
    const Row rows[] = {
        {"1000 zero", qel::format1000(0), "0"},
        {"1000 small", qel::format1000(12), "12"},
        {"1000 three digits", qel::format1000(999), "999"},
        {"1000 thousand", qel::format1000(1000), "1.000"},
        {"1000 million", qel::format1000(1000000), "1.000.000"},
        {"1000 seven digits", qel::format1000(1234567), "1.234.567"},
        {"1000 negative", qel::format1000(-123456), "-123.456"},
        {"1000 negative short", qel::format1000(-12), "-12"},
        {"1000 smallest", qel::format1000(INT64_MIN), "-9.223.372.036.854.775.808"},
        {"bytes KB", qel::formatBytes(500), "0.50 KB"},
        {"bytes 1e6 stays KB", qel::formatBytes(1000000), "1000.00 KB"},
        {"bytes MB", qel::formatBytes(2050000), "2.05 MB"},
        {"bytes 1e9 stays MB", qel::formatBytes(1e9), "1000.00 MB"},
        {"bytes GB", qel::formatBytes(1.5e9), "1.50 GB"},
        {"MiB KiB", qel::formatBytesMiB(512), "0.50 KiB"},
        {"MiB MiB", qel::formatBytesMiB(3 * 1048576.0), "3.00 MiB"},
        {"MiB exactly 1 MiB", qel::formatBytesMiB(1048576.0), "1024.00 KiB"},
        {"MiB GiB", qel::formatBytesMiB(2.5 * 1073741824.0), "2.50 GiB"},
        {"zero fill", qel::formatFillZero(6, 42), "000042"},
        {"zero fill longer", qel::formatFillZero(6, 5000000000LL), "5000000000"},
        {"zero fill width 0", qel::formatFillZero(0, 7), "7"},
        {"zero fill huge width", qel::formatFillZero(100000, 7).right(3), "007"},
        {"zero fill ext", qel::formatFillZeroExt(6, 1234), "001.234"},
        {"float positive", qel::formatFloat(1.5f), "+1.50"},
        {"float negative", qel::formatFloat(-2.25f), "-2.25"},
        {"float zero", qel::formatFloat(0.f), "+0.00"},
        {"double precision 3", qel::formatFloatAsDouble(3.14159, 3), "3.14"},
        {"double precision 2", qel::formatFloatAsDouble(1234567.0, 2), "1.2e+06"},
        {"us", qel::formatMicrosecond_as_Sec(1234567), "1,234.567"},
        {"us small", qel::formatMicrosecond_as_Sec(567), "0,000.567"},
        {"us zero", qel::formatMicrosecond_as_Sec(0), "0,000.000"},
        {"us just below a second", qel::formatMicrosecond_as_Sec(999999), "0,999.999"},
        {"us minute", qel::formatMicrosecond_as_Sec(60000000), "60,000.000"},
        {"ms", qel::formatMillisecond_as_Sec(1234), "1,234.000"},
        {"percent", qel::formatPercent(12.3456, 3), "12,346"},
        {"percent one decimal", qel::formatPercent(5.5, 1), "05,5"},
        {"percent hundred", qel::formatPercent(100, 3), "100,000"},
        {"percent half", qel::formatPercent(0.5, 2), "00,50"},
        {"percent carries", qel::formatPercent(0.9996, 3), "01,000"},
        {"percent negative", qel::formatPercent(-12.5, 1), "-12,5"},
        {"pointer null", qel::pointerString(nullptr), "0x0"},
        {"pointer", qel::pointerString(reinterpret_cast<const void *>(0xABCDEF)), "0xabcdef"},
        {"pointer of a local", qel::pointerString(&local).left(2), "0x"},
        {"prf", qel::prf("%d-%s", 7, "x"), "7-x"},
        {"prf null", qel::prf(nullptr), "<<<prf,nullpointer>>>"},
        {"prf cut", QString::number(qel::prf("%5000d", 1).size()), "4095"},
        {"xprintF", qel::xprintF("Grüße"), QString::fromUtf8("Grüße")},
        {"xprintF null", qel::xprintF(nullptr), ""},
    };
    for (const Row &row : rows)
        EXPECT_EQ(row.got, row.want) << row.name;

    EXPECT_EQ(qel::countDigits(0), 0u);
    EXPECT_EQ(qel::countDigits(9), 1u);
    EXPECT_EQ(qel::countDigits(10), 2u);
    EXPECT_EQ(qel::countDigits(-10), 2u);
    EXPECT_EQ(qel::countDigits(INT64_MIN), 19u);
    EXPECT_EQ(qel::countDigits(UINT64_MAX), 20u);
}

TEST(NumberTexts, PercentPrecisionIsCapped)
{
    kit::LogCapture log;
    EXPECT_EQ(qel::formatPercent(1.25, 9), "01,250000");
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("::formatPercent, precision > 6, reduced to 6!"));
}

TEST(NumberTexts, BytesNumber)
{
    kit::LogCapture log;
    struct Row
    {
        const char *text;
        std::uint64_t want;
        const char *logged; // a part of the logged line, or null
    };
    const Row rows[] = {
        {"7", 7, nullptr},
        {"1.5", 1, nullptr},
        {"1,5", 1, nullptr},
        {"1,5 mb", 1500000, nullptr},
        {"2 GB ", 2000000000ULL, nullptr},
        {"3kb", 3000, nullptr},
        {"1 tb", 1000000000000ULL, nullptr},
        {"2 PB", 2000000000000000ULL, nullptr},
        {" 2 GB", 0, "' 2 GB' is not a valid bytes size_range number"},
        {"kb", 0, "'kb' is not a valid bytes size_range number"},
        {"-5", 0, "'-5' is not a valid bytes size_range number"},
        {"-5 kb", 0, "'-5 kb' is not a valid bytes size_range number"},
        {"1e30", 0, "'1e30' is not a valid bytes size_range number"},
        {"99999 pb", 0, "'99999 pb' is not a valid bytes size_range number"},
        {"5 xb", 0, "qel::get_bytes_number,  unknown symbol <<<xb>>>"},
        {"1.2.3 kb", 0, nullptr},
        {"1234567890123456789012345678901", 0, "qel::get_bytes_number, sNum.length > 30, 31 > 30, "},
    };
    for (const Row &row : rows)
        EXPECT_EQ(qel::get_bytes_number(row.text), row.want) << row.text;
    ASSERT_TRUE(log.sync());
    for (const Row &row : rows) {
        if (row.logged) {
            EXPECT_TRUE(log.contains(row.logged)) << row.logged;
        }
    }
}

} // namespace
