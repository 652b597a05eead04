// End-to-end harness: starts the real Pellio.exe in a fresh folder and drives
// it from outside, the way a user or Windows would.
#ifndef PELLIO_E2E_HARNESS_H
#define PELLIO_E2E_HARNESS_H

#include <windows.h>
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
bool TypeText(const std::string& text);      // plain ASCII text
std::string Screenshot(const std::string& name);   // PNG in the work root; returns its path
// The colour of one pixel of a screenshot, at Windows screen coordinates.
bool ShotPixel(const std::string& png, int x, int y, COLORREF* color);
bool FindTrayIcon(POINT* where);             // the tray window of the virtual desktop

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
// A list row clicked in its middle, away from its check box.
void ClickListRow(HWND list, int row);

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
// A file's last write time in 100 ns steps since 1601 (FILETIME); 0 when the
// file is missing.
unsigned long long FileWriteTime(const std::string& path);
bool SetFileWriteTime(const std::string& path, unsigned long long time);

}  // namespace e2e

#endif
