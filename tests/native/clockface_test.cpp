// Where the desktop clock's hands end and where the calendar puts each day.
#include "clockface.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The 122-pixel dial at (37, 30): half 61, centre (98, 91).
const int kHalf = 61, kCx = 98, kCy = 91;

// One expected hand tip: which hand, the time handed to handEnd, and the pixel where that hand
// must end on the dial given by the half-size and centre constants above.
struct HandCase {
    const char* name;
    ClockHand hand;
    // Each hand reads only its own field, as the last two cases check, so the other two fields can
    // carry values that must not matter.
    int hour, minute, second;
    int x, y;
};

}  // namespace

TEST(HandEnd, EndPointsOfTheThreeHands)
{
    // From these rows, the tips sit 48 or 49 pixels from the centre for the minute hand, 54 or 55
    // for the second hand and 30 or 31 for the hour hand. Right and down are one pixel shorter
    // than up and left. Hours 0 and 12 meet at the same point, as do 1 and 13. At 15:30 the hour
    // tip has moved from the 3 o'clock end (128, 91) to (127, 98), so the minutes move the hour
    // hand.
    const HandCase cases[] = {
        {"minute at 0", MinuteHand, 0, 0, 0, 98, 42},
        {"minute at 15", MinuteHand, 0, 15, 0, 146, 91},
        {"minute at 30, angle just above pi", MinuteHand, 0, 30, 0, 97, 139},
        {"minute at 45, y truncated", MinuteHand, 0, 45, 0, 49, 90},
        {"second at 0", SecondHand, 0, 0, 0, 98, 36},
        {"second at 15", SecondHand, 0, 0, 15, 152, 91},
        {"second at 30", SecondHand, 0, 0, 30, 97, 145},
        {"second at 45", SecondHand, 0, 0, 45, 43, 90},
        {"hour at 0:00", HourHand, 0, 0, 0, 98, 60},
        {"hour at 12:00", HourHand, 12, 0, 0, 98, 60},
        {"hour at 1:00", HourHand, 1, 0, 0, 113, 64},
        {"hour at 13:00", HourHand, 13, 0, 0, 113, 64},
        {"hour at 3:00", HourHand, 3, 0, 0, 128, 91},
        {"hour at 6:00", HourHand, 6, 0, 0, 97, 121},
        {"hour at 9:00", HourHand, 9, 0, 0, 67, 90},
        {"hour at 15:30", HourHand, 15, 30, 0, 127, 98},
        {"minute hand ignores the hour and second", MinuteHand, 17, 15, 42, 146, 91},
        {"second hand ignores the hour and minute", SecondHand, 9, 45, 15, 152, 91},
    };
    for (const HandCase& c : cases) {
        // x and y are checked separately, so a failure names both the case and the axis that is
        // off.
        HandEnd end = handEnd(c.hand, c.hour, c.minute, c.second, kHalf, kCx, kCy);
        EXPECT_EQ(end.x, c.x) << c.name;
        EXPECT_EQ(end.y, c.y) << c.name;
    }
}

TEST(Calendar, LeapYearsAndFebruary)
{
    struct {
        int year;
        bool leap;
    } years[] = {{2000, true}, {2024, true}, {2100, false}, {1900, false}, {2023, false}, {2400, true}};
    // The years cover each branch of the Gregorian rule: divisible by 400 (2000, 2400), by 100
    // only (1900, 2100), by 4 only (2024) and none (2023). February's length must follow the same
    // answer.
    for (const auto& y : years) {
        EXPECT_EQ(IsLeapYear(y.year), y.leap) << y.year;
        // monthLength takes a zero-based month, so 1 is February.
        EXPECT_EQ(monthLength(1, y.year), y.leap ? 29 : 28) << y.year;
    }
    // 2025 is not a leap year, so these are the plain lengths of months 0 to 11.
    const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 0; m < 12; m++)
        EXPECT_EQ(monthLength(m, 2025), lengths[m]) << "month " << m;
}

TEST(Calendar, FirstWeekdayFromToday)
{
    struct {
        const char* name;
        int weekday, monthDay, first;
    } cases[] = {
        {"Wed 10 Feb 2021: began on Monday", 3, 10, 0},
        {"Wed 25 Dec 2024: began on Sunday", 3, 25, 6},
        {"Wed 5 Mar 2025: began on Saturday", 3, 5, 5},
        {"Sunday the 1st", 0, 1, 6},
        {"Monday the 1st", 1, 1, 0},
        {"Saturday the 31st", 6, 31, 3},
    };
    // firstWeekdayOfMonth takes today's weekday counted from Sunday as 0 and returns the first
    // day's weekday counted from Monday as 0. For Wednesday (3) the 10th, nine days back is a
    // Monday, giving 0. For Saturday (6) the 31st, 30 days back is a Thursday, giving 3.
    for (const auto& c : cases)
        EXPECT_EQ(firstWeekdayOfMonth(c.weekday, c.monthDay), c.first) << c.name;
}

TEST(Calendar, FebruaryFromMondayFillsFourColumns)
{
    int cells[CalendarCells];
    // The cells run column by column, seven weekday rows each. Day d lands at index first + d − 1,
    // so a Monday start (0) fills indexes 0 to 27.
    calendarCells(0, 28, cells);
    for (int k = 0; k < 28; k++)
        EXPECT_EQ(cells[k], k + 1) << "cell " << k;
    for (int k = 28; k < CalendarCells; k++)
        EXPECT_EQ(cells[k], 0) << "cell " << k << " (columns 5 and 6 stay empty)";
}

TEST(Calendar, LongMonthFromSundayReachesTheSixthColumn)
{
    int cells[CalendarCells];
    // A Sunday start is row 6, so day 1 lands at index 6 and day 31 at 6 + 30 = 36, which is
    // column 5, row 1.
    calendarCells(6, 31, cells);
    for (int k = 0; k < 6; k++)
        EXPECT_EQ(cells[k], 0) << "first column, row " << k;
    EXPECT_EQ(cells[6], 1);                 // column 0, row "Вс"
    EXPECT_EQ(cells[7 * 1 + 0], 2);         // column 1, row "Пн"
    EXPECT_EQ(cells[7 * 5 + 1], 31);        // column 5, row "Вт"
    for (int k = 37; k < CalendarCells; k++)
        EXPECT_EQ(cells[k], 0) << "cell " << k;
}

TEST(Calendar, CellPlacesNamesAndLabels)
{
    // Only the first and last positions are pinned: columns run along x and rows along y.
    EXPECT_EQ(calendarColumnX(0), 25);
    EXPECT_EQ(calendarColumnX(5), 150);
    EXPECT_EQ(calendarRowY(0), 25);
    EXPECT_EQ(calendarRowY(6), 145);
    EXPECT_STREQ(monthName(0), "Январь");
    EXPECT_STREQ(monthName(2), "Март");
    EXPECT_STREQ(monthName(8), "Сентябрь");
    EXPECT_STREQ(monthName(11), "Декабрь");
    // Labels start from Monday, matching the calendar's rows and the Monday-based result of
    // firstWeekdayOfMonth.
    EXPECT_STREQ(weekdayLabel(0), "Пн");
    EXPECT_STREQ(weekdayLabel(5), "Сб");
    EXPECT_STREQ(weekdayLabel(6), "Вс");
}
