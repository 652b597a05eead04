// The main window: creation of the whole interface, layout, phases and exit.
#include "pellio.h"
#include "VListView.h"
#include <commctrl.h>
#include <vector>
#include "placement.h"
#include "version.h"

HINSTANCE hInst;
HWND hMainWnd;
const char* szWindowClass = "pellix";
const char* szAppName = "Pellio";
const char* szTitle = "Pellio " PELLIO_VERSION;
const char* szCaption = "Pellio                                      ";
char szAppFile[MAX_PATH];
char szAppDir[MAX_PATH];
char szIniFileName[MAX_PATH];
char szRemFileName[MAX_PATH];
HFONT hFont;
HFONT hMsgFont;
static HWND hToolBar;
HWND hStatusBar;
VListView* pList;
int State = Starting;

static UINT s_uTaskbarRestart;

struct ToolButton {
    int image;
    int command;
    const char* label;
};

static const ToolButton toolButtons[6] = {
    { 0, IDM_NEW, "Новое" },
    { 1, IDM_EDIT, "Редакт" },
    { 2, IDM_DELETE, "Удалить" },
    { 5, IDM_TEST, "Тест" },
    { 3, IDM_OPTIONS, "Настр" },
    { 4, IDM_EXIT, "Выход" },
};

static const char* const columnTitles[5] = { "В", "Время", "Период", "Сообщение", "Файл" };
static const int defaultColumnWidths[5] = { 26, 155, 200, 300, 200 };

ATOM MyRegisterClass(HINSTANCE instance)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(IDI_APP));
    wc.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = szWindowClass;
    wc.hIconSm = (HICON)LoadImageA(instance, MAKEINTRESOURCEA(IDI_APP), IMAGE_ICON, 16, 16, 0);
    return RegisterClassExA(&wc);
}

static BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list)
{
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info)) {
        const RECT& m = info.rcMonitor;
        const RECT& w = info.rcWork;
        ((std::vector<MonitorArea>*)list)->push_back({ { m.left, m.top, m.right, m.bottom },
                                                       { w.left, w.top, w.right, w.bottom } });
    }
    return TRUE;
}

// The saved place, unless no monitor shows any of it any more.
static PlaceRect PlaceOnScreen(const PlaceRect& saved)
{
    std::vector<MonitorArea> monitors;
    EnumDisplayMonitors(NULL, NULL, AddMonitor, (LPARAM)&monitors);
    return placeOnMonitors(saved, monitors);
}

BOOL InitInstance(HINSTANCE instance, int)
{
    hInst = instance;
    HWND hWnd = CreateWindowExA(0, szWindowClass, szTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                0, 0, 0, 0, NULL, NULL, instance, NULL);
    if (!hWnd)
        return FALSE;
    PlaceRect place = PlaceOnScreen({ WndX, WndY, WndX + Wndcx, WndY + Wndcy });
    // A user who starts the program sees its window unless they asked to
    // start hidden; placing and showing it in one step saves a round of
    // window management.
    UINT show = bHideOnRun ? SWP_HIDEWINDOW : SWP_SHOWWINDOW;
    SetWindowPos(hWnd, HWND_TOP, place.left, place.top, place.right - place.left, place.bottom - place.top, show);
    if (!bHideOnRun)
        SetForegroundWindow(hWnd);
    // The tray icon is a round trip to the shell's process; the window does
    // not wait for it.
    AddTrayIcon();
    return TRUE;
}

static HFONT CreateVerdana(int weight, DWORD charset)
{
    return CreateFontA(-11, 0, 0, 0, weight, FALSE, FALSE, FALSE, charset,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       FF_SWISS | DEFAULT_PITCH, "Verdana");
}

static void TellNoRoomForFiles()
{
    char message[MAX_PATH + 256];
    wsprintfA(message,
              "Путь к папке программы слишком длинный:\n%s\n\n"
              "Программа не может хранить в ней свои файлы pellix.ini и pellix.xml: "
              "напоминания и настройки не будут ни прочитаны, ни сохранены.",
              szAppFile);
    MessageBoxA(hMainWnd, message, szCaption, MB_OK | MB_ICONERROR);
}

// Every save of the reminders file goes through GetTempFileNameA in the
// program's folder, which takes a folder of at most MAX_PATH - 14 characters;
// the files' own names fit beside such a folder too.
static const size_t kMaxFolderLength = MAX_PATH - 14;

