// A measure taken over and over on a thread of its own, keeping its largest
// value: how long a window goes without answering (the alert tests, the
// sound benchmark), how much memory a process holds (the sound benchmark).
#ifndef PELLIO_E2E_MAX_WATCH_H
#define PELLIO_E2E_MAX_WATCH_H

#include <windows.h>
#include <functional>

namespace e2e {

class MaxWatch {
public:
    // measure runs first at once, then again pauseMs after each run.
    MaxWatch(std::function<double()> measure, DWORD pauseMs) : measure(measure), pauseMs(pauseMs)
    {
        thread = CreateThread(NULL, 0, Run, this, 0, NULL);
    }
    ~MaxWatch() { Stop(); }
    MaxWatch(const MaxWatch&) = delete;
    MaxWatch& operator=(const MaxWatch&) = delete;
    // Ends the watch; the largest value measured.
    double Stop()
    {
        if (thread) {
            InterlockedExchange(&stopping, 1);
            WaitForSingleObject(thread, 30000);
            CloseHandle(thread);
            thread = NULL;
        }
        return most;
    }

private:
    static DWORD WINAPI Run(void* self)
    {
        MaxWatch& w = *static_cast<MaxWatch*>(self);
        do {
            double value = w.measure();
            if (value > w.most)
                w.most = value;
            Sleep(w.pauseMs);
        } while (!w.stopping);
        return 0;
    }

    std::function<double()> measure;
    DWORD pauseMs;
    HANDLE thread = NULL;
    volatile LONG stopping = 0;
    double most = 0;
};

// How long a WM_NULL sent to the window waits for its answer, in ms: over and
// over, the longest time the window's thread goes without answering.
inline double SendWaitMs(HWND hWnd)
{
    LARGE_INTEGER frequency, t0, t1;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&t0);
    DWORD_PTR answer;
    SendMessageTimeoutA(hWnd, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &answer);
    QueryPerformanceCounter(&t1);
    return double(t1.QuadPart - t0.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

}  // namespace e2e

#endif
