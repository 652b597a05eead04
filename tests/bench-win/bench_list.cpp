// Start-up of Pellio.exe beside the smallest one-window program, and one
// rebuild of the reminder list (message 1034) with the window visible, for
// 0, 100, 1,000 and 10,000 reminders; every figure is a median of several
// runs made in this one run, so both programs meet the same machine load.
//
// bench_list.exe <folder of Pellio.exe and fmod.dll> <work folder> [count...]
// (Windows paths); min_window.exe is looked for beside this program. Counts
// given after the folders replace the four.
#include "harness.h"
#include "resource.h"
#include "bench_clock.h"
#include <commctrl.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kPellioClass[] = "pellix";
const char kMinClass[] = "pellio_min_window";

// Reminders of every period, times spread over the day, some switched off,
// some with a pending repeat or a file; their start dates lie ahead, so none
// falls due while the benchmark runs.
std::string ReminderFile(int count)
{
    static const char* const periods[5] = { "Ежедневно", "Еженедельно", "Ежемесячно", "Ежегодно", "Однократно" };
    std::vector<std::string> lines;
    lines.reserve(count);
    char time[16], date[16], text[64], file[64];
    for (int i = 0; i < count; i++) {
        snprintf(time, sizeof time, "%02d:%02d", (i * 7) % 24, (i * 13) % 60);
        snprintf(date, sizeof date, "2099-%02d-%02d", 1 + i % 12, 1 + i % 28);
        snprintf(text, sizeof text, "Напоминание номер %d", i);
        snprintf(file, sizeof file, i % 4 == 0 ? "C:\\notes\\file%d.txt" : "", i);
        bool repeat = i % 10 == 0;
        lines.push_back(e2e::Rem(1700000000 + i, time, periods[i % 5], date, text)
                            .Active(i % 7 != 3)
                            .Days(i % 5 == 1 ? ", Пн, Ср, Пт" : "")
                            .File(file)
                            .Repeat(repeat ? "2099-01-01" : "", repeat ? "23:59:59" : ""));
    }
    return e2e::RemFile(lines);
}

bool WriteBytes(const std::string& path, const std::string& bytes)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    bool ok = WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, NULL) && put == bytes.size();
    CloseHandle(h);
    return ok;
}

void KillWindowsOf(const char* className)
{
    HWND hWnd;
    while ((hWnd = FindWindowA(className, NULL)) != NULL) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hWnd, &pid);
        HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
        if (!h)
            return;
        TerminateProcess(h, 1);
        WaitForSingleObject(h, 10000);
        CloseHandle(h);
    }
}

// One started program; the destructor ends it.
struct Run {
    PROCESS_INFORMATION pi = {};
    HWND window = NULL;
    double startMs = -1;   // from CreateProcess to a visible window whose thread answers

    ~Run()
    {
        if (pi.hProcess) {
            TerminateProcess(pi.hProcess, 1);
            WaitForSingleObject(pi.hProcess, 10000);
            CloseHandle(pi.hProcess);
        }
    }
};

