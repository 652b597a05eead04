// End-to-end harness: starts the real Pellio.exe in a fresh folder and drives
// it from outside, the way a user or Windows would.
#ifndef PELLIO_E2E_HARNESS_H
#define PELLIO_E2E_HARNESS_H

#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace e2e {

// How long a check waits for the program to get somewhere: long enough for
// a loaded two-core machine, and only ever spent when something is wrong.
const DWORD kWaitMs = 15000;

// Polls until done() holds; false if it still does not after timeoutMs.
template <typename F>
bool Eventually(F done, DWORD timeoutMs = kWaitMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (done())
            return true;
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(30);
    }
}

// For checks that something does not happen: true if holds() stays true
// for the whole of ms.
template <typename F>
bool Throughout(F holds, DWORD ms)
{
    DWORD start = GetTickCount();
    do {
        if (!holds())
            return false;
        Sleep(30);
    } while (GetTickCount() - start < ms);
    return holds();
}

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
    // (for a sound-capturing .asoundrc). The environment variable
    // PELLIO_APP_LANG, when set, is the Unix locale the program runs under
    // (LANG and LC_ALL), and so the Windows locale Wine gives it.
    // With waitReady false it returns as soon as the window exists (a message
    // box shown during creation keeps it from getting ready).
    bool Start(const std::string& fakeTime = "", const std::string& home = "", bool waitReady = true);
    // Starts the program on a clock that runs from time ("2024-03-04
    // 08:59:30") and that SetClock sets anew while the program runs, as a
    // computer that wakes up or a user who sets the clock does: from then on
    // it runs from the new time (give or take a second).
    bool StartOnMovableClock(const std::string& time);
    bool SetClock(const std::string& time);
    // Starts it without ending the copies that run in other folders.
    bool StartBeside();
    // Waits until the main window's children exist and its message loop runs.
    bool WaitReady();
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
    bool Launch(const std::string& fakeTime, const std::string& home, bool waitReady);

    bool WriteClock(const std::string& time) const;

    std::string dir;
    bool movableClock = false;
    HWND mainWnd = NULL;
    DWORD pid = 0;
    HANDLE process = NULL;
};

// Starts one more Pellio.exe in dir (a Unix path) and waits for it to end;
// its exit code, or -1 on a time-out.
int RunCopy(const std::string& dir, DWORD timeoutMs);

// Windows of a process.
HWND WaitForWindow(DWORD pid, const char* className, const char* title, DWORD timeoutMs);
std::vector<HWND> TopWindows(DWORD pid, const char* className = NULL, bool visibleOnly = false);
// Texts cross between the processes as Unicode and reach the tests as
// windows-1251 bytes, the program's own code page, whatever code page either
// process runs under: a text the program has garbled stays garbled here.
const UINT kTextCodePage = 1251;
std::string FromUnicode(const wchar_t* text);
std::wstring ToUnicode(const std::string& text);
std::string Text(HWND hWnd);
bool SetText(HWND hWnd, const std::string& text);   // WM_SETTEXT
std::string ClassOf(HWND hWnd);
bool WaitUntil(DWORD timeoutMs, bool (*done)(void*), void* context);

// A message sent to a window of another process, waited for at most
// timeoutMs and a few seconds more: a send that has not returned by then is
// left behind and reported as stuck, so that no test hangs on it.
enum SendOutcome { SendAnswered, SendNoAnswer, SendStuck };
SendOutcome SendWithin(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeoutMs,
                       DWORD_PTR* result);
