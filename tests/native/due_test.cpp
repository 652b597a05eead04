// The due test and the today-mark rule against one clock reading each.
#include "due.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The phases' numbers, written here by hand: the rules must keep to them.
const int kStarting = 1;
const int kRunning = 2;
const int kClosing = 3;

// The reminder fields the due and today-mark rules are tested on, given as texts; makeRem copies
// them into a zeroed REMIND.
struct RemFields {
    bool active;
    const char* time;
    const char* period;
    const char* week_days;
    const char* date;
    const char* repeat_date;
    const char* repeat_time;
};

// One clock reading in the order makeTickClock takes it. dayOfWeek counts from Sunday as 0 (Monday
// 10 June 2024 is 1, Sunday 16 June is 0), and state is one of the phase numbers above.
struct Clock {
    unsigned year, month, day, dayOfWeek, hour, minute, second;
    int state;
};

REMIND makeRem(const RemFields& f)
{
    REMIND r;
    // Zeroing first makes every byte after each copied text NUL. It also leaves the fields not set
    // here (id, sound, file) empty, so no case depends on leftover stack bytes.
    memset(&r, 0, sizeof r);
    r.active = f.active;
    // strcpy copies without a bound, so each text of a case must fit its array together with its
    // terminator.
    strcpy(r.time, f.time);
    strcpy(r.period, f.period);
    strcpy(r.week_days, f.week_days);
    strcpy(r.date, f.date);
    strcpy(r.repeat_date, f.repeat_date);
    strcpy(r.repeat_time, f.repeat_time);
    // The text is the same non-empty string in every case, so no expectation can hinge on it.
    strcpy(r.text, "Текст");
    return r;
}

TickClock makeClock(const Clock& k)
{
    // The arguments go in the field order of Clock; makeTickClock also builds the text forms
    // checked in the next test.
    return makeTickClock(k.year, k.month, k.day, k.dayOfWeek, k.hour, k.minute, k.second, k.state);
}

// Days of the week of the dates below: 2024-01-31 We, 2024-02-29 Th,
// 2024-03-01 Fr, 2024-04-30 Tu, 2024-05-31 Fr, 2024-06-10 Mo, 2024-06-11 Tu,
// 2024-06-16 Su, 2023-02-28 Tu, 2023-03-01 We, 2028-02-29 Tu,
// 2024-12-31 Tu, 2025-01-01 We.
const Clock kMon1000 = { 2024, 6, 10, 1, 10, 0, 0, kRunning };