// The folder and the two file paths; a folder that cannot hold the files
// leaves them all empty.
static void BuildPaths()
{
    static const char kIniName[] = "\\pellix.ini";
    static const char kRemName[] = "\\pellix.xml";
    static_assert(kMaxFolderLength + sizeof kIniName <= MAX_PATH && kMaxFolderLength + sizeof kRemName <= MAX_PATH,
                  "the file names fit beside the longest folder");
    DWORD length = GetModuleFileNameA(NULL, szAppFile, MAX_PATH);
    szAppFile[MAX_PATH - 1] = 0;
    lstrcpynA(szAppDir, szAppFile, MAX_PATH);
    char* slash = strrchr(szAppDir, '\\');
    if (!slash)
        return;
    *slash = 0;
    // A path that filled the buffer came back cut and names another folder.
    size_t dirLength = strlen(szAppDir);
    if (length >= MAX_PATH || dirLength > kMaxFolderLength) {
        szAppDir[0] = 0;
        TellNoRoomForFiles();
        return;
    }
    SetCurrentDirectoryA(szAppDir);
    memcpy(szIniFileName, szAppDir, dirLength);
    memcpy(szIniFileName + dirLength, kIniName, sizeof kIniName);
    memcpy(szRemFileName, szAppDir, dirLength);
    memcpy(szRemFileName + dirLength, kRemName, sizeof kRemName);
}

static void CreateToolBar(HWND hWnd)
{
    hToolBar = CreateWindowExA(0, TOOLBARCLASSNAMEA, NULL,
                               WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | CCS_NODIVIDER,
                               0, 0, 0, 0, hWnd, (HMENU)(INT_PTR)IDC_TOOLBAR, hInst, NULL);
    SendMessageA(hToolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    SendMessageA(hToolBar, TB_SETBITMAPSIZE, 0, MAKELPARAM(16, 16));
    TBADDBITMAP bitmap = { hInst, IDB_TOOLBAR };
    SendMessageA(hToolBar, TB_ADDBITMAP, 6, (LPARAM)&bitmap);

    TBBUTTON buttons[6] = {};
    for (int i = 0; i < 6; i++) {
        // TB_ADDSTRING takes a list ended by two zeros.
        char label[32] = {};
        lstrcpynA(label, toolButtons[i].label, sizeof label - 1);
        buttons[i].iBitmap = toolButtons[i].image;
        buttons[i].idCommand = toolButtons[i].command;
        buttons[i].fsState = TBSTATE_ENABLED;
        buttons[i].fsStyle = BTNS_BUTTON;
        buttons[i].iString = SendMessageA(hToolBar, TB_ADDSTRINGA, 0, (LPARAM)label);
    }
    SendMessageA(hToolBar, TB_ADDBUTTONSA, 6, (LPARAM)buttons);
}

static void CreateList(HWND hWnd)
{
    pList = new VListView();
    pList->Create(0, 0, 0, 0, hWnd, (HMENU)(INT_PTR)IDC_LIST, hInst);
    for (int i = 0; i < 5; i++) {
        int width = i < (int)vColWidth.size() ? vColWidth[i] : defaultColumnWidths[i];
        pList->AddColumn(columnTitles[i], width, 0);
    }
    pList->SetFont(hFont);
}

static LRESULT OnCreate(HWND hWnd)
{
    hMainWnd = hWnd;
    InitCommonControls();
    BuildPaths();
    // Also without a settings file name (a folder too long for it): every
    // key then reads as missing, so the defaults hold.
    GetProfile();
    hFont = CreateVerdana(FW_NORMAL, DEFAULT_CHARSET);
    // The desktop panel draws its windows-1251 texts with this font: a Cyrillic
    // character set makes GDI read them so whatever the system's code page.
    hMsgFont = CreateVerdana(FW_BOLD, RUSSIAN_CHARSET);
    CreateToolBar(hWnd);
    hStatusBar = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP | CCS_BOTTOM,
                                     "Готово", hWnd, IDC_STATUSBAR);
    CreateList(hWnd);
    LoadReminds();
    UpdateView();
    CreateTrayMenus();
    s_uTaskbarRestart = RegisterWindowMessageA("TaskbarCreated");
    State = Starting;
    StartTicks(hWnd);
    if (bHideOnRun)
        PostMessageA(hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    return 0;
}

static LRESULT OnSize(WPARAM wParam, LPARAM lParam)
{
    RECT rc;
    SendMessageA(hToolBar, TB_AUTOSIZE, 0, 0);
    GetClientRect(hToolBar, &rc);
    int toolBarHeight = rc.bottom;
    SendMessageA(hStatusBar, WM_SIZE, wParam, lParam);
    GetClientRect(hStatusBar, &rc);
    int statusBarHeight = rc.bottom;
    int width = LOWORD(lParam), height = HIWORD(lParam);
    if (pList)
        pList->MoveWindow(0, toolBarHeight, width, height - toolBarHeight - statusBarHeight);
    return 0;
}

// Every exit request comes here: the reminders due at exit get their closing
// run, and the exit waits for the alert windows they open.
static LRESULT EnterClosingPath(HWND hWnd)
{
    // The closing run is a tick of its own, and the window must outlive the
    // tick that is still running: the exit follows it.
    if (TickRunning()) {
        ExitAfterTick();
        return 0;
    }
    if (State != Closing) {
        State = Closing;
        KillTimer(hWnd, IDT_TICK);
        OnTimer();
        if (MsgCount > 0)
            return 0;
    }
    DestroyWindow(hWnd);
    return 0;
}

static LRESULT OnClose(HWND hWnd)
{
    if (bHideOnClose) {
        ShowWindow(hWnd, SW_HIDE);
        return 0;
    }
    if (MessageBoxA(hWnd, "Выйти из программы?", szCaption, MB_ICONQUESTION | MB_YESNO) != IDYES)
        return 0;
    return EnterClosingPath(hWnd);
}

// Set once the exit is under way inside WM_DESTROY, whose box may be open.
static bool isDestroying;
// Windows is ending the session: nothing may wait for the user.
static bool isSessionEnding;

static LRESULT OnDestroy()
{
    isDestroying = true;
    SaveRemindsAtExit(!isSessionEnding);
    WriteProfile();
    SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, NULL, SPIF_SENDCHANGE);
    CloseSound();
    Shell_NotifyIconA(NIM_DELETE, &nf);
    FreeDesktopPanel();
    PostQuitMessage(0);
    return 0;
}

