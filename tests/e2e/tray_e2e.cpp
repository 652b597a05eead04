// The countdown timer and the screen-saver command of the running program,
// chosen from its real tray menu, in real time.
#include "harness.h"
#include "resource.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <cstring>

using namespace e2e;

namespace {

const char kTitle[] = "Pellio 5.4.1";

std::string TimeTip(const char* left) { return std::string(kTitle) + "\nТаймер: " + left; }

// The tooltip of the program's icon: the one that starts with its title.
std::string ProgramTip()
{
    for (const std::string& tip : TrayTips())
        if (tip.compare(0, strlen(kTitle), kTitle) == 0)
            return tip;
    return "";
}

int Seconds(const std::string& hhmmss)
{
    unsigned h = 0, m = 0, s = 0;
    sscanf(hhmmss.c_str(), "%u:%u:%u", &h, &m, &s);
    return (int)(h * 3600 + m * 60 + s);
}

bool OpenTrayMenu()
{
    POINT icon;
    if (!FindTrayIcon(&icon))
        return false;
    Click(icon.x, icon.y, 3);
    return WaitForWindow(0, "#32768", NULL, 10000) != NULL;
}

// A reminder of a file that gives it no id: it has the timer alert's 0.
std::string ReminderWithoutId()
{
    return RemFile({"    <rem active=\"0\" time=\"12:00\" period=\"Ежедневно\" week_days=\"\" date=\"\" "
                     "text=\"Без номера\" sound=\"\" file=\"\" repeat_date=\"\" repeat_time=\"\" />\r\n"});
}

}  // namespace

TEST(TrayCountdown, OneMinuteFromTheTrayMenuInRealTime)
{
    PellioApp app("tray_one_minute");
    app.WriteFile("pellix.ini", AlertIni());
    app.WriteFile("pellix.xml", ReminderWithoutId());
    ASSERT_TRUE(app.Start());
    ASSERT_SOON_EQ(ProgramTip(), std::string(kTitle));

    // "Таймер", then its "1 мин", the second item from the bottom.
    ASSERT_TRUE(OpenTrayMenu());
    Screenshot("tray-timer-menu");
    Keys("Down Down Right Up Up");
    Screenshot("tray-timer-one-minute");
    std::string started = ProgramTime(app.StatusBar());
    Keys("Return");

    std::vector<std::string> tips;
    std::string before, after;
    HWND alert = NULL;
    Eventually([&] {
        std::string tip = ProgramTip();
        if (!tip.empty() && (tips.empty() || tips.back() != tip))
            tips.push_back(tip);
        // The status bar's time read while no alert was there yet bounds the
        // alert's tick from below; the tick that opens the alert may show a
        // later second in the status bar by the time the alert is found.
        std::string shown = ProgramTime(app.StatusBar());
        alert = FindAlert(app.Pid(), "1 минута прошла.");
        if (!alert)
            before = shown;
        return alert != NULL;
    }, 120000, 20);
    ASSERT_TRUE(alert) << "no timer alert within two minutes";
    after = ProgramTime(app.StatusBar());
    // The tooltip returns to the title with the alert.
    ASSERT_SOON_EQ(ProgramTip(), std::string(kTitle));
    if (tips.back() != kTitle)
        tips.push_back(kTitle);
    Screenshot("tray-timer-alert");

    std::vector<std::string> expected = {kTitle,           TimeTip("00:50"), TimeTip("00:40"), TimeTip("00:30"),
                                         TimeTip("00:20"), TimeTip("00:10"), kTitle};
    EXPECT_EQ(tips, expected);

    // The caption carries the time of the tick that opened it.
    std::string caption = Text(alert);
    ASSERT_EQ(caption.compare(0, strlen("Напоминание - "), "Напоминание - "), 0) << caption;
    std::string time = caption.substr(strlen("Напоминание - "));
    EXPECT_LE(before, time) << caption;
    EXPECT_LE(time, after) << caption;
    EXPECT_GE(Seconds(time) - Seconds(started), 59) << "started at " << started << ", ended at " << time;
    POINT at = TopLeft(alert);
    EXPECT_EQ(at.x, 300);
    EXPECT_EQ(at.y, 200);

    // It belongs to no reminder, not even the one whose id is 0: a double
    // click on its text opens no editor.
    RECT rc;
    HWND text = GetDlgItem(alert, IDC_ALERT_TEXT);
    GetClientRect(text, &rc);
    ClickWindow(text, rc.right / 2, rc.bottom / 2, 1, 2);
    EXPECT_TRUE(Throughout([&] { return !FindWindowA("#32770", "Редактировать"); }, 2000))
        << "the timer alert opened an editor";
    EXPECT_EQ(Alerts(app.Pid()).size(), 1u);

    // Dragged away and closed, it moves no base position: the next alert
    // (the test of that reminder) opens at the old base.
    Drag(at.x + 60, at.y + 8, at.x + 260, at.y + 158);
    ASSERT_SOON_TRUE(TopLeft(alert).x != 300);
    PostMessageA(alert, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 0, 5000));
    RECT row = ListItemRect(app.List(), 0);
    ClickWindow(app.List(), (row.left + row.right) / 2, (row.top + row.bottom) / 2);
    ASSERT_SOON_TRUE(Send(app.List(), LVM_GETITEMSTATE, 0, LVIS_SELECTED) != 0);
    PostMessageA(app.Main(), WM_COMMAND, IDM_TEST, 0);
    HWND test = WaitForAlert(app.Pid(), "Без номера");
    ASSERT_TRUE(test);
    at = TopLeft(test);
    EXPECT_EQ(at.x, 300);
    EXPECT_EQ(at.y, 200);
}

TEST(TrayCommands, ScreenSaverWaitsFiveSecondsThenTellsTheTopWindows)
{
    PellioApp app("tray_screensaver");
    app.WriteFile("pellix.ini", AlertIni());
    ASSERT_TRUE(app.Start());

    // A top-level window of this test hears the broadcast.
    static DWORD heardAt;
    static LPARAM heardLParam;
    heardAt = 0;
    heardLParam = -1;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = [](HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_SCREENSAVE) {
            heardAt = GetTickCount();
            heardLParam = lParam;
            return 0;
        }
        return DefWindowProcA(hWnd, message, wParam, lParam);
    };
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "ScreenSaverSpy";
    RegisterClassA(&wc);
    HWND spy = CreateWindowExA(0, "ScreenSaverSpy", "spy", WS_POPUP, 0, 0, 10, 10, NULL, NULL, GetModuleHandleA(NULL), NULL);
    ASSERT_TRUE(spy);

    DWORD posted = GetTickCount();
    PostMessageA(app.Main(), WM_COMMAND, IDM_SCREENSAVER, 0);
    // While it waits the program answers nothing, so no tick runs either.
    ASSERT_TRUE(Eventually([&] {
        DWORD_PTR ignored = 0;
        return !SendMessageTimeoutA(app.Main(), WM_NULL, 0, 0, SMTO_NORMAL, 300, &ignored);
    })) << "the program never stopped answering";
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(app.Main(), WM_NULL, 0, 0, SMTO_NORMAL, 20000, &answer);
    DWORD answered = GetTickCount();
    EXPECT_GE(answered - posted, 4900u) << "the program answered during its wait";

    // The broadcast reaches the window through this thread's messages.
    Eventually([&] {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        return heardAt != 0;
    }, 15000, 20);
    ASSERT_TRUE(heardAt) << "no SC_SCREENSAVE reached the test's window";
    EXPECT_GE(heardAt - posted, 5000u);
    EXPECT_EQ(heardLParam, 0);
    DestroyWindow(spy);
}
