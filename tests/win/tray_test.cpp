// The tray icon's countdown, menus and shell restart on the program's own
// main window, created in this process. The test takes the place of the
// one-second timer and sends each tick itself, so minutes pass in moments.
#include <gtest/gtest.h>
#include "file_bytes.h"

#include <stdio.h>
#include <string.h>
#include <string>
#include <algorithm>
#include <vector>

#include "pellio.h"
#include "VListView.h"

extern int TimerCount;

namespace {

const char kTitle[] = "Pellio 5.4.1";

std::string ExeDir()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    char* slash = strrchr(path, '\\');
    if (slash)
        *slash = 0;
    return path;
}

std::string TimeText(const SYSTEMTIME& st)
{
    char text[16];
    sprintf(text, "%02u:%02u:%02u", st.wHour, st.wMinute, st.wSecond);
    return text;
}

bool g_quitSeen;

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            g_quitSeen = true;
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

BOOL CALLBACK CollectTimerAlert(HWND hWnd, LPARAM lParam)
{
    char caption[64] = "";
    GetWindowTextA(hWnd, caption, sizeof caption);
    if (IsWindowVisible(hWnd) && strncmp(caption, "Напоминание - ", strlen("Напоминание - ")) == 0)
        ((std::vector<HWND>*)lParam)->push_back(hWnd);
    return TRUE;
}

// The visible timer alerts of this thread.
std::vector<HWND> TimerAlerts()
{
    std::vector<HWND> alerts;
    EnumThreadWindows(GetCurrentThreadId(), CollectTimerAlert, (LPARAM)&alerts);
    return alerts;
}

