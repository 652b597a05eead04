// The main window of the running program: its parts, the clock, hiding,
// the exit question and the ways to end the program.
#include "harness.h"
#include "resource.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <cstring>

using namespace e2e;

namespace {

bool TrayIconPresent(HWND mainWnd)
{
    // NIM_MODIFY succeeds only for an icon the shell knows.
    NOTIFYICONDATAA nid = {};
    nid.cbSize = NOTIFYICONDATAA_V2_SIZE;
    nid.hWnd = mainWnd;
    nid.uID = ID_TRAYICON;
    nid.uFlags = 0;
    return Shell_NotifyIconA(NIM_MODIFY, &nid) != FALSE;
}

bool ClockShown(HWND statusBar)
{
    std::string text = StatusText(statusBar);
    unsigned h, m, s, d, mo, y;
    char tail;
    return sscanf(text.c_str(), "%2u:%2u:%2u %2u.%2u.%4u%c", &h, &m, &s, &d, &mo, &y, &tail) == 6 &&
           text.size() == strlen("00:00:00 00.00.0000") && text[2] == ':' && text[11] == '.';
}

HWND FindQuestionBox(DWORD pid)
{
    return WaitForWindow(pid, "#32770", "Pellio                                      ", kWaitMs);
}

}  // namespace

TEST(MainWindow, ShowsToolbarListAndStatusBar)
{
    PellioApp app("mainwnd_parts");
    ASSERT_TRUE(app.Start());
    HWND main = app.Main();
    EXPECT_EQ(ClassOf(main), "pellix");
    EXPECT_EQ(Text(main), "Pellio 5.4.1");
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_TRUE(TrayIconPresent(main));

    std::vector<std::string> labels = ToolBarLabels(app.ToolBar());
    std::vector<std::string> expected = { "Новое", "Редакт", "Удалить", "Тест", "Настр", "Выход" };
    EXPECT_EQ(labels, expected);
    std::vector<int> commands = ToolBarCommands(app.ToolBar());
    std::vector<int> expectedCommands = { IDM_NEW, IDM_EDIT, IDM_DELETE, IDM_TEST, IDM_OPTIONS, IDM_EXIT };
    EXPECT_EQ(commands, expectedCommands);

    HWND list = app.List();
    ASSERT_TRUE(list);
    EXPECT_EQ(ClassOf(list), "SysListView32");
    const char* titles[5] = { "В", "Время", "Период", "Сообщение", "Файл" };
    const int widths[5] = { 26, 155, 200, 300, 200 };
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ListColumnTitle(list, i), titles[i]);
        EXPECT_EQ(ListColumnWidth(list, i), widths[i]);
    }

    // The list fills the space between toolbar and status bar.
    RECT client, tool, status, listRect;
    GetClientRect(main, &client);
    GetWindowRect(app.ToolBar(), &tool);
    GetWindowRect(app.StatusBar(), &status);
    GetWindowRect(list, &listRect);
    EXPECT_EQ(listRect.top, tool.bottom);
    EXPECT_EQ(listRect.bottom, status.top);
    EXPECT_EQ(listRect.right - listRect.left, client.right);

    EXPECT_EQ(StatusText(app.StatusBar()), "Готово");
    ASSERT_TRUE(Eventually([&] { return ClockShown(app.StatusBar()); })) << StatusText(app.StatusBar());
    Screenshot("main-window");

    // Alt with "?" does nothing visible.
    SetForegroundWindow(main);
    Keys("alt+question");
    EXPECT_TRUE(Throughout([&] { return app.Running() && TopWindows(app.Pid(), NULL, true).size() == 1; }, 1000));

    ASSERT_TRUE(ExitProgram(app));
    EXPECT_FALSE(TrayIconPresent(main));
}