// Starts exe in dir and waits for its visible window of the class; the
// window counts once its thread is in its message loop and answers.
bool Start(Run& run, const std::string& exe, const std::string& dir, const char* className)
{
    KillWindowsOf(className);
    std::string cmd = "\"" + exe + "\"";
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back(0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    double t0 = Now();
    if (!CreateProcessA(exe.c_str(), line.data(), NULL, NULL, FALSE, 0, NULL, dir.c_str(), &si, &run.pi))
        return false;
    CloseHandle(run.pi.hThread);
    run.pi.hThread = NULL;
    for (;;) {
        HWND hWnd = FindWindowA(className, NULL);
        DWORD pid = 0;
        if (hWnd)
            GetWindowThreadProcessId(hWnd, &pid);
        if (pid == run.pi.dwProcessId && IsWindowVisible(hWnd)) {
            DWORD_PTR answer;
            if (SendMessageTimeoutA(hWnd, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer)) {
                run.startMs = Now() - t0;
                run.window = hWnd;
                return true;
            }
        }
        if (WaitForSingleObject(run.pi.hProcess, 0) == WAIT_OBJECT_0 || Now() - t0 > 120000)
            return false;
        Sleep(1);
    }
}

// Waits until the window and its children have painted what they owe.
void WaitPainted(HWND hWnd)
{
    double t0 = Now();
    while (Now() - t0 < 60000) {
        HWND list = GetDlgItem(hWnd, IDC_LIST);
        if (!GetUpdateRect(hWnd, NULL, FALSE) && (!list || !GetUpdateRect(list, NULL, FALSE))) {
            DWORD_PTR answer;
            SendMessageTimeoutA(hWnd, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer);
            return;
        }
        Sleep(1);
    }
}

struct Figures {
    int count;
    double pellioStart, minStart, rebuild, rebuildPainted;
    int rows;
    int startRuns, rebuildRuns;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: bench_list <folder of Pellio.exe> <work folder> [count...]\n");
        return 2;
    }
    std::string bin = argv[1], work = argv[2];
    char self[MAX_PATH];
    GetModuleFileNameA(NULL, self, MAX_PATH);
    std::string minExe = self;
    minExe = minExe.substr(0, minExe.rfind('\\')) + "\\min_window.exe";
    CreateDirectoryA(work.c_str(), NULL);

    std::vector<int> counts = { 0, 100, 1000, 10000 };
    if (argc > 3) {
        counts.clear();
        for (int i = 3; i < argc; i++)
            counts.push_back(atoi(argv[i]));
    }
    std::vector<Figures> table;
    for (int count : counts) {
        char name[32];
        snprintf(name, sizeof name, "\\list-%d", count);
        std::string dir = work + name;
        CreateDirectoryA(dir.c_str(), NULL);
        CopyFileA((bin + "\\Pellio.exe").c_str(), (dir + "\\Pellio.exe").c_str(), FALSE);
        CopyFileA((bin + "\\fmod.dll").c_str(), (dir + "\\fmod.dll").c_str(), FALSE);
        DeleteFileA((dir + "\\pellix.ini").c_str());
        if (!WriteBytes(dir + "\\pellix.xml", ReminderFile(count))) {
            fprintf(stderr, "cannot write the reminders file in %s\n", dir.c_str());
            return 1;
        }
        std::string pellio = dir + "\\Pellio.exe";

        // Turn about, so that both programs see the same load; the first
        // start of each warms the caches and is not counted.
        // A very slow program gets fewer runs: at least one, then as many
        // as fit into a minute.
        int starts = count >= 10000 ? 5 : 11;
        std::vector<double> pellioTimes, minTimes;
        double begun = Now();
        for (int i = 0; i <= starts && (i < 2 || Now() - begun < 60000); i++) {
            Run small, big;
            if (!Start(small, minExe, work, kMinClass) || !Start(big, pellio, dir, kPellioClass)) {
                fprintf(stderr, "a program did not open its window\n");
                return 1;
            }
            if (i > 0) {
                minTimes.push_back(small.startMs);
                pellioTimes.push_back(big.startMs);
            }
        }

        Figures f = { count, Median(pellioTimes), Median(minTimes), 0, 0, 0, (int)pellioTimes.size(), 0 };
        if (count > 0) {
            Run run;
            if (!Start(run, pellio, dir, kPellioClass)) {
                fprintf(stderr, "Pellio did not open its window\n");
                return 1;
            }
            WaitPainted(run.window);
            int rebuilds = count >= 10000 ? 5 : 9;
            std::vector<double> rebuildTimes, paintedTimes;
            begun = Now();
            for (int i = 0; i < rebuilds && (i < 1 || Now() - begun < 60000); i++) {
                DWORD_PTR answer;
                double t0 = Now();
                SendMessageTimeoutA(run.window, WM_UPDATELIST, 0, 0, SMTO_NORMAL, 600000, &answer);
                double t1 = Now();
                WaitPainted(run.window);
                rebuildTimes.push_back(t1 - t0);
                paintedTimes.push_back(Now() - t0);
            }
            f.rebuild = Median(rebuildTimes);
            f.rebuildRuns = (int)rebuildTimes.size();
            f.rebuildPainted = Median(paintedTimes);
            DWORD_PTR rows = 0;
            SendMessageTimeoutA(GetDlgItem(run.window, IDC_LIST), LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 10000, &rows);
            f.rows = (int)rows;
        }
        table.push_back(f);
        fprintf(stderr, "%d reminders measured\n", count);
    }

    printf("Medians; start: from CreateProcess to a visible window that answers; rebuild: message 1034\n"
           "answered, painted: and the list painted again.\n\n");
    printf("reminders  rebuild ms  painted ms  Pellio start ms  smallest start ms  start ratio  painted / smallest start\n");
    for (const Figures& f : table) {
        char rebuild[16] = "-", painted[16] = "-", share[16] = "-";
        if (f.count > 0) {
            snprintf(rebuild, sizeof rebuild, "%.1f", f.rebuild);
            snprintf(painted, sizeof painted, "%.1f", f.rebuildPainted);
            snprintf(share, sizeof share, "%.2f", f.rebuildPainted / f.minStart);
        }
        printf("%9d  %10s  %10s  %15.0f  %17.0f  %11.2f  %24s", f.count, rebuild, painted, f.pellioStart, f.minStart,
               f.pellioStart / f.minStart, share);
        if (f.count > 0 && f.rows != f.count)
            printf("  (%d rows shown)", f.rows);
        if (f.startRuns < 5 || (f.count > 0 && f.rebuildRuns < 5))
            printf("  (%d starts, %d rebuilds: too slow for more)", f.startRuns, f.rebuildRuns);
        printf("\n");
    }
    fflush(stdout);
    return 0;
}
