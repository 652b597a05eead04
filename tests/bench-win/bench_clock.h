// Timing helpers shared by the Windows benchmarks.
#ifndef PELLIO_BENCH_CLOCK_H
#define PELLIO_BENCH_CLOCK_H

#include <windows.h>
#include <algorithm>
#include <vector>

// Milliseconds on the performance counter.
inline double Now()
{
    static LARGE_INTEGER frequency;
    if (!frequency.QuadPart)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1000.0 / (double)frequency.QuadPart;
}

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

#endif
