// Start-up of the running program: one copy per folder, the main window
// back where it was, and a folder that cannot hold the program's files.
#include "harness.h"
#include "resource.h"
#include <gtest/gtest.h>
#include <cstdio>

using namespace e2e;

namespace {

const char kCaption[] = "Pellio                                      ";

}  // namespace

// A second start from the same folder brings the running copy's hidden
// window forward and ends; a copy in another folder runs beside it.
TEST(StartUp, OneCopyPerFolder)
{
    PellioApp first("startup_first");
    first.WriteFile("pellix.ini", "[Pellio]\r\nHideOnRun=1\r\n");
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(Eventually([&] { return !IsWindowVisible(first.Main()); }, 5000));

    EXPECT_EQ(RunCopy(first.Dir(), 60000), 0);
    EXPECT_TRUE(Eventually([&] { return IsWindowVisible(first.Main()); }, 5000));
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(TopWindows(0, "pellix").size(), 1u);

    PellioApp other("startup_other");
    ASSERT_TRUE(other.StartBeside());
    EXPECT_NE(other.Main(), first.Main());
    EXPECT_TRUE(first.Running());
    EXPECT_TRUE(other.Running());
    EXPECT_EQ(TopWindows(0, "pellix").size(), 2u);

    // Each folder's copy finds its own: the other one stays hidden.
    ShowWindow(other.Main(), SW_HIDE);
    ShowWindow(first.Main(), SW_HIDE);
    EXPECT_EQ(RunCopy(other.Dir(), 60000), 0);
    EXPECT_TRUE(Eventually([&] { return IsWindowVisible(other.Main()); }, 5000));
    EXPECT_FALSE(IsWindowVisible(first.Main()));

    EXPECT_TRUE(ExitProgram(other));
    EXPECT_TRUE(ExitProgram(first));
}

// A saved place that no monitor shows any more is brought into the work
// area; one that a monitor still shows in part is kept; the place written
// at exit is the place the window had. (Wine's processes do not always agree
// on the bottom of the work area above its taskbar, so no case leans on it.)
TEST(StartUp, WindowOffEveryMonitorComesBack)
{
    // The virtual desktop is 1280 pixels wide, its work area starts at (0, 0).
    struct {
        const char* name;
        int x, y;
        RECT placed;
    } cases[] = {
        { "far right and above", 5000, -4000, { 680, 0, 1280, 400 } },
        { "far left", -3000, 200, { 0, 200, 600, 600 } },
        { "partly off the left", -100, 50, { -100, 50, 500, 450 } },
        { "at the ends of int", 2147483647, -2147483647 - 1, { 680, 0, 1280, 400 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PellioApp app("startup_place");
        char ini[128];
        sprintf(ini, "[Pellio]\r\nWndX=%d\r\nWndY=%d\r\nWndcx=600\r\nWndcy=400\r\n", c.x, c.y);
        app.WriteFile("pellix.ini", ini);
        ASSERT_TRUE(app.Start());
        RECT rc;
        GetWindowRect(app.Main(), &rc);
        EXPECT_EQ(rc.left, c.placed.left);
        EXPECT_EQ(rc.top, c.placed.top);
        EXPECT_EQ(rc.right, c.placed.right);
        EXPECT_EQ(rc.bottom, c.placed.bottom);
        ASSERT_TRUE(ExitProgram(app));
        EXPECT_EQ(IniValue(app, "WndX"), std::to_string(c.placed.left));
        EXPECT_EQ(IniValue(app, "WndY"), std::to_string(c.placed.top));
        EXPECT_EQ(IniValue(app, "Wndcx"), "600");
        EXPECT_EQ(IniValue(app, "Wndcy"), "400");
    }
}

// A folder whose path leaves no room for "\pellix.ini" and "\pellix.xml":
// the user is told, and no file is read or written.
TEST(StartUp, FolderTooLongForTheFilesIsTold)
{
    // The folder's name takes the full path of Pellio.exe in it to MAX_PATH
    // whatever the base folder's length: a name of at most 245 characters,
    // which the file system takes.
    const std::string name = "startup_";
    size_t taken = ToWindowsPath(WorkRoot() + "/" + name).size() + strlen("\\Pellio.exe");
    PellioApp app(name + std::string(taken < MAX_PATH ? MAX_PATH - taken : 0, 'd'));
    ASSERT_GE(app.WinDir().size() + strlen("\\Pellio.exe"), (size_t)MAX_PATH);
    ASSERT_TRUE(app.Start("", "", false));
    HWND box = WaitForWindow(app.Pid(), "#32770", kCaption, 15000);
    ASSERT_TRUE(box);
    std::string message = Text(GetDlgItem(box, 0xFFFF));
    EXPECT_NE(message.find("Путь к папке программы слишком длинный"), std::string::npos) << message;
    EXPECT_NE(message.find("pellix.ini и pellix.xml"), std::string::npos) << message;
    Screenshot("folder-too-long");
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitClosed(box, 10000));
    ASSERT_TRUE(app.WaitReady());
    EXPECT_EQ(ListRowCount(app.List()), 0);
    ASSERT_TRUE(ExitProgram(app));
    EXPECT_FALSE(app.FileExists("pellix.ini"));
    EXPECT_FALSE(app.FileExists("pellix.xml"));
}
