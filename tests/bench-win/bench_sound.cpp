// Alert sounds before and after, in one run: for MP3s of 10 s, 10 minutes
// and 60 minutes, the caller's time in playMp3 and the memory of a program
// while the sound plays; then three ten-minute songs due at nine in
// Pellio.exe, with the longest time its main window goes without answering
// and its memory while they play. "Before" is an fmod.dll of an earlier
// build, "after" the one beside this program.
//
// bench_sound.exe <folder of the earlier fmod.dll> <folder of the sounds> <home>
//   (Windows paths, the home a Unix path); each folder of an fmod.dll holds a
//   copy of this program. PELLIO_BIN_DIR and PELLIO_E2E_DIR as for the
//   end-to-end tests; <home> holds the ALSA configuration sounds play into.
// bench_sound.exe play <mp3> <result file>: one playback, measured (a child
//   run, beside the fmod.dll it measures).
#include "harness.h"
#include "bench_clock.h"
#include "pellio.h"
#include <psapi.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The settings playMp3 reads; the program defines them in its settings code.
bool bPlaySound = true;
int volume = 200;
char szSoundFileName[MAX_PATH] = "";
char szAppDir[MAX_PATH] = "";

namespace {

// The memory a process holds of its own (private bytes), in MB.
double PrivateMb(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process, &counters, sizeof counters))
        return 0;
    return counters.PagefileUsage / 1048576.0;
}

// A child run: the first playMp3 of the process, as at a program's first
// alert (the library's set-up included), then four seconds of playing.
int PlayOnce(const char* mp3, const char* resultFile)
{
    char self[MAX_PATH];
    GetModuleFileNameA(NULL, self, MAX_PATH);
    *strrchr(self, '\\') = 0;
    lstrcpynA(szAppDir, self, MAX_PATH);
    char path[MAX_PATH];
    lstrcpynA(path, mp3, MAX_PATH);
    double before = PrivateMb(GetCurrentProcess());
    e2e::MaxWatch peak([] { return PrivateMb(GetCurrentProcess()); }, 20);
    double t0 = Now();
    playMp3(path);
    double took = Now() - t0;
    Sleep(4000);
    double most = peak.Stop();
    CloseSound();
    FILE* f = fopen(resultFile, "w");
    if (!f)
        return 1;
    fprintf(f, "%.2f %.1f %.1f\n", took, before, most);
    fclose(f);
    return 0;
}

struct PlayFigures {
    double playMs, beforeMb, peakMb;
};

// Runs the copy of this program in folder on one sound; false when it fails.
bool MeasurePlay(const std::string& folder, const std::string& mp3, PlayFigures& out)
{
    std::string exe = folder + "\\bench_sound.exe";
    std::string result = folder + "\\play-result.txt";
    DeleteFileA(result.c_str());
    std::string line = "\"" + exe + "\" play \"" + mp3 + "\" \"" + result + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(exe.c_str(), &line[0], NULL, NULL, FALSE, 0, NULL, folder.c_str(), &si, &pi))
        return false;
    bool ended = WaitForSingleObject(pi.hProcess, 300000) == WAIT_OBJECT_0;
    if (!ended)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    FILE* f = fopen(result.c_str(), "r");
    if (!f)
        return false;
    bool ok = fscanf(f, "%lf %lf %lf", &out.playMs, &out.beforeMb, &out.peakMb) == 3;
    fclose(f);
    return ok && ended;
}

struct NineFigures {
    double longestMs, beforeMb, peakMb;
    size_t alerts;
};

