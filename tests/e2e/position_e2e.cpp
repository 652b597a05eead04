// The positioning window of the running program, opened from the settings
// dialog and driven with real mouse moves, a real button release and Esc;
// the place it stores reaches the desktop panel and pellix.ini.
#include "harness.h"
#include "resource.h"
#include <gtest/gtest.h>
#include <cstdio>

using namespace e2e;

namespace {

const COLORREF kGrey = RGB(212, 208, 200);

bool WaitWindowAt(HWND hWnd, LONG left, LONG top, DWORD timeoutMs = 10000)
{
    return Eventually([&] {
        RECT rc;
        return GetWindowRect(hWnd, &rc) && rc.left == left && rc.top == top;
    }, timeoutMs);
}

bool WaitGone(HWND hWnd, DWORD timeoutMs = 10000)
{
    return Eventually([&] { return !IsWindow(hWnd) || !IsWindowVisible(hWnd); }, timeoutMs);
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
    return Eventually([&] {
        ShotArea area;
        return area.Read(Screenshot("position_panel"), left, top, 195, 30) && area.At(left + 150, top + 10) == kGrey &&
               area.At(left + 100, top + 25) == RGB(255, 255, 255);
    }, timeoutMs, 100);
}

// Cursor moves to (x, y) in steps the window can follow: the cursor sits at
// (10, 10) inside it, so a step may go far right or down but not left or up.
void FollowTo(HWND pos, POINT* cursor, int x, int y)
{
    while (cursor->x != x || cursor->y != y) {
        int dx = x - cursor->x, dy = y - cursor->y;
        cursor->x += dx > 100 ? 100 : dx < -5 ? -5 : dx;
        cursor->y += dy > 100 ? 100 : dy < -5 ? -5 : dy;
        ASSERT_TRUE(MouseMove(cursor->x, cursor->y));
        ASSERT_TRUE(WaitWindowAt(pos, cursor->x - 10, cursor->y - 10));
    }
}

}  // namespace

TEST(PositioningWindow, FollowsTheMouseAndTheReleaseStoresThePlace)
{
    PellioApp app("position_drag");
    app.WriteFile("pellix.ini", "[Pellio]\r\nShowClock=1\r\nBmpLeft=900\r\nBmpTop=100\r\nPlaySound=0\r\n"
                                "WndX=0\r\nWndY=0\r\nWndcx=420\r\nWndcy=360\r\n");
    ASSERT_TRUE(app.Start("2025-03-05 15:30:00"));
    ASSERT_TRUE(PanelShownAt(900, 100, 30000));

    HWND settings = OpenSettings(app);
    ASSERT_TRUE(settings != NULL);
    POINT at;
    HWND pos = OpenPositioning(settings, app.Pid(), &at);
    ASSERT_TRUE(pos != NULL);
    // Opened with the cursor at (10, 10) inside it; no caption, no frame.
    EXPECT_TRUE(WaitWindowAt(pos, at.x - 10, at.y - 10));
    LONG style = GetWindowLongA(pos, GWL_STYLE), exStyle = GetWindowLongA(pos, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU), 0);
    EXPECT_EQ(exStyle & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW), WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindow(pos, GW_CHILD), (HWND)NULL);

    // Esc ends the window and keeps the place.
    POINT cursor = at;
    FollowTo(pos, &cursor, at.x + 30, at.y + 40);
    ASSERT_TRUE(Keys("Escape"));
    ASSERT_TRUE(WaitGone(pos));
    // The settings dialog stays: Esc was the positioning window's alone.
    EXPECT_TRUE(Throughout([&] { return IsWindow(settings) && IsWindowVisible(settings); }, 1000));
    EXPECT_TRUE(PanelShownAt(900, 100, 10000));

    // It follows the mouse and shows the panel picture, here to a place
    // right of the program's windows.
    pos = OpenPositioning(settings, app.Pid(), &at);
    ASSERT_TRUE(pos != NULL);
    EXPECT_TRUE(WaitWindowAt(pos, at.x - 10, at.y - 10));
    RECT main = RectOf(app.Main()), dialog = RectOf(settings);
    const int x = (main.right > dialog.right ? main.right : dialog.right) + 60, y = at.y + 60;
    cursor = at;
    FollowTo(pos, &cursor, x, y);
    EXPECT_TRUE(PanelShownAt(x - 10, y - 10, 10000));

    // A step of more than 10 pixels to the left leaves the window behind, and
    // a release outside it ends nothing.
    ASSERT_TRUE(MouseMove(x - 20, y));
    // Time for a move that must not come.
    EXPECT_TRUE(Throughout([&] { return RectOf(pos).left == x - 10 && RectOf(pos).top == y - 10; }, 500));
    RECT rc = RectOf(pos);
    EXPECT_EQ(rc.left, x - 10);
    EXPECT_EQ(rc.top, y - 10);
    ASSERT_TRUE(MouseUp());
    EXPECT_TRUE(Throughout([&] { return IsWindow(pos) && IsWindowVisible(pos); }, 500));

    // Back over it: it follows again; the release stores its top-left corner.
    // Two moves, as a hand makes many (on a loaded machine Wine once let the
    // window miss the single move after the click on the desktop); whether
    // it sees one or both, its corner ends at (x - 15, y - 15).
    ASSERT_TRUE(MouseMove(x - 4, y - 4));
    ASSERT_TRUE(MouseMove(x - 5, y - 5));
    EXPECT_TRUE(WaitWindowAt(pos, x - 15, y - 15));
    ASSERT_TRUE(MouseUp());
    ASSERT_TRUE(WaitGone(pos));
    // The next tick draws the panel at its new place.
    EXPECT_TRUE(PanelShownAt(x - 15, y - 15, 10000));

    ClickControl(settings, IDOK);
    ASSERT_TRUE(WaitClosed(settings, 5000));
    ASSERT_TRUE(ExitProgram(app));
    EXPECT_EQ(IniValue(app, "BmpLeft"), std::to_string(x - 15));
    EXPECT_EQ(IniValue(app, "BmpTop"), std::to_string(y - 15));
}

