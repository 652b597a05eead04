// The program's life: a run of Pellio.exe started in its own folder, made
// ready, asked to exit, ended. The one place that knows the program's main
// window: its class and its children.
#include "program.h"
#include "controls.h"
#include "input.h"
#include "internal.h"
#include "wait.h"
#include "resource.h"

#include <algorithm>
#include <cstdio>

namespace e2e {

static const char kExeName[] = "Pellio.exe";
static const char kMainClass[] = "pellix";
// Where a run's Wine output goes, in the program's folder.
static const char kWineOutput[] = ".wine-output";

std::string BuiltProgram() { return ProgramDir() + "/" + kExeName; }

PellioApp::PellioApp(const std::string& name)
{
    dir = WorkRoot() + "/" + name;
    std::string bin = ProgramDir();
    RunUnix("rm -rf " + ShellQuote(dir) + " && mkdir -p " + ShellQuote(dir) + " && for f in " + std::string(kExeName) + " fmod.dll rem.mp3; do "
            "[ -f " + ShellQuote(bin) + "/$f ] && cp " + ShellQuote(bin) + "/$f " + ShellQuote(dir) + "/; done; true");
}

// What a failed test leaves to read: the windows on the desktop, which
// show a message box or a dialog that took the input, and what Wine printed
// for the program (a crash, a library it could not load).
static void ReportScene(const std::string& dir, HANDLE process)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "test";
    std::string state = "was not started";
    DWORD code = STILL_ACTIVE;
    if (process && GetExitCodeProcess(process, &code))
        state = code == STILL_ACTIVE ? "still runs" : "ended with code " + std::to_string(code);
    fprintf(stderr, "%s failed; Pellio %s; windows on the desktop (screenshot %s):\n", name.c_str(), state.c_str(),
            Screenshot("failed-" + name).c_str());
    PrintDesktopWindows();
    std::string printed = ReadUnixFile(dir + "/" + kWineOutput);
    if (printed.size() > 4000)
        printed = "..." + printed.substr(printed.size() - 4000);
    fprintf(stderr, "what Wine printed for the program:\n%s\n", printed.empty() ? "(nothing)" : printed.c_str());
}

PellioApp::~PellioApp()
{
    if (testing::Test::HasFailure())
        ReportScene(dir, process);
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
    return Eventually([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, timeoutMs);
}

std::vector<DWORD> ProgramProcesses()
{
    std::vector<DWORD> pids;
    for (HWND hWnd : TopWindows(0, kMainClass)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hWnd, &pid);
        pids.push_back(pid);
    }
    return pids;
}

void KillLeftovers()
{
    for (DWORD pid : ProgramProcesses()) {
        HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
        if (h) {
            TerminateProcess(h, 1);
            Ended(h, 5000);
            CloseHandle(h);
        }
    }
}

bool PellioApp::Start(const std::string& fakeTime, const std::string& home, bool waitReady)
{
    jumpingClock = false;
    KillLeftovers();
    return Launch(fakeTime, home, waitReady);
}

bool PellioApp::StartBeside() { return Launch("", "", true); }

// libfaketime reads the clock file at every reading of the clock
// (FAKETIME_NO_CACHE); a new file is moved into place whole, so that no
// reading finds it half written.
static const char kClockFile[] = "clock.txt";

bool PellioApp::StartOnJumpingClock(const std::string& start)
{
    if (!MoveClock(start))
        return false;
    KillLeftovers();
    jumpingClock = true;
    return Launch("", "", true);
}

bool PellioApp::MoveClock(const std::string& time) const
{
    WriteFile("clock.new", "@" + time + "\n");
    return MoveFileExA(ToWindowsPath(Path("clock.new")).c_str(), ToWindowsPath(Path(kClockFile)).c_str(),
                       MOVEFILE_REPLACE_EXISTING) != 0;
}

int RunCopy(const std::string& dir, DWORD timeoutMs)
{
    return RunUnix("cd " + ShellQuote(dir) + " && \"$PELLIO_WINE64\" " + kExeName + " >/dev/null 2>&1", timeoutMs);
}

// A main window that was not there before, or NULL once ended() tells that
// the started process is gone.
template <typename F>
static HWND WaitForNewMainWindow(const std::vector<HWND>& before, DWORD timeoutMs, F ended)
{
    HWND found = NULL;
    Eventually([&] {
        for (HWND hWnd : TopWindows(0, kMainClass))
            if (std::find(before.begin(), before.end(), hWnd) == before.end())
                return (found = hWnd) != NULL;
        return ended();
    }, timeoutMs);
    return found;
}

