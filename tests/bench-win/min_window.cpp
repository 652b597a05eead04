// The smallest Win32 program with one window: the yardstick for how long a
// start under this system takes at all.
#include <windows.h>

static LRESULT CALLBACK MinProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = MinProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = "pellio_min_window";
    RegisterClassA(&wc);
    // The same size as Pellio's first window.
    CreateWindowExA(0, wc.lpszClassName, "min", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 180, 65, 920, 630, NULL, NULL,
                    instance, NULL);
    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return (int)msg.wParam;
}