std::string WindowText(HWND hWnd)
{
    char text[256] = "";
    GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

bool Checked(int command)
{
    return (GetMenuState(hSubMenu, command, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// NIM_MODIFY succeeds only for an icon the shell knows.
bool IconPresent()
{
    NOTIFYICONDATAA nid = {};
    nid.cbSize = NOTIFYICONDATAA_V2_SIZE;
    nid.hWnd = hMainWnd;
    nid.uID = ID_TRAYICON;
    return Shell_NotifyIconA(NIM_MODIFY, &nid) != FALSE;
}

std::string Tip() { return nf.szTip; }

std::string TimeTip(const char* left) { return std::string(kTitle) + "\nТаймер: " + left; }

class TrayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { MyRegisterClass(GetModuleHandleA(NULL)); }

    // The main window as the program makes it, with settings that put the
    // alerts' base at (300, 200). The test sends the ticks.
    void Start(const std::string& moreSettings = "")
    {
        WriteBytes((ExeDir() + "\\pellix.ini").c_str(),
                   "[Pellio]\r\nMsgX=300\r\nMsgY=200\r\nHideOnRun=1\r\nPlaySound=0\r\n" + moreSettings);
        WriteBytes((ExeDir() + "\\pellix.xml").c_str(),
                   "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n<rems />\r\n");
        MsgCount = 0;
        g_quitSeen = false;
        ASSERT_TRUE(InitInstance(GetModuleHandleA(NULL), SW_HIDE));
        ASSERT_NE(hMainWnd, (HWND)NULL);
        KillTimer(hMainWnd, IDT_TICK);
        Pump();
        // A countdown of an earlier test in this process must not go on.
        Command(IDM_TIMER_OFF);
        ASSERT_TRUE(Checked(IDM_TIMER_OFF));
        ASSERT_EQ(Tip(), kTitle);
    }

    void TearDown() override
    {
        for (HWND alert : TimerAlerts())
            DestroyWindow(alert);
        if (hMainWnd && IsWindow(hMainWnd))
            DestroyWindow(hMainWnd);
        Pump();
        DeleteFileA((ExeDir() + "\\pellix.ini").c_str());
        DeleteFileA((ExeDir() + "\\pellix.xml").c_str());
    }

    void Command(int command) { SendMessageA(hMainWnd, WM_COMMAND, command, 0); }

    void Tick() { SendMessageA(hMainWnd, WM_TIMER, IDT_TICK, 0); }

    // Ticks n times; returns each tooltip change with the tick that made it.
    std::vector<std::pair<int, std::string>> Ticks(int n)
    {
        std::vector<std::pair<int, std::string>> changes;
        std::string tip = Tip();
        for (int i = 1; i <= n; i++) {
            Tick();
            if (Tip() != tip) {
                tip = Tip();
                changes.push_back({i, tip});
            }
        }
        return changes;
    }
};

TEST_F(TrayTest, CountdownEndsOnItsLastTickWithTheTextOfItsLength)
{
    struct {
        int command;
        int ticks;
        const char* text;
        const char* firstTip;
    } const cases[] = {
        {IDM_TIMER_1, 60, "1 минута прошла.", "00:50"},
        {IDM_TIMER_3, 180, "3 минуты прошло.", "02:50"},
        {IDM_TIMER_5, 300, "5 минут прошло.", "04:50"},
        {IDM_TIMER_60, 3600, "1 час прошел.", "59:50"},
    };
    Start();
    for (const auto& c : cases) {
        Command(c.command);
        EXPECT_TRUE(Checked(c.command)) << c.text;
        EXPECT_FALSE(Checked(IDM_TIMER_OFF)) << c.text;
        EXPECT_EQ(Tip(), kTitle) << c.text;

        std::vector<std::pair<int, std::string>> changes = Ticks(c.ticks - 1);
        EXPECT_TRUE(TimerAlerts().empty()) << c.text << ": an alert before the last tick";
        // The time left shows every ten ticks, from the tenth on.
        ASSERT_EQ(changes.size(), (size_t)(c.ticks / 10 - 1)) << c.text;
        EXPECT_EQ(changes.front(), std::make_pair(10, TimeTip(c.firstTip))) << c.text;
        EXPECT_EQ(changes.back(), std::make_pair(c.ticks - 10, TimeTip("00:10"))) << c.text;

        SYSTEMTIME before, after;
        GetLocalTime(&before);
        Tick();
        GetLocalTime(&after);
        std::vector<HWND> alerts = TimerAlerts();
        ASSERT_EQ(alerts.size(), 1u) << c.text;
        HWND alert = alerts[0];
        EXPECT_EQ(WindowText(GetDlgItem(alert, IDC_ALERT_TEXT)), c.text);
        std::string caption = WindowText(alert);
        std::string time = caption.substr(strlen("Напоминание - "));
        EXPECT_TRUE(time >= TimeText(before) && time <= TimeText(after))
            << caption << " is not the time of the tick, " << TimeText(before) << " to " << TimeText(after);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(alert, IDC_ALERT_SNOOZE))) << c.text;
        EXPECT_EQ(Tip(), kTitle) << c.text;
        EXPECT_EQ(MsgCount, 1) << c.text;

        // The check mark goes back to "Выкл" when the posted command arrives.
        Pump();
        EXPECT_TRUE(Checked(IDM_TIMER_OFF)) << c.text;
        EXPECT_FALSE(Checked(c.command)) << c.text;
        Ticks(20);
        EXPECT_EQ(TimerAlerts().size(), 1u) << c.text << ": the countdown went on";

        SendMessageA(alert, WM_COMMAND, IDOK, 0);
        EXPECT_EQ(MsgCount, 0) << c.text;
        EXPECT_TRUE(TimerAlerts().empty()) << c.text;
    }
}

TEST_F(TrayTest, OneMinuteShowsEveryTenSecondsLeft)
{
    Start();
    Command(IDM_TIMER_1);
    std::vector<std::pair<int, std::string>> expected = {
        {10, TimeTip("00:50")}, {20, TimeTip("00:40")}, {30, TimeTip("00:30")},
        {40, TimeTip("00:20")}, {50, TimeTip("00:10")}, {60, kTitle},
    };
    EXPECT_EQ(Ticks(60), expected);
    EXPECT_EQ(TimerAlerts().size(), 1u);
}

TEST_F(TrayTest, OffStopsTheCountdownWithoutAnAlert)
{
    Start();
    Command(IDM_TIMER_1);
    Ticks(30);
    ASSERT_EQ(Tip(), TimeTip("00:30"));
    Command(IDM_TIMER_OFF);
    EXPECT_EQ(Tip(), kTitle);
    EXPECT_TRUE(Checked(IDM_TIMER_OFF));
    EXPECT_FALSE(Checked(IDM_TIMER_1));
    EXPECT_TRUE(Ticks(100).empty());
    Pump();
    EXPECT_TRUE(TimerAlerts().empty());
    EXPECT_EQ(MsgCount, 0);
}

TEST_F(TrayTest, ANewDurationStartsTheCountdownAgain)
{
    Start();
    Command(IDM_TIMER_5);
    Ticks(100);
    ASSERT_EQ(Tip(), TimeTip("03:20"));
    Command(IDM_TIMER_10);
    EXPECT_TRUE(Checked(IDM_TIMER_10));
    EXPECT_FALSE(Checked(IDM_TIMER_5));
    EXPECT_EQ(Tip(), kTitle);

    std::vector<std::pair<int, std::string>> changes = Ticks(599);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front(), std::make_pair(10, TimeTip("09:50")));
    EXPECT_TRUE(TimerAlerts().empty()) << "the five minutes ended after all";
    Tick();
    std::vector<HWND> alerts = TimerAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(WindowText(GetDlgItem(alerts[0], IDC_ALERT_TEXT)), "10 минут прошло.");
}

