// Input and screenshots through the X display of the virtual desktop, and
// the notification area the desktop's shell draws.
#include "input.h"
#include "controls.h"
#include "internal.h"
#include "unix.h"

#include <commctrl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace e2e {

// The virtual desktop is one X window; Windows screen coordinates are
// relative to its top-left corner.
static POINT DesktopOrigin()
{
    // Measured once and cached, so a later move of the desktop window is not seen.
    static bool known;
    static POINT origin;
    if (known)
        return origin;
    std::string out = WorkRoot() + "/.desktop-geometry";
    // The --shell output has X= and Y= lines and goes through a file under WorkRoot. If no window
    // is found, the origin falls back to (0,0) and is cached anyway.
    RunUnix("xdotool search --name 'Wine desktop' getwindowgeometry --shell > " + ShellQuote(out) + " 2>/dev/null");
    std::string text = ReadUnixFile(out);
    const char* x = strstr(text.c_str(), "X=");
    const char* y = strstr(text.c_str(), "Y=");
    // With X=120 and Y=40, the Windows point (10,10) becomes (130,50) in X.
    origin.x = x ? atoi(x + 2) : 0;
    origin.y = y ? atoi(y + 2) : 0;
    known = true;
    return origin;
}

bool Click(int x, int y, int button, int count)
{
    // A click on the spot of the one before, within the double-click time,
    // would be taken as a double click.
    static POINT lastSpot = { -1000, -1000 };
    static DWORD lastTime;
    // With a 500 ms double-click time, apart is 600. A second click on the same spot 200 ms later
    // first sleeps 400 ms.
    DWORD apart = GetDoubleClickTime() + 100;
    // Unsigned tick subtraction stays correct when the counter wraps.
    if (x == lastSpot.x && y == lastSpot.y && GetTickCount() - lastTime < apart)
        Sleep(apart - (GetTickCount() - lastTime));
    POINT o = DesktopOrigin();
    char cmd[256];
    // count clicks are sent 80 ms apart, using X button numbers.
    sprintf(cmd, "xdotool mousemove %d %d sleep 0.1 click --repeat %d --delay 80 %d", (int)(x + o.x), (int)(y + o.y),
            count, button);
    bool ok = RunUnix(cmd) == 0;
    lastSpot.x = x;
    lastSpot.y = y;
    // The time is taken after xdotool returns, so it measures from the end of the last click.
    lastTime = GetTickCount();
    return ok;
}

bool ClickWindow(HWND hWnd, int clientX, int clientY, int button, int count)
{
    POINT pt = { clientX, clientY };
    // Client coordinates become Windows screen coordinates here; Click then adds the desktop
    // origin.
    ClientToScreen(hWnd, &pt);
    return Click(pt.x, pt.y, button, count);
}

bool MouseMove(int x, int y)
{
    POINT o = DesktopOrigin();
    char cmd[128];
    sprintf(cmd, "xdotool mousemove %d %d", (int)(x + o.x), (int)(y + o.y));
    return RunUnix(cmd) == 0;
}

bool MouseUp(int button)
{
    char cmd[128];
    // Presses and releases wherever the pointer already is, without moving it.
    sprintf(cmd, "xdotool mousedown %d sleep 0.1 mouseup %d", button, button);
    return RunUnix(cmd) == 0;
}

bool MousePress(int button)
{
    return RunUnix("xdotool mousedown " + std::to_string(button)) == 0;
}

bool MouseRelease(int button)
{
    return RunUnix("xdotool mouseup " + std::to_string(button)) == 0;
}

bool Drag(int fromX, int fromY, int toX, int toY)
{
    POINT o = DesktopOrigin();
    char cmd[512];
    // Small steps, so the window sees a press, a move and a release.
    sprintf(cmd, "xdotool mousemove %d %d sleep 0.2 mousedown 1 sleep 0.2 mousemove %d %d sleep 0.1 "
                 "mousemove %d %d sleep 0.2 mouseup 1",
            (int)(fromX + o.x), (int)(fromY + o.y), (int)((fromX + toX) / 2 + o.x), (int)((fromY + toY) / 2 + o.y),
            (int)(toX + o.x), (int)(toY + o.y));
    return RunUnix(cmd) == 0;
}

