// The reminder list under Wine against its floor: start-up and one rebuild of
// the list (message 1034 to the visible window) of Pellio.exe, of an earlier
// Pellio.exe and of the floor program (list_floor.cpp: the same window and
// the same rows filled the plainest way), for 0, 100, 1,000 and 10,000
// reminders. The three programs are measured by turns and every figure is a
// median of the runs made in this one run, so all meet the same machine load.
//
// bench_list.exe <folder of Pellio.exe and fmod.dll> <folder of the earlier
// Pellio.exe, or -> <work folder> [count...]   (Windows paths)
// list_floor.exe is looked for beside this program. Counts given after the
// folders replace the four.
#include "harness.h"
#include "resource.h"
#include "bench_clock.h"
#include "bench_rows.h"
#include <commctrl.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char kPellioClass[] = "pellix";
const char kFloorClass[] = "pellio_list_floor";

std::string ReminderFile(int count)
{
    std::vector<std::string> lines;
    lines.reserve(count);
    for (int i = 0; i < count; i++) {
        BenchRow r = BenchRowAt(i);
        lines.push_back(e2e::Rem(1700000000 + i, r.time, r.period, r.date, r.text)
                            .Active(r.active)
                            .Days(r.days)
                            .File(r.file)
                            .Repeat(r.repeat ? "2099-01-01" : "", r.repeat ? "23:59:59" : ""));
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

// Copies left over from a run that was broken off.
void KillWindowsOf(const char* className)
{
    for (HWND hWnd : e2e::TopWindows(0, className, false)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hWnd, &pid);
        HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
        if (!h)
            continue;
        TerminateProcess(h, 1);
        WaitForSingleObject(h, 10000);
        CloseHandle(h);
    }
}

// One program to measure: how it is started and the class of its window.
struct Program {
    const char* name;
    std::string exe, dir, arguments;
    const char* className;
};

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

// Starts the program and waits for its visible window; the window counts
// once its thread is in its message loop and answers.
bool StartOnce(Run& run, const Program& p)
{
    std::string cmd = "\"" + p.exe + "\" " + p.arguments;
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back(0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    double t0 = Now();
    if (!CreateProcessA(p.exe.c_str(), line.data(), NULL, NULL, FALSE, 0, NULL, p.dir.c_str(), &si, &run.pi))
        return false;
    CloseHandle(run.pi.hThread);
    run.pi.hThread = NULL;
    for (;;) {
        for (HWND hWnd : e2e::TopWindows(run.pi.dwProcessId, p.className, true)) {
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

// The first start in a new Wine session now and then ends before its window
// shows, while the desktop process is still setting up: one more try.
bool Start(Run& run, const Program& p)
{
    if (StartOnce(run, p))
        return true;
    if (run.pi.hProcess) {
        TerminateProcess(run.pi.hProcess, 1);
        CloseHandle(run.pi.hProcess);
    }
    run.pi = PROCESS_INFORMATION();
    return StartOnce(run, p);
}

// Waits until the window and its list have painted what they owe.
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

// The number of rows and a few of them against the benchmark's rows: the
// floor shows the same as Pellio, or the comparison means nothing. An empty
// list shows no row at all.
bool ShowsTheRows(const char* name, HWND window, int count)
{
    HWND list = GetDlgItem(window, IDC_LIST);
    int rows = e2e::ListRowCount(list);
    if (rows != count) {
        fprintf(stderr, "%s shows %d rows, not %d\n", name, rows, count);
        return false;
    }
    const int samples[4] = { 0, 1, count / 2, count - 1 };
    for (int row : samples) {
        if (row < 0 || row >= count)
            continue;
        BenchRow r = BenchRowAt(row);
        char cells[4][kBenchCellSize];
        BenchRowCells(r, cells);
        bool same = e2e::ListChecked(list, row) == r.active && e2e::ListCell(list, row, 0).empty();
        for (int c = 0; c < 4; c++)
            same = same && e2e::ListCell(list, row, c + 1) == cells[c];
        if (!same) {
            fprintf(stderr, "%s shows row %d otherwise than the benchmark made it\n", name, row);
            return false;
        }
    }
    return true;
}

struct Figures {
    int count;
    std::vector<double> start[3], rebuild[3], painted[3];
};

void PrintRatios(const char* what, const Figures& f, const std::vector<double> (&times)[3], int programs)
{
    double floor = Median(times[0]);
    printf("%9d  %-16s %9.1f", f.count, what, floor);
    for (int p = 1; p < 3; p++)
        if (p < programs)
            printf("  %9.1f  %5.2f", Median(times[p]), Median(times[p]) / floor);
        else
            printf("  %9s  %5s", "-", "-");
    printf("  (%d runs)\n", (int)times[0].size());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: bench_list <folder of Pellio.exe> <folder of an earlier Pellio.exe, or -> "
                        "<work folder> [count...]\n");
        return 2;
    }
    std::string bin = argv[1], before = argv[2], work = argv[3];
    char self[MAX_PATH];
    GetModuleFileNameA(NULL, self, MAX_PATH);
    std::string floorExe = self;
    floorExe = floorExe.substr(0, floorExe.rfind('\\')) + "\\list_floor.exe";
    CreateDirectoryA(work.c_str(), NULL);
    KillWindowsOf(kPellioClass);
    KillWindowsOf(kFloorClass);

    std::vector<int> counts = { 0, 100, 1000, 10000 };
    if (argc > 4) {
        counts.clear();
        for (int i = 4; i < argc; i++)
            counts.push_back(atoi(argv[i]));
    }
    // The floor first, then this Pellio, then the earlier one.
    const int programs = before == "-" ? 2 : 3;
    std::vector<Figures> table;
    for (int count : counts) {
        Program p[3];
        p[0] = { "floor", floorExe, work, std::to_string(count), kFloorClass };
        const std::string from[3] = { "", bin, before };
        for (int i = 1; i < programs; i++) {
            std::string dir = work + "\\list-" + std::to_string(count) + (i == 1 ? "-now" : "-before");
            CreateDirectoryA(dir.c_str(), NULL);
            CopyFileA((from[i] + "\\Pellio.exe").c_str(), (dir + "\\Pellio.exe").c_str(), FALSE);
            // Both load this build's fmod.dll: only the program differs.
            CopyFileA((bin + "\\fmod.dll").c_str(), (dir + "\\fmod.dll").c_str(), FALSE);
            DeleteFileA((dir + "\\pellix.ini").c_str());
            if (!WriteBytes(dir + "\\pellix.xml", ReminderFile(count))) {
                fprintf(stderr, "cannot write the reminders file in %s\n", dir.c_str());
                return 1;
            }
            p[i] = { i == 1 ? "Pellio" : "earlier Pellio", dir + "\\Pellio.exe", dir, "", kPellioClass };
        }
        Figures f;
        f.count = count;

        // Starts by turns; the first round warms the caches and is not
        // counted. A very slow program gets fewer rounds: at least two, then
        // as many as fit into a minute.
        int rounds = count >= 10000 ? 5 : 11;
        double begun = Now();
        for (int round = 0; round <= rounds && (round < 2 || Now() - begun < 60000); round++) {
            for (int i = 0; i < programs; i++) {
                Run run;
                if (!Start(run, p[i])) {
                    fprintf(stderr, "%s did not open its window\n", p[i].name);
                    return 1;
                }
                if (round > 0) {
                    f.start[i].push_back(run.startMs);
                } else if (count == 0) {
                    // No rebuild is measured below without rows: the empty
                    // list is checked here, as the start left it.
                    WaitPainted(run.window);
                    if (!ShowsTheRows(p[i].name, run.window, count))
                        return 1;
                }
            }
        }

        // Rebuilds by turns, each program on its own and in front, as a
        // user sees it: started, one rebuild not counted, then two measured.
        if (count > 0) {
            rounds = count >= 10000 ? 4 : 7;
            begun = Now();
            for (int round = 0; round < rounds && (round < 1 || Now() - begun < 90000); round++) {
                for (int i = 0; i < programs; i++) {
                    Run run;
                    if (!Start(run, p[i])) {
                        fprintf(stderr, "%s did not open its window\n", p[i].name);
                        return 1;
                    }
                    WaitPainted(run.window);
                    for (int rebuild = 0; rebuild < 3; rebuild++) {
                        DWORD_PTR answer;
                        double t0 = Now();
                        SendMessageTimeoutA(run.window, WM_UPDATELIST, 0, 0, SMTO_NORMAL, 600000, &answer);
                        double t1 = Now();
                        WaitPainted(run.window);
                        if (rebuild > 0) {
                            f.rebuild[i].push_back(t1 - t0);
                            f.painted[i].push_back(Now() - t0);
                        }
                    }
                    if (round == 0 && !ShowsTheRows(p[i].name, run.window, count))
                        return 1;
                }
            }
        }
        table.push_back(f);
        fprintf(stderr, "%d reminders measured\n", count);
    }

    printf("Medians, in ms; ratios to the floor. start: from CreateProcess to a visible window that\n"
           "answers; rebuild: message 1034 answered; painted: and the list painted again.\n\n");
    printf("reminders  %-16s %9s  %9s  %5s  %9s  %5s\n", "", "floor", "Pellio", "ratio", "earlier", "ratio");
    for (const Figures& f : table) {
        PrintRatios("start", f, f.start, programs);
        if (f.count > 0) {
            PrintRatios("rebuild", f, f.rebuild, programs);
            PrintRatios("rebuild, painted", f, f.painted, programs);
        }
    }
    fflush(stdout);
    return 0;
}
