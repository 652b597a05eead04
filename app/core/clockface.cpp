/*
 * Pure arithmetic for the panel: hand end points on a 60-step dial, month lengths, and a month's
 * days spread over 42 cells; firstWeekdayOfMonth gives the starting cell, and calendarColumnX and
 * calendarRowY turn a cell into pixels.
 */
#include "clockface.h"
#include <cmath>

// Float factors and angle, double sine and cosine, truncation toward zero:
// the end points depend on that mix. The float angle of 30 minutes lies just
// above pi, so that hand ends at x 97, one left of the centre.
static const double Pi = 3.14159265358979323846;

HandEnd handEnd(ClockHand hand, int hour, int minute, int second, int half, int cx, int cy)
{
    float length;
    float angle;
    switch (hand) {
    case MinuteHand:
        length = half * 0.8f;
        angle = (float)(2 * minute * Pi / 60.0);
        break;
    case HourHand: {
        int h12 = hour > 11 ? hour - 12 : hour;
        length = half * 0.5f;
        // The hour hand moves 5 steps an hour plus one per 12 minutes: 3:30 gives 15 + 2.5 = 17.5
        // of the dial's 60 steps.
        angle = (float)(2 * (5 * h12 + minute / (double)12.0f) * Pi / 60.0);
        break;
    }
    default:
        length = half * 0.9f;
        angle = (float)(2 * second * Pi / 60.0);
        break;
    }
    HandEnd end;
    end.x = (int)(cx + std::sin((double)angle) * (double)length);
    // Screen y grows downward, so the cosine is subtracted and angle 0 points to 12.
    end.y = (int)(cy - std::cos((double)angle) * (double)length);
    return end;
}

bool IsLeapYear(int year)
{
    if (year % 4 != 0)
        return false;
    if (year % 100 != 0)
        return true;
    return year % 400 == 0;
}

static const int monthDays[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
static const char* const monthNames[12] = {
    "Январь", "Февраль", "Март", "Апрель", "Май", "Июнь",
    "Июль", "Август", "Сентябрь", "Октябрь", "Ноябрь", "Декабрь",
};
static const char* const weekdayLabels[7] = { "Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс" };

int monthLength(int month0, int year)
{
    if (month0 < 0 || month0 > 11)
        return 0;
    if (month0 == 1 && IsLeapYear(year))
        return 29;
    return monthDays[month0];
}

const char* monthName(int month0)
{
    return month0 >= 0 && month0 <= 11 ? monthNames[month0] : "";
}

const char* weekdayLabel(int row)
{
    return row >= 0 && row <= 6 ? weekdayLabels[row] : "";
}

int firstWeekdayOfMonth(int weekday, int monthDay)
{
    // C++ % can be negative, hence the +7; subtracting the day itself rather than day − 1 also
    // turns Sunday 0 into Monday 0: Wednesday (3) on the 10th gives (3 − 10) % 7 = 0, Monday.
    int first = (weekday - monthDay) % 7;
    return first < 0 ? first + 7 : first;
}

void calendarCells(int firstWeekday, int length, int cells[CalendarCells])
{
    for (int k = 0; k < CalendarCells; k++)
        cells[k] = 0;
    for (int d = 1; d <= length; d++) {
        // Day 1 takes the first weekday's cell; a day that would land past cell 41 is dropped.
        int k = firstWeekday + d - 1;
        if (k >= 0 && k < CalendarCells)
            cells[k] = d;
    }
}

int calendarColumnX(int column)
{
    return 25 + 25 * column;
}

int calendarRowY(int row)
{
    return 25 + 20 * row;
}
