// The reminders of the list benchmark, one a row: Pellio reads them from its
// reminders file, the floor program puts their cell texts straight into its
// list. Reminders of every period, times spread over the day, some switched
// off, some with a pending repeat or a file; their start dates lie ahead, so
// none falls due while the benchmark runs.
#ifndef PELLIO_BENCH_ROWS_H
#define PELLIO_BENCH_ROWS_H

#include <cstdio>
#include <cstring>

struct BenchRow {
    char time[8];
    const char* period;
    const char* days;
    char date[16];
    char text[64];
    char file[64];
    bool active;
    bool repeat;   // pending on 2099-01-01 at 23:59:59
};

inline BenchRow BenchRowAt(int i)
{
    static const char* const periods[5] = { "Ежедневно", "Еженедельно", "Ежемесячно", "Ежегодно", "Однократно" };
    BenchRow r;
    snprintf(r.time, sizeof r.time, "%02d:%02d", (i * 7) % 24, (i * 13) % 60);
    r.period = periods[i % 5];
    r.days = i % 5 == 1 ? ", Пн, Ср, Пт" : "";
    snprintf(r.date, sizeof r.date, "2099-%02d-%02d", 1 + i % 12, 1 + i % 28);
    snprintf(r.text, sizeof r.text, "Напоминание номер %d", i);
    if (i % 4 == 0)
        snprintf(r.file, sizeof r.file, "C:\\notes\\file%d.txt", i);
    else
        r.file[0] = 0;
    r.active = i % 7 != 3;
    r.repeat = i % 10 == 0;
    return r;
}

const int kBenchCellSize = 96;

// The texts of columns 1 to 4 as the list shows them: the time with the
// repeat in brackets, the period with its days and start date, the message,
// the file.
inline void BenchRowCells(const BenchRow& r, char (&cells)[4][kBenchCellSize])
{
    snprintf(cells[0], kBenchCellSize, "%s%s", r.time, r.repeat ? " (23:59:59)" : "");
    snprintf(cells[1], kBenchCellSize, "%s%s c %.2s.%.2s.%.4s", r.period, r.days, r.date + 8, r.date + 5, r.date);
    snprintf(cells[2], kBenchCellSize, "%s", r.text);
    snprintf(cells[3], kBenchCellSize, "%s", r.file);
}

#endif
