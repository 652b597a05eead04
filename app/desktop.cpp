// The clock and calendar panel drawn onto the desktop once a second.
#include "pellio.h"
#include "clockface.h"
#include <stdio.h>
#include <time.h>

static HWND hDesk;
// Off-screen picture of the whole panel: the clock and calendar are drawn into it, and
// UpdateDesktopPanel copies it onto the desktop.
HDC hdcComp;
static HDC hdcClock, hdcCalendar;
static HBITMAP hBmp, hClock, hCalendar;
static HBRUSH hWhiteBrush;
static BITMAP bmp;
// The date the calendar was last drawn for. Both start at 0, so the first update always draws the
// calendar again.
static WORD wDay, wMonth;
// The calendar's place inside the panel picture.
static int CalLeft = 15, CalTop = 162;

static const int ClockLeft = 37, ClockTop = 30;
static const int CalendarWidth = 175, CalendarHeight = 190;
// A COLORREF holds its bytes as 0x00BBGGRR, so 0x0000FA puts 0xFA in the red byte.
static const COLORREF PanelGrey = 0xC8D0D4;
static const COLORREF WeekendRed = 0x0000FA;
static const COLORREF TodayBlue = 0xB95C00;

// The shell's desktop view sits under "Progman", or on newer Windows under one
// of the "WorkerW" windows; without a shell desktop (Wine, among others) the
// panel goes onto the desktop window itself.
static HWND FindDesktopView()
{
    HWND progman = FindWindowA("Progman", "Program Manager");
    HWND view = progman ? FindWindowExA(progman, NULL, "SHELLDLL_DefView", NULL) : NULL;
    HWND worker = NULL;
    // Each top-level WorkerW is passed back as the starting point, so the search goes on to the
    // next one until one of them holds the view.
    while (!view && (worker = FindWindowExA(NULL, worker, "WorkerW", NULL)) != NULL)
        view = FindWindowExA(worker, NULL, "SHELLDLL_DefView", NULL);
    return view ? view : GetDesktopWindow();
}

// Each question about another program's window is a trip to the window
// manager, so the rectangle is asked first and the rest only of windows that
// reach into the panel.
static BOOL CALLBACK ExcludeTopWindow(HWND hWnd, LPARAM lParam)
{
    // The panel's rectangle, in the coordinates of the desktop's device context.
    RECT rc, panel = { BmpLeft, BmpTop, BmpLeft + PanelWidth, BmpTop + PanelHeight }, overlap;
    if (!GetWindowRect(hWnd, &rc) || !IntersectRect(&overlap, &rc, &panel))
        return TRUE;
    // Hidden and minimized windows cover nothing, so the panel is still drawn where they are.
    if (IsWindowVisible(hWnd) && !IsIconic(hWnd))
        ExcludeClipRect((HDC)lParam, rc.left, rc.top, rc.right, rc.bottom);
    return TRUE;
}

// The desktop window's device context covers every window on the screen; the
// panel must stay behind them, so their rectangles are cut out first. The
// shell's view needs none of this: the system clips it like any window.
static void ClipToDesktop(HDC dc)
{
    if (hDesk == GetDesktopWindow())
        EnumWindows(ExcludeTopWindow, (LPARAM)dc);
}

