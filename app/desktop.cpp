// The clock and calendar panel drawn onto the desktop.
#include "pellio.h"

HDC hdcComp, hdcClock, hdcCalendar;
HBITMAP hBmp, hClock, hCalendar;
HBRUSH hWhiteBrush;

void FreeDesktopPanel()
{
    DeleteDC(hdcCalendar);
    DeleteDC(hdcClock);
    DeleteObject(hWhiteBrush);
    DeleteObject(hClock);
    DeleteObject(hCalendar);
    DeleteObject(hMsgFont);
    DeleteObject(hBmp);
    DeleteDC(hdcComp);
}
