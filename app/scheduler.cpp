// The one-second tick: due reminders, today marks and the status-bar clock.
#include "pellio.h"
#include "due.h"
#include "tickspan.h"
#include <commctrl.h>
#include <shellapi.h>

static bool isTickRunning;
static bool isExitAfterTick;
static bool hasReading;
static long long lastReading;   // localSeconds of the previous tick's clock reading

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

// The scheduler reports nothing, and a modal error box would run ticks
// inside this one: the shell is told to show none.
static void OpenFile(const char* file)
{
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.hwnd = hMainWnd;
    info.lpVerb = "open";
    info.lpFile = file;
    info.nShow = SW_SHOWNORMAL;
    ShellExecuteExA(&info);
}

// Each repeat fires once, also when no alert window answered it.
static void ConsumeFiredRepeat(size_t index)
{
    if (index >= rems.size())
        return;
    REMIND& r = rems[index];
    if (r.repeat_date[0] || r.repeat_time[0]) {
        r.repeat_date[0] = 0;
        r.repeat_time[0] = 0;
        UpdateView();
        SaveReminds();
    }
}

// The alert, the file and the consumed repeat of one due reminder. The
// record is reached through its index each time: opening an alert refills
// the list and saves, which must not leave a stale reference behind.
static void RunDueActions(size_t index, bool byRepeat)
{
    if (rems[index].text[0]) {
        HWND previous = bNoActivate ? GetForegroundWindow() : NULL;
        showRemind(&rems[index]);
        if (previous)
            SetForegroundWindow(previous);
    }
    if (index >= rems.size())
        return;
    if (rems[index].file[0])
        OpenFile(rems[index].file);
    if (byRepeat)
        ConsumeFiredRepeat(index);
}

// The due tests of one tick. The minutes that began since the previous
// reading and before this one's minute (a late tick's, or those of a gap
// while the computer slept) are caught up first, each reminder once, in the
// order its minutes came, with their own dates; then every reminder gets the
// full test against this reading.
static void TestReminders(const TickClock& reading)
{
    long long now = localSeconds(reading);
    MinuteSpan span = minutesToTest(hasReading ? lastReading : now - 1, now, reading.state);
    lastReading = now;
    hasReading = true;

    long long current = minuteOf(now);
    // A span that is not empty ends with this reading's minute.
    MinuteSpan missed = { span.first, span.count > 0 ? span.count - 1 : 0 };
    std::vector<char> fired(rems.size(), 0);
    for (const MinuteDue& due : dueInMinutes(rems, missed, reading.state)) {
        // An earlier alert's nested loop (an error box) may have changed the list.
        if (due.index >= rems.size() || !minuteDue(rems[due.index], minuteClock(due.minute, reading.state)))
            continue;
        RunDueActions(due.index, false);
        if (due.index < fired.size())
            fired[due.index] = 1;
    }

    TickClock clock = reading;
    clock.minuteBegan = span.count > 0 && span.first + span.count - 1 == current;
    for (size_t i = 0; i < rems.size(); i++) {
        if (!rems[i].active)
            continue;
        DueResult result = dueTest(rems[i], clock);
        if (!result.due)
            continue;
        // Handled once a tick: a reminder that fired for a caught-up minute
        // only has its repeat consumed.
        if (i < fired.size() && fired[i]) {
            if (result.byRepeat)
                ConsumeFiredRepeat(i);
            continue;
        }
        RunDueActions(i, result.byRepeat);
    }
}

static void Tick()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    if (State == Starting)
        paintClockCalendar();
    UpdateDesktopPanel(st);
    CountdownStep(st);
    TestReminders(ClockOf(st, State));
    markToday(-1);
    ShowClock(st);
    if (State == Starting)
        State = Running;
}

void StartTicks(HWND hWnd)
{
    // A minute that begins before the first tick is still that tick's to test.
    SYSTEMTIME st;
    GetLocalTime(&st);
    lastReading = localSeconds(ClockOf(st, State));
    hasReading = true;
    SetTimer(hWnd, IDT_TICK, 1000, NULL);
}

bool TickRunning()
{
    return isTickRunning;
}

void ExitAfterTick()
{
    isExitAfterTick = true;
}

void OnTimer()
{
    // A modal loop inside a tick (a message box, say) would dispatch the next
    // ticks into it: they are left out, and the next tick after this one
    // catches up their minutes.
    if (isTickRunning)
        return;
    isTickRunning = true;
    Tick();
    isTickRunning = false;
    if (isExitAfterTick) {
        isExitAfterTick = false;
        PostMessageA(hMainWnd, WM_QUERYENDSESSION, 0, 0);
    }
}
