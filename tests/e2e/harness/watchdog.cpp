// The hang watchdog: a thread beside the tests that names a test running
// far longer than any should.
#include "controls.h"
#include "internal.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>

namespace e2e {

// A test that hangs is named while it hangs: the watchdog reports it with
// the program's windows and threads, then ends the programs it waits for,
// so that the test fails where it stood and the run goes on.
namespace {

// Longer than any test takes on a loaded machine; PELLIO_E2E_HUNG_S sets
// another limit.
DWORD hungMs = 240000;

volatile LONG testRunning;
volatile LONG testSerial;
DWORD testStart;
char testName[256];

void ReportHung(DWORD spentMs)
{
    fprintf(stderr, "\n[  HUNG    ] %s has run for %lu s\n", testName, spentMs / 1000);
    PrintDesktopWindows();
    for (DWORD pid : ProgramProcesses())
        fprintf(stderr, "  threads of Pellio (pid %lu):\n%s\n", pid, ThreadStacks(pid).c_str());
    fflush(stderr);
    KillLeftovers();
}

DWORD WINAPI WatchTests(void*)
{
    LONG reported = -1;
    for (;;) {
        Sleep(1000);
        LONG serial = testSerial;
        DWORD spent = GetTickCount() - testStart;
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
        if (!watching) {
            watching = true;
            const char* seconds = getenv("PELLIO_E2E_HUNG_S");
            if (seconds && atoi(seconds) > 0)
                hungMs = atoi(seconds) * 1000;
            CloseHandle(CreateThread(NULL, 0, WatchTests, NULL, 0, NULL));
        }
        snprintf(testName, sizeof testName, "%s.%s", info.test_suite_name(), info.name());
        testStart = GetTickCount();
        InterlockedIncrement(&testSerial);
        InterlockedExchange(&testRunning, 1);
    }
    void OnTestEnd(const testing::TestInfo&) override { InterlockedExchange(&testRunning, 0); }
};

struct WatchdogInstaller {
    WatchdogInstaller() { testing::UnitTest::GetInstance()->listeners().Append(new Watchdog); }
} watchdogInstaller;

}  // namespace

}  // namespace e2e