// makeTickClock must zero-pad the date as YYYY-MM-DD and the time as HH:MM:SS, and pass the
// weekday, second and phase through unchanged.
TEST(TickClockTest, FormatsTheTextFormsOfDateAndTime)
{
    struct Case {
        const char* name;
        Clock clock;
        const char* today;
        const char* now;
    } cases[] = {
        { "padded month, day and time", { 2024, 3, 5, 2, 7, 8, 9, kRunning }, "2024-03-05", "07:08:09" },
        { "two-digit fields", { 2025, 12, 31, 3, 23, 59, 59, kRunning }, "2025-12-31", "23:59:59" },
        { "midnight", { 2025, 1, 1, 3, 0, 0, 0, kStarting }, "2025-01-01", "00:00:00" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TickClock t = makeClock(c.clock);
        // today and now are compared as C strings, so each must end right after its last digit.
        EXPECT_STREQ(t.today, c.today);
        EXPECT_STREQ(t.now, c.now);
        EXPECT_EQ(t.dayOfWeek, c.clock.dayOfWeek);
        EXPECT_EQ(t.second, c.clock.second);
        EXPECT_EQ(t.state, c.clock.state);
    }
}

// due says whether the reminder fires on this tick; byRepeat says the firing came from the pending
// repeat in repeat_date and repeat_time. No row sets byRepeat without due.
struct DueCase {
    const char* name;
    // When the time rule and a repeat both hold in the running phase, byRepeat is set, while in
    // the closing run only the time rule fires. If the time rule matches at second 0 but the start
    // date is ahead, the repeat waits for the next tick (second 1).
    RemFields rem;
    // szAtStart fires only on a Starting tick and szAtExit only on a Closing one, at any second,
    // but the start date and period still apply. An ordinary HH:MM time fires in all three phases
    // at second 0.
    Clock clock;
    bool due;
    // A repeat fires at or after repeat_time on repeat_date: on any later tick that day, on the
    // first tick after a restart, or just after midnight for a late time yesterday. A past
    // repeat_date fires even with an empty time; today's date with an empty time, or a time with
    // no date, does not. A repeat ignores time, period and start date, but not active, and never
    // fires in the closing run.
    bool byRepeat;
};

// The time rule needs an HH:MM time equal to the clock's hour and minute at second 0. The start
// date, compared as a whole date, must not be after today. The period must hold: once only on its
// date; weekly when today is listed in week_days (", Пн, Ср" holds on Monday, not Tuesday);
// monthly on the same day number, with the 31st skipped in shorter months; yearly on the same
// month and day, with 29 February only in leap years. A period equal to none of the constants
// never holds.
const DueCase kDueCases[] = {
    // Time of day: only second 0 of the reminder's minute.
    { "daily at its minute, second 0", { true, "10:00", szDaily, "", "2024-01-01", "", "" }, kMon1000, true, false },
    { "daily at its minute, second 1", { true, "10:00", szDaily, "", "2024-01-01", "", "" }, { 2024, 6, 10, 1, 10, 0, 1, kRunning }, false, false },
    { "daily, next minute", { true, "10:00", szDaily, "", "2024-01-01", "", "" }, { 2024, 6, 10, 1, 10, 1, 0, kRunning }, false, false },
    { "daily at midnight", { true, "00:00", szDaily, "", "2024-01-01", "", "" }, { 2025, 1, 1, 3, 0, 0, 0, kRunning }, true, false },
    { "time not in HH:MM form", { true, "9:00", szDaily, "", "2024-01-01", "", "" }, { 2024, 6, 10, 1, 9, 0, 0, kRunning }, false, false },
    { "empty time", { true, "", szDaily, "", "2024-01-01", "", "" }, { 2024, 6, 10, 1, 0, 0, 0, kRunning }, false, false },
    { "inactive reminder", { false, "10:00", szDaily, "", "2024-01-01", "", "" }, kMon1000, false, false },

    // Start date.
    { "start date before today", { true, "10:00", szDaily, "", "2024-06-09", "", "" }, kMon1000, true, false },
    { "start date today", { true, "10:00", szDaily, "", "2024-06-10", "", "" }, kMon1000, true, false },
    { "start date tomorrow", { true, "10:00", szDaily, "", "2024-06-11", "", "" }, kMon1000, false, false },
    { "start date next year, earlier month", { true, "10:00", szDaily, "", "2025-01-01", "", "" }, kMon1000, false, false },

    // Once.
    { "once on its date", { true, "10:00", szOnce, "", "2024-06-10", "", "" }, kMon1000, true, false },
    { "once after its date", { true, "10:00", szOnce, "", "2024-06-09", "", "" }, kMon1000, false, false },

    // Weekly.
    { "weekly on Monday", { true, "10:00", szWeekly, ", Пн, Ср", "2024-01-01", "", "" }, kMon1000, true, false },
    { "weekly, Tuesday not named", { true, "10:00", szWeekly, ", Пн, Ср", "2024-01-01", "", "" }, { 2024, 6, 11, 2, 10, 0, 0, kRunning }, false, false },
    { "weekly on Sunday, the last name", { true, "10:00", szWeekly, ", Пн, Вс", "2024-01-01", "", "" }, { 2024, 6, 16, 0, 10, 0, 0, kRunning }, true, false },
    { "weekly, only Пн named", { true, "10:00", szWeekly, ", Пн", "2024-01-01", "", "" }, { 2024, 6, 11, 2, 10, 0, 0, kRunning }, false, false },
    { "weekly, no day named", { true, "10:00", szWeekly, "", "2024-01-01", "", "" }, kMon1000, false, false },
    { "week days ignored for daily", { true, "10:00", szDaily, ", Вт", "2024-01-01", "", "" }, kMon1000, true, false },
    { "weekly, start date ahead", { true, "10:00", szWeekly, ", Пн", "2024-06-17", "", "" }, kMon1000, false, false },

    // Monthly.
    { "monthly, same day of month", { true, "10:00", szMonthly, "", "2024-01-10", "", "" }, kMon1000, true, false },
    { "monthly, other day", { true, "10:00", szMonthly, "", "2024-01-11", "", "" }, kMon1000, false, false },
    { "monthly 31st in January", { true, "10:00", szMonthly, "", "2023-12-31", "", "" }, { 2024, 1, 31, 3, 10, 0, 0, kRunning }, true, false },
    { "monthly 31st on 30 April", { true, "10:00", szMonthly, "", "2024-01-31", "", "" }, { 2024, 4, 30, 2, 10, 0, 0, kRunning }, false, false },
    { "monthly 31st on 29 February", { true, "10:00", szMonthly, "", "2024-01-31", "", "" }, { 2024, 2, 29, 4, 10, 0, 0, kRunning }, false, false },
    { "monthly 31st on 31 May", { true, "10:00", szMonthly, "", "2024-01-31", "", "" }, { 2024, 5, 31, 5, 10, 0, 0, kRunning }, true, false },
    { "monthly with a date cut short", { true, "10:00", szMonthly, "", "2024-0", "", "" }, kMon1000, false, false },

    // Yearly.
    { "yearly, same month and day", { true, "10:00", szYearly, "", "2020-06-10", "", "" }, kMon1000, true, false },
    { "yearly, same day, other month", { true, "10:00", szYearly, "", "2020-05-10", "", "" }, kMon1000, false, false },
    { "yearly 29 February in a leap year", { true, "10:00", szYearly, "", "2020-02-29", "", "" }, { 2024, 2, 29, 4, 10, 0, 0, kRunning }, true, false },
    { "yearly 29 February on 28 February", { true, "10:00", szYearly, "", "2020-02-29", "", "" }, { 2023, 2, 28, 2, 10, 0, 0, kRunning }, false, false },
    { "yearly 29 February on 1 March", { true, "10:00", szYearly, "", "2020-02-29", "", "" }, { 2023, 3, 1, 3, 10, 0, 0, kRunning }, false, false },
    { "yearly 29 February four years on", { true, "10:00", szYearly, "", "2024-02-29", "", "" }, { 2028, 2, 29, 2, 10, 0, 0, kRunning }, true, false },

    // Typed periods never hold.
    { "typed period in lower case", { true, "10:00", "ежедневно", "", "2024-01-01", "", "" }, kMon1000, false, false },
    { "typed period", { true, "10:00", "каждый час", "", "2024-01-01", "", "" }, kMon1000, false, false },
    { "empty period", { true, "10:00", "", "", "2024-01-01", "", "" }, kMon1000, false, false },

    // Special times in each phase.
    { "at start, first tick", { true, szAtStart, szDaily, "", "2024-01-01", "", "" }, { 2024, 6, 10, 1, 10, 0, 17, kStarting }, true, false },
    { "at start, running", { true, szAtStart, szDaily, "", "2024-01-01", "", "" }, kMon1000, false, false },
    { "at start, closing", { true, szAtStart, szDaily, "", "2024-01-01", "", "" }, { 2024, 6, 10, 1, 10, 0, 0, kClosing }, false, false },
    { "at start in lower case", { true, "при запуске", szDaily, "", "2024-01-01", "", "" }, { 2024, 6, 10, 1, 10, 0, 0, kStarting }, false, false },
    { "at start, start date ahead", { true, szAtStart, szDaily, "", "2024-06-11", "", "" }, { 2024, 6, 10, 1, 10, 0, 5, kStarting }, false, false },
    { "at start, once on its date", { true, szAtStart, szOnce, "", "2024-06-10", "", "" }, { 2024, 6, 10, 1, 10, 0, 5, kStarting }, true, false },
    { "at start, once after its date", { true, szAtStart, szOnce, "", "2024-06-09", "", "" }, { 2024, 6, 10, 1, 10, 0, 5, kStarting }, false, false },
    { "at start, weekly on another day", { true, szAtStart, szWeekly, ", Вт", "2024-01-01", "", "" }, { 2024, 6, 10, 1, 10, 0, 5, kStarting }, false, false },
    { "at exit, closing", { true, szAtExit, szDaily, "", "2024-01-01", "", "" }, { 2024, 6, 10, 1, 10, 0, 42, kClosing }, true, false },
    { "at exit, first tick", { true, szAtExit, szDaily, "", "2024-01-01", "", "" }, { 2024, 6, 10, 1, 10, 0, 0, kStarting }, false, false },
    { "at exit, running", { true, szAtExit, szDaily, "", "2024-01-01", "", "" }, kMon1000, false, false },
    { "at exit, inactive", { false, szAtExit, szDaily, "", "2024-01-01", "", "" }, { 2024, 6, 10, 1, 10, 0, 0, kClosing }, false, false },
    { "HH:MM on the first tick, second 0", { true, "10:00", szDaily, "", "2024-01-01", "", "" }, { 2024, 6, 10, 1, 10, 0, 0, kStarting }, true, false },
    { "HH:MM in the closing run, second 0", { true, "10:00", szDaily, "", "2024-01-01", "", "" }, { 2024, 6, 10, 1, 10, 0, 0, kClosing }, true, false },
    { "HH:MM in the closing run, second 3", { true, "10:00", szDaily, "", "2024-01-01", "", "" }, { 2024, 6, 10, 1, 10, 0, 3, kClosing }, false, false },

    // Repeats.
    { "repeat at its second", { true, "08:00", szDaily, "", "2024-01-01", "2024-06-10", "10:05:00" }, { 2024, 6, 10, 1, 10, 5, 0, kRunning }, true, true },
    { "repeat one second early", { true, "08:00", szDaily, "", "2024-01-01", "2024-06-10", "10:05:00" }, { 2024, 6, 10, 1, 10, 4, 59, kRunning }, false, false },
    { "repeat caught up later that day", { true, "08:00", szDaily, "", "2024-01-01", "2024-06-10", "10:05:00" }, { 2024, 6, 10, 1, 17, 30, 12, kRunning }, true, true },
    { "repeat on the first tick after a restart", { true, "08:00", szDaily, "", "2024-01-01", "2024-06-10", "10:05:00" }, { 2024, 6, 10, 1, 11, 0, 1, kStarting }, true, true },
    { "repeat never in the closing run", { true, "08:00", szDaily, "", "2024-01-01", "2024-06-10", "10:05:00" }, { 2024, 6, 10, 1, 10, 5, 0, kClosing }, false, false },
    { "past repeat date never in the closing run", { true, "08:00", szDaily, "", "2024-01-01", "2024-06-09", "" }, { 2024, 6, 10, 1, 10, 5, 0, kClosing }, false, false },
    { "repeat across midnight, before midnight", { true, "23:55", szDaily, "", "2024-01-01", "2025-01-01", "00:05:00" }, { 2024, 12, 31, 2, 23, 58, 0, kRunning }, false, false },
    { "repeat across midnight, early after midnight", { true, "23:55", szDaily, "", "2024-01-01", "2025-01-01", "00:05:00" }, { 2025, 1, 1, 3, 0, 4, 59, kRunning }, false, false },
    { "repeat across midnight, at its time", { true, "23:55", szDaily, "", "2024-01-01", "2025-01-01", "00:05:00" }, { 2025, 1, 1, 3, 0, 5, 0, kRunning }, true, true },
    { "repeat of yesterday, late time, after midnight", { true, "23:55", szDaily, "", "2024-01-01", "2024-12-31", "23:59:30" }, { 2025, 1, 1, 3, 0, 0, 1, kRunning }, true, true },
    { "repeat date past, time empty", { true, "08:00", szDaily, "", "2024-01-01", "2024-06-01", "" }, { 2024, 6, 10, 1, 0, 0, 1, kRunning }, true, true },
    { "repeat time without date", { true, "08:00", szDaily, "", "2024-01-01", "", "10:05:00" }, { 2024, 6, 10, 1, 11, 0, 1, kRunning }, false, false },
    { "repeat date today, time empty", { true, "08:00", szDaily, "", "2024-01-01", "2024-06-10", "" }, { 2024, 6, 10, 1, 11, 0, 1, kRunning }, false, false },
    { "repeat of a tomorrow's date", { true, "08:00", szDaily, "", "2024-01-01", "2024-06-11", "00:00:00" }, { 2024, 6, 10, 1, 23, 59, 59, kRunning }, false, false },
    { "repeat ignores time, period and date", { true, "", "каждый час", "", "2030-01-01", "2024-06-10", "10:05:00" }, { 2024, 6, 10, 1, 10, 5, 1, kRunning }, true, true },
    { "repeat of an inactive reminder", { false, "08:00", szDaily, "", "2024-01-01", "2024-06-10", "10:05:00" }, { 2024, 6, 10, 1, 10, 5, 0, kRunning }, false, false },
    { "time rule and repeat at once", { true, "10:05", szDaily, "", "2024-01-01", "2024-06-10", "10:05:00" }, { 2024, 6, 10, 1, 10, 5, 0, kRunning }, true, true },
    { "time rule holds, period not, repeat due", { true, "10:05", szOnce, "", "2024-01-01", "2024-06-10", "10:01:00" }, { 2024, 6, 10, 1, 10, 5, 0, kRunning }, true, true },
    { "closing run fires the minute, not the repeat", { true, "10:05", szDaily, "", "2024-01-01", "2024-06-10", "10:01:00" }, { 2024, 6, 10, 1, 10, 5, 0, kClosing }, true, false },
    { "start date ahead, time rule holds: repeat waits", { true, "10:05", szDaily, "", "2024-06-11", "2024-06-10", "10:01:00" }, { 2024, 6, 10, 1, 10, 5, 0, kRunning }, false, false },
    { "start date ahead, next tick: repeat fires", { true, "10:05", szDaily, "", "2024-06-11", "2024-06-10", "10:01:00" }, { 2024, 6, 10, 1, 10, 5, 1, kRunning }, true, true },
};

// The rules use Starting, Running and Closing while the tables use the literal numbers 1, 2 and 3.
// This check ties the two together, so a renumbered phase fails here instead of inside every table
// row.
TEST(PhaseTest, NumbersAreThoseTheProgramStateHolds)
{
    EXPECT_EQ(Starting, kStarting);
    EXPECT_EQ(Running, kRunning);
    EXPECT_EQ(Closing, kClosing);
}

TEST(DueTest, TableOfCases)
{
    for (const DueCase& c : kDueCases) {
        SCOPED_TRACE(c.name);
        REMIND r = makeRem(c.rem);
        // Each row builds its reminder and clock afresh, so nothing carries over from one row to
        // the next; SCOPED_TRACE tags any failure with the row's name.
        DueResult got = dueTest(r, makeClock(c.clock));
        EXPECT_EQ(got.due, c.due);
        EXPECT_EQ(got.byRepeat, c.byRepeat);
    }
}

TEST(DueTest, SpecialTimesNeverMatchAMinute)
{
    // Every minute of the day at second 0, in every phase where the special
    // text does not count by itself.
    const char* specials[] = { szAtStart, szAtExit };
    for (const char* special : specials) {
        // The period is daily with a past start date, so period and start date always hold and
        // only the time text decides.
        REMIND r = makeRem({ true, special, szDaily, "", "2024-01-01", "", "" });
        // 24 × 60 = 1440 running ticks at second 0 are tried for each special text, and none may
        // be due: the texts must never be taken for an HH:MM time.
        for (unsigned h = 0; h < 24; ++h)
            for (unsigned m = 0; m < 60; ++m) {
                EXPECT_FALSE(dueTest(r, makeTickClock(2024, 6, 10, 1, h, m, 0, kRunning)).due);
            }
    }
}

TEST(DueTest, IgnoresStaleBytesAfterAShortDate)
{
    // Stale bytes after the terminator (left by an edit that shortened a
    // field) must not count.
    REMIND r = makeRem({ true, "10:00", szMonthly, "", "2024-01-10", "", "" });
    strcpy(r.date, "2024");
    // r.date already holds the 11 bytes of "2024-01-10" from makeRem, so these writes stay inside
    // it. strcpy leaves "2024" and a NUL at offset 4; memcpy then puts "01-10" and its NUL at
    // offsets 5 to 10, exactly where a full date keeps its month and day. Reading past the
    // terminator would see day 10, today's day in kMon1000, and the monthly rule would hold.
    memcpy(r.date + 5, "01-10", 6);  // "2024\0" then a stale "01-10"
    EXPECT_FALSE(periodHolds(r, makeClock(kMon1000)));
    strcpy(r.period, szYearly);
    // With the yearly period the stale bytes become "06-10", matching both month 6 and day 10 of
    // kMon1000, so the yearly rule too must stop at the terminator.
    memcpy(r.date + 5, "06-10", 6);
    EXPECT_FALSE(periodHolds(r, makeClock(kMon1000)));
}

// One todayMark expectation. In the rows below, Keep is expected only for inactive reminders; Set
// and Clear follow from the clock.
struct MarkCase {
    const char* name;
    RemFields rem;
    Clock clock;
    // kNoon30's weekday 5 is Friday 1 March 2024, so the weekly rows turn on whether Пт is named.
    TodayMark mark;
};

// markToday reads its own clock; the phase does not count there.
const Clock kNoon30 = { 2024, 3, 1, 5, 12, 0, 30, kRunning };

// An active reminder is Set when its period and start date hold today and either of two things is
// true. Its HH:MM time is the current minute or later, seconds ignored (12:00 is Set at 12:00:59,
// Clear at 12:01:00). Or its repeat_time is this second or later, whatever repeat_date says
// (12:00:30 is Set at 12:00:30, 12:00:29 is Clear). szAtStart and szAtExit are Set at any hour; an
// empty time counts as passed.
const MarkCase kMarkCases[] = {
    { "inactive keeps its marks", { false, "13:00", szDaily, "", "2024-01-01", "", "" }, kNoon30, TodayMarkKeep },
    { "inactive, passed time, keeps its marks", { false, "11:00", szDaily, "", "2024-01-01", "", "" }, kNoon30, TodayMarkKeep },
    { "time ahead", { true, "13:00", szDaily, "", "2024-01-01", "", "" }, kNoon30, TodayMarkSet },
    { "current minute counts as ahead", { true, "12:00", szDaily, "", "2024-01-01", "", "" }, kNoon30, TodayMarkSet },
    { "current minute, last second", { true, "12:00", szDaily, "", "2024-01-01", "", "" }, { 2024, 3, 1, 5, 12, 0, 59, kRunning }, TodayMarkSet },
    { "minute just passed", { true, "12:00", szDaily, "", "2024-01-01", "", "" }, { 2024, 3, 1, 5, 12, 1, 0, kRunning }, TodayMarkClear },
    { "time passed", { true, "11:59", szDaily, "", "2024-01-01", "", "" }, kNoon30, TodayMarkClear },
    { "midnight reminder at midnight", { true, "00:00", szDaily, "", "2024-01-01", "", "" }, { 2024, 3, 1, 5, 0, 0, 0, kRunning }, TodayMarkSet },
    { "empty time counts as passed", { true, "", szDaily, "", "2024-01-01", "", "" }, kNoon30, TodayMarkClear },
    { "time passed, repeat later today", { true, "11:00", szDaily, "", "2024-01-01", "2024-03-01", "12:05:00" }, kNoon30, TodayMarkSet },
    { "time passed, repeat later, date not looked at", { true, "11:00", szDaily, "", "2024-01-01", "2020-01-01", "12:05:00" }, kNoon30, TodayMarkSet },
    { "time passed, repeat at this second", { true, "11:00", szDaily, "", "2024-01-01", "2024-03-01", "12:00:30" }, kNoon30, TodayMarkSet },
    { "time passed, repeat a second ago", { true, "11:00", szDaily, "", "2024-01-01", "2024-03-01", "12:00:29" }, kNoon30, TodayMarkClear },
    { "repeat ahead but period not today", { true, "11:00", szWeekly, ", Пн", "2024-01-01", "2024-03-01", "12:05:00" }, kNoon30, TodayMarkClear },
    { "at start, late in the day", { true, szAtStart, szDaily, "", "2024-01-01", "", "" }, { 2024, 3, 1, 5, 23, 59, 59, kRunning }, TodayMarkSet },
    { "at exit, late in the day", { true, szAtExit, szDaily, "", "2024-01-01", "", "" }, { 2024, 3, 1, 5, 23, 59, 59, kRunning }, TodayMarkSet },
    { "start date after today", { true, "13:00", szDaily, "", "2024-03-02", "", "" }, kNoon30, TodayMarkClear },
    { "start date today", { true, "13:00", szDaily, "", "2024-03-01", "", "" }, kNoon30, TodayMarkSet },
    { "once on an earlier date", { true, "13:00", szOnce, "", "2024-02-29", "", "" }, kNoon30, TodayMarkClear },
    { "once today", { true, "13:00", szOnce, "", "2024-03-01", "", "" }, kNoon30, TodayMarkSet },
    { "weekly on Friday", { true, "13:00", szWeekly, ", Пн, Пт", "2024-01-01", "", "" }, kNoon30, TodayMarkSet },
    { "weekly, Friday not named", { true, "13:00", szWeekly, ", Пн, Сб", "2024-01-01", "", "" }, kNoon30, TodayMarkClear },
    { "monthly on the 1st", { true, "13:00", szMonthly, "", "2024-02-01", "", "" }, kNoon30, TodayMarkSet },
    { "monthly 31st on 30 April", { true, "13:00", szMonthly, "", "2024-01-31", "", "" }, { 2024, 4, 30, 2, 12, 0, 30, kRunning }, TodayMarkClear },
    { "yearly 29 February in a leap year", { true, "13:00", szYearly, "", "2020-02-29", "", "" }, { 2024, 2, 29, 4, 12, 0, 30, kRunning }, TodayMarkSet },
    { "yearly 29 February on 1 March", { true, "13:00", szYearly, "", "2020-02-29", "", "" }, kNoon30, TodayMarkClear },
    { "typed period", { true, "13:00", "Ежечасно", "", "2024-01-01", "", "" }, kNoon30, TodayMarkClear },
};

TEST(TodayMarkTest, TableOfCases)
{
    // Each row gets a fresh reminder, so an earlier row's result cannot leak into the next.
    for (const MarkCase& c : kMarkCases) {
        SCOPED_TRACE(c.name);
        REMIND r = makeRem(c.rem);
        EXPECT_EQ(todayMark(r, makeClock(c.clock)), c.mark);
    }
}

} // namespace
