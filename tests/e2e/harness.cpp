/*
 * Drives a Windows program under Wine for end-to-end tests, and checks what its windows, files and
 * screen show. Host actions such as mouse, keys, screenshots, file copies and the debugger run as
 * Unix shell commands through RunUnix, which reads the exit status back from a file; Unix paths
 * reach the Windows API through ToWindowsPath. Window queries cross process lines through
 * SendWithin and Send, which send on a thread of their own with a deadline; messages that take
 * pointers carry their data in a RemoteBuffer allocated in the window's process. PellioApp owns
 * one copy of the program in a directory of its own, starts it (optionally on a fixed or movable
 * fake clock) and waits until its main window answers. A gtest listener starts a watchdog thread
 * that reports a hung test and ends its programs.
 */
#include "harness.h"
#include "resource.h"

#include <algorithm>
#include <commctrl.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace e2e {

// Falls back when the variable is unset, empty, or 1024 characters or longer. In those cases
// GetEnvironmentVariableA returns 0 or the size it would need, which fails the range test.
static std::string EnvOr(const char* name, const char* fallback)
{
    char value[1024];
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value) : std::string(fallback);
}

// An empty result leaves paths built from it relative to the Unix root.
std::string ProgramDir() { return EnvOr("PELLIO_BIN_DIR", ""); }
std::string WorkRoot() { return EnvOr("PELLIO_E2E_DIR", "/tmp/pellio-e2e"); }

