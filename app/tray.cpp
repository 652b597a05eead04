// The notification-area icon, its menu and the timer submenu.
#include "pellio.h"

// Adds the tray icon with a tooltip and builds its menu, whose Timer submenu starts a countdown.
// Choosing a time sets TimerCount to minutes times 60, and CountdownStep, called from each tick,
// counts it down to an alert. AddTrayIcon fills nf, and SetTrayHint reuses it, so it must run
// first. CreateTrayMenus must run before the menu is shown or a timer is chosen.
NOTIFYICONDATAA nf;
static HMENU hTrayMenu;
HMENU hSubMenu;
static int timerMin;
int TimerCount;

// This is the timer command whose item is checked. It starts at off, matching the check
// CreateTrayMenus puts on the off item.
static int CheckedItem = IDM_TIMER_OFF;

struct TimerItem {
    int command;
    int minutes;
    const char* text;
};

// In menu order; the command ids ascend from the bottom up.
static const TimerItem timerMins[14] = {
    { IDM_TIMER_60, 60, "1 час" },
    { IDM_TIMER_50, 50, "50 мин" },
    { IDM_TIMER_45, 45, "45 мин" },
    { IDM_TIMER_40, 40, "40 мин" },
    { IDM_TIMER_35, 35, "35 мин" },
    { IDM_TIMER_30, 30, "30 мин" },
    { IDM_TIMER_25, 25, "25 мин" },
    { IDM_TIMER_20, 20, "20 мин" },
    { IDM_TIMER_15, 15, "15 мин" },
    { IDM_TIMER_10, 10, "10 мин" },
    { IDM_TIMER_5, 5, "5 мин" },
    { IDM_TIMER_3, 3, "3 мин" },
    { IDM_TIMER_1, 1, "1 мин" },
    { IDM_TIMER_OFF, 0, "Выкл" },
};

BOOL AddTrayIcon()
{
    nf.cbSize = NOTIFYICONDATAA_V2_SIZE;
    nf.hWnd = hMainWnd;
    nf.uID = ID_TRAYICON;
    nf.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    nf.uCallbackMessage = WM_TRAYICON;
    nf.hIcon = (HICON)LoadImageA(hInst, MAKEINTRESOURCEA(IDI_APP), IMAGE_ICON, 16, 16, 0);
    // lstrcpynA copies at most 127 characters and adds the terminator, which fits the
    // 128-character tip.
    lstrcpynA(nf.szTip, szTitle, 128);
    return Shell_NotifyIconA(NIM_ADD, &nf);
}

void SetTrayHint(const char* text)
{
    // Only the tip flag is set, so NIM_MODIFY leaves the icon and callback message as AddTrayIcon
    // set them.
    nf.uFlags = NIF_TIP;
    lstrcpynA(nf.szTip, text, 128);
    Shell_NotifyIconA(NIM_MODIFY, &nf);
}

void CreateTrayMenus()
{
    hSubMenu = CreatePopupMenu();
    for (const TimerItem& item : timerMins)
        AppendMenuA(hSubMenu, MF_STRING | (item.command == CheckedItem ? MF_CHECKED : 0),
                    item.command, item.text);
    hTrayMenu = CreatePopupMenu();
    AppendMenuA(hTrayMenu, MF_STRING, IDM_SHOW, "Показать окно");
    AppendMenuA(hTrayMenu, MF_POPUP, (UINT_PTR)hSubMenu, "Таймер");
    AppendMenuA(hTrayMenu, MF_STRING, IDM_SCREENSAVER, "Включить заставку");
    AppendMenuA(hTrayMenu, MF_SEPARATOR, 0, NULL);
    AppendMenuA(hTrayMenu, MF_STRING, IDM_EXIT, "Выход");
}

static void ShowMainWindow(HWND hWnd)
{
    ShowWindow(hWnd, SW_SHOW);
    SetForegroundWindow(hWnd);
}

