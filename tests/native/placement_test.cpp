// The main window's place: workspace coordinates to screen coordinates, and
// a window lying off every monitor brought back onto the nearest one.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "placement.h"
#include "profile.h"

namespace {

void expectRect(const PlaceRect& got, const PlaceRect& want)
{
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.bottom, want.bottom);
}

TEST(Placement, WorkspaceToScreenAddsTheTaskbarAtTopOrLeft)
{
    struct {
        const char* taskbar;
        MonitorArea monitor;
        PlaceRect workspace, screen;
    } cases[] = {
        { "bottom", { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1040 } }, { 500, 225, 1420, 855 }, { 500, 225, 1420, 855 } },
        { "top", { { 0, 0, 1920, 1080 }, { 0, 40, 1920, 1080 } }, { 500, 225, 1420, 855 }, { 500, 265, 1420, 895 } },
        { "left", { { 0, 0, 1920, 1080 }, { 62, 0, 1920, 1080 } }, { 500, 225, 1420, 855 }, { 562, 225, 1482, 855 } },
        { "top of a monitor right of the primary", { { 1920, 0, 3200, 1024 }, { 1920, 30, 3200, 1024 } },
          { 2000, 10, 2600, 410 }, { 2000, 40, 2600, 440 } },
        { "left of a monitor left of the primary", { { -1280, 0, 0, 1024 }, { -1220, 0, 0, 1024 } },
          { -1000, 100, -400, 500 }, { -940, 100, -340, 500 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taskbar);
        expectRect(workspaceToScreen(c.workspace, c.monitor), c.screen);
    }
}

TEST(Placement, OffEveryMonitorMovesOntoTheNearest)
{
    // A primary screen with its taskbar at the bottom, a second one on its left.
    const std::vector<MonitorArea> monitors = {
        { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1040 } },
        { { -1280, 0, 0, 1024 }, { -1280, 0, 0, 984 } },
    };
    struct {
        const char* name;
        PlaceRect saved, placed;
    } cases[] = {
        { "on the primary", { 500, 225, 1420, 855 }, { 500, 225, 1420, 855 } },
        { "partly on the second", { -50, 100, 870, 730 }, { -50, 100, 870, 730 } },
        { "one pixel on the primary", { 1919, 1079, 2839, 1709 }, { 1919, 1079, 2839, 1709 } },
        { "far right", { 5000, 100, 5920, 730 }, { 1000, 100, 1920, 730 } },
        { "far left", { -5000, 200, -4080, 830 }, { -1280, 200, -360, 830 } },
        { "below both", { 100, 3000, 1020, 3630 }, { 100, 410, 1020, 1040 } },
        { "above the second", { -900, -2000, -300, -1600 }, { -900, 0, -300, 400 } },
        { "just touching the right edge", { 1920, 100, 2840, 730 }, { 1000, 100, 1920, 730 } },
        { "larger than the work area", { 3000, 0, 5000, 1200 }, { 0, 0, 2000, 1200 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectRect(placeOnMonitors(c.saved, monitors), c.placed);
    }
    expectRect(placeOnMonitors({ 5000, 5000, 5100, 5100 }, {}), { 5000, 5000, 5100, 5100 });
}

// Numbers of a hand-edited settings file at the ends of int come into the
// window system's range as they are read, and the window's rectangle built
// from them finds the nearest monitor without overflowing.
TEST(Placement, ExtremeNumbersFromTheSettingsFilePlaceOnTheNearestMonitor)
{
    const std::vector<MonitorArea> monitors = {
        { { 0, 0, 1920, 1080 }, { 0, 0, 1920, 1040 } },
        { { -1280, 0, 0, 1024 }, { -1280, 0, 0, 984 } },
    };
    struct {
        const char* name;
        int x, y, cx, cy;   // WndX, WndY, Wndcx, Wndcy as the file has them
        PlaceRect placed;
    } cases[] = {
        { "largest position", INT_MAX, INT_MAX, 920, 630, { 1000, 410, 1920, 1040 } },
        { "smallest position", INT_MIN, INT_MIN, 920, 630, { -1280, 0, -360, 630 } },
        { "just beyond the range", 32768, -32769, 920, 630, { 1000, 0, 1920, 630 } },
        { "right edge beyond int", INT_MAX - 10, 0, INT_MAX - 10, 630, { 0, 0, 32767, 630 } },
        { "largest sizes", 100, 100, INT_MAX, INT_MAX, { 100, 100, 32867, 32867 } },
        { "negative sizes", 100, 100, INT_MIN, -1, { 100, 100, 100, 100 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int x = settingPosition(c.x), y = settingPosition(c.y);
        int cx = settingSize(c.cx), cy = settingSize(c.cy);
        expectRect(placeOnMonitors({ x, y, x + cx, y + cy }, monitors), c.placed);
    }
}

} // namespace