// Maps a Unix path onto drive Z:, which Wine maps to the Unix root by default. For example,
// "/tmp/a/b" becomes "Z:\tmp\a\b".
std::string ToWindowsPath(const std::string& unixPath)
{
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// Wraps the text in single quotes so the shell takes it literally. Each single quote inside closes
// the quoting, adds an escaped quote and reopens it, so "it's" becomes 'it'\''s'.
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

// Returns an empty string when the file cannot be opened, so a missing file and an empty file look
// the same. The share flags let the file be opened while another process writes or deletes it.
std::string ReadUnixFile(const std::string& path)
{
    std::string bytes;
    HANDLE h = CreateFileA(ToWindowsPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[65536];
    DWORD got;
    // The loop ends on a read error or on a zero-byte read, which marks the end of the file.
    while (ReadFile(h, buffer, sizeof buffer, &got, NULL) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(h);
    return bytes;
}

void WriteUnixFile(const std::string& path, const std::string& bytes)
{
    // CREATE_ALWAYS truncates an existing file. Failures are silent, and the bytes go out in one
    // WriteFile call.
    HANDLE h = CreateFileA(ToWindowsPath(path).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD put;
    WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, NULL);
    CloseHandle(h);
}

// Returns the last-write time as one 64-bit FILETIME value in 100 ns units, or 0 when the
// attributes cannot be read.
unsigned long long FileWriteTime(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(ToWindowsPath(path).c_str(), GetFileExInfoStandard, &data))
        return 0;
    return ((unsigned long long)data.ftLastWriteTime.dwHighDateTime << 32) | data.ftLastWriteTime.dwLowDateTime;
}

bool SetFileWriteTime(const std::string& path, unsigned long long time)
{
    // FILE_WRITE_ATTRIBUTES is enough to change times. The NULL creation and access arguments to
    // SetFileTime leave those two times as they are.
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
    // The serial and the process id make each status file name unique, so calls from this process
    // or from other test processes never read each other's status.
    static int serial;
    char name[64];
    sprintf(name, "/.unix-status-%lu-%d", GetCurrentProcessId(), ++serial);
    std::string statusFile = WorkRoot() + name;
    // A status file left from an earlier run would otherwise be read as this command's result.
    DeleteFileA(ToWindowsPath(statusFile).c_str());
    // The command runs in a subshell, so an exit or failure inside it still reaches the echo, and
    // $? is the subshell's status. The mkdir makes sure the directory for the status file exists.
    std::string script = "mkdir -p " + ShellQuote(WorkRoot()) + "; (" + command + "); echo $? > " + ShellQuote(statusFile);
    std::string line = "/bin/sh -c " + ShellQuote(script);
    // CreateProcessA takes Windows quoting: pass the script through double
    // quotes. Backslashes count only before a quote (or the closing one),
    // where each of them is doubled.
    std::string cmd = "/bin/sh -c \"";
    // Counts the backslashes just seen. Before a double quote they become 2n+1: n are already
    // copied, and n+1 are added here. For example, a\"b goes out as a\\\"b, and a"b as a\"b.
    size_t backslashes = 0;
    for (char c : script) {
        if (c == '\\') {
            backslashes++;
        } else {
            if (c == '"')
                cmd.append(backslashes + 1, '\\');
            backslashes = 0;
        }
        cmd += c;
    }
    // Backslashes at the end of the script are doubled, so the closing quote added next is not
    // escaped.
    cmd.append(backslashes, '\\');
    cmd += "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    // Wine starts a Unix program without handles to it: the process handle
    // comes back null and the thread handle as whatever value Wine left
    // there. Closing that value would close some other handle of this
    // program (its output, a process it waits for), so neither is closed
    // unless there is a process handle.
    PROCESS_INFORMATION pi = {};
    // CreateProcessA may modify its command line, so it gets a writable copy with a terminating
    // zero.
    std::vector<char> buffer(cmd.begin(), cmd.end());
    buffer.push_back(0);
    if (!CreateProcessA(NULL, buffer.data(), NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        return -1;
    if (pi.hProcess) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    // Polls for the status file, since no process handle is there to wait on. The unsigned
    // subtraction of tick counts stays right across a GetTickCount wraparound.
    DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        if (UnixFileExists(statusFile)) {
            // The short pause gives the shell time to finish writing the number after the file
            // appears.
            Sleep(20);
            std::string status = ReadUnixFile(statusFile);
            DeleteFileA(ToWindowsPath(statusFile).c_str());
            if (!status.empty())
                return atoi(status.c_str());
        }
        Sleep(20);
    }
    // -1 cannot be a shell exit status (0 to 255), so it stands apart for a failed start or a
    // timeout.
    return -1;
}

struct FindContext {
    // 0 matches windows of any process; a null className or title matches any class or title.
    DWORD pid;
    const char* className;
    const char* title;
    bool visibleOnly;
    std::vector<HWND> found;
};

// Always returns TRUE, so enumeration covers every top-level window. The cheap local checks
// (process, visibility, class) come before the title, so the cross-process WM_GETTEXT send in Text
// is made only for windows that passed them.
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

// The title filter is never used here; it stays NULL.
std::vector<HWND> TopWindows(DWORD pid, const char* className, bool visibleOnly)
{
    FindContext ctx = { pid, className, NULL, visibleOnly, {} };
    EnumWindows(CollectWindow, (LPARAM)&ctx);
    return ctx.found;
}

// The do-while checks at least once, even when the timeout is 0. The first match in EnumWindows
// order is returned, and NULL after the timeout.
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

// The first call measures the size including the terminator; n of 0 (failure) or 1 (empty text)
// gives "". WC_NO_BEST_FIT_CHARS replaces characters the code page lacks with the default
// character instead of a look-alike. L"ab" gives n = 3, and the resize keeps 2 bytes.
std::string FromUnicode(const wchar_t* text)
{
    int n = WideCharToMultiByte(kTextCodePage, WC_NO_BEST_FIT_CHARS, text, -1, NULL, 0, NULL, NULL);
    if (n <= 1)
        return "";
    std::string bytes(n, '\0');
    WideCharToMultiByte(kTextCodePage, WC_NO_BEST_FIT_CHARS, text, -1, &bytes[0], n, NULL, NULL);
    bytes.resize(n - 1);
    return bytes;
}

std::wstring ToUnicode(const std::string& text)
{
    // Same two-pass scheme as FromUnicode: size first, then convert, then drop the terminator that
    // n counts.
    int n = MultiByteToWideChar(kTextCodePage, 0, text.c_str(), -1, NULL, 0);
    if (n <= 1)
        return L"";
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(kTextCodePage, 0, text.c_str(), -1, &wide[0], n);
    wide.resize(n - 1);
    return wide;
}

// One message on its way to a window of another process. A thread of its
// own sends it and the caller waits on its own clock, so that the wait ends
// by its deadline whatever the send does; a send left behind keeps the job
// (its text too) until it returns.
struct PendingSend {
    // The fields up to timeoutMs are the SendMessageTimeoutW arguments; the caller fills them in
    // before RunSend.
    HWND hWnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool textParam;   // lParam is the job's own text
    UINT flags;
    DWORD timeoutMs;
    // The buffer for WM_GETTEXT and WM_SETTEXT lives in the job, so a send that outlives the
    // caller still writes into valid memory. The system copies these text messages across
    // processes.
    wchar_t text[4096];
    // Written by the sending thread, then published by setting finished. The caller reads them
    // only after seeing finished set.
    BOOL answered;
    DWORD_PTR result;
    DWORD error;
    // Set to 1 by the sending thread once answered, result and error are stored.
    volatile LONG finished;
    // The job's reference count: the caller and the sending thread each hold one, and the last
    // Release deletes the job.
    volatile LONG holders;
};

// Whichever of the caller and the sending thread releases last frees the job, so an abandoned send
// never writes into freed memory.
static void Release(PendingSend* job)
{
    if (InterlockedDecrement(&job->holders) == 0)
        delete job;
}

static DWORD WINAPI SendOnItsOwn(void* param)
{
    PendingSend* job = (PendingSend*)param;
    LPARAM lParam = job->textParam ? (LPARAM)job->text : job->lParam;
    job->answered = SendMessageTimeoutW(job->hWnd, job->message, job->wParam, lParam, job->flags, job->timeoutMs,
                                        &job->result);
    // GetLastError belongs to this thread, so it is captured here for SendWithin to restore on the
    // caller's thread.
    job->error = job->answered ? 0 : GetLastError();
    InterlockedExchange(&job->finished, 1);
    Release(job);
    return 0;
}

// How much longer than its own time-out a send may take before the caller
// stops waiting for it: the time to start the thread on a loaded machine.
const DWORD kSendSlackMs = 5000;

// Waits for the job's answer at most its time-out and the slack; false
// without one.
static bool RunSend(PendingSend* job)
{
    // Both holders are counted before the thread starts, so the thread's Release cannot free the
    // job before the caller is done with it.
    job->finished = 0;
    job->holders = 2;
    HANDLE thread = CreateThread(NULL, 0, SendOnItsOwn, job, 0, NULL);
    if (!thread) {
        // No thread will ever release, so only the caller's reference remains, and its Release
        // frees the job.
        job->holders = 1;
        return false;
    }
    CloseHandle(thread);
    DWORD start = GetTickCount();
    // The pause grows from 0 (a bare yield) by 1 ms per round up to 20 ms, so fast answers are
    // seen quickly without busy-waiting on slow ones.
    DWORD pause = 0;
    while (!job->finished && GetTickCount() - start < job->timeoutMs + kSendSlackMs) {
        Sleep(pause);
        pause = pause < 20 ? pause + 1 : 20;
    }
    // On false the thread still holds its reference and may finish later; the caller must only
    // drop its own.
    return job->finished != 0;
}

static PendingSend* NewSend(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeoutMs)
{
    // The value-initializing new zeroes every field, so textParam starts false, text empty and the
    // counters at 0.
    PendingSend* job = new PendingSend();
    job->hWnd = hWnd;
    job->message = message;
    job->wParam = wParam;
    job->lParam = lParam;
    job->flags = flags;
    job->timeoutMs = timeoutMs;
    return job;
}

SendOutcome SendWithin(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeoutMs,
                       DWORD_PTR* result)
{
    PendingSend* job = NewSend(hWnd, message, wParam, lParam, flags, timeoutMs);
    // A stuck send leaves result untouched and the last error unset.
    if (!RunSend(job)) {
        Release(job);
        return SendStuck;
    }
    SendOutcome outcome = job->answered ? SendAnswered : SendNoAnswer;
    if (result)
        *result = job->result;
    // The failure code of the send is copied onto the caller's thread, so a following GetLastError
    // (as in Send) reports it.
    if (!job->answered)
        SetLastError(job->error);
    Release(job);
    return outcome;
}

// Sends a text message with the job's own text as lParam; NULL after a
// failure for a send that did not return by its deadline.
static PendingSend* RunTextSend(HWND hWnd, UINT message, WPARAM wParam, const wchar_t* text, const char* name)
{
    // Text sends use a fixed 5 s deadline and SMTO_ABORTIFHUNG, so a hung window fails quickly
    // rather than waiting the full time.
    PendingSend* job = NewSend(hWnd, message, wParam, 0, SMTO_ABORTIFHUNG, 5000);
    job->textParam = true;
    // lstrcpynW copies at most 4095 characters and always terminates, so longer text is cut.
    lstrcpynW(job->text, text, sizeof job->text / sizeof job->text[0]);
    if (!RunSend(job)) {
        Release(job);
        ADD_FAILURE() << name << " to window " << (void*)hWnd << " did not return by its deadline";
        return NULL;
    }
    // The job comes back with the caller's reference still held; the caller reads it and then must
    // call Release.
    return job;
}

std::string Text(HWND hWnd)
{
    // wParam gives the full 4096-character capacity of the job's buffer. The empty initial text
    // means a window that writes nothing reads as "".
    PendingSend* job = RunTextSend(hWnd, WM_GETTEXT, sizeof job->text / sizeof job->text[0], L"", "WM_GETTEXT");
    if (!job)
        return "";
    // Forces a terminator in case the window filled the whole buffer without one.
    job->text[4095] = 0;
    std::string text = job->answered ? FromUnicode(job->text) : "";
    Release(job);
    return text;
}

bool SetText(HWND hWnd, const std::string& text)
{
    PendingSend* job = RunTextSend(hWnd, WM_SETTEXT, 0, ToUnicode(text).c_str(), "WM_SETTEXT");
    if (!job)
        return false;
    // WM_SETTEXT returns nonzero when the window took the text, so both an answer and a nonzero
    // result are required.
    bool set = job->answered && job->result;
    Release(job);
    return set;
}

std::string ClassOf(HWND hWnd)
{
    // GetClassNameA is a local call with no message to the window; the initial "" is what a failed
    // call returns.
    char name[256] = "";
    GetClassNameA(hWnd, name, sizeof name);
    return name;
}

// Checks every 50 ms and once more after the timeout, so a condition that turns true during the
// last sleep is still seen.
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

// Common-control messages that take pointers are not copied across processes, so their structures
// must live in the target's address space. The buffer is allocated there and addressed by offset.
RemoteBuffer::RemoteBuffer(HWND hWnd, size_t size)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hWnd, &pid);
    process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process)
        base = (char*)VirtualAllocEx(process, NULL, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    // A failed allocation is recorded as a test failure. Write and Read then return false, since
    // they test base first.
    if (!base)
        ADD_FAILURE() << "no memory in the process of window " << (void*)hWnd << " (error " << GetLastError() << ")";
}

RemoteBuffer::~RemoteBuffer()
{
    if (base)
        VirtualFreeEx(process, base, 0, MEM_RELEASE);
    if (process)
        CloseHandle(process);
}

// The caller keeps offset + n within the allocated size. Success requires that all n bytes were
// copied.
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

// Any failure becomes a non-fatal test failure, and the result is returned anyway. A stuck send
// leaves it at 0.
LRESULT Send(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    switch (SendWithin(hWnd, message, wParam, lParam, SMTO_ABORTIFHUNG, 10000, &result)) {
    case SendAnswered:
        break;
    case SendNoAnswer:
        ADD_FAILURE() << "message 0x" << std::hex << message << " to window " << (void*)hWnd
                      << " got no answer (error " << std::dec << GetLastError() << ")";
        break;
    case SendStuck:
        ADD_FAILURE() << "message 0x" << std::hex << message << " to window " << (void*)hWnd
                      << " did not return by its deadline";
        break;
    }
    return (LRESULT)result;
}

// Sends a message whose lParam points at a structure: the structure is
// copied into the window's process and back again with the answer.
template <typename T>
static LRESULT SendWithStruct(HWND hWnd, UINT message, WPARAM wParam, T& data)
{
    // The structure is copied in, the message fills it in the other process, and the answer is
    // copied back into data. If the buffer could not be allocated, data keeps its input values.
    RemoteBuffer remote(hWnd, sizeof data);
    remote.Write(0, &data, sizeof data);
    LRESULT result = Send(hWnd, message, wParam, remote.Address());
    remote.Read(0, &data, sizeof data);
    return result;
}

int ListRowCount(HWND list) { return (int)Send(list, LVM_GETITEMCOUNT, 0, 0); }

// wParam -1 starts the search before the first row; -1 comes back when no row is selected.
int SelectedRow(HWND list) { return (int)Send(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED); }

// Reads a Unicode text of textSize characters that a message has put into
// the remote buffer at offset.
static std::string RemoteText(const RemoteBuffer& remote, size_t offset, size_t textSize)
{
    // The last character is forced to zero, so a message that filled the buffer without a
    // terminator still reads as a bounded string. A failed read leaves zeros and gives "".
    std::vector<wchar_t> text(textSize, L'\0');
    remote.Read(offset, text.data(), textSize * sizeof(wchar_t));
    text[textSize - 1] = 0;
    return FromUnicode(text.data());
}

// Writes a zero first character, so a message that writes nothing, or a buffer reused for several
// messages, never reads back old text.
static void ClearRemoteText(const RemoteBuffer& remote, size_t offset)
{
    wchar_t zero = 0;
    remote.Write(offset, &zero, sizeof zero);
}

std::string ListCell(HWND list, int row, int column)
{
    const size_t textSize = 1024;
    // Layout: the LVITEMW at offset 0, and the 1024-character text buffer right after it. pszText
    // holds that buffer's address in the list's process.
    RemoteBuffer remote(list, sizeof(LVITEMW) + textSize * sizeof(wchar_t));
    if (!remote.Ok())
        return "";
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = column;
    item.pszText = (wchar_t*)remote.At(sizeof item);
    item.cchTextMax = textSize;
    remote.Write(0, &item, sizeof item);
    ClearRemoteText(remote, sizeof item);
    // The list writes the cell text through pszText into the remote buffer, not into the local
    // item.
    Send(list, LVM_GETITEMTEXTW, row, (LPARAM)remote.At(0));
    return RemoteText(remote, sizeof item, textSize);
}

// Each cell costs its own remote allocation and send, so a table of r rows and c columns takes r ×
// c of each.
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
    // LVIF_PARAM asks only for the item's application value; the structure goes through
    // SendWithStruct because the message writes into it.
    SendWithStruct(list, LVM_GETITEMA, 0, item);
    return item.lParam;
}

