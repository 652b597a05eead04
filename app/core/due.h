// When a reminder falls due and when its row carries the today mark.
// Pure logic on the reminder's texts and one clock reading; the scheduler
// reads the local time, builds a TickClock and asks these functions.
#ifndef PELLIO_DUE_H
#define PELLIO_DUE_H

#include "phase.h"
#include "remind.h"

// One reading of the local clock in the text forms the rules compare.
// The buffers have room for any unsigned value, so formatting never cuts.
struct TickClock {
    char today[40];      // today's date, "%u-%02u-%02u" (YYYY-MM-DD)
    char now[40];        // the current time, "%02u:%02u:%02u" (HH:MM:SS)
    unsigned year, month, day;
    unsigned dayOfWeek;  // 0 = Sunday, the index into szDaysOfWeek
    unsigned hour, minute, second;
    int state;           // the program phase (phase.h)
    bool minuteBegan;    // the HH:MM minute of this reading is to be tested
};

// Builds the clock of one tick from the numbers of a local-time reading
// (SYSTEMTIME's wYear, wMonth, wDay, wDayOfWeek, wHour, wMinute, wSecond).
// markToday needs no phase; any value but Starting and Closing will do there.
// minuteBegan is set for a reading on second 0; the scheduler, which knows
// the previous reading, sets it itself (tickspan.h).
TickClock makeTickClock(unsigned year, unsigned month, unsigned day, unsigned dayOfWeek,
                        unsigned hour, unsigned minute, unsigned second, int state);

// The period rule: the reminder's period holds for the clock's day.
// An unknown period text never holds.
bool periodHolds(const REMIND& r, const TickClock& c);

// The time rule: the reminder's HH:MM minute has begun with this reading,
// or "При запуске" while starting, or "При закрытии" while closing.
bool timeRuleHolds(const REMIND& r, const TickClock& c);

// An active reminder due by its HH:MM alone: its minute has begun, its start
// date has come and its period holds. For the minutes that a late tick
// catches up, before the due test of the tick's own reading.
bool minuteDue(const REMIND& r, const TickClock& c);

// The start date has not come yet: `date` sorts after today.
bool startDateAhead(const REMIND& r, const TickClock& c);

// The repeat rule: a pending snooze repeat has reached its time today, or
// its date has passed. Never while closing.
bool repeatRuleHolds(const REMIND& r, const TickClock& c);

struct DueResult {
    bool due;        // run the due actions for this reminder (once)
    bool byRepeat;   // the repeat rule held: after the actions, empty a
                     // repeat that no alert window consumed
};

// The whole due test of one reminder at one tick. An inactive reminder is
// never due. A reminder whose time rule holds before its start date is
// passed over for the tick, its repeat included.
DueResult dueTest(const REMIND& r, const TickClock& c);

enum TodayMark {
    TodayMarkKeep,    // inactive: leave the row's marks as they are
    TodayMarkClear,   // the row loses MARK_TODAY
    TodayMarkSet      // the row gets MARK_TODAY
};

// What markToday does to the row of this reminder.
TodayMark todayMark(const REMIND& r, const TickClock& c);

#endif
