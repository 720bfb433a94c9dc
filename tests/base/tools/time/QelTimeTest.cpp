/*
 * Checks QelTime and the qel free time functions: microsecond counts turned into milliseconds and
 * sub-second parts, agreement with the system wall clock, the QDataStream form, text and calendar
 * fields, timeout arithmetic and xSleep. Cases that read local-time fields use the UtcZone
 * fixture, which sets TZ to UTC before each case and restores the earlier value after it. A case
 * whose failure ends the process runs inside kit::runInChild, so only the child exits.
 */
#include "qel/QelTime.h"

#include "kit/ChildProcess.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDataStream>

#include <cstdlib>
#include <ctime>

using qel::QelTime;

namespace {

// Local-time forms depend on TZ; the tests pin it.
class UtcZone : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The pointer from getenv may be invalidated by the setenv below, so the value is copied
        // into oldTz first. hadTz keeps an unset TZ apart from a set one, so TearDown can unset it
        // again.
        const char *tz = std::getenv("TZ");
        hadTz = tz != nullptr;
        if (tz)
            oldTz = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override
    {
        if (hadTz)
            setenv("TZ", oldTz.constData(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool hadTz = false;
    QByteArray oldTz;
};

// 2024-03-05 07:08:09 UTC
constexpr std::uint64_t kSeconds = 1709622489ULL;

} // namespace

TEST(QelTime, UnitsFromMicroseconds)
{
    QelTime t(1500);
    EXPECT_EQ(t.getMicroseconds(), 1500u);
    EXPECT_EQ(t.getMilliseconds(), 1u);
    EXPECT_EQ(t.getRelativeMilliseconds(), 1);
    EXPECT_EQ(QelTime(false).getMicroseconds(), 0u);

    QelTime u(false);
    u.fromMircoSeconds(kSeconds * 1000000 + 987654);
    // 987654 µs past the second truncates to 987 ms.
    EXPECT_EQ(u.getRelativeMilliseconds(), 987);
    EXPECT_EQ(u.getMilliseconds(), kSeconds * 1000 + 987);

    QelTime copy(u);
    EXPECT_EQ(copy, u);
    copy.fromNow();
    EXPECT_NE(copy, u);
}

TEST(QelTime, NowIsTheWallClock)
{
    // time() has whole-second resolution and comes from a separate call, so the first check allows
    // one second of slack.
    const std::uint64_t before = static_cast<std::uint64_t>(std::time(nullptr)) * 1000000;
    const QelTime now;
    const std::uint64_t micro = qel::getMicroseconds();
    EXPECT_GE(now.getMicroseconds() + 1000000, before);
    EXPECT_LE(now.getMicroseconds(), micro);
    // The reads are a moment apart, which a loaded machine may stretch to
    // seconds; a wrong epoch, zone or unit is off by far more than a minute.
    EXPECT_LT(micro - now.getMicroseconds(), 60000000u);
    EXPECT_NEAR(static_cast<double>(qel::getMilliseconds()), static_cast<double>(micro / 1000), 60000.0);
    const int within = qel::getMillisecondsWithinSecond();
    EXPECT_GE(within, 0);
    EXPECT_LE(within, 999);
}

TEST(QelTime, StreamRoundTripIsEightBigEndianBytesOfMicroseconds)
{
    QelTime t(false);
    t.fromMircoSeconds(0x0102030405060708ULL);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << t;
    }
    // QDataStream writes big-endian by default, so the eight bytes appear in the value's own
    // order.
    EXPECT_EQ(bytes, QByteArray::fromHex("0102030405060708"));
    QelTime back(false);
    QDataStream in(bytes);
    in >> back;
    EXPECT_EQ(back.getMicroseconds(), 0x0102030405060708ULL);

    // A short stream reads as zero, not garbage.
    QelTime fromShort(true);
    // fromShort starts from QelTime(true), not from the zero of QelTime(false), so a zero
    // afterwards shows that the two-byte read set it.
    QDataStream shortIn(QByteArray::fromHex("0102"));
    shortIn >> fromShort;
    EXPECT_EQ(fromShort.getMicroseconds(), 0u);
}

TEST_F(UtcZone, TextForms)
{
    QelTime t(false);
    t.fromMircoSeconds(kSeconds * 1000000 + 12000); // 0.012 s after the second
    // 12000 µs is 12 ms. The millisecond form appends ,012 and the microsecond form ,012000; both
    // put a comma before the fraction.
    EXPECT_EQ(t.getTheTimeString("%H", QelTime::FORMAT_SECOND_MILLI), QStringLiteral("07,012"));
    EXPECT_EQ(t.getTheTimeString("%H", QelTime::FORMAT_SECOND_MICRO), QStringLiteral("07,012000"));
    EXPECT_EQ(t.getTheTimeString("%H", QelTime::FORMAT_SECOND_WHOLE), QStringLiteral("07"));
    EXPECT_EQ(t.getTheTimeString("%H", 7), QStringLiteral("07"));
    EXPECT_EQ(t.getFullTimeStamp("%Y-%m-%d %H:%M:%S", QelTime::FORMAT_SECOND_MILLI),
        QStringLiteral("2024-03-05 07:08:09,012"));
    EXPECT_EQ(t.getTimeString(0x170), QStringLiteral("07:08:09,012000"));
    EXPECT_EQ(t.getTimeString(0x80), QStringLiteral("07:08:09,012"));
    EXPECT_EQ(t.getTimeString(0x1), QStringLiteral("07:08:09"));
    EXPECT_EQ(qel::getTimeString().size(), 15);

    EXPECT_EQ(t.tm_sec(), 9);
    EXPECT_EQ(t.tm_min(), 8);
    EXPECT_EQ(t.tm_hour(), 7);
    EXPECT_EQ(t.tm_day(), 5);
    EXPECT_EQ(t.tm_month(), 2);
    EXPECT_EQ(t.tm_year(), 2024);
    // tm_yearDay counts from zero. 2024 is a leap year, so March 5 is day 31 + 29 + 5 = 65,
    // returned as 64.
    EXPECT_EQ(t.tm_yearDay(), 64);

    // A format that expands past the buffer is cut, not overrun.
    const QString longText = t.getTheTimeString(QByteArray(300, 'x').constData(), QelTime::FORMAT_SECOND_WHOLE);
    EXPECT_LE(longText.size(), 255);
}

TEST(QelTime, NullFormatIsFatal)
{
    kit::ChildResult r = kit::runInChild([] {
        QelTime(false).getFullTimeStamp(nullptr, 0);
        return 0;
    });
    EXPECT_NE(r.exitCode, 0);
}

TEST(QelTime, IsTimeout)
{
    struct
    {
        std::uint64_t start, duration, now;
        bool expected;
    } rows[] = {{0, 10, 100, false}, {50, 10, 100, true}, {50, 60, 100, false}, {50, 50, 100, false}};
    for (const auto &r : rows)
        EXPECT_EQ(qel::isTimeout(r.start, r.duration, r.now), r.expected) << r.start << " " << r.duration;
}

TEST(XSleep, SleepsAtLeastTheTime)
{
    // A zero sleep returns (a long one would stall the caller); the limit only catches a hang.
    std::uint64_t start = qel::getMicroseconds();
    qel::xSleep(0);
    EXPECT_LT(qel::getMicroseconds() - start, 60000000u);
    start = qel::getMicroseconds();
    // xSleep takes milliseconds, so 30 must take at least 30000 µs on the microsecond clock.
    qel::xSleep(30);
    EXPECT_GE(qel::getMicroseconds() - start, 30000u);
}
