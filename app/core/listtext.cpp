#include "listtext.h"

#include <cstring>

namespace {

// Appends at most n bytes of text; the cell always stays terminated.
void append(char (&cell)[ListCellSize], const char* text, size_t n = (size_t)-1)
{
    size_t used = strlen(cell);
    while (n-- > 0 && *text && used < ListCellSize - 1)
        cell[used++] = *text++;
    cell[used] = 0;
}

// Characters from position start up to start + n, as far as the text has them.
void appendPart(char (&cell)[ListCellSize], const char* text, size_t start, size_t n)
{
    if (strlen(text) > start)
        append(cell, text + start, n);
}

}  // namespace

void formatTimeCell(const REMIND& r, char (&cell)[ListCellSize])
{
    cell[0] = 0;
    append(cell, r.time);
    if (r.repeat_time[0]) {
        append(cell, " (");
        append(cell, r.repeat_time);
        append(cell, ")");
    }
}

void formatPeriodCell(const REMIND& r, char (&cell)[ListCellSize])
{
    cell[0] = 0;
    append(cell, r.period);
    append(cell, r.week_days);
    // A Latin c: the cell has always read so.
    append(cell, " c ");
    appendPart(cell, r.date, 8, 2);
    append(cell, ".");
    appendPart(cell, r.date, 5, 2);
    append(cell, ".");
    appendPart(cell, r.date, 0, 4);
}

void formatTextCell(const REMIND& r, char (&cell)[ListCellSize])
{
    cell[0] = 0;
    append(cell, r.text);
    for (char* p = cell; *p; ++p)
        if (*p == '\t' || *p == '\r' || *p == '\n')
            *p = ' ';
}

bool remindLess(const REMIND& a, const REMIND& b, int column)
{
    switch (column) {
    case 0: return a.active && !b.active;
    case 1: return compareText(a.time, b.time) < 0;
    case 2: return compareText(a.period, b.period) < 0;
    case 3: return compareText(a.text, b.text) < 0;
    case 4: return compareText(a.file, b.file) < 0;
    default: return false;
    }
}