bool Keys(const std::string& keys)
{
    // keys is not quoted, so several space-separated key names become separate xdotool arguments.
    return RunUnix("xdotool key --delay 60 " + keys) == 0;
}

bool TypeText(const std::string& text, int delayMs)
{
    // The text is quoted, so the shell passes it as one literal argument.
    return RunUnix("xdotool type --delay " + std::to_string(delayMs) + " " + ShellQuote(text)) == 0;
}

void ClickToolButton(HWND toolBar, int index)
{
    RemoteBuffer remote(toolBar, sizeof(RECT));
    // The button's rectangle, in toolbar client coordinates, comes back through the other
    // process's memory; the click lands on its centre.
    Send(toolBar, TB_GETITEMRECT, index, remote.Address());
    RECT rc = {};
    remote.Read(0, &rc, sizeof rc);
    ClickWindow(toolBar, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

void ClickListRow(HWND list, int row)
{
    RECT rc = ListItemRect(list, row);
    ClickWindow(list, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

void ClickControl(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    RECT rc;
    GetClientRect(control, &rc);
    // The centre of the control's client area.
    ClickWindow(control, rc.right / 2, rc.bottom / 2);
}

std::string Screenshot(const std::string& name)
{
    std::string path = WorkRoot() + "/screenshots/" + name + ".png";
    // The root window is the whole X screen, so reading a spot in it needs DesktopOrigin. The same
    // name overwrites the earlier shot.
    RunUnix("mkdir -p " + ShellQuote(WorkRoot() + "/screenshots") + " && import -window root " + ShellQuote(path));
    return path;
}

// The colour of one pixel of a screenshot, at Windows screen coordinates.
static bool ShotPixel(const std::string& png, int x, int y, COLORREF* color)
{
    POINT o = DesktopOrigin();
    std::string out = png + ".pixel";
    char geometry[64];
    sprintf(geometry, "1x1+%d+%d", (int)(x + o.x), (int)(y + o.y));
    // Crops one pixel to raw 8-bit RGB, which should be exactly 3 bytes.
    if (RunUnix("convert " + ShellQuote(png) + " -crop " + geometry + " +repage -depth 8 rgb:" + ShellQuote(out)) != 0)
        return false;
    std::string rgb = ReadUnixFile(out);
    // The temporary file is removed through its Windows path.
    DeleteFileA(ToWindowsPath(out).c_str());
    if (rgb.size() != 3)
        return false;
    *color = RGB((unsigned char)rgb[0], (unsigned char)rgb[1], (unsigned char)rgb[2]);
    return true;
}

bool WaitForPixel(int x, int y, COLORREF expected, COLORREF* seen, DWORD timeoutMs)
{
    *seen = CLR_INVALID;
    return Eventually([&] {
        // Each try takes a fresh full screenshot, overwriting pixel-wait.png.
        std::string shot = Screenshot("pixel-wait");
        return ShotPixel(shot, x, y, seen) && *seen == expected;
    }, timeoutMs);
}

bool ShotArea::Read(const std::string& png, int x, int y, int w, int h)
{
    POINT o = DesktopOrigin();
    std::string out = png + ".area";
    char geometry[64];
    // An area of 40x20 at (5,5), with the origin at (120,40), gives "40x20+125+45".
    sprintf(geometry, "%dx%d+%d+%d", w, h, (int)(x + o.x), (int)(y + o.y));
    if (RunUnix("convert " + ShellQuote(png) + " -crop " + geometry + " +repage -depth 8 rgb:" + ShellQuote(out)) != 0)
        return false;
    std::string rgb = ReadUnixFile(out);
    DeleteFileA(ToWindowsPath(out).c_str());
    // A crop that runs past the screen comes back smaller and fails here; the fields are set only
    // after this check, so a failed read leaves the area as it was.
    if (rgb.size() != (size_t)w * h * 3)
        return false;
    left = x;
    top = y;
    width = w;
    height = h;
    px.resize((size_t)w * h);
    for (size_t i = 0; i < px.size(); i++)
        px[i] = RGB((unsigned char)rgb[3 * i], (unsigned char)rgb[3 * i + 1], (unsigned char)rgb[3 * i + 2]);
    return true;
}

int ShotArea::Count(int x0, int y0, int x1, int y1, COLORREF color) const
{
    // x1 and y1 are excluded: (0,0,2,3) checks six pixels.
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            if (At(x, y) == color)
                n++;
    return n;
}

// Draws text locally in font, ink on paper, and compares every pixel with area, starting at (x,y).
// Any single difference, such as other smoothing, makes it false.
bool ShowsText(const ShotArea& area, int x, int y, const char* text, HFONT font, COLORREF ink, COLORREF paper)
{
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SIZE size;
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = size.cx;
    // A negative height makes the bitmap top-down, so row 0 is the top row, as in area.
    bi.bmiHeader.biHeight = -size.cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    SetTextColor(dc, ink);
    SetBkColor(dc, paper);
    SetBkMode(dc, OPAQUE);
    TextOutA(dc, 0, 0, text, lstrlenA(text));
    // GDI may batch drawing, so it is flushed before the bits are read.
    GdiFlush();
    // Empty text, with a width of 0, counts as not shown.
    bool same = size.cx > 0 && bits != NULL;
    const DWORD* p = (const DWORD*)bits;
    for (int row = 0; same && row < size.cy; row++)
        for (int col = 0; same && col < size.cx; col++) {
            DWORD v = p[row * size.cx + col];
            // A 32-bit DIB pixel reads as 0x00RRGGBB, while COLORREF is 0x00BBGGRR, so the bytes
            // are swapped.
            COLORREF expected = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
            same = area.At(x + col, y + row) == expected;
        }
    SelectObject(dc, oldBitmap);
    SelectObject(dc, oldFont);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    return same;
}

bool FindTrayIcon(POINT* where)
{
    // Wine's taskbar draws the notification icons itself, right-aligned,
    // without windows of their own; with one icon it sits at the far right.
    HWND tray = FindWindowA("Shell_TrayWnd", NULL);
    if (!tray)
        return false;
    RECT rc;
    GetWindowRect(tray, &rc);
    where->x = rc.right - 10;
    where->y = (rc.top + rc.bottom) / 2;
    return true;
}

// Wine's shell gives every notification icon a tooltip window of its own.
std::vector<std::string> TrayTips()
{
    std::vector<std::string> tips;
    HWND tray = FindWindowA("Shell_TrayWnd", NULL);
    if (!tray)
        return tips;
    DWORD shell = 0;
    GetWindowThreadProcessId(tray, &shell);
    // Only tooltip windows of the shell's own process are looked at.
    for (HWND tip : TopWindows(shell, "tooltips_class32")) {
        if (Send(tip, TTM_GETTOOLCOUNT, 0, 0) < 1)
            continue;
        const size_t textSize = 1024;
        // The layout is the TTTOOLINFOA followed by 1024 bytes of text, with lpszText pointing
        // into the other process.
        RemoteBuffer remote(tip, sizeof(TTTOOLINFOA) + textSize);
        if (!remote.Ok())
            continue;
        TTTOOLINFOA info = {};
        info.cbSize = sizeof info;
        info.lpszText = remote.At(sizeof info);
        char zero = 0;
        remote.Write(0, &info, sizeof info);
        // The text starts empty, so a tool without text yields "".
        remote.Write(sizeof info, &zero, 1);
        // Index 0: only the first tool of each tooltip is read.
        if (!Send(tip, TTM_ENUMTOOLSA, 0, remote.Address()))
            continue;
        char text[textSize] = "";
        remote.Read(sizeof info, text, textSize);
        text[textSize - 1] = 0;
        tips.push_back(text);
    }
    return tips;
}

}  // namespace e2e
