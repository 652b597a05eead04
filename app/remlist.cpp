// The reminder list: rows filled from rems, their today marks, and the order
// of a column sort.
#include "pellio.h"
#include "VListView.h"
#include "due.h"
#include "listtext.h"

int isListUpdating = 0;
int SortCol = -1;

static TickClock ClockNow()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    return makeTickClock(st.wYear, st.wMonth, st.wDay, st.wDayOfWeek, st.wHour, st.wMinute, st.wSecond, Running);
}

// The rows of reminders that still fall due later today carry MARK_TODAY;
// those of inactive ones keep whatever mark they have.
void markToday(int index)
{
    if (!pList)
        return;
    TickClock clock = ClockNow();
    int count = (int)rems.size();
    int first = 0, last = count - 1;
    if (index >= 0) {
        if (index >= count)
            return;
        first = last = index;
    }
    for (int i = first; i <= last && i < (int)rems.size(); i++) {
        TodayMark mark = todayMark(rems[i], clock);
        if (mark == TodayMarkKeep)
            continue;
        // Clearing and setting again would leave the same bits: set or clear once.
        if (mark == TodayMarkSet)
            pList->MarkItem(i, MARK_TODAY);
        else
            pList->UnMarkItem(i, MARK_TODAY);
    }
}

// The item data of a new row: its index, as a row starts, with the
// not-active mark set or cleared and the today mark as markToday leaves it.
static int RowMarks(int row, const REMIND& r, const TickClock& clock)
{
    int marks = r.active ? row & ~MARK_NOTACTIVE : row | MARK_NOTACTIVE;
    switch (todayMark(r, clock)) {
    case TodayMarkSet: return marks | MARK_TODAY;
    case TodayMarkClear: return marks & ~MARK_TODAY;
    default: return marks;
    }
}

// Row i shows rems[i]; every change of rems ends in this rebuild. Each row
// goes in with its box and marks, so that the list is sent no more than the
// row, a ticked box once more and the four texts.
void UpdateView()
{
    if (!pList)
        return;
    // The check boxes set below must not count as the user's clicks.
    isListUpdating = 1;
    // One layout and one paint for the whole list, not one per row.
    pList->SetRedraw(false);
    pList->Clear();
    pList->SetItemCount((int)rems.size());
    TickClock clock = ClockNow();
    char cell[ListCellSize];
    for (int i = 0; i < (int)rems.size(); i++) {
        const REMIND& r = rems[i];
        int row = pList->InsertItem(i, "", RowMarks(i, r, clock), r.active);
        formatTimeCell(r, cell);
        pList->SetSubItem(row, 1, cell);
        formatPeriodCell(r, cell);
        pList->SetSubItem(row, 2, cell);
        formatTextCell(r, cell);
        pList->SetSubItem(row, 3, cell);
        pList->SetSubItem(row, 4, r.file);
    }
    pList->SetRedraw(true);
    isListUpdating = 0;
}

bool CompareText(const REMIND& a, const REMIND& b)
{
    return remindLess(a, b, SortCol);
}
