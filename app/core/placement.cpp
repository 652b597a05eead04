/*
 * Decides where a restored window rectangle lands among the monitors. placeOnMonitors keeps a
 * rectangle that overlaps any monitor. Otherwise it picks the monitor whose rectangle is nearest
 * by squared edge gap and slides the rectangle into that monitor's work area, each axis on its own
 * through into. workspaceToScreen shifts a rectangle by how far a work area's top-left corner lies
 * from its monitor's.
 */
#include "placement.h"

namespace {

bool overlaps(const PlaceRect& a, const PlaceRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Empty space between two spans, 0 when they touch or overlap: [0,10) and [15,20) give 5.
long long gap(int aStart, int aEnd, int bStart, int bEnd)
{
    if (aEnd < bStart)
        return (long long)bStart - aEnd;
    if (bEnd < aStart)
        return (long long)aStart - bEnd;
    return 0;
}

long long distance2(const PlaceRect& a, const PlaceRect& b)
{
    long long dx = gap(a.left, a.right, b.left, b.right);
    long long dy = gap(a.top, a.bottom, b.top, b.bottom);
    // Squares compare like distances without a square root; long long holds them for coordinates
    // in the 16-bit range.
    return dx * dx + dy * dy;
}

// The start of a span of the given length moved into [from, to).
int into(int start, int length, int from, int to)
{
    // A span as long as the range or longer goes to its start. With start 90, length 30 and range
    // [0,100), 90+30 passes 100, so the start becomes 70.
    if (length >= to - from || start < from)
        return from;
    if (start + length > to)
        return to - length;
    return start;
}

} // namespace

PlaceRect workspaceToScreen(const PlaceRect& r, const MonitorArea& m)
{
    int dx = m.work.left - m.monitor.left;
    int dy = m.work.top - m.monitor.top;
    return { r.left + dx, r.top + dy, r.right + dx, r.bottom + dy };
}

PlaceRect placeOnMonitors(const PlaceRect& r, const std::vector<MonitorArea>& monitors)
{
    if (monitors.empty())
        return r;
    const MonitorArea* nearest = &monitors[0];
    for (const MonitorArea& m : monitors) {
        if (overlaps(r, m.monitor))
            return r;
        // The strict < keeps the earlier monitor on a tie, so monitors[0] wins when no monitor is
        // nearer.
        if (distance2(r, m.monitor) < distance2(r, nearest->monitor))
            nearest = &m;
    }
    int width = r.right - r.left, height = r.bottom - r.top;
    const PlaceRect& work = nearest->work;
    int left = into(r.left, width, work.left, work.right);
    int top = into(r.top, height, work.top, work.bottom);
    return { left, top, left + width, top + height };
}