bool ListChecked(HWND list, int row)
{
    // The state image index sits in bits 12 to 15. For list-view check boxes index 2 means checked
    // and 1 unchecked, so state 0x2000 gives true.
    return ((Send(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK) >> 12) & 0xF) == 2;
}

RECT ListItemRect(HWND list, int row)
{
    RECT rc = {};
    // LVM_GETITEMRECT reads which part of the item to measure from the rectangle's left field;
    // LVIR_BOUNDS asks for the whole item.
    rc.left = LVIR_BOUNDS;
    SendWithStruct(list, LVM_GETITEMRECT, row, rc);
    return rc;
}

bool SetListChecked(HWND list, int row, bool checked)
{
    RemoteBuffer remote(list, sizeof(LVITEMA));
    LVITEMA item = {};
    // Only the state image bits are in the mask, so selection and focus stay as they are.
    // INDEXTOSTATEIMAGEMASK(2) is 0x2000, the checked image.
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    remote.Write(0, &item, sizeof item);
    return Send(list, LVM_SETITEMSTATE, row, (LPARAM)remote.At(0)) != 0;
}

void ClickToolButton(HWND toolBar, int index)
{
    RemoteBuffer remote(toolBar, sizeof(RECT));
    // TB_GETITEMRECT takes the button's zero-based position, not its command id, and writes the
    // rectangle in toolbar client coordinates.
    Send(toolBar, TB_GETITEMRECT, index, remote.Address());
    RECT rc = {};
    remote.Read(0, &rc, sizeof rc);
    // The click lands in the middle of the button, converted to screen coordinates by ClickWindow.
    ClickWindow(toolBar, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

void ClickListRow(HWND list, int row)
{
    // The item rectangle is in list client coordinates, which ClickWindow expects.
    RECT rc = ListItemRect(list, row);
    ClickWindow(list, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

void ClickControl(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    RECT rc;
    // Client rectangles start at 0,0, so half of right and bottom is the centre.
    GetClientRect(control, &rc);
    ClickWindow(control, rc.right / 2, rc.bottom / 2);
}

bool Checked(HWND dialog, int id)
{
    // An indeterminate check box counts as not checked.
    return Send(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A window that is already gone returns true at once. The timeout is checked only while the window
// exists.
bool WaitClosed(HWND hWnd, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (IsWindow(hWnd)) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(50);
    }
    return true;
}

HWND OpenSettings(PellioApp& app)
{
    // The settings button is found by its position on the toolbar; a change in button order would
    // click another one.
    ClickToolButton(app.ToolBar(), 4);   // "Настр"
    // The settings dialog is matched by the standard dialog class and its exact title.
    return WaitForWindow(app.Pid(), "#32770", "Настройки", 8000);
}

// The positioning window is told apart by having no title and a window size of exactly 195 by 355
// pixels; only visible dialogs of the process are checked.
HWND FindPositioning(DWORD pid)
{
    for (HWND w : TopWindows(pid, "#32770", true)) {
        RECT rc;
        GetWindowRect(w, &rc);
        if (Text(w).empty() && rc.right - rc.left == 195 && rc.bottom - rc.top == 355)
            return w;
    }
    return NULL;
}

HWND WaitPositioning(DWORD pid, DWORD timeoutMs)
{
    HWND found = NULL;
    // found keeps the value from the last poll, so it is NULL when the wait timed out.
    Eventually([&] { return (found = FindPositioning(pid)) != NULL; }, timeoutMs);
    return found;
}

HWND OpenPositioning(HWND settings, DWORD pid, POINT* at)
{
    // The clock option is turned on first, and the code waits until it shows as checked before the
    // click that follows.
    if (!Checked(settings, IDC_OPT_CLOCK)) {
        ClickControl(settings, IDC_OPT_CLOCK);
        if (!Eventually([&] { return Checked(settings, IDC_OPT_CLOCK); }))
            return NULL;
    }
    RECT rc;
    // GetWindowRect gives screen coordinates, which Click takes directly. The point is also handed
    // back through at for the caller.
    GetWindowRect(GetDlgItem(settings, IDC_OPT_PICTURE), &rc);
    at->x = (rc.left + rc.right) / 2;
    at->y = (rc.top + rc.bottom) / 2;
    Click(at->x, at->y);
    return WaitPositioning(pid, kWaitMs);
}

// Declares windows-1251 encoding with CRLF line ends; the harness writes these files with the same
// line ends.
const char kRemDecl[] = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n";

std::string RemElement(const std::string& id, const std::string& active, const std::string& time,
                       const std::string& period, const std::string& weekDays, const std::string& date,
                       const std::string& text, const std::string& sound, const std::string& file,
                       const std::string& repeatDate, const std::string& repeatTime)
{
    // Text that already starts with a single or double quote goes in as given, so a test can
    // choose its own quoting. Otherwise it is wrapped in double quotes: hi becomes text="hi". No
    // value is escaped.
    std::string quotedText = !text.empty() && (text[0] == '\'' || text[0] == '"') ? text : "\"" + text + "\"";
    return "    <rem id=\"" + id + "\" active=\"" + active + "\" time=\"" + time + "\" period=\"" + period +
           "\" week_days=\"" + weekDays + "\" date=\"" + date + "\" text=" + quotedText + " sound=\"" + sound +
           "\" file=\"" + file + "\" repeat_date=\"" + repeatDate + "\" repeat_time=\"" + repeatTime + "\" />\r\n";
}

std::string RemFile(const std::string& remElements)
{
    // With no elements the root is written self-closed as <rems />.
    if (remElements.empty())
        return std::string(kRemDecl) + "<rems />\r\n";
    return std::string(kRemDecl) + "<rems>\r\n" + remElements + "</rems>\r\n";
}

bool PostListChecked(HWND list, int row, bool checked)
{
    // The item must outlive this call, so it is left in the other process.
    DWORD pid = 0;
    GetWindowThreadProcessId(list, &pid);
    // Only write access is asked for; nothing is read back.
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, pid);
    if (!process)
        return false;
    // The allocation is never freed, since the posted message may be handled after this call
    // returns.
    void* remote = VirtualAllocEx(process, NULL, sizeof(LVITEMA), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    LVITEMA item = {};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    SIZE_T done = 0;
    bool ok = remote && WriteProcessMemory(process, remote, &item, sizeof item, &done);
    CloseHandle(process);
    // PostMessageA returns as soon as the message is queued, so true means queued, not applied.
    return ok && PostMessageA(list, LVM_SETITEMSTATE, row, (LPARAM)remote);
}

std::string ListColumnTitle(HWND list, int column)
{
    const size_t textSize = 256;
    // Same layout as ListCell: the LVCOLUMNW at offset 0 and the 256-character text buffer after
    // it.
    RemoteBuffer remote(list, sizeof(LVCOLUMNW) + textSize * sizeof(wchar_t));
    LVCOLUMNW col = {};
    col.mask = LVCF_TEXT;
    col.pszText = (wchar_t*)remote.At(sizeof col);
    col.cchTextMax = textSize;
    remote.Write(0, &col, sizeof col);
    ClearRemoteText(remote, sizeof col);
    Send(list, LVM_GETCOLUMNW, column, (LPARAM)remote.At(0));
    return RemoteText(remote, sizeof col, textSize);
}

int ListColumnWidth(HWND list, int column) { return (int)Send(list, LVM_GETCOLUMNWIDTH, column, 0); }

HWND ListHeader(HWND list) { return (HWND)Send(list, LVM_GETHEADER, 0, 0); }

// HDM_GETITEMRECT writes the item's rectangle in header client coordinates.
RECT HeaderItemRect(HWND header, int index)
{
    RECT rc = {};
    SendWithStruct(header, HDM_GETITEMRECT, index, rc);
    return rc;
}

// HDI_FORMAT fetches only the format flags (alignment and sort arrows, among others).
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
    // SB_GETTEXTW takes no buffer size, so the buffer is 1024 characters and RemoteText forces a
    // terminator at its end.
    RemoteBuffer remote(statusBar, textSize * sizeof(wchar_t));
    ClearRemoteText(remote, 0);
    Send(statusBar, SB_GETTEXTW, part, (LPARAM)remote.At(0));
    return RemoteText(remote, 0, textSize);
}

// One remote TBBUTTON is reused for each button; TB_GETBUTTON takes the zero-based position and
// copies the button there.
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
    // TB_GETBUTTONTEXTW takes the command id, not the position. ClearRemoteText runs before each
    // send so a button with no text does not read as the previous label.
    RemoteBuffer remote(toolBar, textSize * sizeof(wchar_t));
    for (int command : ToolBarCommands(toolBar)) {
        ClearRemoteText(remote, 0);
        Send(toolBar, TB_GETBUTTONTEXTW, command, (LPARAM)remote.At(0));
        labels.push_back(RemoteText(remote, 0, textSize));
    }
    return labels;
}

// The virtual desktop is one X window; Windows screen coordinates are
// relative to its top-left corner.
static POINT DesktopOrigin()
{
    // Cached after the first call, including a failed query, which leaves 0,0. Later clicks then
    // use that origin until the process ends.
    static bool known;
    static POINT origin;
    if (known)
        return origin;
    std::string out = WorkRoot() + "/.desktop-geometry";
    // xdotool prints the geometry as shell assignments such as X=... and Y=...; only those two
    // values are parsed.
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
    // A click on the spot of the one before, within the double-click time,
    // would be taken as a double click.
    static POINT lastSpot = { -1000, -1000 };
    static DWORD lastTime;
    // The double-click time plus a 100 ms margin. If it is 500 ms and the same spot was clicked
    // 200 ms ago, the sleep is 600 - 200 = 400 ms.
    DWORD apart = GetDoubleClickTime() + 100;
    if (x == lastSpot.x && y == lastSpot.y && GetTickCount() - lastTime < apart)
        Sleep(apart - (GetTickCount() - lastTime));
    POINT o = DesktopOrigin();
    char cmd[256];
    // xdotool works in X root coordinates, so the desktop origin is added. Buttons use X
    // numbering, and the repeat count with an 80 ms delay gives multi-clicks.
    sprintf(cmd, "xdotool mousemove %d %d sleep 0.1 click --repeat %d --delay 80 %d", (int)(x + o.x), (int)(y + o.y),
            count, button);
    bool ok = RunUnix(cmd) == 0;
    // The spot and time are recorded whether or not xdotool succeeded, so the next click at this
    // spot still waits.
    lastSpot.x = x;
    lastSpot.y = y;
    lastTime = GetTickCount();
    return ok;
}

bool ClickWindow(HWND hWnd, int clientX, int clientY, int button, int count)
{
    POINT pt = { clientX, clientY };
    // Turns client coordinates of hWnd into Windows screen coordinates, which Click maps onto the
    // X root.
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
    // RunUnix blocks until xdotool has finished the whole drag.
    return RunUnix(cmd) == 0;
}

bool Keys(const std::string& keys)
{
    // Not quoted, so the caller can pass several space-separated key names in one call.
    return RunUnix("xdotool key --delay 60 " + keys) == 0;
}

bool TypeText(const std::string& text, int delayMs)
{
    // The text is quoted, so xdotool types it exactly, one character every delayMs milliseconds.
    return RunUnix("xdotool type --delay " + std::to_string(delayMs) + " " + ShellQuote(text)) == 0;
}

std::string Screenshot(const std::string& name)
{
    std::string path = WorkRoot() + "/screenshots/" + name + ".png";
    // import grabs the X root window, so pixels in the shot are in X root coordinates, which is
    // why later lookups add the desktop origin.
    RunUnix("mkdir -p " + ShellQuote(WorkRoot() + "/screenshots") + " && import -window root " + ShellQuote(path));
    return path;
}

bool ShotPixel(const std::string& png, int x, int y, COLORREF* color)
{
    POINT o = DesktopOrigin();
    // The single pixel is written as raw 8-bit RGB, exactly 3 bytes, to a file next to the shot,
    // which is deleted after reading.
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

bool WaitForPixel(int x, int y, COLORREF expected, COLORREF* seen, DWORD timeoutMs)
{
    *seen = CLR_INVALID;
    // Takes a fresh screenshot on each poll; seen keeps the last colour read, or CLR_INVALID if
    // none was.
    return Eventually([&] {
        std::string shot = Screenshot("pixel-wait");
        return ShotPixel(shot, x, y, seen) && *seen == expected;
    }, timeoutMs);
}

// Crops w × h pixels as raw RGB. The byte count must be w × h × 3, or nothing is changed and false
// is returned.
bool ShotArea::Read(const std::string& png, int x, int y, int w, int h)
{
    POINT o = DesktopOrigin();
    std::string out = png + ".area";
    char geometry[64];
    sprintf(geometry, "%dx%d+%d+%d", w, h, (int)(x + o.x), (int)(y + o.y));
    if (RunUnix("convert " + ShellQuote(png) + " -crop " + geometry + " +repage -depth 8 rgb:" + ShellQuote(out)) != 0)
        return false;
    std::string rgb = ReadUnixFile(out);
    DeleteFileA(ToWindowsPath(out).c_str());
    if (rgb.size() != (size_t)w * h * 3)
        return false;
    // left and top keep Windows screen coordinates, not X ones; the pixels are stored row by row
    // from the top.
    left = x;
    top = y;
    width = w;
    height = h;
    px.resize((size_t)w * h);
    for (size_t i = 0; i < px.size(); i++)
        px[i] = RGB((unsigned char)rgb[3 * i], (unsigned char)rgb[3 * i + 1], (unsigned char)rgb[3 * i + 2]);
    return true;
}

// Counts over the half-open range x0 to x1 and y0 to y1, so x1 and y1 themselves are not included.
int ShotArea::Count(int x0, int y0, int x1, int y1, COLORREF color) const
{
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            if (At(x, y) == color)
                n++;
    return n;
}

// Draws the text with the given font and colours into a memory bitmap the size of the text, then
// requires every pixel to equal the shot at x,y onwards. Any difference in smoothing or position
// fails the match.
bool ShowsText(const ShotArea& area, int x, int y, const char* text, HFONT font, COLORREF ink, COLORREF paper)
{
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SIZE size;
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = size.cx;
    // A negative height makes the bitmap top-down, so row 0 of the bits is the top line of the
    // text, like the shot.
    bi.bmiHeader.biHeight = -size.cy;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = NULL;
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    SetTextColor(dc, ink);
    SetBkColor(dc, paper);
    // An opaque background fills every pixel of the text box with paper, so the whole box can be
    // compared.
    SetBkMode(dc, OPAQUE);
    TextOutA(dc, 0, 0, text, lstrlenA(text));
    // GDI may batch drawing, so it is flushed before the bits are read.
    GdiFlush();
    // Empty text (width 0) or a failed bitmap never counts as a match.
    bool same = size.cx > 0 && bits != NULL;
    const DWORD* p = (const DWORD*)bits;
    for (int row = 0; same && row < size.cy; row++)
        for (int col = 0; same && col < size.cx; col++) {
            DWORD v = p[row * size.cx + col];
            // The 32-bit DIB pixel is stored as blue, green, red, so red is taken from bits 16 to
            // 23.
            COLORREF expected = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
            same = area.At(x + col, y + row) == expected;
        }
    SelectObject(dc, oldBitmap);
    SelectObject(dc, oldFont);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    return same;
}

bool MouseMove(int x, int y)
{
    POINT o = DesktopOrigin();
    char cmd[128];
    sprintf(cmd, "xdotool mousemove %d %d", (int)(x + o.x), (int)(y + o.y));
    return RunUnix(cmd) == 0;
}

bool MouseUp(int button)
{
    char cmd[128];
    // Presses and releases the button at the current pointer position.
    sprintf(cmd, "xdotool mousedown %d sleep 0.1 mouseup %d", button, button);
    return RunUnix(cmd) == 0;
}

bool FindTrayIcon(POINT* where)
{
    // Wine's taskbar draws the notification icons itself, right-aligned,
    // without windows of their own; with one icon it sits at the far right.
    HWND tray = FindWindowA("Shell_TrayWnd", NULL);
    // The tray is found by its class name alone; with no taskbar there is no point.
    if (!tray)
        return false;
    RECT rc;
    GetWindowRect(tray, &rc);
    where->x = rc.right - 10;
    where->y = (rc.top + rc.bottom) / 2;
    return true;
}

// Wine's shell gives every notification icon a tooltip window of its own.
std::vector<std::string> TrayTips()
{
    std::vector<std::string> tips;
    HWND tray = FindWindowA("Shell_TrayWnd", NULL);
    if (!tray)
        return tips;
    DWORD shell = 0;
    GetWindowThreadProcessId(tray, &shell);
    // Only tooltip windows of the shell's own process are checked, and those without tools are
    // skipped.
    for (HWND tip : TopWindows(shell, "tooltips_class32")) {
        if (Send(tip, TTM_GETTOOLCOUNT, 0, 0) < 1)
            continue;
        const size_t textSize = 1024;
        // Layout: the TTTOOLINFOA at offset 0 and a 1024-byte ANSI text buffer after it, which
        // lpszText points to in the shell's process.
        RemoteBuffer remote(tip, sizeof(TTTOOLINFOA) + textSize);
        if (!remote.Ok())
            continue;
        TTTOOLINFOA info = {};
        info.cbSize = sizeof info;
        info.lpszText = remote.At(sizeof info);
        char zero = 0;
        remote.Write(0, &info, sizeof info);
        remote.Write(sizeof info, &zero, 1);
        // TTM_ENUMTOOLSA with index 0 fetches the first tool; a zero result skips the window.
        if (!Send(tip, TTM_ENUMTOOLSA, 0, remote.Address()))
            continue;
        char text[textSize] = "";
        remote.Read(sizeof info, text, textSize);
        text[textSize - 1] = 0;
        tips.push_back(text);
    }
    return tips;
}

PellioApp::PellioApp(const std::string& name)
{
    // Each name gets a fresh directory: it is removed, recreated, and the program, its DLL and its
    // sound file are copied in if present.
    dir = WorkRoot() + "/" + name;
    std::string bin = ProgramDir();
    // The final true keeps a missing file from failing the command's status; the status is not
    // checked here anyway.
    RunUnix("rm -rf " + ShellQuote(dir) + " && mkdir -p " + ShellQuote(dir) + " && for f in Pellio.exe fmod.dll rem.mp3; do "
            "[ -f " + ShellQuote(bin) + "/$f ] && cp " + ShellQuote(bin) + "/$f " + ShellQuote(dir) + "/; done; true");
}

PellioApp::~PellioApp()
{
    // Ends the program if it still runs, so no copy outlives its test.
    if (Running())
        Kill();
    if (process)
        CloseHandle(process);
}

void PellioApp::WriteFile(const std::string& file, const std::string& bytes) const { WriteUnixFile(Path(file), bytes); }
std::string PellioApp::ReadFile(const std::string& file) const { return ReadUnixFile(Path(file)); }
bool PellioApp::FileExists(const std::string& file) const { return UnixFileExists(Path(file)); }

// Waits for a process on the test's own clock, like every wait across
// processes here.
static bool Ended(HANDLE process, DWORD timeoutMs)
{
    // Polls with a zero wait instead of blocking, so the wait follows the test's timeout.
    return Eventually([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, timeoutMs);
}

static void KillLeftovers()
{
    // Ends every process that owns a top-level window of the main window's class, waiting up to 5
    // s for each.
    for (HWND hWnd : TopWindows(0, "pellix")) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hWnd, &pid);
        HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
        if (h) {
            TerminateProcess(h, 1);
            Ended(h, 5000);
            CloseHandle(h);
        }
    }
}

// Leftover copies are killed first, so the new main window can only be this launch's. movableClock
// is cleared so Launch uses the fixed fakeTime, if any.
bool PellioApp::Start(const std::string& fakeTime, const std::string& home, bool waitReady)
{
    movableClock = false;
    KillLeftovers();
    return Launch(fakeTime, home, waitReady);
}

// Leaves running copies alone, so a second copy can start beside the first. It uses no fake time
// or home directory.
bool PellioApp::StartBeside() { return Launch("", "", true); }

// The movable clock is libfaketime's timestamp file, read at every clock
// reading: "@" and a time gives that time when the file is first read or
// changed, running on from there. The file is replaced whole, so that no
// reading finds it half written.
bool PellioApp::WriteClock(const std::string& time) const
{
    // The new file is written first and then moved over the old one in one step.
    WriteUnixFile(Path(".clock.new"), "@" + time + "\n");
    return MoveFileExA(ToWindowsPath(Path(".clock.new")).c_str(), ToWindowsPath(Path(".clock")).c_str(),
                       MOVEFILE_REPLACE_EXISTING) != 0;
}

bool PellioApp::StartOnMovableClock(const std::string& time)
{
    // The clock file must exist before the program starts, since Launch points libfaketime at it.
    movableClock = true;
    if (!WriteClock(time))
        return false;
    KillLeftovers();
    return Launch("", "", true);
}

// Fails without touching the file unless the program was started on the movable clock.
bool PellioApp::SetClock(const std::string& time) { return movableClock && WriteClock(time); }

int RunCopy(const std::string& dir, DWORD timeoutMs)
{
    // Runs a copy in the given directory in the foreground and returns its exit status, or -1 on
    // timeout.
    return RunUnix("cd " + ShellQuote(dir) + " && \"$PELLIO_WINE64\" Pellio.exe >/dev/null 2>&1", timeoutMs);
}

// A window counts as new only if it was not in before, so windows of copies already running are
// never taken.
static HWND WaitForNewMainWindow(const std::vector<HWND>& before, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        for (HWND hWnd : TopWindows(0, "pellix"))
            if (std::find(before.begin(), before.end(), hWnd) == before.end())
                return hWnd;
        if (GetTickCount() - start > timeoutMs)
            return NULL;
        Sleep(50);
    }
}

bool PellioApp::Launch(const std::string& fakeTime, const std::string& home, bool waitReady)
{
    // Taken before the launch, for WaitForNewMainWindow to compare against.
    std::vector<HWND> before = TopWindows(0, "pellix");
    std::string env = "env";
    std::string lang = EnvOr("PELLIO_APP_LANG", "");
    if (!lang.empty())
        env += " LANG=" + ShellQuote(lang) + " LC_ALL=" + ShellQuote(lang);
    if (!home.empty())
        env += " HOME=" + ShellQuote(home);
    std::string launcher = fakeTime.empty() ? "" : "faketime " + ShellQuote(fakeTime) + " ";
    // The movable clock replaces any fixed fakeTime. libfaketime is located through dpkg and
    // preloaded; FAKETIME_NO_CACHE=1 makes every clock reading read the file again, so SetClock
    // takes effect at once.
    if (movableClock)
        launcher = "FAKETIME_TIMESTAMP_FILE=" + ShellQuote(Path(".clock")) +
                   " FAKETIME_NO_CACHE=1 LD_PRELOAD=\"$(dpkg -L libfaketime | grep '/libfaketime.so.1$')\" ";
    std::string exe = ShellQuote(dir + "/Pellio.exe");
    // The trailing & puts the program in the background, so RunUnix returns once it is started.
    // The exit code lands in .exitcode in the program's directory.
    std::string cmd = "cd " + ShellQuote(dir) + " && { " + env + " " + launcher + "\"$PELLIO_WINE64\" " + exe +
                      "; echo $? > .exitcode; } >/dev/null 2>&1 &";
    // Removed first, so a code found later belongs to this launch.
    DeleteFileA(ToWindowsPath(Path(".exitcode")).c_str());
    if (RunUnix(cmd) != 0)
        return false;
    // A loaded machine can take a while to start a Wine process.
    mainWnd = WaitForNewMainWindow(before, 60000);
    if (!mainWnd) {
        fprintf(stderr, "Pellio did not open its window; exit code file: '%s'\n", ReadFile(".exitcode").c_str());
        return false;
    }
    GetWindowThreadProcessId(mainWnd, &pid);
    // The pid comes from the window, since the shell launch gives no handle; this handle is the
    // one Running, WaitExit and Kill use.
    process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, pid);
    if (!waitReady)
        return process != NULL;
    return process != NULL && WaitReady();
}

bool PellioApp::WaitReady()
{
    // The window exists from the start of its creation; the program is ready
    // once its thread runs the message loop and so answers a sent message.
    // (Creation itself answers sent messages while it talks to the shell
    // about the tray icon, before the children exist.)
    const DWORD deadlineMs = 30000;
    DWORD start = GetTickCount();
    for (;;) {
        DWORD spent = GetTickCount() - start;
        if (spent > deadlineMs) {
            ADD_FAILURE() << "the main window " << (void*)mainWnd << " did not get ready in " << deadlineMs / 1000
                          << " s";
            return false;
        }
        if (!IsWindow(mainWnd)) {
            ADD_FAILURE() << "the main window " << (void*)mainWnd << " went away during the start";
            return false;
        }
        // Ids 2001 and 2000 are the list and status bar that List and StatusBar return. Both must
        // exist before the ready check is tried.
        if (GetDlgItem(mainWnd, 2001) && GetDlgItem(mainWnd, 2000)) {
            // The send's deadline is what is left of 30 s. A send without an answer is retried
            // after the sleep.
            switch (SendWithin(mainWnd, WM_NULL, 0, 0, SMTO_NORMAL, deadlineMs - spent, NULL)) {
            case SendAnswered:
                return true;
            case SendNoAnswer:
                break;
            case SendStuck:
                ADD_FAILURE() << "a message to the main window " << (void*)mainWnd
                              << " did not return by its deadline";
                return false;
            }
        }
        Sleep(50);
    }
}

// WAIT_TIMEOUT means the process has not ended; with no handle it never counts as running.
bool PellioApp::Running() const { return process && WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }

bool PellioApp::WaitExit(DWORD timeoutMs, DWORD* exitCode)
{
    // Returns false without a handle or when the process is still running at the timeout, leaving
    // exitCode untouched.
    if (!process || !Ended(process, timeoutMs))
        return false;
    if (!GetExitCodeProcess(process, exitCode)) {
        ADD_FAILURE() << "the exit code of process " << pid << " could not be read (error " << GetLastError() << ")";
        *exitCode = 99;
    }
    return true;
}

void PellioApp::Kill()
{
    if (process) {
        // Ends the process with exit code 1 and waits up to 5 s for it.
        TerminateProcess(process, 1);
        Ended(process, 5000);
    }
}

// The same child ids that WaitReady tests for.
HWND PellioApp::List() const { return GetDlgItem(mainWnd, 2001); }
HWND PellioApp::StatusBar() const { return GetDlgItem(mainWnd, 2000); }
HWND PellioApp::ToolBar() const { return GetDlgItem(mainWnd, 2003); }

// The stacks of every thread of a Wine process, as winedbg prints them:
// it lists every thread of every process, then attaches to this one alone
// and prints each of its stacks.
static std::string ThreadStacks(DWORD pid)
{
    char hex[16];
    // The pid is written as eight hex digits, the form the awk filter compares with winedbg's
    // process lines. Pid 0x20 becomes 00000020.
    sprintf(hex, "%08lx", pid);
    std::string commands = WorkRoot() + "/.stack-commands", out = WorkRoot() + "/.stacks";
    std::string script = WorkRoot() + "/.stacks.sh";
    // Thread lines start with a tab and belong to the process line above them; awk turns each
    // thread of the matching process into a bt command. The script goes into a file so its quotes
    // need no second layer inside RunUnix.
    WriteUnixFile(script, "w=\"$PELLIO_WINE64\"\n"
                          "\"$w\" winedbg --command 'info thread' 2>/dev/null | awk -v p=" + std::string(hex) +
                              " '/^[0-9a-f]/ { cur = $1 } /^\\t/ { if (cur == p) print \"bt 0x\" $1 }' > " +
                              ShellQuote(commands) + "\n\"$w\" winedbg --file " + ShellQuote(ToWindowsPath(commands)) +
                              " 0x" + hex + " > " + ShellQuote(out) + " 2>&1\n");
    RunUnix("sh " + ShellQuote(script), 60000);
    return ReadUnixFile(out);
}

testing::AssertionResult ExitProgram(PellioApp& app)
{
    // Posted rather than sent, so a program that hangs while exiting cannot block the test.
    PostMessageA(app.Main(), WM_COMMAND, IDM_EXIT, 0);
    DWORD code = 99;
    if (!app.WaitExit(30000, &code))
        return testing::AssertionFailure() << "the program did not exit; its threads:\n" << ThreadStacks(app.Pid());
    if (code != 0)
        return testing::AssertionFailure() << "the program exited with code " << code;
    return testing::AssertionSuccess();
}

bool IsAlert(HWND hWnd)
{
    // An alert is a dialog whose title starts with the given prefix.
    return ClassOf(hWnd) == "#32770" && Text(hWnd).compare(0, strlen("Напоминание"), "Напоминание") == 0;
}

std::vector<HWND> Alerts(DWORD pid)
{
    std::vector<HWND> alerts;
    // Only visible dialogs count, so closed or hidden alerts are left out.
    for (HWND hWnd : TopWindows(pid, "#32770", true))
        if (IsAlert(hWnd))
            alerts.push_back(hWnd);
    return alerts;
}

std::string AlertText(HWND alert) { return Text(GetDlgItem(alert, IDC_ALERT_TEXT)); }

// Returns the first alert whose text control matches exactly.
HWND FindAlert(DWORD pid, const std::string& text)
{
    for (HWND hWnd : Alerts(pid))
        if (AlertText(hWnd) == text)
            return hWnd;
    return NULL;
}

HWND WaitForAlert(DWORD pid, const std::string& text, DWORD timeoutMs)
{
    HWND found = NULL;
    // found keeps the last poll's value, so it is NULL after a timeout.
    Eventually([&] { return (found = FindAlert(pid, text)) != NULL; }, timeoutMs);
    return found;
}

bool WaitForAlertCount(DWORD pid, size_t count, DWORD timeoutMs)
{
    // The count must match exactly, so too many alerts fail as well as too few.
    return Eventually([&] { return Alerts(pid).size() == count; }, timeoutMs);
}

void CloseAlerts(DWORD pid)
{
    // Posts WM_CLOSE without waiting; the dialogs may still exist when this returns.
    for (HWND alert : Alerts(pid))
        PostMessageA(alert, WM_CLOSE, 0, 0);
}

POINT TopLeft(HWND hWnd)
{
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    POINT pt = { rc.left, rc.top };
    return pt;
}

// The first eight characters of the status bar text; shorter text comes back whole.
std::string ProgramTime(HWND statusBar) { return StatusText(statusBar).substr(0, 8); }

bool WaitForProgramTime(HWND statusBar, const std::string& hhmmss, DWORD timeoutMs)
{
    return Eventually([&] {
        std::string now = ProgramTime(statusBar);
        // The length and the colon reject text that is not a time. For zero-padded hh:mm:ss,
        // string order is time order, so 09:05:00 >= 09:04:59 holds.
        return now.size() == 8 && now[2] == ':' && now >= hhmmss;
    }, timeoutMs);
}

std::string Rem(int id, bool active, const std::string& time, const std::string& period,
                const std::string& weekDays, const std::string& date, const std::string& text,
                const std::string& file, const std::string& repeatDate, const std::string& repeatTime)
{
    // The sound attribute is always empty.
    return RemElement(std::to_string(id), active ? "1" : "0", time, period, weekDays, date, text, "", file,
                      repeatDate, repeatTime);
}

// Unlike RemFile, no elements give an open and a close tag, not a self-closed root.
std::string RemsFile(const std::vector<std::string>& rems)
{
    std::string bytes = std::string(kRemDecl) + "<rems>\r\n";
    for (const std::string& r : rems)
        bytes += r;
    return bytes + "</rems>\r\n";
}

std::string AlertIni(const std::string& more)
{
    // The first lines of an ini file for the program; more is appended as it stands and should
    // carry its own CRLF line ends.
    return "[Pellio]\r\nMsgX=300\r\nMsgY=200\r\nHideOnRun=0\r\n" + more;
}

// Reads the parts of a DLGTEMPLATEEX in their order.
namespace {
// Walks the template by hand: p advances through it in order, and base is kept for alignment,
// which counts from the template's start.
struct TemplateReader {
    const BYTE* base;
    const BYTE* p;
    // Reads through memcpy, so the unaligned positions inside a template are read safely.
    WORD Word() { WORD v; memcpy(&v, p, 2); p += 2; return v; }
    DWORD Dword() { DWORD v; memcpy(&v, p, 4); p += 4; return v; }
    short Short() { return (short)Word(); }
    // Reads UTF-16 up to and including its zero terminator and converts to code page 1251. A lone
    // zero word gives "", which is how a template says none.
    std::string Text()
    {
        std::wstring w;
        for (WORD c; (c = Word()) != 0;)
            w += (wchar_t)c;
        char out[512] = "";
        WideCharToMultiByte(1251, 0, w.c_str(), -1, out, sizeof out, NULL, NULL);
        return out;
    }
    // A first word of 0xFFFF means an ordinal follows; 0x80 to 0x85 are the predefined control
    // classes. Anything else is read as a zero-terminated name.
    std::string NameOrOrdinal()
    {
        WORD first;
        memcpy(&first, p, 2);
        if (first != 0xFFFF)
            return Text();
        p += 2;
        switch (WORD ordinal = Word()) {
        case 0x80: return "button";
        case 0x81: return "edit";
        case 0x82: return "static";
        case 0x83: return "listbox";
        case 0x84: return "scrollbar";
        case 0x85: return "combobox";
        default: return "#" + std::to_string(ordinal);
        }
    }
    // Rounds the offset from base up to a multiple of 4, as each item starts on a DWORD boundary:
    // offset 0x4E becomes 0x50.
    void Align() { p = base + ((p - base + 3) & ~(size_t)3); }
};
}  // namespace

bool ReadDialogTemplate(int id, DialogTemplate* out)
{
    std::string exe = ToWindowsPath(ProgramDir() + "/Pellio.exe");
    // Loaded as a data file, so only the resources are read and no code of the program runs.
    HMODULE module = LoadLibraryExA(exe.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return false;
    HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(id), (LPCSTR)RT_DIALOG);
    // The resource data stays valid only while the module is loaded, so everything is copied out
    // before FreeLibrary.
    const BYTE* data = res ? (const BYTE*)LockResource(LoadResource(module, res)) : NULL;
    if (!data) {
        FreeLibrary(module);
        return false;
    }
    TemplateReader t = { data, data };
    DialogTemplate& d = *out;
    // Fields are read in the DLGTEMPLATEEX order: version, signature, help id, extended style,
    // style, item count, position and size, menu, class and title.
    d.version = t.Word();
    d.signature = t.Word();
    t.Dword();   // help id
    d.exStyle = t.Dword();
    d.style = t.Dword();
    WORD count = t.Word();
    d.x = t.Short();
    d.y = t.Short();
    d.cx = t.Short();
    d.cy = t.Short();
    d.menu = t.NameOrOrdinal();
    d.className = t.NameOrOrdinal();
    d.title = t.Text();
    d.points = d.weight = 0;
    d.italic = d.charset = 0;
    // The font fields come next only when DS_SETFONT is set; otherwise the first item follows.
    if (d.style & DS_SETFONT) {
        d.points = t.Word();
        d.weight = t.Word();
        d.italic = *t.p++;
        d.charset = *t.p++;
        d.face = t.Text();
    }
    d.items.clear();
    for (WORD i = 0; i < count; i++) {
        DialogItem item;
        t.Align();
        t.Dword();   // help id
        item.exStyle = t.Dword();
        item.style = t.Dword();
        item.x = t.Short();
        item.y = t.Short();
        item.cx = t.Short();
        item.cy = t.Short();
        item.id = t.Dword();
        item.className = t.NameOrOrdinal();
        // Lower-cased, so names spelled like "Button" compare equal to the ordinal name "button".
        for (char& c : item.className)
            c = (char)tolower((unsigned char)c);
        item.text = t.NameOrOrdinal();
        item.extraBytes = t.Word();
        // Skips any creation data, so the next item is found after it.
        t.p += item.extraBytes;
        d.items.push_back(item);
    }
    FreeLibrary(module);
    return true;
}

std::string BesideTest(const std::string& name)
{
    // The directory of the test executable, with its trailing backslash, with the name appended.
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    char* slash = strrchr(path, '\\');
    if (slash)
        slash[1] = 0;
    return std::string(path) + name;
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    // Counts matches that do not overlap, since each search resumes after the last match: "aaaa"
    // contains "aa" twice.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        n++;
    return n;
}

void ExpectTemplateItems(const DialogTemplate& t, const TemplateControl* controls, size_t count)
{
    // Only the shorter of the two lists is compared item by item; a count mismatch is reported by
    // the first check.
    EXPECT_EQ(t.items.size(), count);
    for (size_t i = 0; i < t.items.size() && i < count; i++) {
        const TemplateControl& k = controls[i];
        const DialogItem& item = t.items[i];
        // Both traces label any failure below with the control's text and id.
        SCOPED_TRACE(k.text);
        SCOPED_TRACE(k.id);
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_EQ(item.style, k.style);
        EXPECT_EQ(item.x, k.x);
        EXPECT_EQ(item.y, k.y);
        EXPECT_EQ(item.cx, k.w);
        EXPECT_EQ(item.cy, k.h);
        EXPECT_EQ((int)item.id, k.id);
        EXPECT_EQ(item.className, k.className);
        EXPECT_EQ(item.text, k.text);
        EXPECT_EQ(item.extraBytes, 0);   // no creation data
    }
}

// A test that hangs is named while it hangs: the watchdog reports it with
// the program's windows and threads, then ends the programs it waits for,
// so that the test fails where it stood and the run goes on.
namespace {

// Longer than any test takes on a loaded machine; PELLIO_E2E_HUNG_S sets
// another limit.
DWORD hungMs = 240000;

// testRunning, testSerial, testStart and testName are written by the test thread in OnTestStart
// and OnTestEnd, and read by the watchdog thread.
volatile LONG testRunning;
volatile LONG testSerial;
DWORD testStart;
char testName[256];

// Lists every visible top-level window with its owner and whether it answers within 2 s. It then
// prints the thread stacks of each copy of the program and ends those copies, so the test's waits
// run out.
void ReportHung(DWORD spentMs)
{
    fprintf(stderr, "\n[  HUNG    ] %s has run for %lu s\n", testName, spentMs / 1000);
    for (HWND hWnd : TopWindows(0, NULL, true)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hWnd, &pid);
        char title[128] = "";
        GetWindowTextA(hWnd, title, sizeof title);
        SendOutcome outcome = SendWithin(hWnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, NULL);
        fprintf(stderr, "  window %p pid %lu class '%s' title '%s': %s\n", (void*)hWnd, pid, ClassOf(hWnd).c_str(),
                title, outcome == SendAnswered ? "answers" : "does not answer");
    }
    for (HWND hWnd : TopWindows(0, "pellix")) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hWnd, &pid);
        fprintf(stderr, "  threads of Pellio (pid %lu):\n%s\n", pid, ThreadStacks(pid).c_str());
    }
    fflush(stderr);
    KillLeftovers();
}

