// Which minutes one tick tests. A tick can come late (a busy thread, a
// loaded machine, a menu held open) or twice in one second; each minute's
// HH:MM reminders are still tested once, at the first tick that reads a
// time in or after that minute. After a longer gap (the computer slept, the
// clock was moved forward) each reminder due in the gap fires once, also
// one due on each of several days.
// Pure logic: no windows.h here, so the core also builds natively.
#ifndef PELLIO_TICKSPAN_H
#define PELLIO_TICKSPAN_H

#include "due.h"

#include <cstddef>
#include <vector>

// A gap between two readings of up to this is a late tick; a longer one is
// the computer asleep or the clock moved forward. Only the closing run tells
// them apart (minutesToTest).
const long long kCatchUpSeconds = 5 * 60;

// A gap counts its last day at most: what fell due before that is too old
// to announce.
const long long kGapMinutes = 24 * 60;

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
// current one, both in localSeconds, the last kGapMinutes of them at most.
// After a reading earlier than the previous one (the clock was set back) the
// previous one counts as a second before it: its minute is tested when the
// reading is its second 0, so a minute may fire again. The closing run
// (state Closing) after a gap longer than kCatchUpSeconds tests only its own
// minute: an exit is no time to open what fell due during a night's sleep.
MinuteSpan minutesToTest(long long previous, long long now, int state);

// The minute of a reading, numbered as minuteClock takes it.
long long minuteOf(long long seconds);

// A reminder due by its HH:MM in one minute of a span.
struct MinuteDue {
    long long minute;
    size_t index;   // in the list that was tested
};

// The active reminders of a list that fall due by their HH:MM in the span's
// minutes (minuteDue, each minute with its own date and day of the week),
// each once, for the first such minute; in the order they fire: by minute,
// then list order. Only the minutes whose HH:MM is a reminder's time are
// tested, one a day, so a day's span costs one test a reminder.
std::vector<MinuteDue> dueInMinutes(const std::vector<REMIND>& list, const MinuteSpan& span, int state);

#endif
