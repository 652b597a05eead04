// The main window's place: workspace coordinates to screen coordinates, and
// a window lying off every monitor brought back onto the nearest one.
#include <gtest/gtest.h>

#include <vector>

#include "placement.h"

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

} // namespace
