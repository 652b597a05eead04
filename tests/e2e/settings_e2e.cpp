// The settings file of the running program: defaults without a file, the
// keys written at exit, hand-made lines and values, and what comes back at
// the next start.
#include "harness.h"
#include "resource.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <cstdio>

using namespace e2e;

namespace {

// The keys the program adds to the section at exit, after the ones the
// file had: placement and positions of the defaults on the test desktop
// of 1280 x 760 (a 920 x 630 window and 300 x 200 alerts centred, the
// clock 220 from the right).
const char kPlacementAndPositions[] =
    "WndX=180\r\n"
    "WndY=65\r\n"
    "Wndcx=920\r\n"
    "Wndcy=630\r\n"
    "MsgX=490\r\n"
    "MsgY=280\r\n"
    "BmpLeft=1060\r\n"
    "BmpTop=20\r\n";

const char kColumnSection[] =
    "[ColumnWidth]\r\n"
    "0=26\r\n"
    "1=155\r\n"
    "2=200\r\n"
    "3=300\r\n"
    "4=200\r\n";

}  // namespace

TEST(SettingsFile, DefaultsFromTheScreenWithoutAFile)
{
    PellioApp app("settings_defaults");
    ASSERT_FALSE(app.FileExists("pellix.ini"));
    ASSERT_TRUE(app.Start());
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 760);
    RECT rc;
    GetWindowRect(app.Main(), &rc);
    EXPECT_EQ(rc.left, 180);
    EXPECT_EQ(rc.top, 65);
    EXPECT_EQ(rc.right - rc.left, 920);
    EXPECT_EQ(rc.bottom - rc.top, 630);
    const int widths[5] = { 26, 155, 200, 300, 200 };
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(ListColumnWidth(app.List(), i), widths[i]) << "column " << i;
    ASSERT_TRUE(ExitProgram(app));

    // Sixteen keys in their order, then the five column widths.
    std::string expected = "[Pellio]\r\n"
                           "ShowClock=0\r\n"
                           "PlaySound=0\r\n"
                           "Volume=200\r\n"
                           "Sound=\r\n"
                           "RunOnStart=0\r\n"
                           "HideOnRun=0\r\n"
                           "HideOnClose=0\r\n"
                           "NoActivate=0\r\n" +
                           std::string(kPlacementAndPositions) + kColumnSection;
    EXPECT_EQ(app.ReadFile("pellix.ini"), expected);
}

TEST(SettingsFile, HandMadeLinesAndValues)
{
    PellioApp app("settings_hand_made");
    // A colour added by hand, a volume beyond the dialog's range and a flag of 2.
    app.WriteFile("pellix.ini", "[Pellio]\r\n"
                                "ShowClock=2\r\n"
                                "ColorNotActive=ff0000\r\n"
                                "Volume=1000\r\n");
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(ExitProgram(app));

    std::string expected = "[Pellio]\r\n"
                           "ShowClock=1\r\n"
                           "ColorNotActive=ff0000\r\n"
                           "Volume=1000\r\n"
                           "PlaySound=0\r\n"
                           "Sound=\r\n"
                           "RunOnStart=0\r\n"
                           "HideOnRun=0\r\n"
                           "HideOnClose=0\r\n"
                           "NoActivate=0\r\n" +
                           std::string(kPlacementAndPositions) + kColumnSection;
    EXPECT_EQ(app.ReadFile("pellix.ini"), expected);

    // The next run keeps them again.
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(ExitProgram(app));
    EXPECT_EQ(app.ReadFile("pellix.ini"), expected);
}

TEST(SettingsFile, PlacementAndDraggedColumnComeBack)
{
    PellioApp app("settings_placement");
    ASSERT_TRUE(app.Start());
    HWND main = app.Main();
    ASSERT_TRUE(SetWindowPos(main, NULL, 100, 50, 800, 500, SWP_NOZORDER));
    ASSERT_SOON_EQ(TopLeft(main).x, 100);

    // Drag the divider between "Время" and "Период" 40 pixels to the right.
    HWND header = ListHeader(app.List());
    RECT item = HeaderItemRect(header, 1);
    POINT from = { item.right, (item.top + item.bottom) / 2 };
    ClientToScreen(header, &from);
    ASSERT_TRUE(Drag(from.x, from.y, from.x + 40, from.y));
    EXPECT_SOON_EQ(ListColumnWidth(app.List(), 1), 195);
    ASSERT_TRUE(ExitProgram(app));

    EXPECT_EQ(IniValue(app, "WndX"), "100");
    EXPECT_EQ(IniValue(app, "WndY"), "50");
    EXPECT_EQ(IniValue(app, "Wndcx"), "800");
    EXPECT_EQ(IniValue(app, "Wndcy"), "500");
    const int widths[5] = { 26, 195, 200, 300, 200 };
    for (int i = 0; i < 5; i++) {
        char key[4];
        sprintf(key, "%d", i);
        EXPECT_EQ(IniValue(app, key, "ColumnWidth"), std::to_string(widths[i])) << "column " << i;
    }

    ASSERT_TRUE(app.Start());
    RECT rc;
    GetWindowRect(app.Main(), &rc);
    EXPECT_EQ(rc.left, 100);
    EXPECT_EQ(rc.top, 50);
    EXPECT_EQ(rc.right, 900);
    EXPECT_EQ(rc.bottom, 550);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(ListColumnWidth(app.List(), i), widths[i]) << "column " << i;
    ASSERT_TRUE(ExitProgram(app));
}