namespace {

// The left button held for a drag; a test that stops half-way still lets
// it go, so that no later test starts with it down.
struct HeldButton {
    bool down = false;
    ~HeldButton() { Release(); }
    bool Release()
    {
        bool ok = !down || MouseRelease();
        down = false;
        return ok;
    }
};

}  // namespace

// Press on the picture, drag with the button held, release: the way the
// settings dialog's hint asks for. Under Wine the held moves and the release
// go to the picture that got the press, not to the window that opened.
TEST(PositioningWindow, FollowsAHeldDragAndItsRelease)
{
    PellioApp app("position_held_drag");
    app.WriteFile("pellix.ini", "[Pellio]\r\nShowClock=0\r\nBmpLeft=900\r\nBmpTop=100\r\nPlaySound=0\r\n"
                                "WndX=0\r\nWndY=0\r\nWndcx=420\r\nWndcy=360\r\n");
    ASSERT_TRUE(app.Start());
    HWND settings = OpenSettings(app);
    ASSERT_TRUE(settings != NULL);

    // A press held until the window is open and released with no move, as a
    // slow click: no drag, so the window stays, and Esc ends it.
    HeldButton button;
    POINT at;
    button.down = true;
    HWND pos = OpenPositioning(settings, app.Pid(), &at, true);
    ASSERT_TRUE(pos != NULL);
    ASSERT_TRUE(WaitWindowAt(pos, at.x - 10, at.y - 10));
    ASSERT_TRUE(button.Release());
    ASSERT_TRUE(Throughout([&] { return IsWindowVisible(pos); }, 500));
    ASSERT_TRUE(Keys("Escape"));
    ASSERT_TRUE(WaitGone(pos));

    button.down = true;
    pos = OpenPositioning(settings, app.Pid(), &at, true);
    ASSERT_TRUE(pos != NULL);
    ASSERT_TRUE(WaitWindowAt(pos, at.x - 10, at.y - 10));

    // Ten held moves, a few of them a little to the left or up: the window
    // follows each with the cursor at (10, 10) inside it.
    const POINT steps[10] = { { 30, 20 }, { 25, -6 }, { -8, 15 }, { 40, 10 }, { 20, -8 },
                              { -5, -5 }, { 35, 25 }, { 10, 30 }, { -9, 12 }, { 30, -4 } };
    POINT cursor = at;
    for (const POINT& step : steps) {
        cursor.x += step.x;
        cursor.y += step.y;
        SCOPED_TRACE(testing::Message() << "cursor " << cursor.x << ", " << cursor.y);
        ASSERT_TRUE(MouseMove(cursor.x, cursor.y));
        ASSERT_TRUE(WaitWindowAt(pos, cursor.x - 10, cursor.y - 10));
    }
    const int x = cursor.x, y = cursor.y;

    // A held step of 20 to the left leaves the window where it is; back over
    // it, still held, it follows again.
    ASSERT_TRUE(MouseMove(x - 20, y));
    EXPECT_TRUE(Throughout([&] {
        RECT rc = RectOf(pos);
        return rc.left == x - 10 && rc.top == y - 10;
    }, 500));
    ASSERT_TRUE(MouseMove(x - 5, y - 5));
    ASSERT_TRUE(WaitWindowAt(pos, x - 15, y - 15));

    // Again 20 to the left, off it, and released there: it ends nothing.
    ASSERT_TRUE(MouseMove(x - 25, y - 5));
    ASSERT_TRUE(button.Release());
    EXPECT_TRUE(Throughout([&] {
        RECT rc = RectOf(pos);
        return IsWindowVisible(pos) && rc.left == x - 15 && rc.top == y - 15;
    }, 800));

    // Back over it (two moves, as a hand makes them), and a release there
    // stores its top-left corner.
    ASSERT_TRUE(MouseMove(x - 11, y - 9));
    ASSERT_TRUE(MouseMove(x - 10, y - 10));
    ASSERT_TRUE(WaitWindowAt(pos, x - 20, y - 20));
    ASSERT_TRUE(MouseUp());
    ASSERT_TRUE(WaitGone(pos));
    EXPECT_TRUE(IsWindow(settings));

    ClickControl(settings, IDOK);
    ASSERT_TRUE(WaitClosed(settings, 5000));
    ASSERT_TRUE(ExitProgram(app));
    EXPECT_EQ(IniValue(app, "BmpLeft"), std::to_string(x - 20));
    EXPECT_EQ(IniValue(app, "BmpTop"), std::to_string(y - 20));
}
