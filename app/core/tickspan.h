// Which minutes one tick tests. A tick can come late (a busy thread, a
// loaded machine, a menu held open) or twice in one second; each minute's
// HH:MM reminders are still tested once, at the first tick that reads a
// time in or after that minute.
// Pure logic: no windows.h here, so the core also builds natively.
#ifndef PELLIO_TICKSPAN_H
#define PELLIO_TICKSPAN_H

#include "due.h"

// A gap between two readings longer than this (the computer slept, the
// clock was moved forward) tests only the current minute.
const long long kCatchUpSeconds = 5 * 60;

// Seconds since 1970-01-01 00:00:00 on the local calendar of a reading
// (no time zone: the clock's own date and time).
long long localSeconds(const TickClock& c);

// The clock of second 0 of a minute, numbered as localSeconds / 60 (rounded
// down): its date, day of the week and time, minuteBegan set.
TickClock minuteClock(long long minute, int state);

// The minutes first, first + 1, ... first + count - 1; count 0: none.
struct MinuteSpan {
    long long first;
    long long count;
};

// The minutes that begin after the previous reading and no later than the
// current one, both in localSeconds. After a reading earlier than the
// previous one (the clock was set back) the previous one counts as a second
// before it: its minute is tested when the reading is its second 0, so a
// minute may fire again.
MinuteSpan minutesToTest(long long previous, long long now);

// The minute of a reading, numbered as minuteClock takes it.
long long minuteOf(long long seconds);

#endif
