#include "tickspan.h"

// Division and remainder rounded down, so that readings before 1970 fall
// into the right minute and day.
static long long floorDiv(long long a, long long b)
{
    long long q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

static long long floorMod(long long a, long long b)
{
    return a - floorDiv(a, b) * b;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, by
// 400-year eras that begin on 1 March.
static long long daysFromCivil(long long year, unsigned month, unsigned day)
{
    year -= month <= 2;
    long long era = floorDiv(year, 400);
    long long yearOfEra = year - era * 400;
    long long monthFromMarch = month > 2 ? month - 3 : month + 9;
    long long dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

static void civilFromDays(long long days, unsigned& year, unsigned& month, unsigned& day)
{
    days += 719468;
    long long era = floorDiv(days, 146097);
    long long dayOfEra = days - era * 146097;
    long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long long monthFromMarch = (5 * dayOfYear + 2) / 153;
    day = unsigned(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    month = unsigned(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    year = unsigned(yearOfEra + era * 400 + (month <= 2));
}

long long localSeconds(const TickClock& c)
{
    return daysFromCivil(c.year, c.month, c.day) * 86400 + c.hour * 3600LL + c.minute * 60LL + c.second;
}

long long minuteOf(long long seconds)
{
    return floorDiv(seconds, 60);
}

TickClock minuteClock(long long minute, int state)
{
    long long days = floorDiv(minute, 1440);
    long long minuteOfDay = minute - days * 1440;
    unsigned year, month, day;
    civilFromDays(days, year, month, day);
    unsigned dayOfWeek = unsigned(floorMod(days + 4, 7));   // 1970-01-01 was a Thursday
    return makeTickClock(year, month, day, dayOfWeek, unsigned(minuteOfDay / 60), unsigned(minuteOfDay % 60), 0,
                         state);
}

MinuteSpan minutesToTest(long long previous, long long now)
{
    if (now < previous)
        previous = now - 1;
    long long current = minuteOf(now);
    if (now - previous > kCatchUpSeconds)
        return MinuteSpan{ current, 1 };
    // Minute m begins at m * 60: those with previous < m * 60 <= now.
    long long first = minuteOf(previous) + 1;
    return MinuteSpan{ first, current - first + 1 };
}
