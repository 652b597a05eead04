// The one-second tick: due reminders, today marks and the status-bar clock.
#include "pellio.h"
#include "VListView.h"
#include "due.h"
#include <commctrl.h>
#include <shellapi.h>

static TickClock ClockOf(const SYSTEMTIME& st, int state)
{
    return makeTickClock(st.wYear, st.wMonth, st.wDay, st.wDayOfWeek, st.wHour, st.wMinute, st.wSecond, state);
}

static void ShowClock(const SYSTEMTIME& st)
{
    char text[64];
    wsprintfA(text, "%02u:%02u:%02u %02u.%02u.%u", st.wHour, st.wMinute, st.wSecond,
              st.wDay, st.wMonth, st.wYear);
    SendMessageA(hStatusBar, SB_SETTEXTA, 0, (LPARAM)text);
}

// The alert, the file and the consumed repeat of one due reminder. The
// record is reached through its index each time: opening an alert refills
// the list and saves, which must not leave a stale reference behind.
static void RunDueActions(size_t index, bool byRepeat)
{
    if (rems[index].text[0]) {
        HWND previous = bNoActivate ? GetForegroundWindow() : NULL;
        rems[index].msg_offset = MsgCount % 2 ? 10 : 0;
        if (showRemind(&rems[index]))
            MsgCount++;
        if (previous)
            SetForegroundWindow(previous);
    }
    if (index >= rems.size())
        return;
    REMIND& r = rems[index];
    if (r.file[0])
        ShellExecuteA(hMainWnd, "open", r.file, NULL, NULL, SW_SHOWNORMAL);
    // Each repeat fires once, also when no alert window answered it.
    if (byRepeat && (r.repeat_date[0] || r.repeat_time[0])) {
        r.repeat_date[0] = 0;
        r.repeat_time[0] = 0;
        UpdateView();
        SaveReminds();
    }
}

void markToday(int index)
{
    if (!pList)
        return;
    SYSTEMTIME st;
    GetLocalTime(&st);
    TickClock clock = ClockOf(st, Running);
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

void OnTimer()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    if (State == Starting)
        paintClockCalendar();
    UpdateDesktopPanel(st);
    CountdownStep(st);
    TickClock clock = ClockOf(st, State);
    for (size_t i = 0; i < rems.size(); i++) {
        if (!rems[i].active)
            continue;
        DueResult result = dueTest(rems[i], clock);
        if (result.due)
            RunDueActions(i, result.byRepeat);
    }
    markToday(-1);
    ShowClock(st);
    if (State == Starting)
        State = Running;
}
