/*
 * Tests that setTimePattern sets both the shown format and the calendar popup flag. They also
 * check that typing a date into the sections fires the date and date-time listeners but never the
 * time listener.
 */
#include "kit/PrintQString.h"

#include "qel/vistra/XDateEdit.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

TEST(XDateEdit, PatternShowsTheYearOnly)
{
    qel::XDateEdit edit;
    edit.setDate(QDate(2031, 7, 9));
    edit.setTimePattern(QStringLiteral("yyyy"), false);
    EXPECT_EQ(edit.text(), "2031");
    EXPECT_FALSE(edit.calendarPopup());
    edit.setTimePattern(QStringLiteral("dd.MM.yyyy"), true);
    EXPECT_EQ(edit.text(), "09.07.2031");
    EXPECT_TRUE(edit.calendarPopup());
}

TEST(XDateEdit, TypedDateFiresDateAndDateTimeNotTime)
{
    qel::XDateEdit edit;
    edit.setTimePattern(QStringLiteral("yyyy-MM-dd"), false);
    edit.setDate(QDate(2000, 1, 1));
    QDate date;
    QDateTime dateTime;
    int times = 0;
    edit.listenerDate += [&](const QDate &d) { date = d; };
    edit.listenerDateTime += [&](const QDateTime &dt) { dateTime = dt; };
    edit.listenerTime += [&](const QTime &) { ++times; };
    edit.show();
    edit.setFocus();
    // Typing starts in the year section. QDateTimeEdit moves on once a section is full, so "2024"
    // fills the year, "03" the month and "05" the day.
    edit.setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(&edit, QStringLiteral("20240305")); // each full section moves on to the next
    EXPECT_EQ(edit.date(), QDate(2024, 3, 5));
    EXPECT_EQ(date, QDate(2024, 3, 5));
    EXPECT_EQ(dateTime.date(), QDate(2024, 3, 5));
    EXPECT_EQ(times, 0);
}
