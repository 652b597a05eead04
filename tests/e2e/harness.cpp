#include "harness.h"
#include <commctrl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace e2e {

static std::string EnvOr(const char* name, const char* fallback)
{
    char value[1024];
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value) : std::string(fallback);
}

std::string ProgramDir() { return EnvOr("PELLIO_BIN_DIR", ""); }
std::string WorkRoot() { return EnvOr("PELLIO_E2E_DIR", "/tmp/pellio-e2e"); }

std::string ToWindowsPath(const std::string& unixPath)
{
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

std::string ShellQuote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string ReadUnixFile(const std::string& path)
{
    std::string bytes;
    HANDLE h = CreateFileA(ToWindowsPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[65536];
    DWORD got;
    while (ReadFile(h, buffer, sizeof buffer, &got, NULL) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(h);
    return bytes;
}

void WriteUnixFile(const std::string& path, const std::string& bytes)
{
    HANDLE h = CreateFileA(ToWindowsPath(path).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD put;
    WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, NULL);
    CloseHandle(h);
}

unsigned long long FileWriteTime(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(ToWindowsPath(path).c_str(), GetFileExInfoStandard, &data))
        return 0;
    return ((unsigned long long)data.ftLastWriteTime.dwHighDateTime << 32) | data.ftLastWriteTime.dwLowDateTime;
}

bool SetFileWriteTime(const std::string& path, unsigned long long time)
{
    HANDLE h = CreateFileA(ToWindowsPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    FILETIME ft;
    ft.dwLowDateTime = (DWORD)time;
    ft.dwHighDateTime = (DWORD)(time >> 32);
    bool ok = SetFileTime(h, NULL, NULL, &ft) != 0;
    CloseHandle(h);
    return ok;
}

static bool UnixFileExists(const std::string& path)
{
    return GetFileAttributesA(ToWindowsPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Wine starts Unix programs through CreateProcess; their exit status is
// not reported reliably, so the shell writes it into a file.
int RunUnix(const std::string& command, DWORD timeoutMs)
{
    static int serial;
    char name[64];
    sprintf(name, "/.unix-status-%lu-%d", GetCurrentProcessId(), ++serial);
    std::string statusFile = WorkRoot() + name;
    DeleteFileA(ToWindowsPath(statusFile).c_str());
    std::string script = "mkdir -p " + ShellQuote(WorkRoot()) + "; (" + command + "); echo $? > " + ShellQuote(statusFile);
    std::string line = "/bin/sh -c " + ShellQuote(script);
    // CreateProcessA takes Windows quoting: pass the script through double quotes.
    std::string cmd = "/bin/sh -c \"";
    for (char c : script) {
        if (c == '"' || c == '\\')
            cmd += '\\';
        cmd += c;
    }
    cmd += "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    std::vector<char> buffer(cmd.begin(), cmd.end());
    buffer.push_back(0);
    if (!CreateProcessA(NULL, buffer.data(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        return -1;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        if (UnixFileExists(statusFile)) {
            Sleep(20);
            std::string status = ReadUnixFile(statusFile);
            DeleteFileA(ToWindowsPath(statusFile).c_str());
            if (!status.empty())
                return atoi(status.c_str());
        }
        Sleep(20);
    }
    return -1;
}

struct FindContext {
    DWORD pid;
    const char* className;
    const char* title;
    bool visibleOnly;
    std::vector<HWND> found;
};

static BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam)
{
    FindContext* ctx = (FindContext*)lParam;
    DWORD owner = 0;
    GetWindowThreadProcessId(hWnd, &owner);
    if (ctx->pid && owner != ctx->pid)
        return TRUE;
    if (ctx->visibleOnly && !IsWindowVisible(hWnd))
        return TRUE;
    if (ctx->className && ClassOf(hWnd) != ctx->className)
        return TRUE;
    if (ctx->title && Text(hWnd) != ctx->title)
        return TRUE;
    ctx->found.push_back(hWnd);
    return TRUE;
}

std::vector<HWND> TopWindows(DWORD pid, const char* className, bool visibleOnly)
{
    FindContext ctx = { pid, className, NULL, visibleOnly, {} };
    EnumWindows(CollectWindow, (LPARAM)&ctx);
    return ctx.found;
}

HWND WaitForWindow(DWORD pid, const char* className, const char* title, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    do {
        FindContext ctx = { pid, className, title, false, {} };
        EnumWindows(CollectWindow, (LPARAM)&ctx);
        if (!ctx.found.empty())
            return ctx.found[0];
        Sleep(50);
    } while (GetTickCount() - start < timeoutMs);
    return NULL;
}

std::string Text(HWND hWnd)
{
    char text[4096] = "";
    DWORD_PTR result = 0;
    SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof text, (LPARAM)text, SMTO_ABORTIFHUNG, 5000, &result);
    return text;
}

std::string ClassOf(HWND hWnd)
{
    char name[256] = "";
    GetClassNameA(hWnd, name, sizeof name);
    return name;
}

bool WaitUntil(DWORD timeoutMs, bool (*done)(void*), void* context)
{
    DWORD start = GetTickCount();
    do {
        if (done(context))
            return true;
        Sleep(50);
    } while (GetTickCount() - start < timeoutMs);
    return done(context);
}

RemoteBuffer::RemoteBuffer(HWND hWnd, size_t size)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process)
        base = (char*)VirtualAllocEx(process, NULL, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

RemoteBuffer::~RemoteBuffer()
{
    if (base)
        VirtualFreeEx(process, base, 0, MEM_RELEASE);
    if (process)
        CloseHandle(process);
}

bool RemoteBuffer::Write(size_t offset, const void* data, size_t n) const
{
    SIZE_T done = 0;
    return base && WriteProcessMemory(process, base + offset, data, n, &done) && done == n;
}

bool RemoteBuffer::Read(size_t offset, void* data, size_t n) const
{
    SIZE_T done = 0;
    return base && ReadProcessMemory(process, base + offset, data, n, &done) && done == n;
}

static LRESULT Send(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutA(hWnd, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result);
    return (LRESULT)result;
}

// Sends a message whose lParam points at a structure: the structure is
// copied into the window's process and back again with the answer.
template <typename T>
static LRESULT SendWithStruct(HWND hWnd, UINT message, WPARAM wParam, T& data)
{
    RemoteBuffer remote(hWnd, sizeof data);
    remote.Write(0, &data, sizeof data);
    LRESULT result = Send(hWnd, message, wParam, remote.Address());
    remote.Read(0, &data, sizeof data);
    return result;
}

int ListRowCount(HWND list) { return (int)Send(list, LVM_GETITEMCOUNT, 0, 0); }

std::string ListCell(HWND list, int row, int column)
{
    const size_t textSize = 1024;
    RemoteBuffer remote(list, sizeof(LVITEMA) + textSize);
    if (!remote.Ok())
        return "";
    LVITEMA item = {};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = column;
    item.pszText = remote.At(sizeof item);
    item.cchTextMax = textSize;
    remote.Write(0, &item, sizeof item);
    char zero = 0;
    remote.Write(sizeof item, &zero, 1);
    Send(list, LVM_GETITEMTEXTA, row, (LPARAM)remote.At(0));
    char text[textSize] = "";
    remote.Read(sizeof item, text, textSize);
    text[textSize - 1] = 0;
    return text;
}

std::vector<std::vector<std::string>> ListRows(HWND list, int columns)
{
    std::vector<std::vector<std::string>> rows;
    int n = ListRowCount(list);
    for (int r = 0; r < n; r++) {
        std::vector<std::string> row;
        for (int c = 0; c < columns; c++)
            row.push_back(ListCell(list, r, c));
        rows.push_back(row);
    }
    return rows;
}

LPARAM ListItemData(HWND list, int row)
{
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    SendWithStruct(list, LVM_GETITEMA, 0, item);
    return item.lParam;
}

bool ListChecked(HWND list, int row)
{
    return ((Send(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK) >> 12) & 0xF) == 2;
}

RECT ListItemRect(HWND list, int row)
{
    RECT rc = {};
    rc.left = LVIR_BOUNDS;
    SendWithStruct(list, LVM_GETITEMRECT, row, rc);
    return rc;
}

bool SetListChecked(HWND list, int row, bool checked)
{
    RemoteBuffer remote(list, sizeof(LVITEMA));
    LVITEMA item = {};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    remote.Write(0, &item, sizeof item);
    return Send(list, LVM_SETITEMSTATE, row, (LPARAM)remote.At(0)) != 0;
}

void ClickToolButton(HWND toolBar, int index)
{
    RemoteBuffer remote(toolBar, sizeof(RECT));
    Send(toolBar, TB_GETITEMRECT, index, remote.Address());
    RECT rc = {};
    remote.Read(0, &rc, sizeof rc);
    ClickWindow(toolBar, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

void ClickListRow(HWND list, int row)
{
    RECT rc = ListItemRect(list, row);
    ClickWindow(list, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

const char kRemDecl[] = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n";

std::string RemElement(const std::string& id, const std::string& active, const std::string& time,
                       const std::string& period, const std::string& weekDays, const std::string& date,
                       const std::string& text, const std::string& sound, const std::string& file,
                       const std::string& repeatDate, const std::string& repeatTime)
{
    std::string quotedText = !text.empty() && (text[0] == '\'' || text[0] == '"') ? text : "\"" + text + "\"";
    return "    <rem id=\"" + id + "\" active=\"" + active + "\" time=\"" + time + "\" period=\"" + period +
           "\" week_days=\"" + weekDays + "\" date=\"" + date + "\" text=" + quotedText + " sound=\"" + sound +
           "\" file=\"" + file + "\" repeat_date=\"" + repeatDate + "\" repeat_time=\"" + repeatTime + "\" />\r\n";
}

std::string RemFile(const std::string& remElements)
{
    if (remElements.empty())
        return std::string(kRemDecl) + "<rems />\r\n";
    return std::string(kRemDecl) + "<rems>\r\n" + remElements + "</rems>\r\n";
}

bool PostListChecked(HWND list, int row, bool checked)
{
    // The item must outlive this call, so it is left in the other process.
    DWORD pid = 0;
    GetWindowThreadProcessId(list, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
    if (!process)
        return false;
    void* remote = VirtualAllocEx(process, NULL, sizeof(LVITEMA), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    LVITEMA item = {};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    SIZE_T done = 0;
    bool ok = remote && WriteProcessMemory(process, remote, &item, sizeof item, &done);
    CloseHandle(process);
    return ok && PostMessageA(list, LVM_SETITEMSTATE, row, (LPARAM)remote);
}

std::string ListColumnTitle(HWND list, int column)
{
    const size_t textSize = 256;
    RemoteBuffer remote(list, sizeof(LVCOLUMNA) + textSize);
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT;
    col.pszText = remote.At(sizeof col);
    col.cchTextMax = textSize;
    remote.Write(0, &col, sizeof col);
    Send(list, LVM_GETCOLUMNA, column, (LPARAM)remote.At(0));
    char text[textSize] = "";
    remote.Read(sizeof col, text, textSize);
    text[textSize - 1] = 0;
    return text;
}

int ListColumnWidth(HWND list, int column) { return (int)Send(list, LVM_GETCOLUMNWIDTH, column, 0); }

HWND ListHeader(HWND list) { return (HWND)Send(list, LVM_GETHEADER, 0, 0); }

RECT HeaderItemRect(HWND header, int index)
{
    RECT rc = {};
    SendWithStruct(header, HDM_GETITEMRECT, index, rc);
    return rc;
}

int HeaderItemFormat(HWND header, int index)
{
    HDITEMA item = {};
    item.mask = HDI_FORMAT;
    SendWithStruct(header, HDM_GETITEMA, index, item);
    return item.fmt;
}

std::string StatusText(HWND statusBar, int part)
{
    const size_t textSize = 1024;
    RemoteBuffer remote(statusBar, textSize);
    char zero = 0;
    remote.Write(0, &zero, 1);
    Send(statusBar, SB_GETTEXTA, part, (LPARAM)remote.At(0));
    char text[textSize] = "";
    remote.Read(0, text, textSize);
    text[textSize - 1] = 0;
    return text;
}

std::vector<int> ToolBarCommands(HWND toolBar)
{
    std::vector<int> commands;
    int n = (int)Send(toolBar, TB_BUTTONCOUNT, 0, 0);
    RemoteBuffer remote(toolBar, sizeof(TBBUTTON));
    for (int i = 0; i < n; i++) {
        TBBUTTON button = {};
        Send(toolBar, TB_GETBUTTON, i, (LPARAM)remote.At(0));
        remote.Read(0, &button, sizeof button);
        commands.push_back(button.idCommand);
    }
    return commands;
}

std::vector<std::string> ToolBarLabels(HWND toolBar)
{
    std::vector<std::string> labels;
    const size_t textSize = 256;
    RemoteBuffer remote(toolBar, textSize);
    for (int command : ToolBarCommands(toolBar)) {
        char zero = 0;
        remote.Write(0, &zero, 1);
        Send(toolBar, TB_GETBUTTONTEXTA, command, (LPARAM)remote.At(0));
        char text[textSize] = "";
        remote.Read(0, text, textSize);
        text[textSize - 1] = 0;
        labels.push_back(text);
    }
    return labels;
}

// The virtual desktop is one X window; Windows screen coordinates are
// relative to its top-left corner.
static POINT DesktopOrigin()
{
    static bool known;
    static POINT origin;
    if (known)
        return origin;
    std::string out = WorkRoot() + "/.desktop-geometry";
    RunUnix("xdotool search --name 'Wine desktop' getwindowgeometry --shell > " + ShellQuote(out) + " 2>/dev/null");
    std::string text = ReadUnixFile(out);
    const char* x = strstr(text.c_str(), "X=");
    const char* y = strstr(text.c_str(), "Y=");
    origin.x = x ? atoi(x + 2) : 0;
    origin.y = y ? atoi(y + 2) : 0;
    known = true;
    return origin;
}

bool Click(int x, int y, int button, int count)
{
    POINT o = DesktopOrigin();
    char cmd[256];
    sprintf(cmd, "xdotool mousemove %d %d sleep 0.1 click --repeat %d --delay 80 %d", (int)(x + o.x), (int)(y + o.y),
            count, button);
    bool ok = RunUnix(cmd) == 0;
    Sleep(150);
    return ok;
}

bool ClickWindow(HWND hWnd, int clientX, int clientY, int button, int count)
{
    POINT pt = { clientX, clientY };
    ClientToScreen(hWnd, &pt);
    return Click(pt.x, pt.y, button, count);
}

bool Drag(int fromX, int fromY, int toX, int toY)
{
    POINT o = DesktopOrigin();
    char cmd[512];
    // Small steps, so the window sees a press, a move and a release.
    sprintf(cmd, "xdotool mousemove %d %d sleep 0.2 mousedown 1 sleep 0.2 mousemove %d %d sleep 0.1 "
                 "mousemove %d %d sleep 0.2 mouseup 1",
            (int)(fromX + o.x), (int)(fromY + o.y), (int)((fromX + toX) / 2 + o.x), (int)((fromY + toY) / 2 + o.y),
            (int)(toX + o.x), (int)(toY + o.y));
    bool ok = RunUnix(cmd) == 0;
    Sleep(200);
    return ok;
}

bool Keys(const std::string& keys)
{
    bool ok = RunUnix("xdotool key --delay 60 " + keys) == 0;
    Sleep(150);
    return ok;
}

bool TypeText(const std::string& text)
{
    bool ok = RunUnix("xdotool type --delay 60 " + ShellQuote(text)) == 0;
    Sleep(150);
    return ok;
}

std::string Screenshot(const std::string& name)
{
    std::string path = WorkRoot() + "/screenshots/" + name + ".png";
    RunUnix("mkdir -p " + ShellQuote(WorkRoot() + "/screenshots") + " && import -window root " + ShellQuote(path));
    return path;
}

bool ShotPixel(const std::string& png, int x, int y, COLORREF* color)
{
    POINT o = DesktopOrigin();
    std::string out = png + ".pixel";
    char geometry[64];
    sprintf(geometry, "1x1+%d+%d", (int)(x + o.x), (int)(y + o.y));
    if (RunUnix("convert " + ShellQuote(png) + " -crop " + geometry + " +repage -depth 8 rgb:" + ShellQuote(out)) != 0)
        return false;
    std::string rgb = ReadUnixFile(out);
    DeleteFileA(ToWindowsPath(out).c_str());
    if (rgb.size() != 3)
        return false;
    *color = RGB((unsigned char)rgb[0], (unsigned char)rgb[1], (unsigned char)rgb[2]);
    return true;
}

bool FindTrayIcon(POINT* where)
{
    // Wine's taskbar draws the notification icons itself, right-aligned,
    // without windows of their own; with one icon it sits at the far right.
    HWND tray = FindWindowA("Shell_TrayWnd", NULL);
    if (!tray)
        return false;
    RECT rc;
    GetWindowRect(tray, &rc);
    where->x = rc.right - 10;
    where->y = (rc.top + rc.bottom) / 2;
    return true;
}

PellioApp::PellioApp(const std::string& name)
{
    dir = WorkRoot() + "/" + name;
    std::string bin = ProgramDir();
    RunUnix("rm -rf " + ShellQuote(dir) + " && mkdir -p " + ShellQuote(dir) + " && for f in Pellio.exe fmod.dll rem.mp3; do "
            "[ -f " + ShellQuote(bin) + "/$f ] && cp " + ShellQuote(bin) + "/$f " + ShellQuote(dir) + "/; done; true");
}

PellioApp::~PellioApp()
{
    if (Running())
        Kill();
    if (process)
        CloseHandle(process);
}

void PellioApp::WriteFile(const std::string& file, const std::string& bytes) const { WriteUnixFile(Path(file), bytes); }
std::string PellioApp::ReadFile(const std::string& file) const { return ReadUnixFile(Path(file)); }
bool PellioApp::FileExists(const std::string& file) const { return UnixFileExists(Path(file)); }

static void KillLeftovers()
{
    for (HWND hWnd : TopWindows(0, "pellix")) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hWnd, &pid);
        HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
        if (h) {
            TerminateProcess(h, 1);
            WaitForSingleObject(h, 5000);
            CloseHandle(h);
        }
    }
}

bool PellioApp::Start(const std::string& fakeTime, const std::string& home, bool waitReady)
{
    KillLeftovers();
    std::string env = "env";
    if (!home.empty())
        env += " HOME=" + ShellQuote(home);
    std::string launcher = fakeTime.empty() ? "" : "faketime " + ShellQuote(fakeTime) + " ";
    std::string exe = ShellQuote(dir + "/Pellio.exe");
    std::string cmd = "cd " + ShellQuote(dir) + " && { " + env + " " + launcher + "\"$PELLIO_WINE64\" " + exe +
                      "; echo $? > .exitcode; } >/dev/null 2>&1 &";
    DeleteFileA(ToWindowsPath(Path(".exitcode")).c_str());
    if (RunUnix(cmd) != 0)
        return false;
    // A loaded machine can take a while to start a Wine process.
    mainWnd = WaitForWindow(0, "pellix", NULL, 60000);
    if (!mainWnd) {
        fprintf(stderr, "Pellio did not open its window; exit code file: '%s'\n", ReadFile(".exitcode").c_str());
        return false;
    }
    GetWindowThreadProcessId(mainWnd, &pid);
    process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
    if (!waitReady)
        return process != NULL;
    // The window exists from the start of its creation; the program is ready
    // once its thread runs the message loop and so answers a sent message.
    // (Creation itself answers sent messages while it talks to the shell
    // about the tray icon, before the children exist.)
    DWORD start = GetTickCount();
    for (;;) {
        DWORD_PTR answer = 0;
        if (GetDlgItem(mainWnd, 2001) && GetDlgItem(mainWnd, 2000) &&
            SendMessageTimeoutA(mainWnd, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &answer))
            break;
        if (!IsWindow(mainWnd) || GetTickCount() - start > 30000)
            return false;
        Sleep(50);
    }
    Sleep(300);   // let the first paint reach the screen
    return process != NULL;
}

bool PellioApp::Running() const { return process && WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }

bool PellioApp::WaitExit(DWORD timeoutMs, DWORD* exitCode)
{
    if (!process || WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0)
        return false;
    GetExitCodeProcess(process, exitCode);
    return true;
}

void PellioApp::Kill()
{
    if (process) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 5000);
    }
}

HWND PellioApp::List() const { return GetDlgItem(mainWnd, 2001); }
HWND PellioApp::StatusBar() const { return GetDlgItem(mainWnd, 2000); }
HWND PellioApp::ToolBar() const { return GetDlgItem(mainWnd, 2003); }

}  // namespace e2e
