#include "tickspan.h"

#include <algorithm>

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

MinuteSpan minutesToTest(long long previous, long long now, int state)
{
    if (now < previous)
        previous = now - 1;
    long long current = minuteOf(now);
    if (now - previous > kCatchUpSeconds && state == Closing)
        return MinuteSpan{ current, 1 };
    // Minute m begins at m * 60: those with previous < m * 60 <= now.
    long long first = std::max(minuteOf(previous) + 1, current - kGapMinutes + 1);
    return MinuteSpan{ first, current - first + 1 };
}

// The minute of the day that a time's first five characters give as HH:MM;
// -1 for the special times and any other text, which never match a minute.
static int minuteOfDay(const char* time)
{
    for (int i = 0; i < 5; i++) {
        bool fits = i == 2 ? time[i] == ':' : time[i] >= '0' && time[i] <= '9';
        if (!fits)
            return -1;
    }
    int hour = (time[0] - '0') * 10 + (time[1] - '0');
    int minute = (time[3] - '0') * 10 + (time[4] - '0');
    return hour < 24 && minute < 60 ? hour * 60 + minute : -1;
}

// The first minute of the span in which the reminder is due, trying only
// the minutes of its HH:MM, one a day.
static bool firstDueMinute(const REMIND& r, const MinuteSpan& span, int state, long long& minute)
{
    int ofDay = minuteOfDay(r.time);
    if (ofDay < 0)
        return false;
    long long last = span.first + span.count - 1;
    for (long long m = span.first + floorMod(ofDay - span.first, 1440); m <= last; m += 1440) {
        if (minuteDue(r, minuteClock(m, state))) {
            minute = m;
            return true;
        }
    }
    return false;
}

std::vector<MinuteDue> dueInMinutes(const std::vector<REMIND>& list, const MinuteSpan& span, int state)
{
    std::vector<MinuteDue> due;
    if (span.count <= 0)
        return due;
    for (size_t i = 0; i < list.size(); i++) {
        long long minute;
        if (list[i].active && firstDueMinute(list[i], span, state, minute))
            due.push_back(MinuteDue{ minute, i });
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const MinuteDue& a, const MinuteDue& b) { return a.minute < b.minute; });
    return due;
}
