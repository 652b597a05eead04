// A watch on how long a window's thread goes without answering, for the
// alert tests and the sound benchmark.
#ifndef PELLIO_E2E_ANSWER_WATCH_H
#define PELLIO_E2E_ANSWER_WATCH_H

#include <windows.h>

namespace e2e {

// Sends WM_NULL to a window over and over from a thread of its own and keeps
// the longest time one send waited for its answer: how long the window's
// thread went without answering.
class AnswerWatch {
public:
    explicit AnswerWatch(HWND hWnd) : target(hWnd)
    {
        thread = CreateThread(NULL, 0, Run, this, 0, NULL);
    }
    ~AnswerWatch() { Stop(); }
    double Stop()
    {
        if (thread) {
            InterlockedExchange(&stopping, 1);
            WaitForSingleObject(thread, 30000);
            CloseHandle(thread);
            thread = NULL;
        }
        return longestMs;
    }

private:
    static DWORD WINAPI Run(void* self)
    {
        AnswerWatch& w = *static_cast<AnswerWatch*>(self);
        LARGE_INTEGER frequency, t0, t1;
        QueryPerformanceFrequency(&frequency);
        while (!w.stopping) {
            DWORD_PTR answer;
            QueryPerformanceCounter(&t0);
            SendMessageTimeoutA(w.target, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &answer);
            QueryPerformanceCounter(&t1);
            double ms = double(t1.QuadPart - t0.QuadPart) * 1000.0 / double(frequency.QuadPart);
            if (ms > w.longestMs)
                w.longestMs = ms;
            Sleep(5);
        }
        return 0;
    }

    HWND target;
    HANDLE thread = NULL;
    volatile LONG stopping = 0;
    double longestMs = 0;
};

}  // namespace e2e

#endif