bool PellioApp::Launch(const std::string& fakeTime, const std::string& home, bool waitReady)
{
    std::vector<HWND> before = TopWindows(0, kMainClass);
    std::string env = "env";
    std::string lang = EnvOr("PELLIO_APP_LANG", "");
    if (!lang.empty())
        env += " LANG=" + ShellQuote(lang) + " LC_ALL=" + ShellQuote(lang);
    if (!home.empty())
        env += " HOME=" + ShellQuote(home);
    // libfaketime is preloaded directly: the faketime command names a
    // semaphore after its own process id and stops with exit code 1 when one
    // of that name was left behind by a copy that was killed.
    std::string clock;
    if (jumpingClock)
        clock = " FAKETIME_TIMESTAMP_FILE=" + ShellQuote(Path(kClockFile)) + " FAKETIME_NO_CACHE=1";
    else if (!fakeTime.empty())
        clock = " FAKETIME=" + ShellQuote("@" + fakeTime);
    if (!clock.empty())
        env += clock + " LD_PRELOAD=\"$(dpkg -L libfaketime | grep '/libfaketime.so.1$')\"";
    std::string exe = ShellQuote(dir + "/" + kExeName);
    std::string cmd = "cd " + ShellQuote(dir) + " && { " + env + " \"$PELLIO_WINE64\" " + exe +
                      "; echo $? > .exitcode; } >" + kWineOutput + " 2>&1 &";
    for (int attempt = 1;; attempt++) {
        DeleteFileA(ToWindowsPath(Path(".exitcode")).c_str());
        if (RunUnix(cmd) != 0)
            return false;
        // A loaded machine can take a while to start a Wine process.
        mainWnd = WaitForNewMainWindow(before, 60000, [&] { return FileExists(".exitcode"); });
        if (mainWnd)
            break;
        // What Wine printed follows in the failed test's report.
        std::string code = ReadFile(".exitcode");
        fprintf(stderr, "Pellio did not open its window; exit code file: '%s'\n", code.c_str());
        // Now and then, on a loaded machine with many starts behind it, the
        // Wine process of a start has been seen to end with code 1 without a
        // word or a window; such a start is made once more. Any other end
        // (a crash prints what Wine saw) fails the start.
        bool silentFailure = code == "1\n" && ReadFile(kWineOutput).empty();
        if (attempt > 1 || !silentFailure)
            return false;
        fprintf(stderr, "starting it once more\n");
    }
    GetWindowThreadProcessId(mainWnd, &pid);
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
    enum { Waiting, Ready, Failed } outcome = Waiting;
    Eventually([&] {
        if (!IsWindow(mainWnd)) {
            ADD_FAILURE() << "the main window " << (void*)mainWnd << " went away during the start";
            outcome = Failed;
            return true;
        }
        if (!GetDlgItem(mainWnd, IDC_LIST) || !GetDlgItem(mainWnd, IDC_STATUSBAR))
            return false;
        DWORD spent = GetTickCount() - start;
        switch (SendWithin(mainWnd, WM_NULL, 0, 0, SMTO_NORMAL, spent < deadlineMs ? deadlineMs - spent : 0, NULL)) {
        case SendAnswered:
            outcome = Ready;
            return true;
        case SendNoAnswer:
            return false;
        case SendStuck:
            ADD_FAILURE() << "a message to the main window " << (void*)mainWnd << " did not return by its deadline";
            outcome = Failed;
            return true;
        }
        return false;
    }, deadlineMs, 50);
    if (outcome == Waiting)
        ADD_FAILURE() << "the main window " << (void*)mainWnd << " did not get ready in " << deadlineMs / 1000 << " s";
    return outcome == Ready;
}

bool PellioApp::Running() const { return process && WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }

bool PellioApp::WaitExit(DWORD timeoutMs, DWORD* exitCode)
{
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
        TerminateProcess(process, 1);
        Ended(process, 5000);
    }
}

HWND PellioApp::List() const { return GetDlgItem(mainWnd, IDC_LIST); }

HWND PellioApp::StatusBar() const { return GetDlgItem(mainWnd, IDC_STATUSBAR); }

HWND PellioApp::ToolBar() const { return GetDlgItem(mainWnd, IDC_TOOLBAR); }

// The stacks of every thread of a Wine process, as winedbg prints them:
// it lists every thread of every process, then attaches to this one alone
// and prints each of its stacks.
std::string ThreadStacks(DWORD pid)
{
    char hex[16];
    sprintf(hex, "%08lx", pid);
    std::string commands = WorkRoot() + "/.stack-commands", out = WorkRoot() + "/.stacks";
    std::string script = WorkRoot() + "/.stacks.sh";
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
    PostMessageA(app.Main(), WM_COMMAND, IDM_EXIT, 0);
    DWORD code = 99;
    if (!app.WaitExit(30000, &code))
        return testing::AssertionFailure() << "the program did not exit; its threads:\n" << ThreadStacks(app.Pid());
    if (code != 0)
        return testing::AssertionFailure() << "the program exited with code " << code;
    return testing::AssertionSuccess();
}

}  // namespace e2e