DWORD WINAPI WatchTests(void*)
{
    // The serial of the last test reported, so each hung test is reported only once.
    LONG reported = -1;
    for (;;) {
        Sleep(1000);
        LONG serial = testSerial;
        DWORD spent = GetTickCount() - testStart;
        // Skips between tests and while the test is under the limit.
        if (!testRunning || spent < hungMs)
            continue;
        if (reported != serial) {
            reported = serial;
            ReportHung(spent);
            continue;
        }
        // Still the same test a minute after its programs were ended: the
        // test itself is stuck, and only an exit shows what it printed.
        if (spent > hungMs + 60000) {
            fprintf(stderr, "[  HUNG    ] %s did not end after its programs were ended; the run stops\n", testName);
            fflush(stderr);
            fflush(stdout);
            ExitProcess(3);
        }
    }
}

class Watchdog : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& info) override
    {
        // Started here rather than before main: a thread made while the C
        // runtime is still starting leaves the program's output cut short.
        // The thread itself calls no C runtime function before it reports.
        static bool watching;
        // The thread starts once, at the first test; the environment value then overrides the
        // limit in seconds.
        if (!watching) {
            watching = true;
            const char* seconds = getenv("PELLIO_E2E_HUNG_S");
            if (seconds && atoi(seconds) > 0)
                hungMs = atoi(seconds) * 1000;
            CloseHandle(CreateThread(NULL, 0, WatchTests, NULL, 0, NULL));
        }
        // The name and start time are set before the serial and running flag, so a watchdog that
        // sees the new test also sees its own name and start.
        snprintf(testName, sizeof testName, "%s.%s", info.test_suite_name(), info.name());
        testStart = GetTickCount();
        InterlockedIncrement(&testSerial);
        InterlockedExchange(&testRunning, 1);
    }
    void OnTestEnd(const testing::TestInfo&) override { InterlockedExchange(&testRunning, 0); }
};

struct WatchdogInstaller {
    // Runs during static initialization, before main; the appended listener belongs to gtest from
    // then on.
    WatchdogInstaller() { testing::UnitTest::GetInstance()->listeners().Append(new Watchdog); }
} watchdogInstaller;

}  // namespace
}  // namespace e2e
