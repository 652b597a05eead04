// The cost of one tick's reminder work: the due test of every reminder and
// the today marks of a real list, with 100, 1,000 and 10,000 active reminders;
// the first tick after a day asleep, which tests the day's minutes too; and
// at 1,000 reminders the desktop panel's step beside them.
#include "pellio.h"
#include "VListView.h"
#include "due.h"
#include "tickspan.h"
#include "bench_clock.h"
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


// Ticks of one afternoon with the clock on: each second the panel step, the
// due test and the today marks, timed apart.
static void BenchPanel()
{
    FillReminders(1000);
    UpdateView();
    Pump();
    bShowClock = true;
    BmpLeft = 950;   // clear of the benchmark's own window
    BmpTop = 100;
    SYSTEMTIME st = {};
    GetLocalTime(&st);
    double start = Now();
    paintClockCalendar();
    double setup = Now() - start;
    start = Now();
    UpdateDesktopPanel(st);   // first update: the calendar is painted again
    double firstUpdate = Now() - start;

    std::vector<double> panel, due, marks;
    int dueCount = 0;
    for (int run = 0; run < 101; run++) {
        st.wSecond = (WORD)(run % 60);
        st.wMinute = (WORD)((run / 60) % 60);
        TickClock clock = makeTickClock(st.wYear, st.wMonth, st.wDay, st.wDayOfWeek, 8, 30, 17, Running);
        double t0 = Now();
        UpdateDesktopPanel(st);
        double t1 = Now();
        for (size_t i = 0; i < rems.size(); i++)
            if (rems[i].active && dueTest(rems[i], clock).due)
                dueCount++;
        double t2 = Now();
        markToday(-1);
        double t3 = Now();
        panel.push_back(t1 - t0);
        due.push_back(t2 - t1);
        marks.push_back(t3 - t2);
        Pump();
    }
    std::vector<double> hands;
    for (int run = 0; run < 101; run++) {
        double t0 = Now();
        PaintClock(8, 30, run % 60);
        hands.push_back(Now() - t0);
    }
    start = Now();
    PaintCalendar();
    double calendar = Now() - start;
    printf("1,000 reminders, clock on (medians of 101 ticks, ms):\n");
    printf("  panel step %.3f   due test %.3f   today marks %.3f   due test + today marks %.3f\n", Median(panel),
           Median(due), Median(marks), Median(due) + Median(marks));
    printf("  of the panel step: hands redrawn %.3f, the rest (device context, clipping, copy onto the desktop) %.3f\n",
           Median(hands), Median(panel) - Median(hands));
    printf("  once: set-up %.3f, first update %.3f; calendar repaint on a new day %.3f%s\n", setup, firstUpdate,
           calendar, dueCount ? "  (some were due)" : "");
    fflush(stdout);
}

// The first tick after a day asleep, at 08:30:17: the reminders due in the
// day's minutes before 08:30 are found, then every reminder gets the due
// test of the tick's own reading. Nothing is opened.
static void BenchGapTick()
{
    printf("\nreminders  tick after a day asleep ms (median)  of it: the day's minutes  due in the day\n");
    const int counts[3] = { 100, 1000, 10000 };
    for (int count : counts) {
        FillReminders(count);
        TickClock clock = makeTickClock(2024, 3, 4, 1, 8, 30, 17, Running);
        long long now = localSeconds(clock);
        MinuteSpan day = minutesToTest(now - 86400, now, Running);
        MinuteSpan missed = { day.first, day.count - 1 };   // the tick's own minute is the due test's
        std::vector<double> times, scans;
        size_t dueInDay = 0;
        int due = 0;
        for (int run = 0; run < 15; run++) {
            double start = Now();
            dueInDay = dueInMinutes(rems, missed, Running).size();
            double mid = Now();
            for (size_t i = 0; i < rems.size(); i++)
                if (rems[i].active && dueTest(rems[i], clock).due)
                    due++;
            times.push_back(Now() - start);
            scans.push_back(mid - start);
        }
        printf("%9d  %34.3f  %22.3f  %14d%s\n", count, Median(times), Median(scans), (int)dueInDay,
               due ? "  (some were due at 08:30:17)" : "");
        fflush(stdout);
    }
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
    hMsgFont = CreateFontA(-11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS | DEFAULT_PITCH, "Verdana");

    BenchPanel();
    printf("\nreminders  tick ms (median)  per reminder us  due test ms (mean)  rows marked\n");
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
        double median = Median(times);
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
    BenchGapTick();
    ExitProcess(0);
}