LRESULT OnTrayIcon(HWND hWnd, LPARAM lParam)
{
    switch (lParam) {
    case WM_LBUTTONDBLCLK:
        ShowMainWindow(hWnd);
        return 1;
    case WM_RBUTTONUP: {
        POINT pt;
        GetCursorPos(&pt);
        // The window must be in the foreground, or the menu stays open when
        // the user clicks elsewhere.
        SetForegroundWindow(hWnd);
        TrackPopupMenuEx(hTrayMenu, 0, pt.x, pt.y, hWnd, NULL);
        PostMessageA(hWnd, WM_NULL, 0, 0);
        return 1;
    }
    }
    return 0;
}

static void ChooseTimer(int command)
{
    for (const TimerItem& item : timerMins) {
        if (item.command != command)
            continue;
        // The old item is unchecked before the new one is checked, so only one item stays checked.
        // MF_BYCOMMAND also finds items inside the submenu.
        CheckMenuItem(hTrayMenu, CheckedItem, MF_BYCOMMAND | MF_UNCHECKED);
        CheckedItem = command;
        CheckMenuItem(hTrayMenu, CheckedItem, MF_BYCOMMAND | MF_CHECKED);
        timerMin = item.minutes;
        // Choosing 25 minutes gives 1500 seconds. Choosing off gives 0, which CountdownStep
        // ignores.
        TimerCount = timerMin * 60;
        // Setting the plain title clears any countdown text left in the tooltip.
        SetTrayHint(szTitle);
        return;
    }
}

bool OnTrayCommand(HWND hWnd, int command)
{
    switch (command) {
    case IDM_EXIT:
        PostMessageA(hWnd, WM_QUERYENDSESSION, 0, 0);
        return true;
    case IDM_SCREENSAVER:
        // The thread sleeps here for five seconds before the broadcast, and no messages or ticks
        // are handled in that time.
        Sleep(5000);
        SendMessageTimeoutA(HWND_BROADCAST, WM_SYSCOMMAND, SC_SCREENSAVE, 0, SMTO_ABORTIFHUNG, 1000, NULL);
        return true;
    case IDM_SHOW:
        ShowMainWindow(hWnd);
        return true;
    }
    // Any command not in the table returns false and is left to the caller.
    for (const TimerItem& item : timerMins) {
        if (item.command == command) {
            ChooseTimer(command);
            return true;
        }
    }
    return false;
}

void CountdownStep(const SYSTEMTIME& now)
{
    // A count of zero or below means no timer is running.
    if (TimerCount <= 0)
        return;
    TimerCount--;
    if (TimerCount > 0) {
        // The tip is refreshed only every ten seconds. For example, a count of 1490 shows 24:50.
        if (TimerCount % 10 == 0) {
            char tip[128];
            wsprintfA(tip, "%s\nТаймер: %02u:%02u", szTitle, TimerCount / 60, TimerCount % 60);
            SetTrayHint(tip);
        }
        return;
    }
    // The foreground window is remembered before the alert, so that with bNoActivate it can be
    // brought back afterwards.
    HWND previous = bNoActivate ? GetForegroundWindow() : NULL;
    SetTrayHint(szTitle);
    if (timerMin == 60)
        lstrcpyA(msgRem.text, "1 час прошел.");
    else if (timerMin == 1)
        wsprintfA(msgRem.text, "%d минута прошла.", timerMin);
    else if (timerMin == 3)
        wsprintfA(msgRem.text, "%d минуты прошло.", timerMin);
    else
        wsprintfA(msgRem.text, "%d минут прошло.", timerMin);
    wsprintfA(msgRem.time, "%02u:%02u:%02u", now.wHour, now.wMinute, now.wSecond);
    showTimerMsg(&msgRem);
    // The off choice is posted to the main window as a command, so it is handled after this tick
    // rather than inside it.
    PostMessageA(hMainWnd, WM_COMMAND, IDM_TIMER_OFF, 0);
    if (previous)
        SetForegroundWindow(previous);
}
