// Windows of another process and the controls in them, read and set
// through messages; structures and texts go through memory in that process.
#include "controls.h"
#include "internal.h"
#include "wait.h"

#include <commctrl.h>
#include <cstdio>

namespace e2e {

// Filter for CollectWindow: a zero pid and a NULL class or title each turn that test off, and
// found gathers the matches in the order EnumWindows reports them.
struct FindContext {
    DWORD pid;
    const char* className;
    const char* title;
    bool visibleOnly;
    std::vector<HWND> found;
};

// EnumWindows callback that returns TRUE in every case, so every top-level window is visited and
// none ends the walk early; a window is kept only if it passes each filter that is set.
static BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam)
{
    FindContext* ctx = (FindContext*)lParam;
    DWORD owner = 0;
    GetWindowThreadProcessId(hWnd, &owner);
    // A pid of 0 accepts windows of any process, which is how PrintDesktopWindows lists the whole
    // desktop.
    if (ctx->pid && owner != ctx->pid)
        return TRUE;
    if (ctx->visibleOnly && !IsWindowVisible(hWnd))
        return TRUE;
    // Class and title must match exactly, case included, since std::string is compared with the C
    // string.
    if (ctx->className && ClassOf(hWnd) != ctx->className)
        return TRUE;
    if (ctx->title && Text(hWnd) != ctx->title)
        return TRUE;
    ctx->found.push_back(hWnd);
    return TRUE;
}

std::vector<HWND> TopWindows(DWORD pid, const char* className, bool visibleOnly)
{
    // The title is NULL here, so TopWindows never filters by title.
    FindContext ctx = { pid, className, NULL, visibleOnly, {} };
    EnumWindows(CollectWindow, (LPARAM)&ctx);
    return ctx.found;
}

HWND WaitForWindow(DWORD pid, const char* className, const char* title, DWORD timeoutMs)
{
    HWND found = NULL;
    // Each try enumerates afresh, so a window created between tries is found on the next one.
    Eventually([&] {
        FindContext ctx = { pid, className, title, true, {} };
        EnumWindows(CollectWindow, (LPARAM)&ctx);
        found = NULL;
        // The first visible match, in enumeration order, whose thread answers WM_NULL within one
        // second is the result; a match whose thread is still busy making it is passed over for
        // now.
        for (HWND hWnd : ctx.found)
            if (SendWithin(hWnd, WM_NULL, 0, 0, SMTO_NORMAL, 1000, NULL) == SendAnswered)
                return (found = hWnd) != NULL;
        return false;
    }, timeoutMs);
    // NULL when no match answered before the timeout.
    return found;
}

// Writes one line to stderr for each visible top-level window of every process: its owner, class,
// title, rectangle, whether it is in front, and whether it answers WM_NULL within two seconds.
void PrintDesktopWindows()
{
    HWND front = GetForegroundWindow();
    for (HWND hWnd : TopWindows(0, NULL, true)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hWnd, &pid);
        char title[128] = "";
        // Titles longer than 127 characters are cut short.
        GetWindowTextA(hWnd, title, sizeof title);
        RECT rc = {};
        GetWindowRect(hWnd, &rc);
        SendOutcome outcome = SendWithin(hWnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, NULL);
        fprintf(stderr, "  window %p pid %lu class '%s' title '%s' at (%ld,%ld)-(%ld,%ld)%s: %s\n", (void*)hWnd, pid,
                ClassOf(hWnd).c_str(), title, rc.left, rc.top, rc.right, rc.bottom,
                hWnd == front ? ", in front" : "", outcome == SendAnswered ? "answers" : "does not answer");
    }
}

std::string ClassOf(HWND hWnd)
{
    char name[256] = "";
    // A longer class name is cut to 255 characters; if the call fails, the name stays empty.
    GetClassNameA(hWnd, name, sizeof name);
    return name;
}

POINT TopLeft(HWND hWnd)
{
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    // Screen coordinates of the outer window rectangle, frame included.
    POINT pt = { rc.left, rc.top };
    return pt;
}

HWND FocusOf(HWND window)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    // Focus belongs to a GUI thread, so the thread is taken from window. The result can be a
    // control other than window, or NULL if that thread has no focus or the call fails and leaves
    // info zeroed.
    GetGUIThreadInfo(GetWindowThreadProcessId(window, NULL), &info);
    return info.hwndFocus;
}

bool WaitClosed(HWND hWnd, DWORD timeoutMs)
{
    return Eventually([&] { return !IsWindow(hWnd); }, timeoutMs);
}

int ListRowCount(HWND list) { return (int)Send(list, LVM_GETITEMCOUNT, 0, 0); }

// A start of -1 searches from the first row.
int SelectedRow(HWND list) { return (int)Send(list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED); }

// Reads a Unicode text of textSize characters that a message has put into
// the remote buffer at offset.
static std::string RemoteText(const RemoteBuffer& remote, size_t offset, size_t textSize)
{
    std::vector<wchar_t> text(textSize, L'\0');
    remote.Read(offset, text.data(), textSize * sizeof(wchar_t));
    // The last character is forced to zero, so text that fills the whole buffer still ends; with
    // 1024 characters, at most 1023 reach the caller.
    text[textSize - 1] = 0;
    return FromUnicode(text.data());
}

static void ClearRemoteText(const RemoteBuffer& remote, size_t offset)
{
    // Clearing the first character makes a message that writes nothing read back as "" rather than
    // as leftover memory.
    wchar_t zero = 0;
    remote.Write(offset, &zero, sizeof zero);
}

