// Which minutes a tick tests after the previous reading: late, skipped and
// doubled readings, long gaps, a clock set back, midnight and month ends;
// and which reminders fall due in the minutes of a gap.
#include "tickspan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The state of an ordinary tick; given to minutesToTest, it lets a gap longer than a day keep its
// last 1440 minutes, as the long-gap test expects.
const int kRunning = 2;
// The state of the closing run: the long-gap test expects it to cut a gap of more than five
// minutes to its last minute alone, while a gap of five minutes or less is still tested whole.
const int kClosing = 3;

// A wall-clock reading broken into fields, with months and days counted from 1, as the calendar
// walk counts them.
struct Reading {
    unsigned year, month, day, hour, minute, second;
};

// Turns a reading into the count that localSeconds gives, through a TickClock made in the running
// state; the tests feed the result only to minutesToTest and minuteOf.
long long secondsOf(const Reading& r)
{
    // The day of the week plays no part in the count.
    return localSeconds(makeTickClock(r.year, r.month, r.day, 0, r.hour, r.minute, r.second, kRunning));
}

// Formats a clock as "YYYY-MM-DD HH:MM", the form the case tables use: all of today and the first
// five characters of now, which drops the ":SS" of values such as "09:00:00".
std::string minuteText(const TickClock& c)
{
    return std::string(c.today) + " " + std::string(c.now, 5);
}

// Lists as text each minute that minutesToTest picks between two readings in the running state;
// span.first is a minute number that minuteClock turns back into a date and time.
std::vector<std::string> testedMinutes(const Reading& previous, const Reading& now)
{
    MinuteSpan span = minutesToTest(secondsOf(previous), secondsOf(now), kRunning);
    std::vector<std::string> minutes;
    // Stops at 100 minutes, so a span of a whole day gives at most 100 entries; every row of the
    // first test expects six or fewer, so the cap never shortens an expected list.
    for (long long i = 0; i < span.count && i < 100; ++i)
        minutes.push_back(minuteText(minuteClock(span.first + i, kRunning)));
    return minutes;
}

// The rule the rows bear out: a minute is tested when its second 0 falls after the previous
// reading and at or before the current one, so 08:58:30 to 09:01:10 tests 08:59, 09:00 and 09:01.
// When the clock goes back, only a current reading that lands on a second 0 has its minute tested:
// 10:00:30 to 09:00:10 tests nothing, while 10:00:30 to 09:00:00 tests 09:00.
TEST(TickSpanTest, MinutesTestedAfterThePreviousReading)
{
    typedef std::vector<std::string> Minutes;
    // One row: a name for SCOPED_TRACE, the two readings and the expected minutes in order; an
    // empty list means no minute is tested.
    struct Case {
        const char* name;
        Reading previous, now;
        Minutes minutes;
    } cases[] = {
        { "next second, same minute", { 2024, 3, 4, 9, 0, 5 }, { 2024, 3, 4, 9, 0, 6 }, {} },
        { "tick on second 0", { 2024, 3, 4, 8, 59, 59 }, { 2024, 3, 4, 9, 0, 0 }, { "2024-03-04 09:00" } },
        { "late tick after second 0", { 2024, 3, 4, 8, 59, 59 }, { 2024, 3, 4, 9, 0, 3 }, { "2024-03-04 09:00" } },
        { "five-second wait over second 0", { 2024, 3, 4, 8, 59, 57 }, { 2024, 3, 4, 9, 0, 2 },
          { "2024-03-04 09:00" } },
        { "two readings of one second 0", { 2024, 3, 4, 9, 0, 0 }, { 2024, 3, 4, 9, 0, 0 }, {} },
        { "reading after a second 0 that was tested", { 2024, 3, 4, 9, 0, 0 }, { 2024, 3, 4, 9, 0, 1 }, {} },
        { "three minutes without a tick", { 2024, 3, 4, 8, 58, 30 }, { 2024, 3, 4, 9, 1, 10 },
          { "2024-03-04 08:59", "2024-03-04 09:00", "2024-03-04 09:01" } },
        { "gap of exactly five minutes", { 2024, 3, 4, 8, 55, 0 }, { 2024, 3, 4, 9, 0, 0 },
          { "2024-03-04 08:56", "2024-03-04 08:57", "2024-03-04 08:58", "2024-03-04 08:59", "2024-03-04 09:00" } },
        { "gap a second over five minutes", { 2024, 3, 4, 8, 54, 59 }, { 2024, 3, 4, 9, 0, 0 },
          { "2024-03-04 08:55", "2024-03-04 08:56", "2024-03-04 08:57", "2024-03-04 08:58", "2024-03-04 08:59",
            "2024-03-04 09:00" } },
        { "midnight on second 0", { 2024, 12, 31, 23, 59, 59 }, { 2025, 1, 1, 0, 0, 0 }, { "2025-01-01 00:00" } },
        { "midnight passed by a late tick", { 2024, 12, 31, 23, 59, 58 }, { 2025, 1, 1, 0, 0, 1 },
          { "2025-01-01 00:00" } },
        { "last minute of the year caught up", { 2024, 12, 31, 23, 58, 59 }, { 2025, 1, 1, 0, 0, 2 },
          { "2024-12-31 23:59", "2025-01-01 00:00" } },
        { "into 29 February", { 2024, 2, 28, 23, 59, 50 }, { 2024, 2, 29, 0, 0, 10 }, { "2024-02-29 00:00" } },
        { "into 1 March of a common year", { 2023, 2, 28, 23, 59, 50 }, { 2023, 3, 1, 0, 0, 10 },
          { "2023-03-01 00:00" } },
        { "into May", { 2024, 4, 30, 23, 59, 59 }, { 2024, 5, 1, 0, 0, 0 }, { "2024-05-01 00:00" } },
        { "clock set back an hour", { 2024, 3, 4, 10, 0, 30 }, { 2024, 3, 4, 9, 0, 10 }, {} },
        { "clock set back onto a second 0", { 2024, 3, 4, 10, 0, 30 }, { 2024, 3, 4, 9, 0, 0 },
          { "2024-03-04 09:00" } },
        { "clock set back a second onto the tested second 0", { 2024, 3, 4, 9, 0, 1 }, { 2024, 3, 4, 9, 0, 0 },
          { "2024-03-04 09:00" } },
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE puts the row's name into any failure, since every row shares one EXPECT_EQ.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(testedMinutes(c.previous, c.now), c.minutes);
    }
}

