// Geometry of the desktop panel: where the clock's hands end and which day
// goes into which calendar cell. Pure arithmetic, shared with native tests.
#ifndef PELLIO_CLOCKFACE_H
#define PELLIO_CLOCKFACE_H

enum ClockHand { MinuteHand, HourHand, SecondHand };

struct HandEnd {
    int x, y;
};

// End point of one hand on a dial `half` pixels from centre to edge whose
// centre is (cx, cy); hour 0-23, minute and second 0-59.
HandEnd handEnd(ClockHand hand, int hour, int minute, int second, int half, int cx, int cy);

bool IsLeapYear(int year);
int monthLength(int month0, int year);   // month0: 0 = January
const char* monthName(int month0);
const char* weekdayLabel(int row);       // row 0 = Monday

enum { CalendarRows = 7, CalendarColumns = 6, CalendarCells = 42 };

// Weekday of the first of the month, Monday 0 to Sunday 6, from today's
// weekday (Sunday 0) and day of the month.
int firstWeekdayOfMonth(int weekday, int monthDay);

// Day number in each of the 42 cells, 0 where a cell stays empty. Cell k lies
// in week column k / 7 and weekday row k % 7.
void calendarCells(int firstWeekday, int length, int cells[CalendarCells]);

// Top-left corner of a cell's text inside the calendar picture.
int calendarColumnX(int column);
int calendarRowY(int row);

#endif