// Sends a message whose structure points at a text buffer of textSize
// characters, both in the window's process, and reads the text back.
template <typename T>
static std::string StructText(HWND hWnd, UINT message, WPARAM wParam, T item, size_t textSize)
{
    // The remote buffer is laid out as the structure at offset 0 with the text buffer right after
    // it. For an LVITEMW and 1024 characters, that is sizeof(LVITEMW) + 2048 bytes.
    RemoteBuffer remote(hWnd, sizeof item + textSize * sizeof(wchar_t));
    if (!remote.Ok())
        return "";
    // pszText gets an address in the other process, where the control will write. item is a
    // by-value copy, so the caller's structure is untouched.
    item.pszText = (wchar_t*)remote.At(sizeof item);
    item.cchTextMax = (int)textSize;
    remote.Write(0, &item, sizeof item);
    ClearRemoteText(remote, sizeof item);
    Send(hWnd, message, wParam, (LPARAM)remote.At(0));
    return RemoteText(remote, sizeof item, textSize);
}

std::string ListCell(HWND list, int row, int column)
{
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = column;
    // The row travels in wParam and the column in iSubItem.
    return StructText(list, LVM_GETITEMTEXTW, row, item, 1024);
}

// Each cell is one ListCell call with its own remote buffer, so 10 rows at the default 5 columns
// cost 50 round trips.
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
    // The ANSI structure serves here because only lParam is read back, with no text.
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    SendWithStruct(list, LVM_GETITEMA, 0, item);
    return item.lParam;
}

bool ListChecked(HWND list, int row)
{
    // The state image index sits in bits 12 to 15. In a check-box list, index 2 means checked and
    // 1 unchecked: a state of 0x2000 shifts down to 2.
    return ((Send(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK) >> 12) & 0xF) == 2;
}

RECT ListItemRect(HWND list, int row)
{
    RECT rc = {};
    // LVM_GETITEMRECT reads left as the part of the row to measure; LVIR_BOUNDS asks for the whole
    // row.
    rc.left = LVIR_BOUNDS;
    SendWithStruct(list, LVM_GETITEMRECT, row, rc);
    return rc;
}

bool SetListChecked(HWND list, int row, bool checked)
{
    RemoteBuffer remote(list, sizeof(LVITEMA));
    LVITEMA item = {};
    item.stateMask = LVIS_STATEIMAGEMASK;
    // LVM_SETITEMSTATE uses only stateMask and state; INDEXTOSTATEIMAGEMASK(2) is 2 << 12.
    item.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    remote.Write(0, &item, sizeof item);
    return Send(list, LVM_SETITEMSTATE, row, (LPARAM)remote.At(0)) != 0;
}

bool PostListChecked(HWND list, int row, bool checked)
{
    // The item must outlive this call, so it is left in the other process.
    DWORD pid = 0;
    GetWindowThreadProcessId(list, &pid);
    // Only the rights to allocate and to write are requested, because nothing is read back.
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
    // The message is posted only if the write succeeded; true means it was queued, not that the
    // box has changed.
    return ok && PostMessageA(list, LVM_SETITEMSTATE, row, (LPARAM)remote);
}

std::string ListColumnTitle(HWND list, int column)
{
    LVCOLUMNW col = {};
    col.mask = LVCF_TEXT;
    return StructText(list, LVM_GETCOLUMNW, column, col, 256);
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
    // fmt carries the HDF_ flags, such as the alignment and the sort arrows.
    return item.fmt;
}

std::string StatusText(HWND statusBar, int part)
{
    const size_t textSize = 1024;
    RemoteBuffer remote(statusBar, textSize * sizeof(wchar_t));
    // Cleared first, so an empty part reads as "".
    ClearRemoteText(remote, 0);
    Send(statusBar, SB_GETTEXTW, part, (LPARAM)remote.At(0));
    return RemoteText(remote, 0, textSize);
}

std::vector<int> ToolBarCommands(HWND toolBar)
{
    std::vector<int> commands;
    int n = (int)Send(toolBar, TB_BUTTONCOUNT, 0, 0);
    // One TBBUTTON-sized buffer serves every button, and each TB_GETBUTTON overwrites it before it
    // is read.
    RemoteBuffer remote(toolBar, sizeof(TBBUTTON));
    for (int i = 0; i < n; i++) {
        TBBUTTON button = {};
        Send(toolBar, TB_GETBUTTON, i, (LPARAM)remote.At(0));
        remote.Read(0, &button, sizeof button);
        // TB_BUTTONCOUNT counts separators too, so their idCommand values appear here as well.
        commands.push_back(button.idCommand);
    }
    return commands;
}

std::vector<std::string> ToolBarLabels(HWND toolBar)
{
    std::vector<std::string> labels;
    const size_t textSize = 256;
    RemoteBuffer remote(toolBar, textSize * sizeof(wchar_t));
    for (int command : ToolBarCommands(toolBar)) {
        // Cleared on each pass, so a button without text yields "" instead of the label before it.
        ClearRemoteText(remote, 0);
        // TB_GETBUTTONTEXTW takes a command id rather than an index, which is why the commands are
        // read first.
        Send(toolBar, TB_GETBUTTONTEXTW, command, (LPARAM)remote.At(0));
        labels.push_back(RemoteText(remote, 0, textSize));
    }
    return labels;
}

bool Checked(HWND dialog, int id)
{
    // BST_INDETERMINATE counts as not checked.
    return Send(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

}  // namespace e2e
