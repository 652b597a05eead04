// The one-second tick: due reminders, today marks and the status-bar clock.
#include "pellio.h"
#include <commctrl.h>

static void ShowClock(const SYSTEMTIME& st)
{
    char text[64];
    wsprintfA(text, "%02u:%02u:%02u %02u.%02u.%u", st.wHour, st.wMinute, st.wSecond,
              st.wDay, st.wMonth, st.wYear);
    SendMessageA(hStatusBar, SB_SETTEXTA, 0, (LPARAM)text);
}

void markToday(int)
{
}

void OnTimer()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    markToday(-1);
    ShowClock(st);
    if (State == Starting)
        State = Running;
}