// Long gaps keep their last 1440 minutes: an hour gives 60, but a day, two days and thirty days
// all end at the current minute and begin 1439 minutes before it, so 09:03:30 on 2024-03-04 after
// thirty days spans 03-03 09:04 to 03-04 09:03. In the closing state a gap of more than five
// minutes shrinks to its last minute.
TEST(TickSpanTest, LongGapsSpanTheirLastDayAndTheClosingRunItsOwnMinute)
{
    struct Case {
        const char* name;
        Reading previous, now;
        int state;
        const char* first;
        const char* last;
        // The expected span.count; together with first it fixes the last minute as first + count -
        // 1.
        long long count;
    } cases[] = {
        { "an hour asleep", { 2024, 3, 4, 8, 0, 10 }, { 2024, 3, 4, 9, 0, 40 }, kRunning, "2024-03-04 08:01",
          "2024-03-04 09:00", 60 },
        { "clock moved a day forward", { 2024, 3, 4, 9, 0, 10 }, { 2024, 3, 5, 9, 0, 20 }, kRunning,
          "2024-03-04 09:01", "2024-03-05 09:00", 1440 },
        { "two days", { 2024, 3, 3, 9, 0, 0 }, { 2024, 3, 5, 9, 0, 1 }, kRunning, "2024-03-04 09:01",
          "2024-03-05 09:00", 1440 },
        { "thirty days over 29 February", { 2024, 2, 3, 9, 0, 0 }, { 2024, 3, 4, 9, 3, 30 }, kRunning,
          "2024-03-03 09:04", "2024-03-04 09:03", 1440 },
        { "closing run after an hour", { 2024, 3, 4, 8, 0, 10 }, { 2024, 3, 4, 9, 0, 40 }, kClosing,
          "2024-03-04 09:00", "2024-03-04 09:00", 1 },
        { "closing run after three minutes", { 2024, 3, 4, 8, 58, 30 }, { 2024, 3, 4, 9, 1, 10 }, kClosing,
          "2024-03-04 08:59", "2024-03-04 09:01", 3 },
        { "closing run after exactly five minutes", { 2024, 3, 4, 8, 55, 0 }, { 2024, 3, 4, 9, 0, 0 }, kClosing,
          "2024-03-04 08:56", "2024-03-04 09:00", 5 },
        { "closing run a second over five minutes", { 2024, 3, 4, 8, 54, 59 }, { 2024, 3, 4, 9, 0, 0 }, kClosing,
          "2024-03-04 09:00", "2024-03-04 09:00", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MinuteSpan span = minutesToTest(secondsOf(c.previous), secondsOf(c.now), c.state);
        EXPECT_EQ(span.count, c.count);
        EXPECT_EQ(minuteText(minuteClock(span.first, kRunning)), c.first);
        // Checking the last minute as first + count - 1 means a wrong count fails here even when
        // first is right.
        EXPECT_EQ(minuteText(minuteClock(span.first + span.count - 1, kRunning)), c.last);
    }
}

// Chains the readings pairwise through testedMinutes and checks the union. Tracing it: 23:58:59 to
// 23:59:01 tests 23:59, the jump from 23:59:57 to 00:00:02 tests 00:00, and the doubled 00:01:00
// and 00:02:00 readings test nothing the second time, so each minute from 23:59 to 00:02 appears
// once.
TEST(TickSpanTest, EveryMinuteOnceOverAnIrregularRun)
{
    // Readings of a loaded machine around midnight: late, doubled and
    // skipped seconds, a five-second wait, and the closing run in the same
    // second as the last tick.
    const Reading readings[] = {
        { 2024, 12, 31, 23, 58, 58 }, { 2024, 12, 31, 23, 58, 59 }, { 2024, 12, 31, 23, 59, 1 },
        { 2024, 12, 31, 23, 59, 2 },  { 2024, 12, 31, 23, 59, 2 },  { 2024, 12, 31, 23, 59, 57 },
        { 2025, 1, 1, 0, 0, 2 },      { 2025, 1, 1, 0, 0, 3 },      { 2025, 1, 1, 0, 0, 59 },
        { 2025, 1, 1, 0, 1, 0 },      { 2025, 1, 1, 0, 1, 0 },      { 2025, 1, 1, 0, 2, 0 },
        { 2025, 1, 1, 0, 2, 0 },
    };
    std::vector<std::string> tested;
    // Each pair of neighbouring readings is one tick, so the index starts at 1 and pairs
    // readings[i - 1] with readings[i].
    for (size_t i = 1; i < sizeof readings / sizeof readings[0]; ++i) {
        std::vector<std::string> minutes = testedMinutes(readings[i - 1], readings[i]);
        tested.insert(tested.end(), minutes.begin(), minutes.end());
    }
    std::vector<std::string> expected = { "2024-12-31 23:59", "2025-01-01 00:00", "2025-01-01 00:01",
                                          "2025-01-01 00:02" };
    EXPECT_EQ(tested, expected);
}

// minuteClock makes the clock of a minute number: today, now with the seconds set to 00, the day
// of the week with Monday as 1 (1970-01-01, a Thursday, gives 4), minuteBegan set and the state
// copied through. The rows reach back to 1601 and 1969 and forward to 2100, a century year that is
// not leap.
TEST(TickSpanTest, MinuteClockGivesDateDayOfWeekAndSecondZero)
{
    struct Case {
        Reading reading;
        const char* today;
        const char* now;
        unsigned dayOfWeek;
    } cases[] = {
        { { 2024, 3, 4, 9, 0, 37 }, "2024-03-04", "09:00:00", 1 },
        { { 2025, 1, 1, 0, 0, 0 }, "2025-01-01", "00:00:00", 3 },
        { { 2024, 12, 31, 23, 59, 59 }, "2024-12-31", "23:59:00", 2 },
        { { 2024, 2, 29, 12, 30, 1 }, "2024-02-29", "12:30:00", 4 },
        { { 2000, 2, 29, 6, 7, 8 }, "2000-02-29", "06:07:00", 2 },
        { { 2100, 3, 1, 0, 0, 0 }, "2100-03-01", "00:00:00", 1 },
        { { 1970, 1, 1, 0, 0, 0 }, "1970-01-01", "00:00:00", 4 },
        { { 1969, 12, 31, 23, 59, 30 }, "1969-12-31", "23:59:00", 3 },
        { { 1601, 1, 1, 0, 1, 0 }, "1601-01-01", "00:01:00", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today);
        // minuteOf drops the seconds, so 09:00:37 gives the minute of 09:00:00; passing kClosing
        // checks that the state is copied, not fixed.
        TickClock m = minuteClock(minuteOf(secondsOf(c.reading)), kClosing);
        EXPECT_STREQ(m.today, c.today);
        EXPECT_STREQ(m.now, c.now);
        EXPECT_EQ(m.dayOfWeek, c.dayOfWeek);
        EXPECT_EQ(m.second, 0u);
        // A clock made for a tested minute counts as one whose minute began, which is what lets a
        // fixed-time reminder fire in it.
        EXPECT_TRUE(m.minuteBegan);
        EXPECT_EQ(m.state, kClosing);
    }
}

// Walks day by day from 1999-12-25 to the end of 2031, 11,695 days, comparing minuteClock's date
// and weekday with its own count; the walk crosses 2000, a leap century year.
TEST(TickSpanTest, EveryDayFrom1999To2031FollowsTheCalendar)
{
    // Walked with the test's own month lengths and a day-of-week counter
    // from Saturday, 25 December 1999.
    unsigned year = 1999, month = 12, day = 25, dayOfWeek = 6;
    // The minute of midnight; adding 1440 on each pass stays on midnight only if each day counts
    // 1440 minutes, which the test requires.
    long long minute = minuteOf(secondsOf({ 1999, 12, 25, 0, 0, 0 }));
    while (year < 2032) {
        TickClock m = minuteClock(minute, kRunning);
        char today[16];
        snprintf(today, sizeof today, "%u-%02u-%02u", year, month, day);
        // ASSERT ends the walk at the first wrong day, so one error is not reported across
        // thousands of days.
        ASSERT_STREQ(m.today, today);
        ASSERT_EQ(m.dayOfWeek, dayOfWeek) << today;
        // Gregorian leap rule: 2000 is leap because it divides by 400, while 2100 would not be.
        bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
        const unsigned lengths[12] = { 31, leap ? 29u : 28u, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
        if (++day > lengths[month - 1]) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
        // Saturday is 6, so the next day wraps to 0, Sunday.
        dayOfWeek = (dayOfWeek + 1) % 7;
        minute += 1440;
    }
}

// Builds an active reminder with every other field zeroed by memset, so week_days, repeat_date and
// repeat_time start empty; strcpy relies on each argument fitting its REMIND array.
REMIND reminder(const char* time, const char* period, const char* date)
{
    REMIND r;
    memset(&r, 0, sizeof r);
    r.active = true;
    strcpy(r.time, time);
    strcpy(r.period, period);
    strcpy(r.date, date);
    strcpy(r.text, "Текст");
    return r;
}

// A caught-up minute carries its own date and weekday: on the clock of 2024-12-31 23:59, a once
// reminder for that day fires and one for 2025-01-01 does not, a daily one starting 2025-01-01 has
// not begun, yearly matches the month and day of 2020-12-31, and an at-start reminder is not due.
TEST(TickSpanTest, CaughtUpMinutesUseTheirOwnDate)
{
    // The tick's reading is 00:00:02 on 1 January; 23:59 of 31 December was
    // caught up with that day's date and day of the week.
    TickClock lastMinuteOfYear = minuteClock(minuteOf(secondsOf({ 2024, 12, 31, 23, 59, 0 })), kRunning);
    struct Case {
        const char* name;
        REMIND r;
        bool due;
    } cases[] = {
        { "once on 31 December", reminder("23:59", szOnce, "2024-12-31"), true },
        { "once on 1 January", reminder("23:59", szOnce, "2025-01-01"), false },
        { "starts on 1 January", reminder("23:59", szDaily, "2025-01-01"), false },
        { "yearly on 31 December", reminder("23:59", szYearly, "2020-12-31"), true },
        { "other minute", reminder("00:00", szDaily, "2020-01-01"), false },
        { "at start", reminder(szAtStart, szDaily, "2020-01-01"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(minuteDue(c.r, lastMinuteOfYear), c.due);
    }
    REMIND weekly = reminder("23:59", szWeekly, "2020-01-01");
    strcpy(weekly.week_days, ", Вт");   // 31 December 2024 was a Tuesday
    EXPECT_TRUE(minuteDue(weekly, lastMinuteOfYear));
    strcpy(weekly.week_days, ", Ср");
    EXPECT_FALSE(minuteDue(weekly, lastMinuteOfYear));
    // Clearing active turns off a reminder that matches in every other field.
    REMIND inactive = reminder("23:59", szDaily, "2020-01-01");
    inactive.active = false;
    EXPECT_FALSE(minuteDue(inactive, lastMinuteOfYear));
}

// dueTest checks one reminder against one TickClock and reports why it is due. For a fixed time,
// the tick's own minute counts only with minuteBegan set, which lets a late tick fire and keeps a
// doubled second 0 from firing twice.
TEST(TickSpanTest, TheTicksOwnMinuteCountsWhenItBeganSinceThePreviousReading)
{
    REMIND nine = reminder("09:00", szDaily, "2024-01-01");
    // A late tick at 09:00:07 whose minute began after the previous reading.
    TickClock late = makeTickClock(2024, 3, 4, 1, 9, 0, 7, kRunning);
    EXPECT_FALSE(dueTest(nine, late).due);
    late.minuteBegan = true;
    EXPECT_TRUE(dueTest(nine, late).due);
    // A second reading of 09:00:00: its minute was tested by the first.
    TickClock again = makeTickClock(2024, 3, 4, 1, 9, 0, 0, kClosing);
    // A clock on second 0 is due as made; clearing minuteBegan then stands for a second reading of
    // the same second.
    EXPECT_TRUE(dueTest(nine, again).due);
    again.minuteBegan = false;
    EXPECT_FALSE(dueTest(nine, again).due);
    // The special times and the repeat do not depend on it.
    REMIND atExit = reminder(szAtExit, szDaily, "2024-01-01");
    // The at-exit reminder is due on the closing clock even with minuteBegan cleared.
    EXPECT_TRUE(dueTest(atExit, again).due);
    // A snooze lives in repeat_date and repeat_time: 09:00:05 on the tick's date is due by repeat
    // at 09:00:07, though minuteBegan is false and the reminder's own time is 08:00.
    REMIND snoozed = reminder("08:00", szDaily, "2024-01-01");
    strcpy(snoozed.repeat_date, "2024-03-04");
    strcpy(snoozed.repeat_time, "09:00:05");
    late.minuteBegan = false;
    EXPECT_TRUE(dueTest(snoozed, late).byRepeat);
}

// dueInMinutes scans a span and returns due reminders ordered by minute, not by their place in the
// list; index points into the list. A reminder at the previous reading's minute (06:10 after
// 06:10:00) or after the current one (09:04) is left out, and so are at-start reminders and a
// period not among the named ones.
TEST(TickSpanTest, EachReminderDueInAGapFiresOnceForItsFirstMinute)
{
    // Days of the week: 2024-02-27 Tu, 2024-02-29 Th, 2024-03-01 Fr,
    // 2024-03-02 Sa, 2024-03-03 Su, 2024-03-04 Mo, 2024-03-05 Tu.
    struct Rem {
        const char* name;
        const char* time;
        const char* period;
        const char* week_days;
        const char* date;
    };
    typedef std::vector<Rem> Rems;
    typedef std::vector<std::string> Fired;
    struct Case {
        const char* name;
        Reading previous, now;
        Rems rems;
        Fired fired;   // "date time name", in firing order
    } cases[] = {
        { "six minutes asleep",
          { 2024, 3, 4, 8, 57, 30 },
          { 2024, 3, 4, 9, 3, 30 },
          { { "nine", "09:00", szDaily, "", "2024-01-01" },
            { "before the sleep", "08:57", szDaily, "", "2024-01-01" },
            { "after the wake", "09:04", szDaily, "", "2024-01-01" } },
          { "2024-03-04 09:00 nine" } },
        { "three hours asleep, fired in the order of their minutes",
          { 2024, 3, 4, 6, 10, 0 },
          { 2024, 3, 4, 9, 10, 0 },
          { { "nine", "09:00", szDaily, "", "2024-01-01" },
            { "wake minute", "09:10", szDaily, "", "2024-01-01" },
            { "first minute", "06:11", szDaily, "", "2024-01-01" },
            { "sleep minute", "06:10", szDaily, "", "2024-01-01" },
            { "at start", szAtStart, szDaily, "", "2024-01-01" },
            { "typed period", "09:00", "Иногда", "", "2024-01-01" } },
          { "2024-03-04 06:11 first minute", "2024-03-04 09:00 nine", "2024-03-04 09:10 wake minute" } },
        { "three days over 29 February and the month's end",
          { 2024, 2, 27, 22, 0, 0 },
          { 2024, 3, 1, 9, 3, 0 },
          { { "daily", "09:00", szDaily, "", "2024-01-01" },
            { "once on the 29th", "10:00", szOnce, "", "2024-02-29" },
            { "once on the 28th", "10:00", szOnce, "", "2024-02-28" },
            { "yearly on 29 February", "12:00", szYearly, "", "2020-02-29" },
            { "monthly on the 29th", "23:59", szMonthly, "", "2024-01-29" },
            { "monthly on the 1st", "00:30", szMonthly, "", "2024-01-01" },
            { "monthly on the 30th", "09:00", szMonthly, "", "2023-12-30" },
            { "starts tomorrow", "09:00", szDaily, "", "2024-03-02" } },
          { "2024-02-29 10:00 once on the 29th", "2024-02-29 12:00 yearly on 29 February",
            "2024-02-29 23:59 monthly on the 29th", "2024-03-01 00:30 monthly on the 1st",
            "2024-03-01 09:00 daily" } },
        { "weekly over a night from Saturday to Sunday",
          { 2024, 3, 2, 22, 0, 0 },
          { 2024, 3, 3, 10, 0, 0 },
          { { "Sunday morning", "07:00", szWeekly, ", Вс", "2024-01-01" },
            { "Saturday and Monday mornings", "07:00", szWeekly, ", Сб, Пн", "2024-01-01" },
            { "Saturday night", "23:00", szWeekly, ", Сб", "2024-01-01" },
            { "Sunday night", "23:00", szWeekly, ", Вс", "2024-01-01" } },
          { "2024-03-02 23:00 Saturday night", "2024-03-03 07:00 Sunday morning" } },
        { "once reminders over a night",
          { 2024, 3, 4, 20, 0, 0 },
          { 2024, 3, 5, 8, 0, 0 },
          { { "last night", "23:30", szOnce, "", "2024-03-04" },
            { "this morning", "07:00", szOnce, "", "2024-03-05" },
            { "tonight", "23:30", szOnce, "", "2024-03-05" },
            { "yesterday morning", "07:00", szOnce, "", "2024-03-04" },
            { "daily from today", "23:30", szDaily, "", "2024-03-05" } },
          { "2024-03-04 23:30 last night", "2024-03-05 07:00 this morning" } },
        { "thirty hours: what fell due in the first six is dropped",
          { 2024, 3, 3, 6, 0, 0 },
          { 2024, 3, 4, 12, 0, 0 },
          { { "daily nine", "09:00", szDaily, "", "2024-01-01" },
            { "Sunday nine", "09:00", szWeekly, ", Вс", "2024-01-01" },
            { "Sunday one", "13:00", szWeekly, ", Вс", "2024-01-01" } },
          { "2024-03-03 13:00 Sunday one", "2024-03-04 09:00 daily nine" } },
        { "thirty days asleep: the last day only",
          { 2024, 2, 3, 9, 0, 0 },
          { 2024, 3, 4, 9, 3, 30 },
          { { "daily", "09:00", szDaily, "", "2024-01-01" },
            { "once in the gap's first days", "09:00", szOnce, "", "2024-02-10" },
            { "monthly on the 15th", "10:00", szMonthly, "", "2024-01-15" },
            { "Sunday", "10:00", szWeekly, ", Вс", "2024-01-01" },
            { "Saturday", "10:00", szWeekly, ", Сб", "2024-01-01" } },
          { "2024-03-03 10:00 Sunday", "2024-03-04 09:00 daily" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<REMIND> list;
        for (const Rem& r : c.rems) {
            list.push_back(reminder(r.time, r.period, r.date));
            strcpy(list.back().week_days, r.week_days);
        }
        // Taken in the running state, so gaps over a day keep their last 1440 minutes: 2024-03-03
        // 06:00 to 03-04 12:00 spans from 03-03 12:01, dropping Sunday nine but keeping Sunday
        // one, and the three-day row spans from 02-29 09:04, dropping the once reminder of the
        // 28th.
        MinuteSpan span = minutesToTest(secondsOf(c.previous), secondsOf(c.now), kRunning);
        Fired fired;
        for (const MinuteDue& due : dueInMinutes(list, span, kRunning))
            fired.push_back(minuteText(minuteClock(due.minute, kRunning)) + " " + c.rems[due.index].name);
        EXPECT_EQ(fired, c.fired);
    }
}

// Over 08:00 to 10:00 the reminder is due once, at 09:00; cleared, the same reminder gives an
// empty result.
TEST(TickSpanTest, AnInactiveReminderIsNotDueInAGap)
{
    std::vector<REMIND> list = { reminder("09:00", szDaily, "2024-01-01") };
    MinuteSpan span = minutesToTest(secondsOf({ 2024, 3, 4, 8, 0, 0 }), secondsOf({ 2024, 3, 4, 10, 0, 0 }), kRunning);
    EXPECT_EQ(dueInMinutes(list, span, kRunning).size(), 1u);
    list[0].active = false;
    EXPECT_TRUE(dueInMinutes(list, span, kRunning).empty());
}

}  // namespace