// Windows sends it when the session ends; the program's own exit commands
// post it. A request that comes while WM_DESTROY asks about a failed save
// finds the exit under way already.
static LRESULT OnQueryEndSession(HWND hWnd)
{
    if (InSendMessage())
        isSessionEnding = true;
    if (!isDestroying)
        EnterClosingPath(hWnd);
    return TRUE;
}

// Windows may end the process once this returns, also while the exit waits
// for open alerts, when WM_DESTROY has not run.
static LRESULT OnEndSession(WPARAM ending)
{
    if (!ending) {
        isSessionEnding = false;
        return 0;
    }
    SaveReminds();
    WriteProfile();
    Shell_NotifyIconA(NIM_DELETE, &nf);
    return 0;
}

static LRESULT OnNcDestroy(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (pList) {
        delete pList;
        pList = NULL;
    }
    // The exit of this window is over; a main window made after it starts afresh.
    isDestroying = false;
    isSessionEnding = false;
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

static LRESULT OnSysCommand(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (wParam == SC_MINIMIZE) {
        ShowWindow(hWnd, SW_HIDE);
        return 0;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

LRESULT CALLBACK WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:          return OnCreate(hWnd);
    case WM_DESTROY:         return OnDestroy();
    case WM_SIZE:            return OnSize(wParam, lParam);
    case WM_CLOSE:           return OnClose(hWnd);
    case WM_QUERYENDSESSION: return OnQueryEndSession(hWnd);
    case WM_ENDSESSION:      return OnEndSession(wParam);
    case WM_NOTIFY:
        if (wParam == IDC_LIST)
            return OnListNotify(hWnd, message, wParam, lParam);
        break;
    case WM_NCDESTROY:       return OnNcDestroy(hWnd, message, wParam, lParam);
    case WM_COMMAND:         return OnCommand(hWnd, message, wParam, lParam);
    case WM_SYSCOMMAND:      return OnSysCommand(hWnd, message, wParam, lParam);
    case WM_TIMER:           OnTimer(); return 0;
    case WM_UPDATELIST:      UpdateView(); return 0;
    case WM_MARKTODAY:       markToday(-1); return 0;
    case WM_SAVEFAILED:      TellSaveFailed(); return 0;
    case WM_TRAYICON:        return isDestroying ? 0 : OnTrayIcon(hWnd, lParam);   // no menu while the exit asks
    default:
        if (s_uTaskbarRestart && message == s_uTaskbarRestart) {
            AddTrayIcon();
            return 0;
        }
        break;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}
