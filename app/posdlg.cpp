// The positioning window: the panel picture under the mouse; releasing the
// left button there makes its top-left corner the panel's place.
#include "pellio.h"

static const int CursorInset = 10;   // where the cursor sits inside the window

// The window opens on the press on the settings dialog's picture. Where the
// mouse stays with the window that got the press until the release (X under
// Wine), the moves of the drag and its release never come as messages here,
// so a short timer reads the cursor and the button and applies to them what
// the messages do. Where they do come (Windows) the two agree: both place the
// window by the same cursor and store the same corner.
static const UINT_PTR DragTimer = 1;
static const UINT DragTimerMs = 15;

static HDC hdcDlg;
static bool buttonHeld;   // the left button, as the timer saw it last
static bool dragged;      // the cursor moved while it was held
static POINT pressedAt;   // where it was first seen held
static POINT followed;    // the cursor the window was last placed by

static void FollowTo(HWND hDlg, POINT pt)
{
    followed = pt;
    MoveWindow(hDlg, pt.x - CursorInset, pt.y - CursorInset, PanelWidth, PanelHeight, TRUE);
    BitBlt(hdcDlg, 0, 0, PanelWidth, PanelHeight, hdcComp, 0, 0, SRCCOPY);
}

static void FollowCursor(HWND hDlg)
{
    POINT pt;
    GetCursorPos(&pt);
    FollowTo(hDlg, pt);
}

static void Close(HWND hDlg, INT_PTR result)
{
    KillTimer(hDlg, DragTimer);
    ReleaseDC(hDlg, hdcDlg);
    hdcDlg = NULL;
    EndDialog(hDlg, result);
}

static void StorePosition(HWND hDlg)
{
    RECT rc;
    GetWindowRect(hDlg, &rc);
    BmpLeft = rc.left;
    BmpTop = rc.top;
    Close(hDlg, IDOK);
}

// The logical left button, the one WM_LBUTTONUP speaks of. GetAsyncKeyState
// reads the physical buttons, so with the buttons swapped it is the right one.
static bool LeftButtonDown()
{
    int key = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

static void SeeButton(POINT pt, bool down)
{
    if (down && !buttonHeld)
        pressedAt = pt;
    buttonHeld = down;
}

// Only a drag counts here, a held button and a move. The release of a plain
// click on the picture stays with the picture under Wine, so the window then
// follows the moves without the button, until a click on it.
static void OnDragTimer(HWND hDlg)
{
    POINT pt;
    GetCursorPos(&pt);
    bool down = LeftButtonDown();
    bool released = buttonHeld && !down;
    if (!down && !released)
        return;
    SeeButton(pt, down);
    if (down && (pt.x != pressedAt.x || pt.y != pressedAt.y))
        dragged = true;
    if (!dragged)
        return;
    // Moves and the release reach the window only while the cursor is over it.
    if (WindowFromPoint(pt) != hDlg) {
        if (released)
            dragged = false;
        return;
    }
    if (pt.x != followed.x || pt.y != followed.y)
        FollowTo(hDlg, pt);
    if (released)
        StorePosition(hDlg);
}

static BOOL OnInitDialog(HWND hDlg)
{
    hdcDlg = GetDC(hDlg);
    FollowCursor(hDlg);
    buttonHeld = false;
    dragged = false;
    SeeButton(followed, LeftButtonDown());
    SetTimer(hDlg, DragTimer, DragTimerMs, NULL);
    return TRUE;
}

INT_PTR CALLBACK PosDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(hDlg);
    case WM_MOUSEMOVE:
        FollowCursor(hDlg);
        return TRUE;
    case WM_LBUTTONUP:
        StorePosition(hDlg);
        return TRUE;
    case WM_TIMER:
        if (wParam != DragTimer)
            return FALSE;
        OnDragTimer(hDlg);
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDCANCEL) {
            Close(hDlg, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}