TEST_F(TrayTest, TimerAlertsCascadeByTheNumberOfOpenAlerts)
{
    Start();
    const POINT expected[] = {{300, 200}, {310, 210}, {300, 200}};
    std::vector<HWND> opened;
    for (int i = 0; i < 3; i++) {
        Command(IDM_TIMER_1);
        Ticks(60);
        Pump();
        std::vector<HWND> alerts = TimerAlerts();
        ASSERT_EQ(alerts.size(), (size_t)i + 1);
        for (HWND alert : alerts)
            if (std::find(opened.begin(), opened.end(), alert) == opened.end())
                opened.push_back(alert);
        RECT rc;
        GetWindowRect(opened.back(), &rc);
        EXPECT_EQ(rc.left, expected[i].x) << "alert " << i + 1;
        EXPECT_EQ(rc.top, expected[i].y) << "alert " << i + 1;
        EXPECT_EQ(MsgCount, i + 1);
    }
}

// A window of the test that the user was working in.
HWND MakeWorkWindow()
{
    return CreateWindowExA(0, "STATIC", "work", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 300, 200, 100, NULL, NULL,
                           GetModuleHandleA(NULL), NULL);
}

TEST_F(TrayTest, NoActivateGivesTheForegroundBackAfterTheTimerAlert)
{
    struct {
        const char* settings;
        bool workWindowKeepsForeground;
    } const cases[] = {{"NoActivate=1\r\n", true}, {"NoActivate=0\r\n", false}};
    for (const auto& c : cases) {
        Start(c.settings);
        HWND work = MakeWorkWindow();
        ASSERT_NE(work, (HWND)NULL);
        SetForegroundWindow(work);
        Pump();
        ASSERT_EQ(GetForegroundWindow(), work) << c.settings;
        Command(IDM_TIMER_1);
        Ticks(60);
        Pump();
        std::vector<HWND> alerts = TimerAlerts();
        ASSERT_EQ(alerts.size(), 1u) << c.settings;
        if (c.workWindowKeepsForeground)
            EXPECT_EQ(GetForegroundWindow(), work) << c.settings;
        else
            EXPECT_EQ(GetForegroundWindow(), alerts[0]) << c.settings;
        DestroyWindow(work);
        TearDown();
    }
}

TEST_F(TrayTest, ExitCountsOneMoreSecondAndWaitsForTheTimerAlert)
{
    // One second left after the exit's own count: the program ends at once.
    Start();
    Command(IDM_TIMER_1);
    Ticks(58);
    Command(IDM_EXIT);
    Pump();
    EXPECT_EQ(TimerCount, 1);
    EXPECT_TRUE(TimerAlerts().empty());
    EXPECT_FALSE(IsWindow(hMainWnd));
    EXPECT_TRUE(g_quitSeen);
    TearDown();

    // The exit's count is the last second: the timer alert opens and the
    // program waits for it.
    Start();
    Command(IDM_TIMER_1);
    Ticks(59);
    Command(IDM_EXIT);
    Pump();
    EXPECT_EQ(TimerCount, 0);
    std::vector<HWND> alerts = TimerAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(WindowText(GetDlgItem(alerts[0], IDC_ALERT_TEXT)), "1 минута прошла.");
    EXPECT_EQ(State, Closing);
    EXPECT_TRUE(IsWindow(hMainWnd));
    EXPECT_FALSE(g_quitSeen);
    EXPECT_TRUE(IconPresent());

    SendMessageA(alerts[0], WM_COMMAND, IDOK, 0);
    Pump();
    EXPECT_TRUE(g_quitSeen);
    EXPECT_FALSE(IconPresent());
}

TEST_F(TrayTest, ShellRestartBringsTheIconBackWithTheTitle)
{
    Start();
    Command(IDM_TIMER_1);
    Ticks(15);
    ASSERT_EQ(Tip(), TimeTip("00:50"));
    // The shell forgets every icon when it restarts.
    NOTIFYICONDATAA gone = nf;
    ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &gone));
    ASSERT_FALSE(IconPresent());

    SendMessageA(hMainWnd, RegisterWindowMessageA("TaskbarCreated"), 0, 0);
    EXPECT_TRUE(IconPresent());
    EXPECT_EQ(Tip(), kTitle);
    EXPECT_EQ(nf.uFlags, (UINT)(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(nf.uCallbackMessage, (UINT)WM_TRAYICON);

    // The countdown went on: its time shows again at the next multiple of ten.
    std::vector<std::pair<int, std::string>> changes = Ticks(5);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(5, TimeTip("00:40")));
}

