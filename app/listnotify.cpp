// Notifications of the reminder list.
#include "pellio.h"
#include "VListView.h"

LRESULT OnListNotify(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hWnd, message, wParam, lParam);
}
