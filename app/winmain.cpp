#include "pellio.h"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow)
{
    // Two copies in one folder would write over each other's files.
    if (AnotherCopyRunsHere())
        return 0;
    MyRegisterClass(hInstance);
    if (!InitInstance(hInstance, nCmdShow))
        return 0;
    MarkThisCopy(hMainWnd);

    HACCEL hAccel = LoadAcceleratorsA(hInstance, MAKEINTRESOURCEA(IDR_ACCEL));
    MSG msg;
    // No IsDialogMessage: the alert windows are modeless and get no dialog
    // keys, only Esc.
    while (GetMessageA(&msg, NULL, 0, 0)) {
        if (TranslateAlertEscape(&msg))
            continue;
        if (!TranslateAcceleratorA(msg.hwnd, hAccel, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return (int)msg.wParam;
}
