// The reminder list: rows filled from rems, their today marks, and the order
// of a column sort.
#include "pellio.h"
#include "VListView.h"
#include "due.h"
#include "listtext.h"

int isListUpdating = 0;
int SortCol = -1;

// The rows of reminders that still fall due later today carry MARK_TODAY;
// those of inactive ones keep whatever mark they have.
void markToday(int index)
{
    if (!pList)
        return;
    SYSTEMTIME st;
    GetLocalTime(&st);
    TickClock clock = makeTickClock(st.wYear, st.wMonth, st.wDay, st.wDayOfWeek, st.wHour, st.wMinute, st.wSecond,
                                    Running);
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

// Row i shows rems[i]; every change of rems ends in this rebuild.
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
    char cell[ListCellSize];
    for (const REMIND& r : rems) {
        int row = pList->AddItem("");
        pList->SetCheckState(row, r.active);
        formatTimeCell(r, cell);
        pList->SetSubItem(row, 1, cell);
        formatPeriodCell(r, cell);
        pList->SetSubItem(row, 2, cell);
        formatTextCell(r, cell);
        pList->SetSubItem(row, 3, cell);
        pList->SetSubItem(row, 4, r.file);
        if (r.active)
            pList->UnMarkItem(row, MARK_NOTACTIVE);
        else
            pList->MarkItem(row, MARK_NOTACTIVE);
    }
    markToday(-1);
    pList->SetRedraw(true);
    isListUpdating = 0;
}

bool CompareText(const REMIND& a, const REMIND& b)
{
    return remindLess(a, b, SortCol);
}