// The same for a message whose answer a test reads: a message that gets no
// answer within 10 s fails the test.
LRESULT Send(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Reading controls of another process. A message that gets no answer
// fails the test.
int ListRowCount(HWND list);
int SelectedRow(HWND list);                    // the first selected row, -1 for none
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
// Input returns once the X server has it; checks after it wait for its
// effect. Two clicks on one spot are kept further apart than a double click.
bool Click(int x, int y, int button = 1, int count = 1);
bool ClickWindow(HWND hWnd, int clientX, int clientY, int button = 1, int count = 1);
bool Drag(int fromX, int fromY, int toX, int toY);   // button 1, screen coordinates
bool Keys(const std::string& keys);          // xdotool key names: "Return", "alt+F4"
bool TypeText(const std::string& text, int delayMs = 60);   // plain ASCII text
std::string Screenshot(const std::string& name);   // PNG in the work root; returns its path
// The colour of one pixel of a screenshot, at Windows screen coordinates.
bool ShotPixel(const std::string& png, int x, int y, COLORREF* color);
// Takes screenshots until the pixel shows the colour; the last colour seen
// goes to *seen.
bool WaitForPixel(int x, int y, COLORREF expected, COLORREF* seen, DWORD timeoutMs = kWaitMs);
bool FindTrayIcon(POINT* where);             // the tray window of the virtual desktop
// The tooltip texts of the notification icons, as the shell holds them.
std::vector<std::string> TrayTips();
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
// A list row clicked in its middle, away from its check box.
void ClickListRow(HWND list, int row);

// Dialog controls of another process: a click in the middle of one, the
// check mark of a box, and the wait for a window to go.
void ClickControl(HWND dialog, int id);
bool Checked(HWND dialog, int id);
bool WaitClosed(HWND hWnd, DWORD timeoutMs);

// The settings dialog opened with "Настр" on the toolbar.
HWND OpenSettings(PellioApp& app);
// The positioning window: a visible captionless dialog of the panel's size.
HWND FindPositioning(DWORD pid);
HWND WaitPositioning(DWORD pid, DWORD timeoutMs);
// Opened from the settings dialog as a user does: the clock box checked if
// it is not, then a click on the picture, whose middle goes to *at. Under
// Wine the release of that click stays with the picture, so the window that
// opens sees moves without a button held, and a further click ends it.
HWND OpenPositioning(HWND settings, DWORD pid, POINT* at);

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

// The program asked to exit through its menu command; succeeds when it
// ended with exit code 0.
testing::AssertionResult ExitProgram(PellioApp& app);

// Alert windows ("Напоминание") of a process.
bool IsAlert(HWND hWnd);
std::vector<HWND> Alerts(DWORD pid);              // visible ones, topmost first
std::string AlertText(HWND alert);
HWND FindAlert(DWORD pid, const std::string& text);
HWND WaitForAlert(DWORD pid, const std::string& text, DWORD timeoutMs = kWaitMs);
bool WaitForAlertCount(DWORD pid, size_t count, DWORD timeoutMs = kWaitMs);
void CloseAlerts(DWORD pid);
POINT TopLeft(HWND hWnd);

// The program's own clock as its status bar shows it: "HH:MM:SS".
std::string ProgramTime(HWND statusBar);
// Waits until the status bar shows the given time of day or a later one
// ("Готово", before the first tick, is no time).
bool WaitForProgramTime(HWND statusBar, const std::string& hhmmss, DWORD timeoutMs = kWaitMs);

// A reminder line for RemElement with the arguments tests use most: no
// sound, the file and the pending repeat optional.
std::string Rem(int id, bool active, const std::string& time, const std::string& period,
                const std::string& weekDays, const std::string& date, const std::string& text,
                const std::string& file = "", const std::string& repeatDate = "", const std::string& repeatTime = "");
// A whole file of such lines, "<rems>" and "</rems>" on lines of their own.
std::string RemsFile(const std::vector<std::string>& rems);
// Settings with the alerts' base position at (300, 200).
std::string AlertIni(const std::string& more = "PlaySound=0\r\n");

// A dialog template (DLGTEMPLATEEX) as stored in Pellio.exe. Class names
// of the system classes come as their lower-case names, other ordinals as
// "#n".
struct DialogItem {
    DWORD exStyle, style;
    short x, y, cx, cy;
    DWORD id;
    std::string className, text;
    WORD extraBytes;
};
struct DialogTemplate {
    WORD version, signature;
    DWORD exStyle, style;
    short x, y, cx, cy;
    std::string menu, className, title;
    WORD points, weight;
    BYTE italic, charset;
    std::string face;
    std::vector<DialogItem> items;
};
bool ReadDialogTemplate(int id, DialogTemplate* out);

// One control of a dialog template as a test expects it.
struct TemplateControl {
    int id;
    const char* className;
    const char* text;
    int x, y, w, h;
    DWORD style;
};
// Checks every item of t against the expected controls, in order.
void ExpectTemplateItems(const DialogTemplate& t, const TemplateControl* controls, size_t count);
template <size_t N>
void ExpectTemplateItems(const DialogTemplate& t, const TemplateControl (&controls)[N])
{
    ExpectTemplateItems(t, controls, N);
}

// The Windows path of a program built beside the test program.
std::string BesideTest(const std::string& name);
size_t CountOf(const std::string& text, const std::string& part);

// Files
std::string ReadUnixFile(const std::string& path);
void WriteUnixFile(const std::string& path, const std::string& bytes);
// A file's last write time in 100 ns steps since 1601 (FILETIME); 0 when the
// file is missing.
unsigned long long FileWriteTime(const std::string& path);
bool SetFileWriteTime(const std::string& path, unsigned long long time);

}  // namespace e2e

// Checks that wait for the program: the comparison is polled until it holds
// or kWaitMs passes, then checked once more, so a failure shows the values.
#define E2E_SOON_EQ(check, actual, expected)                                     \
    do {                                                                         \
        const auto& e2eExpected_ = (expected);                                   \
        e2e::Eventually([&] { return (actual) == e2eExpected_; });               \
        check(actual, e2eExpected_);                                             \
    } while (0)
#define EXPECT_SOON_EQ(actual, expected) E2E_SOON_EQ(EXPECT_EQ, actual, expected)
#define ASSERT_SOON_EQ(actual, expected) E2E_SOON_EQ(ASSERT_EQ, actual, expected)
#define EXPECT_SOON_TRUE(condition) EXPECT_TRUE(e2e::Eventually([&] { return bool(condition); })) << #condition
#define ASSERT_SOON_TRUE(condition) ASSERT_TRUE(e2e::Eventually([&] { return bool(condition); })) << #condition
#define EXPECT_SOON_FALSE(condition) EXPECT_TRUE(e2e::Eventually([&] { return !(condition); })) << #condition
#define ASSERT_SOON_FALSE(condition) ASSERT_TRUE(e2e::Eventually([&] { return !(condition); })) << #condition

#endif
