// End-to-end harness: starts the real Pellio.exe in a fresh folder and drives
// it from outside, the way a user or Windows would.
#ifndef PELLIO_E2E_HARNESS_H
#define PELLIO_E2E_HARNESS_H

#include <windows.h>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace e2e {

// Runs a Unix shell command line (sh -c) and waits for it; returns its exit
// status, or -1 on a time-out.
int RunUnix(const std::string& command, DWORD timeoutMs = 30000);
std::string ShellQuote(const std::string& text);

// The folder of the built program (Pellio.exe, fmod.dll, rem.mp3) and the
// folder where tests keep their runs, as Unix paths.
std::string ProgramDir();
std::string WorkRoot();
std::string ToWindowsPath(const std::string& unixPath);

// One run of the program in its own folder.
class PellioApp {
public:
    explicit PellioApp(const std::string& name);   // fresh folder, program copied in
    ~PellioApp();                                   // kills a run still going

    std::string Dir() const { return dir; }         // Unix path
    std::string WinDir() const { return ToWindowsPath(dir); }
    std::string Path(const std::string& file) const { return dir + "/" + file; }
    void WriteFile(const std::string& file, const std::string& bytes) const;
    std::string ReadFile(const std::string& file) const;
    bool FileExists(const std::string& file) const;

    // Starts the program and waits for its main window. fakeTime ("2024-03-04
    // 08:59:55") starts the clock there; home gives the process its own HOME
    // (for a sound-capturing .asoundrc).
    // With waitReady false it returns as soon as the window exists (a message
    // box shown during creation keeps it from getting ready).
    bool Start(const std::string& fakeTime = "", const std::string& home = "", bool waitReady = true);
    HWND Main() const { return mainWnd; }
    DWORD Pid() const { return pid; }
    bool Running() const;
    // Waits for the process to end; true with its exit code.
    bool WaitExit(DWORD timeoutMs, DWORD* exitCode);
    void Kill();

    // Child windows of the main window.
    HWND List() const;
    HWND StatusBar() const;
    HWND ToolBar() const;

private:
    std::string dir;
    HWND mainWnd = NULL;
    DWORD pid = 0;
    HANDLE process = NULL;
};

// Windows of a process.
HWND WaitForWindow(DWORD pid, const char* className, const char* title, DWORD timeoutMs);
std::vector<HWND> TopWindows(DWORD pid, const char* className = NULL, bool visibleOnly = false);
std::string Text(HWND hWnd);
std::string ClassOf(HWND hWnd);
bool WaitUntil(DWORD timeoutMs, bool (*done)(void*), void* context);

// Reading controls of another process.
int ListRowCount(HWND list);
std::string ListCell(HWND list, int row, int column);
std::vector<std::vector<std::string>> ListRows(HWND list, int columns = 5);
LPARAM ListItemData(HWND list, int row);
bool ListChecked(HWND list, int row);
bool SetListChecked(HWND list, int row, bool checked);   // as a click on the row's box
// The same, posted: returns at once while the program works on it.
bool PostListChecked(HWND list, int row, bool checked);
RECT ListItemRect(HWND list, int row);         // whole row, list client coordinates
std::string ListColumnTitle(HWND list, int column);
int ListColumnWidth(HWND list, int column);
HWND ListHeader(HWND list);
RECT HeaderItemRect(HWND header, int index);   // header client coordinates
int HeaderItemFormat(HWND header, int index);  // HDITEM fmt
std::string StatusText(HWND statusBar, int part = 0);
std::vector<std::string> ToolBarLabels(HWND toolBar);
std::vector<int> ToolBarCommands(HWND toolBar);

// Real input and pictures through the X display (xdotool, ImageMagick).
bool Click(int x, int y, int button = 1, int count = 1);
bool ClickWindow(HWND hWnd, int clientX, int clientY, int button = 1, int count = 1);
bool Drag(int fromX, int fromY, int toX, int toY);   // button 1, screen coordinates
bool Keys(const std::string& keys);          // xdotool key names: "Return", "alt+F4"
bool TypeText(const std::string& text, int delayMs = 60);   // plain ASCII text
std::string Screenshot(const std::string& name);   // PNG in the work root; returns its path
// The colour of one pixel of a screenshot, at Windows screen coordinates.
bool ShotPixel(const std::string& png, int x, int y, COLORREF* color);
bool FindTrayIcon(POINT* where);             // the tray window of the virtual desktop
bool MouseMove(int x, int y);                // screen coordinates, no button
bool MouseUp(int button = 1);                // a press and release where the mouse is

