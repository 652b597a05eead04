// The positioning window of the running program, driven with real mouse
// moves, a real button release and Esc; the place it stores reaches the
// desktop panel and pellix.ini.
#include "harness.h"
#include "resource.h"
#include <gtest/gtest.h>
#include <cstdio>

using namespace e2e;

namespace {

const COLORREF kGrey = RGB(212, 208, 200);

int IniInt(const PellioApp& app, const char* key)
{
    return (int)GetPrivateProfileIntA("Pellio", key, -9999, ToWindowsPath(app.Path("pellix.ini")).c_str());
}

struct Find {
    DWORD pid;
    HWND found;
};

bool IsPositioningWindow(HWND hWnd)
{
    RECT rc;
    GetWindowRect(hWnd, &rc);
    return ClassOf(hWnd) == "#32770" && rc.right - rc.left == 195 && rc.bottom - rc.top == 355;
}

HWND WaitPositioningWindow(DWORD pid, DWORD timeoutMs)
{
    Find f = { pid, NULL };
    WaitUntil(timeoutMs, [](void* c) {
        Find* f = (Find*)c;
        for (HWND hWnd : TopWindows(f->pid, "#32770", true))
            if (IsPositioningWindow(hWnd))
                f->found = hWnd;
        return f->found != NULL;
    }, &f);
    return f.found;
}

struct Place {
    HWND hWnd;
    LONG left, top;
};

bool WaitWindowAt(HWND hWnd, LONG left, LONG top, DWORD timeoutMs = 10000)
{
    Place p = { hWnd, left, top };
    return WaitUntil(timeoutMs, [](void* c) {
        Place* p = (Place*)c;
        RECT rc;
        return GetWindowRect(p->hWnd, &rc) && rc.left == p->left && rc.top == p->top;
    }, &p);
}

bool WaitGone(HWND hWnd, DWORD timeoutMs = 10000)
{
    return WaitUntil(timeoutMs, [](void* c) { return !IsWindow((HWND)c) || !IsWindowVisible((HWND)c); }, hWnd);
}

RECT RectOf(HWND hWnd)
{
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    return rc;
}

// The panel's title strip at (left, top) in a fresh screenshot.
bool PanelShownAt(int left, int top, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    do {
        ShotArea area;
        if (area.Read(Screenshot("position_panel"), left, top, 195, 30) && area.At(left + 150, top + 10) == kGrey &&
            area.At(left + 100, top + 25) == RGB(255, 255, 255))
            return true;
        Sleep(100);
    } while (GetTickCount() - start < timeoutMs);
    return false;
}

void OpenPositioningWindow(PellioApp& app)
{
    // The settings dialog's picture opens it; this command does the same by itself.
    PostMessageA(app.Main(), WM_COMMAND, IDM_POSITION, 0);
}

}  // namespace

TEST(PositioningWindow, FollowsTheMouseAndTheReleaseStoresThePlace)
{
    PellioApp app("position_drag");
    app.WriteFile("pellix.ini", "[Pellio]\r\nShowClock=1\r\nBmpLeft=600\r\nBmpTop=100\r\nHideOnRun=1\r\nPlaySound=0\r\n");
    ASSERT_TRUE(app.Start("2025-03-05 15:30:00"));
    ASSERT_TRUE(PanelShownAt(600, 100, 30000));

    ASSERT_TRUE(MouseMove(400, 300));
    OpenPositioningWindow(app);
    HWND pos = WaitPositioningWindow(app.Pid(), 15000);
    ASSERT_TRUE(pos != NULL);
    // Opened with the cursor at (10, 10) inside it; no caption, no frame.
    EXPECT_TRUE(WaitWindowAt(pos, 390, 290));
    LONG style = GetWindowLongA(pos, GWL_STYLE), exStyle = GetWindowLongA(pos, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU), 0);
    EXPECT_EQ(exStyle & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW), WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindow(pos, GW_CHILD), (HWND)NULL);

    // It follows the mouse and shows the panel picture.
    ASSERT_TRUE(MouseMove(450, 320));
    EXPECT_TRUE(WaitWindowAt(pos, 440, 310));
    ASSERT_TRUE(MouseMove(500, 350));
    EXPECT_TRUE(WaitWindowAt(pos, 490, 340));
    EXPECT_TRUE(PanelShownAt(490, 340, 10000));

    // A step of more than 10 pixels to the left leaves the window behind, and
    // a release outside it ends nothing.
    ASSERT_TRUE(MouseMove(470, 350));
    Sleep(500);   // time for a move that must not come
    RECT rc = RectOf(pos);
    EXPECT_EQ(rc.left, 490);
    EXPECT_EQ(rc.top, 340);
    ASSERT_TRUE(MouseUp());
    Sleep(500);
    EXPECT_TRUE(IsWindow(pos) && IsWindowVisible(pos));

    // Back over it: it follows again; the release stores its top-left corner.
    ASSERT_TRUE(MouseMove(495, 345));
    EXPECT_TRUE(WaitWindowAt(pos, 485, 335));
    ASSERT_TRUE(MouseUp());
    ASSERT_TRUE(WaitGone(pos));
    // The next tick draws the panel at its new place.
    EXPECT_TRUE(PanelShownAt(485, 335, 10000));

    // Esc ends the window and keeps the place.
    ASSERT_TRUE(MouseMove(300, 200));
    OpenPositioningWindow(app);
    pos = WaitPositioningWindow(app.Pid(), 15000);
    ASSERT_TRUE(pos != NULL);
    EXPECT_TRUE(WaitWindowAt(pos, 290, 190));
    ASSERT_TRUE(MouseMove(320, 230));
    EXPECT_TRUE(WaitWindowAt(pos, 310, 220));
    ASSERT_TRUE(Keys("Escape"));
    ASSERT_TRUE(WaitGone(pos));
    EXPECT_TRUE(PanelShownAt(485, 335, 10000));

    ASSERT_TRUE(ExitProgram(app));
    EXPECT_EQ(IniInt(app, "BmpLeft"), 485);
    EXPECT_EQ(IniInt(app, "BmpTop"), 335);
}
