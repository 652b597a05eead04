// The positioning window: the panel picture under the mouse; releasing the
// left button there makes its top-left corner the panel's place.
#include "pellio.h"

static const int PanelWidth = 195;
static const int PanelHeight = 355;
static const int CursorInset = 10;   // where the cursor sits inside the window

static HDC hdcDlg;

static void FollowCursor(HWND hDlg)
{
    POINT pt;
    GetCursorPos(&pt);
    MoveWindow(hDlg, pt.x - CursorInset, pt.y - CursorInset, PanelWidth, PanelHeight, TRUE);
    BitBlt(hdcDlg, 0, 0, PanelWidth, PanelHeight, hdcComp, 0, 0, SRCCOPY);
}

static void StorePosition(HWND hDlg)
{
    RECT rc;
    GetWindowRect(hDlg, &rc);
    BmpLeft = rc.left;
    BmpTop = rc.top;
    ReleaseDC(hDlg, hdcDlg);
    hdcDlg = NULL;
    EndDialog(hDlg, IDOK);
}

static void Cancel(HWND hDlg)
{
    ReleaseDC(hDlg, hdcDlg);
    hdcDlg = NULL;
    EndDialog(hDlg, IDCANCEL);
}

INT_PTR CALLBACK PosDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        hdcDlg = GetDC(hDlg);
        FollowCursor(hDlg);
        return TRUE;
    case WM_MOUSEMOVE:
        FollowCursor(hDlg);
        return TRUE;
    case WM_LBUTTONUP:
        StorePosition(hDlg);
        return TRUE;
    case WM_COMMAND:
        if (wParam == IDCANCEL) {
            Cancel(hDlg);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}
