// The floor of the list benchmark: the window Pellio opens (a toolbar of six
// buttons, a report list of five columns with check boxes and grid lines, a
// status bar, a tray icon) with nothing of Pellio's own behind it. At start,
// and again at each message 1034, it fills the benchmark's rows into the
// list the plainest way: with redraw off, one insert a row with its item
// data and check box, the box set once more when it is ticked, and one
// message for each of its four texts.
//
// list_floor.exe <rows>
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <cstdlib>
#include <vector>
#include "resource.h"
#include "bench_rows.h"

namespace {

const char kClass[] = "pellio_list_floor";

struct Cells {
    char text[4][kBenchCellSize];
    bool active;
};
std::vector<Cells> g_rows;
HWND g_list, g_toolBar, g_statusBar;
NOTIFYICONDATAA g_tray;

void Fill()
{
    SendMessageA(g_list, WM_SETREDRAW, FALSE, 0);
    // Clearing first lets each later fill replace the rows rather than add to them; an empty
    // g_rows leaves an empty list.
    SendMessageA(g_list, LVM_DELETEALLITEMS, 0, 0);
    for (int i = 0; i < (int)g_rows.size(); i++) {
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
        item.iItem = i;
        item.pszText = (LPSTR) "";
        // The item data is the row's index into g_rows.
        item.lParam = i;
        item.stateMask = LVIS_STATEIMAGEMASK;
        // State image 2 is the ticked box and 1 the empty one.
        item.state = INDEXTOSTATEIMAGEMASK(g_rows[i].active ? 2 : 1);
        SendMessageA(g_list, LVM_INSERTITEMA, 0, (LPARAM)&item);
        // Wine's list starts every new row with the empty box, whatever
        // the insert asked for.
        if (g_rows[i].active)
            SendMessageA(g_list, LVM_SETITEMSTATE, i, (LPARAM)&item);
        // Sub-items 1 to 4 take text[0] to text[3]; column 0 keeps the empty text from the insert.
        for (int column = 1; column <= 4; column++) {
            LVITEMA cell = {};
            cell.iSubItem = column;
            cell.pszText = g_rows[i].text[column - 1];
            SendMessageA(g_list, LVM_SETITEMTEXTA, i, (LPARAM)&cell);
        }
    }
    SendMessageA(g_list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(g_list, NULL, TRUE);
}

void CreateChildren(HWND hWnd, HINSTANCE instance)
{
    // The common controls must be registered before the toolbar and list classes below can be
    // created.
    InitCommonControls();
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS | DEFAULT_PITCH, "Verdana");

    g_toolBar = CreateWindowExA(0, TOOLBARCLASSNAMEA, NULL, WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | CCS_NODIVIDER, 0, 0,
                                0, 0, hWnd, (HMENU)(INT_PTR)IDC_TOOLBAR, instance, NULL);
    // The toolbar has to know the TBBUTTON size before any button is added.
    SendMessageA(g_toolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(g_toolBar, TB_SETBITMAPSIZE, 0, MAKELPARAM(16, 16));
    TBADDBITMAP bitmap = { instance, IDB_TOOLBAR };
    // The bitmap holds six 16 x 16 images; button i shows image i.
    SendMessageA(g_toolBar, TB_ADDBITMAP, 6, (LPARAM)&bitmap);
    static const char* const labels[6] = { "Новое", "Редакт", "Удалить", "Тест", "Настр", "Выход" };
    TBBUTTON buttons[6] = {};
    for (int i = 0; i < 6; i++) {
        // The zeroed buffer, with at most 31 bytes copied in, always ends in two NULs, as
        // TB_ADDSTRINGA needs to end its list of strings.
        char label[32] = {};
        lstrcpynA(label, labels[i], sizeof label - 1);
        buttons[i].iBitmap = i;
        buttons[i].idCommand = 3000 + i;
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = BTNS_BUTTON;
        // TB_ADDSTRINGA returns the index of the added string, which the button shows as its
        // label.
        buttons[i].iString = SendMessageA(g_toolBar, TB_ADDSTRINGA, 0, (LPARAM)label);
    }
    SendMessageA(g_toolBar, TB_ADDBUTTONSA, 6, (LPARAM)buttons);

    g_statusBar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP | CCS_BOTTOM, "Готово", hWnd,
                                      IDC_STATUSBAR);

    // The list starts at zero size; Layout places it on each WM_SIZE.
    g_list = CreateWindowExA(WS_EX_CLIENTEDGE, "SysListView32", NULL,
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_EDITLABELS | LVS_SHOWSELALWAYS | LVS_REPORT,
                             0, 0, 0, 0, hWnd, (HMENU)(INT_PTR)IDC_LIST, instance, NULL);
    SendMessageA(g_list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
    static const char* const titles[5] = { "В", "Время", "Период", "Сообщение", "Файл" };
    static const int widths[5] = { 26, 155, 200, 300, 200 };
    for (int i = 0; i < 5; i++) {
        LVCOLUMNA column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        column.cx = widths[i];
        column.pszText = (LPSTR)titles[i];
        SendMessageA(g_list, LVM_INSERTCOLUMNA, i, (LPARAM)&column);
    }
    SendMessageA(g_list, WM_SETFONT, (WPARAM)font, TRUE);
    // The first fill comes after the columns and font exist, still inside WM_CREATE.
    Fill();
}

// The argument is WM_SIZE's lParam, with the client width in the low word and the height in the
// high word. With a client area of 900 x 600, a toolbar 26 high and a status bar 22 high, the list
// goes at y 26 and is 600 - 26 - 22 = 552 high.
void Layout(LPARAM size)
{
    RECT rc;
    SendMessageA(g_toolBar, TB_AUTOSIZE, 0, 0);
    GetClientRect(g_toolBar, &rc);
    int top = rc.bottom;
    // The status bar places itself at the bottom when passed the parent's WM_SIZE.
    SendMessageA(g_statusBar, WM_SIZE, 0, size);
    GetClientRect(g_statusBar, &rc);
    MoveWindow(g_list, 0, top, LOWORD(size), HIWORD(size) - top - rc.bottom, TRUE);
}

LRESULT CALLBACK FloorProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        CreateChildren(hWnd, ((CREATESTRUCTA*)lParam)->hInstance);
        return 0;
    case WM_SIZE:
        // g_list is null until WM_CREATE has built the children, so an earlier WM_SIZE is ignored.
        if (g_list)
            Layout(lParam);
        return 0;
    case WM_UPDATELIST:
        Fill();
        return 0;
    case WM_DESTROY:
        // The tray icon is removed before the loop ends, or it would outlive the process.
        Shell_NotifyIconA(NIM_DELETE, &g_tray);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    // A negative or non-numeric argument gives zero rows.
    int count = atoi(commandLine);
    g_rows.resize(count > 0 ? count : 0);
    for (int i = 0; i < (int)g_rows.size(); i++) {
        BenchRow row = BenchRowAt(i);
        BenchRowCells(row, g_rows[i].text);
        g_rows[i].active = row.active;
    }

    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = FloorProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_APP));
    wc.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClass;
    RegisterClassExA(&wc);
    // The window is created at zero size and then moved and shown in one step by SetWindowPos.
    HWND hWnd = CreateWindowExA(0, kClass, "floor", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 0, 0, NULL, NULL,
                                instance, NULL);
    // Where and how big Pellio's first window opens: centred, 920 x 630.
    int x = (GetSystemMetrics(SM_CXSCREEN) - 920) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - 630) / 2;
    SetWindowPos(hWnd, HWND_TOP, x, y, 920, 630, SWP_SHOWWINDOW);
    SetForegroundWindow(hWnd);

    // The tray icon needs the window's handle, so it is added only after the window exists.
    g_tray.cbSize = NOTIFYICONDATAA_V2_SIZE;
    g_tray.hWnd = hWnd;
    g_tray.uID = ID_TRAYICON;
    g_tray.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    g_tray.uCallbackMessage = WM_TRAYICON;
    g_tray.hIcon = (HICON)LoadImageA(instance, MAKEINTRESOURCEA(IDI_APP), IMAGE_ICON, 16, 16, 0);
    // The tip is cut to fit szTip.
    lstrcpynA(g_tray.szTip, "floor", sizeof g_tray.szTip);
    Shell_NotifyIconA(NIM_ADD, &g_tray);

    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // This is the code passed to PostQuitMessage, 0.
    return (int)msg.wParam;
}