// Closes any reminder editor that opens, and notes that one did.
bool g_editorOpened;

BOOL CALLBACK CloseEditor(HWND hWnd, LPARAM)
{
    char caption[64] = "", className[32] = "";
    GetWindowTextA(hWnd, caption, sizeof caption);
    GetClassNameA(hWnd, className, sizeof className);
    // Every dialog of this thread but the alerts is the editor.
    if (IsWindowVisible(hWnd) && strcmp(className, "#32770") == 0 &&
        strncmp(caption, "Напоминание", strlen("Напоминание")) != 0) {
        g_editorOpened = true;
        PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
    }
    return TRUE;
}

void CALLBACK CloseEditorsTimer(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), CloseEditor, 0);
}

// Double click on an alert's text; returns whether an editor opened.
bool DoubleClickOpensEditor(HWND alert)
{
    g_editorOpened = false;
    UINT_PTR timer = SetTimer(NULL, 0, 100, CloseEditorsTimer);
    SendMessageA(GetDlgItem(alert, IDC_ALERT_TEXT), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    // Had one opened, it ran its own loop until the timer closed it.
    Pump();
    KillTimer(NULL, timer);
    return g_editorOpened;
}

// A reminder with the id 0, the timer alert's user data: loading gives every
// reminder another id now, but the timer alert must not rely on that and
// still belongs to no reminder.
TEST_F(TrayTest, TimerAlertActsOnNoReminder)
{
    Start();
    DestroyWindow(hMainWnd);
    Pump();
    WriteBytes((ExeDir() + "\\pellix.xml").c_str(),
               "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n<rems>\r\n"
               "    <rem active=\"0\" time=\"12:00\" period=\"Ежедневно\" week_days=\"\" date=\"\" "
               "text=\"Без номера\" sound=\"\" file=\"\" repeat_date=\"2030-01-01\" repeat_time=\"10:00:00\" />\r\n"
               "</rems>\r\n");
    ASSERT_TRUE(InitInstance(GetModuleHandleA(NULL), SW_HIDE));
    KillTimer(hMainWnd, IDT_TICK);
    Pump();
    ASSERT_EQ(rems.size(), 1u);
    EXPECT_NE(rems[0].id, 0);
    rems[0].id = 0;

    // The reminder's own alert: a double click edits it.
    pList->SetSelected(0);
    Command(IDM_TEST);
    std::vector<HWND> all;
    EnumThreadWindows(GetCurrentThreadId(), [](HWND hWnd, LPARAM lParam) -> BOOL {
        char caption[64] = "";
        GetWindowTextA(hWnd, caption, sizeof caption);
        if (IsWindowVisible(hWnd) && strcmp(caption, "Напоминание") == 0)
            ((std::vector<HWND>*)lParam)->push_back(hWnd);
        return TRUE;
    }, (LPARAM)&all);
    ASSERT_EQ(all.size(), 1u);
    HWND reminderAlert = all[0];
    EXPECT_TRUE(DoubleClickOpensEditor(reminderAlert));
    // Its test alert consumed the pending repeat; give it one again.
    strcpy(rems[0].repeat_date, "2030-01-01");
    strcpy(rems[0].repeat_time, "10:00:00");

    Command(IDM_TIMER_1);
    Ticks(60);
    Pump();
    std::vector<HWND> timers = TimerAlerts();
    ASSERT_EQ(timers.size(), 1u);
    HWND timerAlert = timers[0];
    EXPECT_FALSE(DoubleClickOpensEditor(timerAlert));

    // Moved away and closed, it teaches no base position and touches no reminder.
    rems[0].msg_offset = 10;
    SetWindowPos(timerAlert, NULL, 520, 410, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessageA(timerAlert, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(msgLeft, 300);
    EXPECT_EQ(msgTop, 200);
    EXPECT_EQ(rems[0].msg_offset, 10);
    EXPECT_STREQ(rems[0].repeat_time, "10:00:00");
    EXPECT_EQ(MsgCount, 1);

    // The reminder's alert, moved and closed, still does.
    SetWindowPos(reminderAlert, NULL, 450, 350, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SendMessageA(reminderAlert, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(msgLeft, 450);
    EXPECT_EQ(msgTop, 350);
    EXPECT_EQ(MsgCount, 0);
}

}  // namespace
