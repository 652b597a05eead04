// The program's life: one run of Pellio.exe in its own folder, from its
// start to its exit.
#ifndef PELLIO_E2E_PROGRAM_H
#define PELLIO_E2E_PROGRAM_H

#include "unix.h"

#include <windows.h>
#include <gtest/gtest.h>
#include <string>

namespace e2e {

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
    // Starts it without ending the copies that run in other folders.
    bool StartBeside();
    // Starts it on a clock that MoveClock can make jump while it runs, as a
    // computer's does when it wakes or a user sets it: the program's clock
    // reads start ("2024-03-04 08:50:00"), and after a move the new time,
    // running on from there (libfaketime's timestamp file, read at every
    // clock reading; checks allow for a few seconds either way).
    bool StartOnJumpingClock(const std::string& start);
    bool MoveClock(const std::string& time) const;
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

    std::string dir;
    bool jumpingClock = false;
    HWND mainWnd = NULL;
    DWORD pid = 0;
    HANDLE process = NULL;
};

// Starts one more Pellio.exe in dir (a Unix path) and waits for it to end;
// its exit code, or -1 on a time-out.
int RunCopy(const std::string& dir, DWORD timeoutMs);

// The program asked to exit through its menu command; succeeds when it
// ended with exit code 0.
testing::AssertionResult ExitProgram(PellioApp& app);

}  // namespace e2e

#endif
