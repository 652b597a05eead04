#include "due.h"

#include <cstdio>
#include <cstring>

// strcmp and strncmp compare bytes as unsigned char, which is the order of
// the date and time texts and puts the Cyrillic special times after digits.
static int textCmp(const char* a, const char* b)
{
    return strcmp(a, b);
}

// The text from its n-th byte on; empty when the text is shorter, so a
// short date never makes the comparison read past its end.
static const char* textFrom(const char* s, size_t n)
{
    size_t len = strlen(s);
    return s + (len < n ? len : n);
}

TickClock makeTickClock(unsigned year, unsigned month, unsigned day, unsigned dayOfWeek,
                        unsigned hour, unsigned minute, unsigned second, int state)
{
    TickClock c;
    snprintf(c.today, sizeof c.today, "%u-%02u-%02u", year, month, day);
    snprintf(c.now, sizeof c.now, "%02u:%02u:%02u", hour, minute, second);
    c.year = year;
    c.month = month;
    c.day = day;
    c.dayOfWeek = dayOfWeek;
    c.hour = hour;
    c.minute = minute;
    c.second = second;
    c.state = state;
    c.minuteBegan = second == 0;
    return c;
}

bool periodHolds(const REMIND& r, const TickClock& c)
{
    if (textCmp(r.period, szDaily) == 0)
        return true;
    if (textCmp(r.period, szOnce) == 0)
        return textCmp(r.date, c.today) == 0;
    if (textCmp(r.period, szWeekly) == 0)
        return c.dayOfWeek < 7 && strstr(r.week_days, szDaysOfWeek[c.dayOfWeek]) != nullptr;
    if (textCmp(r.period, szMonthly) == 0)   // DD
        return textCmp(textFrom(r.date, 8), textFrom(c.today, 8)) == 0;
    if (textCmp(r.period, szYearly) == 0)    // MM-DD
        return textCmp(textFrom(r.date, 5), textFrom(c.today, 5)) == 0;
    return false;
}

static bool minuteMatches(const REMIND& r, const TickClock& c)
{
    return c.minuteBegan && strncmp(r.time, c.now, 5) == 0;
}

bool timeRuleHolds(const REMIND& r, const TickClock& c)
{
    if (minuteMatches(r, c))
        return true;
    if (c.state == Starting && textCmp(r.time, szAtStart) == 0)
        return true;
    return c.state == Closing && textCmp(r.time, szAtExit) == 0;
}

bool startDateAhead(const REMIND& r, const TickClock& c)
{
    return textCmp(r.date, c.today) > 0;
}

bool minuteDue(const REMIND& r, const TickClock& c)
{
    return r.active && minuteMatches(r, c) && !startDateAhead(r, c) && periodHolds(r, c);
}

bool repeatRuleHolds(const REMIND& r, const TickClock& c)
{
    if (c.state == Closing)
        return false;
    if (r.repeat_time[0] != '\0' && textCmp(r.repeat_time, c.now) <= 0
        && textCmp(r.repeat_date, c.today) == 0)
        return true;
    // A repeat left over from an earlier day fires whatever its time says.
    return r.repeat_date[0] != '\0' && textCmp(r.repeat_date, c.today) < 0;
}

DueResult dueTest(const REMIND& r, const TickClock& c)
{
    DueResult result = { false, false };
    if (!r.active)
        return result;
    if (timeRuleHolds(r, c)) {
        // Before its start date the reminder sits this tick out entirely;
        // a pending repeat waits for the next tick.
        if (startDateAhead(r, c))
            return result;
        result.due = periodHolds(r, c);
    }
    result.byRepeat = repeatRuleHolds(r, c);
    result.due = result.due || result.byRepeat;
    return result;
}

TodayMark todayMark(const REMIND& r, const TickClock& c)
{
    if (!r.active)
        return TodayMarkKeep;
    // Its minute has passed (the current one has not) and no repeat is
    // still ahead; the special times sort after every HH:MM, so never pass.
    if (strncmp(r.time, c.now, 5) < 0 && textCmp(r.repeat_time, c.now) < 0)
        return TodayMarkClear;
    if (startDateAhead(r, c))
        return TodayMarkClear;
    return periodHolds(r, c) ? TodayMarkSet : TodayMarkClear;
}