// Pellio.exe with three reminders due at nine, each with the ten-minute song.
bool MeasureNine(const char* name, const std::string& fmodDll, bool sounds, const std::string& song,
                 const std::string& home, NineFigures& out)
{
    e2e::PellioApp app(name);
    if (!CopyFileA(fmodDll.c_str(), e2e::ToWindowsPath(app.Path("fmod.dll")).c_str(), FALSE))
        return false;
    app.WriteFile("pellix.ini", e2e::AlertIni(sounds ? "PlaySound=1\r\nVolume=200\r\n" : "PlaySound=0\r\n"));
    std::vector<std::string> rems;
    for (int i = 1; i <= 3; i++)
        rems.push_back(e2e::Rem(i, "09:00", "Ежедневно", "2024-03-01", "song " + std::to_string(i)).Sound(song));
    app.WriteFile("pellix.xml", e2e::RemFile(rems));
    if (!app.Start("2024-03-04 08:59:52", home))
        return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, app.Pid());
    if (!process)
        return false;
    HWND main = app.Main();
    e2e::MaxWatch watch([main] { return e2e::SendWaitMs(main); }, 5);
    Sleep(1000);
    if (!e2e::Alerts(app.Pid()).empty())
        fprintf(stderr, "%s: the alerts came before the size before was taken\n", name);
    out.beforeMb = PrivateMb(process);
    e2e::MaxWatch peak([process] { return PrivateMb(process); }, 20);
    e2e::WaitForAlertCount(app.Pid(), 3, 120000);
    out.alerts = e2e::Alerts(app.Pid()).size();
    // The songs play on a while after their alerts opened.
    Sleep(4000);
    out.peakMb = peak.Stop();
    out.longestMs = watch.Stop();
    CloseHandle(process);
    app.Kill();
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && strcmp(argv[1], "play") == 0)
        return PlayOnce(argv[2], argv[3]);
    if (argc != 4) {
        fprintf(stderr, "usage: bench_sound <folder of the earlier fmod.dll> <folder of the sounds> <home>\n");
        return 2;
    }
    char self[MAX_PATH];
    GetModuleFileNameA(NULL, self, MAX_PATH);
    *strrchr(self, '\\') = 0;
    const std::string folders[2] = { argv[1], self };
    // The earlier fmod.dll is measured through a copy of this program beside it.
    std::string exe = std::string(self) + "\\bench_sound.exe";
    if (!CopyFileA(exe.c_str(), (folders[0] + "\\bench_sound.exe").c_str(), FALSE)) {
        fprintf(stderr, "cannot copy this program into %s\n", folders[0].c_str());
        return 1;
    }
    const char* const builds[2] = { "before", "after" };
    std::string sounds = argv[2], home = argv[3];
    const char* const files[3] = { "song10s.mp3", "song10m.mp3", "song60m.mp3" };
    const char* const lengths[3] = { "10 s", "10 min", "60 min" };

    // Each figure the median of three runs, before and after by turns.
    const int runs = 3;
    PlayFigures play[2][3];
    for (int f = 0; f < 3; f++) {
        std::vector<double> ms[2], before[2], peak[2];
        for (int r = 0; r < runs; r++) {
            for (int b = 0; b < 2; b++) {
                PlayFigures one;
                if (!MeasurePlay(folders[b], sounds + "\\" + files[f], one)) {
                    fprintf(stderr, "the %s run on %s failed\n", builds[b], files[f]);
                    return 1;
                }
                ms[b].push_back(one.playMs);
                before[b].push_back(one.beforeMb);
                peak[b].push_back(one.peakMb);
            }
        }
        for (int b = 0; b < 2; b++)
            play[b][f] = { Median(ms[b]), Median(before[b]), Median(peak[b]) };
        fprintf(stderr, "%s measured\n", lengths[f]);
    }

    // The same alerts with sounds off, for what the alerts alone take. The
    // median run of three by its longest wait, the three waits beside it.
    const char* const nineRuns[3] = { "before", "after", "sounds off" };
    NineFigures nine[3];
    std::string waits[3];
    for (int b = 0; b < 3; b++) {
        std::vector<NineFigures> tries;
        for (int r = 0; r < runs; r++) {
            std::string name = std::string("sound-nine-") + (b < 2 ? builds[b] : "off");
            NineFigures one;
            if (!MeasureNine(name.c_str(), folders[b < 2 ? b : 1] + "\\fmod.dll", b < 2, sounds + "\\" + files[1],
                             home, one)) {
                fprintf(stderr, "the %s run of Pellio.exe failed\n", nineRuns[b]);
                return 1;
            }
            tries.push_back(one);
            char ms[16];
            snprintf(ms, sizeof ms, "%s%.0f", r ? ", " : "", one.longestMs);
            waits[b] += ms;
        }
        std::sort(tries.begin(), tries.end(),
                  [](const NineFigures& x, const NineFigures& y) { return x.longestMs < y.longestMs; });
        nine[b] = tries[tries.size() / 2];
        fprintf(stderr, "three songs at nine measured (%s)\n", nineRuns[b]);
    }

    printf("One playMp3 of a 128 kbit/s stereo MP3, the first of its process (the library's set-up\n"
           "included); memory: private bytes before the call and the most while it loads and plays\n"
           "4 s. Medians of %d runs.\n\n", runs);
    printf("sound    build   playMp3 ms  before MB  peak MB  above MB\n");
    for (int f = 0; f < 3; f++)
        for (int b = 0; b < 2; b++)
            printf("%-7s  %-6s  %10.1f  %9.1f  %7.1f  %8.1f\n", lengths[f], builds[b], play[b][f].playMs,
                   play[b][f].beforeMb, play[b][f].peakMb, play[b][f].peakMb - play[b][f].beforeMb);
    printf("\nPellio.exe, three reminders due at 09:00, each with the 10-minute song: the longest time its\n"
           "main window took to answer, from a second after start to 4 s after the alerts; its private\n"
           "bytes a second after start and the most while the alerts opened and the songs played. The\n"
           "median of %d runs by the longest wait, each run's wait in brackets.\n\n", runs);
    printf("build       alerts  longest unanswered ms  before MB  peak MB  above MB  (waits ms)\n");
    for (int b = 0; b < 3; b++)
        printf("%-10s  %6u  %21.0f  %9.1f  %7.1f  %8.1f  (%s)\n", nineRuns[b], (unsigned)nine[b].alerts,
               nine[b].longestMs, nine[b].beforeMb, nine[b].peakMb, nine[b].peakMb - nine[b].beforeMb,
               waits[b].c_str());
    fflush(stdout);
    return 0;
}