TEST(MainWindow, MinimiseHidesAndCloseAsksFirst)
{
    PellioApp app("mainwnd_close");
    ASSERT_TRUE(app.Start());
    HWND main = app.Main();
    ASSERT_TRUE(IsWindowVisible(main));

    // The minimise button hides the window; it is not minimised.
    PostMessageA(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_SOON_FALSE(IsWindowVisible(main));
    EXPECT_FALSE(IsIconic(main));

    // "Показать окно" brings it back.
    PostMessageA(main, WM_COMMAND, IDM_SHOW, 0);
    EXPECT_SOON_TRUE(IsWindowVisible(main));

    // The close box asks; No keeps the program.
    PostMessageA(main, WM_CLOSE, 0, 0);
    HWND box = FindQuestionBox(app.Pid());
    ASSERT_TRUE(box);
    EXPECT_NE(Text(GetDlgItem(box, 0xFFFF)).find("Выйти из программы?"), std::string::npos);
    Screenshot("exit-question");
    PostMessageA(box, WM_COMMAND, IDNO, 0);
    EXPECT_SOON_FALSE(IsWindow(box));
    EXPECT_TRUE(Throughout([&] { return app.Running(); }, 500));
    EXPECT_TRUE(IsWindow(main));

    // Yes ends it.
    PostMessageA(main, WM_CLOSE, 0, 0);
    box = FindQuestionBox(app.Pid());
    ASSERT_TRUE(box);
    PostMessageA(box, WM_COMMAND, IDYES, 0);
    DWORD code = 99;
    ASSERT_TRUE(app.WaitExit(30000, &code));
    EXPECT_EQ(code, 0u);
}

TEST(MainWindow, EndSessionEndsTheProgramAndRemovesTheTrayIcon)
{
    PellioApp app("mainwnd_endsession");
    ASSERT_TRUE(app.Start());
    HWND main = app.Main();
    ASSERT_TRUE(TrayIconPresent(main));
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(main, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer);
    EXPECT_EQ(answer, (DWORD_PTR)TRUE);
    DWORD code = 99;
    ASSERT_TRUE(app.WaitExit(30000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(TrayIconPresent(main));
}

TEST(MainWindow, EndOfSessionWhileTheExitWaitsForAnAlertKeepsEverything)
{
    PellioApp app("mainwnd_endsession_alert");
    // Written by hand: the program writes "yes" back as "1" when it saves.
    app.WriteFile("pellix.xml", RemFile({ "    <rem id=\"1\" active=\"yes\" time=\"При запуске\" period=\"Ежедневно\""
                                          " date=\"2024-03-01\" text=\"keeps the exit waiting\" />\r\n" }));
    const std::string handMade = app.ReadFile("pellix.xml");
    ASSERT_TRUE(app.Start());
    HWND main = app.Main();
    HWND alert = WaitForWindow(app.Pid(), "#32770", "Напоминание", 10000);
    ASSERT_TRUE(alert);
    // A place of the user's own, which only the settings file keeps.
    ASSERT_TRUE(SetWindowPos(main, NULL, 140, 90, 700, 500, SWP_NOZORDER | SWP_NOACTIVATE));

    // Windows asks; the exit waits for the alert, nothing is written yet.
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(main, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer);
    EXPECT_EQ(answer, (DWORD_PTR)TRUE);
    EXPECT_TRUE(Throughout([&] { return app.Running() && !app.FileExists("pellix.ini"); }, 500));
    ASSERT_TRUE(app.Running());
    EXPECT_FALSE(app.FileExists("pellix.ini"));
    EXPECT_EQ(app.ReadFile("pellix.xml"), handMade);
    EXPECT_TRUE(TrayIconPresent(main));

    // Another program refused: the session goes on, still nothing written.
    SendMessageTimeoutA(main, WM_ENDSESSION, FALSE, 0, SMTO_ABORTIFHUNG, 10000, &answer);
    EXPECT_FALSE(app.FileExists("pellix.ini"));
    EXPECT_EQ(app.ReadFile("pellix.xml"), handMade);
    EXPECT_TRUE(TrayIconPresent(main));

    // The session ends: both files are written and the icon goes before
    // Windows ends the process.
    SendMessageTimeoutA(main, WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 10000, &answer);
    EXPECT_EQ(IniValue(app, "WndX"), "140");
    EXPECT_EQ(IniValue(app, "WndY"), "90");
    EXPECT_EQ(IniValue(app, "Wndcx"), "700");
    EXPECT_NE(app.ReadFile("pellix.xml").find("<rem id=\"1\" active=\"1\" time=\"При запуске\""), std::string::npos)
        << app.ReadFile("pellix.xml");
    EXPECT_FALSE(TrayIconPresent(main));
    app.Kill();
}

TEST(MainWindow, TrayIconShowsTheWindowAndOffersItsMenu)
{
    PellioApp app("mainwnd_tray");
    ASSERT_TRUE(app.Start());
    HWND main = app.Main();
    PostMessageA(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_SOON_FALSE(IsWindowVisible(main));

    POINT icon;
    ASSERT_TRUE(FindTrayIcon(&icon));
    // A single click does nothing; a double click shows the window.
    Click(icon.x, icon.y);
    EXPECT_TRUE(Throughout([&] { return !IsWindowVisible(main); }, 1000));
    Click(icon.x, icon.y, 1, 2);
    EXPECT_SOON_TRUE(IsWindowVisible(main));

    // Releasing the right button opens the tray menu; its last item exits.
    Click(icon.x, icon.y, 3);
    HWND menu = WaitForWindow(0, "#32768", NULL, kWaitMs);
    ASSERT_TRUE(menu);
    Screenshot("tray-menu");
    Keys("Up Return");
    DWORD code = 99;
    ASSERT_TRUE(app.WaitExit(30000, &code));
    EXPECT_EQ(code, 0u);
}
