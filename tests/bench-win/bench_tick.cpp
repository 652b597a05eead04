// The cost of one tick's reminder work: the due test of every reminder and
// the today marks of a real list, with 100, 1,000 and 10,000 active reminders.
#include "pellio.h"
#include "VListView.h"
#include "due.h"
#include <commctrl.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

static LRESULT CALLBACK BenchProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && wParam == IDC_LIST)
        return OnListNotify(hWnd, message, wParam, lParam);
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

static void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// A mix of every period, times spread over the day, some pending repeats.
static void FillReminders(int count)
{
    rems.clear();
    for (int i = 0; i < count; i++) {
        REMIND r;
        memset(&r, 0, sizeof r);
        r.id = 1700000000 + i;
        r.active = true;
        snprintf(r.time, sizeof r.time, "%02d:%02d", (i * 7) % 24, (i * 13) % 60);
        lstrcpyA(r.period, szPeriods[i % 5]);
        if (i % 5 == 1)
            lstrcpyA(r.week_days, ", Пн, Ср, Пт");
        snprintf(r.date, sizeof r.date, "2024-%02d-%02d", 1 + i % 3, 1 + i % 28);
        snprintf(r.text, sizeof r.text, "Напоминание номер %d", i);
        if (i % 10 == 0) {
            lstrcpyA(r.repeat_date, "2024-03-04");
            lstrcpyA(r.repeat_time, "23:59:59");
        }
        rems.push_back(r);
    }
}

static double Now()
{
    static LARGE_INTEGER frequency;
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1000.0 / (double)frequency.QuadPart;
}

int main()
{
    hInst = GetModuleHandleA(NULL);
    InitCommonControls();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = BenchProc;
    wc.hInstance = hInst;
    wc.lpszClassName = "pellio_bench";
    RegisterClassA(&wc);
    hMainWnd = CreateWindowExA(0, "pellio_bench", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 600, NULL,
                               NULL, hInst, NULL);
    pList = new VListView();
    pList->Create(0, 0, 880, 560, hMainWnd, (HMENU)(INT_PTR)IDC_LIST, hInst);
    const char* titles[5] = { "В", "Время", "Период", "Сообщение", "Файл" };
    for (int i = 0; i < 5; i++)
        pList->AddColumn(titles[i], 150, 0);
    State = Running;

    printf("reminders  tick ms (median)  per reminder us  due test ms (mean)  rows marked\n");
    const int counts[3] = { 100, 1000, 10000 };
    for (int count : counts) {
        FillReminders(count);
        UpdateView();
        Pump();
        // A tick of an ordinary second: nothing opens, every reminder is tested.
        TickClock clock = makeTickClock(2024, 3, 4, 1, 8, 30, 17, Running);
        int runs = count >= 10000 ? 15 : 101;
        std::vector<double> times;
        int due = 0;
        double dueMs = 0;
        for (int run = 0; run < runs; run++) {
            double start = Now();
            for (size_t i = 0; i < rems.size(); i++)
                if (rems[i].active && dueTest(rems[i], clock).due)
                    due++;
            double mid = Now();
            markToday(-1);
            times.push_back(Now() - start);
            dueMs += mid - start;
            Pump();
        }
        std::sort(times.begin(), times.end());
        double median = times[times.size() / 2];
        int marked = 0;
        for (int row = 0; row < pList->GetItemCount(); row++) {
            LVITEMA item = {};
            item.mask = LVIF_PARAM;
            item.iItem = row;
            SendMessageA(pList->hListWnd, LVM_GETITEMA, 0, (LPARAM)&item);
            if (item.lParam & MARK_TODAY)
                marked++;
        }
        printf("%9d  %19.3f  %15.3f  %18.3f  %11d%s\n", count, median, median * 1000.0 / count, dueMs / runs, marked,
               due ? "  (some were due)" : "");
        fflush(stdout);
    }
    ExitProcess(0);
}
