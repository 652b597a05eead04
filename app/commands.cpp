// Commands of the toolbar, the tray menu and the accelerators.
#include "pellio.h"
#include "VListView.h"

LRESULT OnCommand(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    int command = LOWORD(wParam);
    if (OnTrayCommand(hWnd, command))
        return 0;
    return DefWindowProcA(hWnd, message, wParam, lParam);
}
