// Where the main window goes at start. The settings file keeps its restored
// rectangle in screen coordinates; the platform reports that rectangle in
// workspace coordinates (from the top-left of the work area of the window's
// monitor), which differ by the size of a taskbar at the top or left.
// Pure logic: no windows.h here, so the core also builds natively.
#ifndef PELLIO_PLACEMENT_H
#define PELLIO_PLACEMENT_H

#include <vector>

struct PlaceRect {
    int left, top, right, bottom;
};

// One monitor: its whole rectangle and its work area, in screen coordinates.
struct MonitorArea {
    PlaceRect monitor;
    PlaceRect work;
};

// A rectangle in workspace coordinates of the monitor, in screen coordinates.
PlaceRect workspaceToScreen(const PlaceRect& r, const MonitorArea& onMonitor);

// The rectangle where it is when it overlaps a monitor; one lying off every
// monitor keeps its size and moves into the work area of the nearest one (its
// top-left corner at the work area's when it is larger than that). Its
// numbers lie in the window system's range (profile.h), where no sum or
// square of them overflows.
PlaceRect placeOnMonitors(const PlaceRect& r, const std::vector<MonitorArea>& monitors);

#endif