static void DrawTitleStrip()
{
    // The pen has the fill colour, so the strip shows no outline of another colour.
    HPEN pen = CreatePen(PS_SOLID, 2, PanelGrey);
    HBRUSH brush = CreateSolidBrush(PanelGrey);
    HGDIOBJ oldPen = SelectObject(hdcComp, pen);
    HGDIOBJ oldBrush = SelectObject(hdcComp, brush);
    SetBkColor(hdcComp, PanelGrey);
    Rectangle(hdcComp, 0, 0, PanelWidth, 20);
    TextOutA(hdcComp, 5, 3, szAppName, lstrlenA(szAppName));
    // The old objects go back into the context first, because GDI will not delete an object while
    // it is selected.
    SelectObject(hdcComp, oldBrush);
    SelectObject(hdcComp, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

// Makes the device contexts, the bitmaps, the dial and its size once. PaintClock, PaintCalendar
// and UpdateDesktopPanel draw with them; FreeDesktopPanel frees them.
void paintClockCalendar()
{
    hDesk = FindDesktopView();
    HDC dc = GetWindowDC(hDesk);
    // The bitmap is made from the screen's context: a new memory context holds only a one-pixel
    // monochrome bitmap.
    hBmp = CreateCompatibleBitmap(dc, PanelWidth, PanelHeight);
    hdcComp = CreateCompatibleDC(dc);
    ReleaseDC(hDesk, dc);

    SelectObject(hdcComp, hBmp);
    SelectObject(hdcComp, hMsgFont);
    hWhiteBrush = CreateSolidBrush(0xFFFFFF);
    SelectObject(hdcComp, hWhiteBrush);
    RECT all = { 0, 0, PanelWidth, PanelHeight };
    FillRect(hdcComp, &all, hWhiteBrush);
    DrawTitleStrip();

    hClock = LoadBitmapA(hInst, MAKEINTRESOURCEA(IDB_DIAL));
    hdcClock = CreateCompatibleDC(hdcComp);
    SelectObject(hdcClock, hClock);
    // The dial's size: PaintClock centres the hands with it.
    GetObjectA(hClock, sizeof(BITMAP), &bmp);

    hdcCalendar = CreateCompatibleDC(hdcComp);
    // hdcComp already holds the colour panel bitmap here, so this bitmap is in colour too.
    hCalendar = CreateCompatibleBitmap(hdcComp, CalendarWidth, CalendarHeight);
    SelectObject(hdcCalendar, hCalendar);
    SelectObject(hdcCalendar, hWhiteBrush);
    SelectObject(hdcCalendar, hMsgFont);

    // A first picture with all hands at 0:00:00.
    PaintClock(0, 0, 0);
    PaintCalendar();
}

struct HandStyle {
    ClockHand hand;
    int width;
    COLORREF colour;
};

// The hands are drawn in this order, so the red second hand lies over the other two.
static const HandStyle hands[3] = {
    { MinuteHand, 3, 0x000000 },
    { HourHand, 5, 0x000000 },
    { SecondHand, 1, 0x0000FF },
};

void PaintClock(int hour, int minute, int second)
{
    // The clean dial is copied over the last hands, which erases them.
    BitBlt(hdcComp, ClockLeft, ClockTop, bmp.bmWidth, bmp.bmHeight, hdcClock, 0, 0, SRCCOPY);
    // For example, a dial 100 pixels wide gives a hand length of 50 and cx = 37 + 50 = 87.
    int half = bmp.bmWidth / 2;
    int cx = ClockLeft + bmp.bmWidth / 2, cy = ClockTop + bmp.bmHeight / 2;
    for (const HandStyle& style : hands) {
        HPEN pen = CreatePen(PS_SOLID, style.width, style.colour);
        HGDIOBJ oldPen = SelectObject(hdcComp, pen);
        MoveToEx(hdcComp, cx, cy, NULL);
        HandEnd end = handEnd(style.hand, hour, minute, second, half, cx, cy);
        LineTo(hdcComp, end.x, end.y);
        SelectObject(hdcComp, oldPen);
        DeleteObject(pen);
    }
}

static void DrawTodayFrame(int x, int y)
{
    HPEN pen = CreatePen(PS_SOLID, 2, TodayBlue);
    HGDIOBJ oldPen = SelectObject(hdcCalendar, pen);
    // The white brush selected in hdcCalendar fills the frame, so the frame is drawn before the
    // number that sits inside it.
    Rectangle(hdcCalendar, x - 3, y - 3, x + 21, y + 18);
    SelectObject(hdcCalendar, oldPen);
    DeleteObject(pen);
}

void PaintCalendar()
{
    time_t now = time(NULL);
    struct tm* t = localtime(&now);
    // Without a local time nothing is drawn, and the old calendar stays.
    if (!t)
        return;
    int today = t->tm_mday;
    int year = t->tm_year + 1900;
    int cells[CalendarCells];
    calendarCells(firstWeekdayOfMonth(t->tm_wday, today), monthLength(t->tm_mon, year), cells);

    RECT all = { 0, 0, CalendarWidth, CalendarHeight };
    FillRect(hdcCalendar, &all, hWhiteBrush);
    const char* name = monthName(t->tm_mon);
    TextOutA(hdcCalendar, 0, 0, name, lstrlenA(name));
    for (int r = 0; r < CalendarRows; r++) {
        int y = calendarRowY(r);
        if (r == 5)
            SetTextColor(hdcCalendar, WeekendRed);
        TextOutA(hdcCalendar, 0, y, weekdayLabel(r), lstrlenA(weekdayLabel(r)));
        for (int c = 0; c < CalendarColumns; c++) {
            int day = cells[7 * c + r];
            // A zero cell lies outside the month.
            if (!day)
                continue;
            int x = calendarColumnX(c);
            char text[16];
            // For example, 5 becomes " 5", so the numbers line up on the right.
            snprintf(text, sizeof text, "%2i", day);
            if (day == today)
                DrawTodayFrame(x, y);
            TextOutA(hdcCalendar, x, y, text, lstrlenA(text));
        }
    }
    SetTextColor(hdcCalendar, 0);
    char footer[64];
    snprintf(footer, sizeof footer, "Сегодня:  %i.%02i.%i", today, t->tm_mon + 1, year);
    TextOutA(hdcCalendar, 0, 170, footer, lstrlenA(footer));
    BitBlt(hdcComp, CalLeft, CalTop, CalendarWidth, CalendarHeight, hdcCalendar, 0, 0, SRCCOPY);
}

void UpdateDesktopPanel(const SYSTEMTIME& now)
{
    if (!bShowClock || State == Closing)
        return;
    PaintClock(now.wHour, now.wMinute, now.wSecond);
    // The clock is drawn on every call, the calendar only when the date changes.
    if (now.wDay != wDay || now.wMonth != wMonth) {
        wDay = now.wDay;
        wMonth = now.wMonth;
        PaintCalendar();
    }
    HDC dc = GetWindowDC(hDesk);
    // The clipping must come before the copy, or the panel would cover the windows.
    ClipToDesktop(dc);
    BitBlt(dc, BmpLeft, BmpTop, PanelWidth, PanelHeight, hdcComp, 0, 0, SRCCOPY);
    ReleaseDC(hDesk, dc);
}

void FreeDesktopPanel()
{
    // The contexts that hold the calendar and the dial go before their bitmaps. The bold font
    // freed here is the one the editor also uses.
    DeleteDC(hdcCalendar);
    DeleteDC(hdcClock);
    DeleteObject(hWhiteBrush);
    DeleteObject(hClock);
    DeleteObject(hCalendar);
    DeleteObject(hMsgFont);
    DeleteObject(hBmp);
    DeleteDC(hdcComp);
}
