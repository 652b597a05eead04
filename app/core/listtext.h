// The cell texts of the reminder list and the order of a column sort.
// Pure logic: no windows.h here, so the core also builds natively.
#ifndef PELLIO_LISTTEXT_H
#define PELLIO_LISTTEXT_H

#include <cstddef>

#include "remind.h"

// One buffer holds the longest cell, a message of 179 bytes.
const size_t ListCellSize = 180;

// Column 1: the time, with a pending repeat time in brackets.
void formatTimeCell(const REMIND& r, char (&cell)[ListCellSize]);

// Column 2: the period, the week days, " c " and the start date as
// DD.MM.YYYY, taken by character position from YYYY-MM-DD.
void formatPeriodCell(const REMIND& r, char (&cell)[ListCellSize]);

// Column 3: the message on one line, tabs and line breaks as blanks.
void formatTextCell(const REMIND& r, char (&cell)[ListCellSize]);

// Strict weak order of a column sort: true when a sorts before b under
// column. Column 0 puts active reminders first; columns 1 to 4 compare
// time, period, message and file as byte strings; any other column
// (no sort yet) keeps every pair equal.
bool remindLess(const REMIND& a, const REMIND& b, int column);

#endif