// A rectangle of a screenshot, read once; pixels at Windows screen coordinates.
struct ShotArea {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<COLORREF> px;
    bool Read(const std::string& png, int x, int y, int w, int h);
    bool Inside(int x, int y) const { return x >= left && y >= top && x < left + width && y < top + height; }
    COLORREF At(int x, int y) const { return Inside(x, y) ? px[(y - top) * width + (x - left)] : CLR_INVALID; }
    // Pixels of one colour in the rectangle [x0, x1) x [y0, y1).
    int Count(int x0, int y0, int x1, int y1, COLORREF color) const;
};

// Whether the area shows `text` drawn at (x, y) as GDI draws it with `font`,
// opaque in `ink` on `paper`: every pixel of the text's box must match.
bool ShowsText(const ShotArea& area, int x, int y, const char* text, HFONT font, COLORREF ink, COLORREF paper);

// Memory inside the process that owns a window, for messages whose
// arguments point at structures.
class RemoteBuffer {
public:
    RemoteBuffer(HWND hWnd, size_t size);
    ~RemoteBuffer();
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;
    char* At(size_t offset) const { return base + offset; }
    LPARAM Address() const { return (LPARAM)base; }
    bool Write(size_t offset, const void* data, size_t n) const;
    bool Read(size_t offset, void* data, size_t n) const;
    bool Ok() const { return base != NULL; }

private:
    HANDLE process = NULL;
    char* base = NULL;
};

// A toolbar button clicked with the mouse, by its position on the bar.
void ClickToolButton(HWND toolBar, int index);

// Dialog controls of another process: a click in the middle of one, the
// check mark of a box, and the wait for a window to go.
void ClickControl(HWND dialog, int id);
bool Checked(HWND dialog, int id);
bool WaitClosed(HWND hWnd, DWORD timeoutMs);

// Reads a DLGTEMPLATEEX as stored in the program's resources.
class DialogTemplateReader {
public:
    explicit DialogTemplateReader(const BYTE* data) : p(data) {}
    WORD Word() { WORD v; memcpy(&v, p, 2); p += 2; return v; }
    DWORD Dword() { DWORD v; memcpy(&v, p, 4); p += 4; return v; }
    short Short() { return (short)Word(); }
    std::string Text()
    {
        std::wstring w;
        for (WORD c; (c = Word()) != 0;)
            w += (wchar_t)c;
        char out[512] = "";
        WideCharToMultiByte(1251, 0, w.c_str(), -1, out, sizeof out, NULL, NULL);
        return out;
    }
    // A name or an ordinal; the ordinals of the system classes as their names.
    std::string NameOrOrdinal()
    {
        WORD first;
        memcpy(&first, p, 2);
        if (first == 0xFFFF) {
            p += 2;
            switch (WORD ordinal = Word()) {
            case 0x80: return "button";
            case 0x81: return "edit";
            case 0x82: return "static";
            case 0x85: return "combobox";
            default: return "#" + std::to_string(ordinal);
            }
        }
        return Text();
    }
    std::string ClassName()
    {
        std::string name = NameOrOrdinal();
        for (char& c : name)
            c = (char)tolower((unsigned char)c);
        return name;
    }
    void AlignDword(const BYTE* base) { p = base + ((p - base + 3) & ~(size_t)3); }

private:
    const BYTE* p;
};

// Reminders files as the program writes them: the declaration, one line per
// reminder with the 11 attributes, CR LF line ends. Values go in as they
// stand in the file (already escaped); text is quoted with double quotes
// unless it starts with an apostrophe-quoted value.
extern const char kRemDecl[];
std::string RemElement(const std::string& id, const std::string& active, const std::string& time,
                       const std::string& period, const std::string& weekDays, const std::string& date,
                       const std::string& text, const std::string& sound, const std::string& file,
                       const std::string& repeatDate, const std::string& repeatTime);
std::string RemFile(const std::string& remElements);

// Files
std::string ReadUnixFile(const std::string& path);
void WriteUnixFile(const std::string& path, const std::string& bytes);

}  // namespace e2e

#endif
