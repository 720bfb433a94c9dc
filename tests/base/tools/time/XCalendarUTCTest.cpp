/*
 * Checks XCalendarUTC: the period stamps from year down to second for a fixed time, the unpadded
 * toString form, the stdout message of kind zero, and that copies and assignments keep their own
 * fields.
 */
#include "qel/XCalendarUTC.h"

#include "kit/ChildProcess.h"

#include <gtest/gtest.h>

#include <ctime>

using qel::XCalendarUTC;

TEST(XCalendarUTC, PeriodStampsForAFixedTime)
{
    XCalendarUTC c;
    c.fromSeconds(1709622489); // 2024-03-05 07:08:09 UTC
    struct
    {
        int kind;
        const char *expected;
    } rows[] = {{1, "2024"}, {2, "2024_03"}, {3, "2024_03_05"}, {4, "2024_03_05___07"}, {5, "2024_03_05___07_08"},
        {6, "2024_03_05___07_08_09"}, {7, ""}, {-1, ""}};
    // Kinds 1 to 6 each add one field, from year down to second, joined by _ and by ___ before the
    // hour; 7 and -1 give an empty string.
    for (const auto &r : rows)
        EXPECT_EQ(c.asString(r.kind), QString::fromLatin1(r.expected)) << "kind " << r.kind;
    EXPECT_EQ(c.toString(), QStringLiteral("2024/3/5, 7:8,9"));
}

TEST(XCalendarUTC, KindZeroWritesToStandardOutput)
{
    kit::ChildResult r = kit::runInChild([] {
        XCalendarUTC c;
        const bool empty = c.asString(0).isEmpty();
        // stdout is flushed before the child returns, so the buffered message reaches the captured
        // output.
        fflush(stdout);
        return empty ? 0 : 1;
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QByteArray("XScheduler::run - wrong place here !\n"));
}

TEST(XCalendarUTC, FieldsSettersAndCopies)
{
    XCalendarUTC c;
    EXPECT_EQ(c.year(), 1900);
    EXPECT_EQ(c.month(), 1) << "January is 1 here while tm_month gives 0";
    c.setYear(2001);
    c.setMonth(12);
    c.setDay(31);
    c.setHour(23);
    c.setMinute(59);
    c.setSeconds(58);
    XCalendarUTC copy(c);
    c.setYear(1999);
    EXPECT_EQ(copy.year(), 2001);
    EXPECT_EQ(copy.asString(6), QStringLiteral("2001_12_31___23_59_58"));
    XCalendarUTC assigned;
    assigned = copy;
    EXPECT_EQ(assigned.toString(), QStringLiteral("2001/12/31, 23:59,58"));

    XCalendarUTC now;
    now.fromNow();
    EXPECT_GE(now.year(), 2024);
}
