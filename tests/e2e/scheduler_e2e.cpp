// The scheduler of the running program on a faked clock: which reminders
// fall due at 09:00 on a Monday, at start, at exit and by a snooze repeat,
// and the files they open.
#include "harness.h"
#include "resource.h"
#include <gtest/gtest.h>
#include <set>

using namespace e2e;

namespace {

// Half a minute before nine: time for a slow start before the minute.
const char kMonday[] = "2024-03-04 08:59:30";
// Waits that span the half minute to nine.
const DWORD kToNineMs = 90000;

// Copies the marker program into the run's folder; a reminder names it as
// its file, and every start leaves a line in started.log there.
std::string InstallMarker(PellioApp& app)
{
    std::string target = app.WinDir() + "\\marker.exe";
    CopyFileA(BesideTest("pellio_marker.exe").c_str(), target.c_str(), FALSE);
    return target;
}

size_t MarkerStarts(PellioApp& app, size_t atLeast, DWORD timeoutMs)
{
    size_t n = 0;
    Eventually([&] {
        n = app.FileExists("started.log") ? CountOf(app.ReadFile("started.log"), "started") : 0;
        return n >= atLeast;
    }, timeoutMs);
    return n;
}

}  // namespace

TEST(Scheduler, NineOClockOnMondayOpensTheDueAlertsInListOrder)
{
    PellioApp app("scheduler_nine");
    std::string marker = InstallMarker(app);
    app.WriteFile("pellix.ini", AlertIni());
    app.WriteFile("pellix.xml", RemFile({
        Rem(1, "09:00", "Ежедневно", "2024-03-01", "daily"),
        Rem(2, "09:00", "Еженедельно", "2024-03-01", "other days").Days(", Вт, Ср"),
        Rem(3, "09:00", "Еженедельно", "2024-03-01", "weekly").Days(", Пн, Пт"),
        Rem(4, "09:00", "Ежедневно", "2024-03-05", "starts tomorrow"),
        Rem(5, "09:00", "Ежемесячно", "2024-01-04", "monthly"),
        Rem(6, "09:00", "Ежедневно", "2024-03-01", "inactive").Active(false),
        Rem(7, "09:00", "Иногда", "2024-03-01", "typed period"),
        Rem(8, "09:01", "Ежедневно", "2024-03-01", "next minute"),
        Rem(9, "09:00", "Однократно", "2024-03-04", "once"),
        Rem(10, "09:00", "Ежемесячно", "2024-02-05", "other day of month"),
        Rem(11, "09:00", "Ежегодно", "2023-03-05", "other day of year"),
        Rem(12, "09:00", "Ежедневно", "2024-03-01", "").File(marker),
    }));
    ASSERT_TRUE(app.Start(kMonday));

    // Nothing before nine; the first tick of 09:00, on time or late, opens
    // the four due reminders together. The clock is read before the
    // windows: a tick opens alerts first and writes its time last.
    std::string seenBefore;
    Eventually([&] {
        std::string now = ProgramTime(app.StatusBar());
        if (!Alerts(app.Pid()).empty())
            return true;
        seenBefore = now;
        return false;
    }, kToNineMs, 20);
    EXPECT_EQ(seenBefore.compare(0, 5, "08:59"), 0) << seenBefore;
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 4)) << Alerts(app.Pid()).size();
    EXPECT_TRUE(Throughout([&] { return Alerts(app.Pid()).size() == 4; }, 1500));
    std::vector<HWND> alerts = Alerts(app.Pid());
    ASSERT_EQ(alerts.size(), 4u);

    // Opened in list order: each new one lies on top, cascaded 0, 10, 0, 10.
    const char* order[4] = { "once", "monthly", "weekly", "daily" };
    const int offsets[4] = { 10, 0, 10, 0 };
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(AlertText(alerts[i]), order[i]);
        POINT pt = TopLeft(alerts[i]);
        EXPECT_EQ(pt.x, 300 + offsets[i]);
        EXPECT_EQ(pt.y, 200 + offsets[i]);
        EXPECT_EQ(Text(alerts[i]), "Напоминание");
    }
    Screenshot("scheduler-nine");

    // The reminder without a message opened its file, once, and no window.
    EXPECT_EQ(MarkerStarts(app, 1, kWaitMs), 1u);

    // The minute after: the 09:01 reminder alone, once.
    ASSERT_TRUE(WaitForAlert(app.Pid(), "next minute", 70000));
    ASSERT_TRUE(WaitForProgramTime(app.StatusBar(), "09:01:03"));
    std::multiset<std::string> texts;
    for (HWND hWnd : Alerts(app.Pid()))
        texts.insert(AlertText(hWnd));
    std::multiset<std::string> expected = { "daily", "weekly", "monthly", "once", "next minute" };
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(MarkerStarts(app, 2, 500), 1u);

    // Exit waits for the open alerts; the last one closed ends the program.
    PostMessageA(app.Main(), WM_COMMAND, IDM_EXIT, 0);
    ASSERT_TRUE(Throughout([&] { return app.Running(); }, 1000));
    alerts = Alerts(app.Pid());
    ASSERT_GE(alerts.size(), 2u);
    for (size_t i = 0; i + 1 < alerts.size(); i++)
        PostMessageA(alerts[i], WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 1));
    EXPECT_TRUE(Throughout([&] { return app.Running(); }, 1000));
    PostMessageA(alerts.back(), WM_COMMAND, IDOK, 0);
    DWORD code = 99;
    ASSERT_TRUE(app.WaitExit(30000, &code));
    EXPECT_EQ(code, 0u);
}

TEST(Scheduler, StartAndExitRemindersFireOnTheirRuns)
{
    PellioApp app("scheduler_start_exit");
    std::string marker = InstallMarker(app);
    app.WriteFile("pellix.ini", AlertIni());
    app.WriteFile("pellix.xml", RemFile({
        Rem(1, "При запуске", "Ежедневно", "2024-03-01", "at start"),
        Rem(2, "при запуске", "Ежедневно", "2024-03-01", "wrong case"),
        Rem(3, "При запуске", "Однократно", "2024-03-05", "tomorrow"),
        Rem(4, "При закрытии", "Ежедневно", "2024-03-01", "at exit"),
        Rem(5, "При запуске", "Ежедневно", "2024-03-01", "").File(marker),
    }));
    ASSERT_TRUE(app.Start(kMonday));

    HWND alert = WaitForAlert(app.Pid(), "at start");
    ASSERT_TRUE(alert);
    EXPECT_EQ(MarkerStarts(app, 1, kWaitMs), 1u);
    // Later ticks fire nothing more.
    EXPECT_TRUE(Throughout([&] { return Alerts(app.Pid()).size() == 1; }, 2500));
    EXPECT_EQ(MarkerStarts(app, 2, 0), 1u);
    PostMessageA(alert, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 0));
    ASSERT_TRUE(app.Running());

    // Exit: the closing run opens the exit reminder and the program waits for it.
    PostMessageA(app.Main(), WM_COMMAND, IDM_EXIT, 0);
    alert = WaitForAlert(app.Pid(), "at exit");
    ASSERT_TRUE(alert);
    EXPECT_TRUE(Throughout([&] { return app.Running() && Alerts(app.Pid()).size() == 1; }, 1500));
    Screenshot("scheduler-exit-alert");
    // The user presses its OK button.
    HWND ok = GetDlgItem(alert, IDOK);
    RECT rc;
    GetClientRect(ok, &rc);
    ASSERT_TRUE(ClickWindow(ok, rc.right / 2, rc.bottom / 2));
    DWORD code = 99;
    ASSERT_TRUE(app.WaitExit(30000, &code));
    EXPECT_EQ(code, 0u);
}

TEST(Scheduler, PendingRepeatsFireAtTheirSecondAndAreConsumed)
{
    PellioApp app("scheduler_repeat");
    std::string marker = InstallMarker(app);
    app.WriteFile("pellix.ini", AlertIni());
    app.WriteFile("pellix.xml", RemFile({
        // Snoozed to 09:00:03 today; its own time has passed.
        Rem(1, "08:00", "Ежедневно", "2024-03-01", "snoozed").Repeat("2024-03-04", "09:00:03"),
        // A repeat left over from an earlier day, with no message: it opens
        // its file at the first tick and is emptied.
        Rem(2, "07:00", "Ежедневно", "2024-03-01", "").File(marker).Repeat("2024-03-01", ""),
        // Snoozed to tomorrow: waits.
        Rem(3, "08:00", "Ежедневно", "2024-03-01", "tomorrow").Repeat("2024-03-05", "08:00:00"),
    }));
    ASSERT_TRUE(app.Start(kMonday));

    EXPECT_EQ(MarkerStarts(app, 1, kWaitMs), 1u);
    std::string seenBefore;
    Eventually([&] {
        std::string now = ProgramTime(app.StatusBar());
        if (FindAlert(app.Pid(), "snoozed"))
            return true;
        seenBefore = now;
        return false;
    }, kToNineMs, 20);
    ASSERT_TRUE(FindAlert(app.Pid(), "snoozed"));
    // At the first tick that reads its second or a later one.
    EXPECT_LT(seenBefore, "09:00:03");
    EXPECT_GE(seenBefore, "09:00:00");
    EXPECT_TRUE(Throughout([&] { return Alerts(app.Pid()).size() == 1; }, 1500));
    EXPECT_EQ(MarkerStarts(app, 2, 0), 1u);

    // Both fired repeats are gone from the file at once; the other stays.
    std::string saved = app.ReadFile("pellix.xml");
    EXPECT_EQ(CountOf(saved, "repeat_date=\"\" repeat_time=\"\""), 2u) << saved;
    EXPECT_NE(saved.find("repeat_date=\"2024-03-05\" repeat_time=\"08:00:00\""), std::string::npos) << saved;

    PostMessageA(FindAlert(app.Pid(), "snoozed"), WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 0));
    ASSERT_TRUE(ExitProgram(app));
}

TEST(Scheduler, MinuteBehindTheScreenSaverWaitFiresOnceWhenTheWaitEnds)
{
    PellioApp app("scheduler_screensaver");
    app.WriteFile("pellix.ini", AlertIni());
    app.WriteFile("pellix.xml", RemFile({
        Rem(1, "09:00", "Ежедневно", "2024-03-01", "nine"),
        Rem(2, "09:01", "Ежедневно", "2024-03-01", "nine one"),
    }));
    ASSERT_TRUE(app.Start(kMonday));

    // "Включить заставку" at 08:59:57: the program waits five seconds, and
    // no tick reads 09:00:00.
    ASSERT_TRUE(WaitForProgramTime(app.StatusBar(), "08:59:57", kToNineMs));
    std::string asked = ProgramTime(app.StatusBar());
    ASSERT_LT(asked, "08:59:59");
    PostMessageA(app.Main(), WM_COMMAND, IDM_SCREENSAVER, 0);
    DWORD posted = GetTickCount();

    // The clock is read before the windows, as a tick writes it last.
    std::string seenBefore;
    Eventually([&] {
        std::string now = ProgramTime(app.StatusBar());
        if (FindAlert(app.Pid(), "nine"))
            return true;
        seenBefore = now;
        return false;
    }, 5000 + kWaitMs, 20);
    DWORD waited = GetTickCount() - posted;
    ASSERT_TRUE(FindAlert(app.Pid(), "nine"));
    EXPECT_GE(waited, 4500u);
    EXPECT_LT(seenBefore, "09:00:00");
    ASSERT_TRUE(WaitForProgramTime(app.StatusBar(), "09:00:03"));
    EXPECT_TRUE(Throughout([&] { return Alerts(app.Pid()).size() == 1; }, 1500));

    // The ticks go on as before: the next minute fires once at its time.
    ASSERT_TRUE(WaitForAlert(app.Pid(), "nine one", 70000));
    ASSERT_TRUE(WaitForProgramTime(app.StatusBar(), "09:01:03"));
    std::multiset<std::string> texts;
    for (HWND hWnd : Alerts(app.Pid()))
        texts.insert(AlertText(hWnd));
    EXPECT_EQ(texts, (std::multiset<std::string>{ "nine", "nine one" }));
    CloseAlerts(app.Pid());
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 0));
    ASSERT_TRUE(ExitProgram(app));
}

TEST(Scheduler, WhatFellDueWhileTheComputerSleptOpensOnceWhenItWakes)
{
    // Asleep from about 08:50 on Monday; the clock jumps on at the wake,
    // by more than the five minutes that late ticks catch up.
    struct Case {
        const char* name;
        const char* wake;
        const char* wakeDate;   // as the status bar shows it
        std::multiset<std::string> alerts;
    } cases[] = {
        { "woken at 09:03", "2024-03-04 09:03:00", "04.03.2024", { "five to nine", "nine", "snoozed" } },
        { "woken at 09:03 three days later", "2024-03-07 09:03:00", "07.03.2024",
          { "five to nine", "nine", "snoozed" } },
        { "woken at 08:58", "2024-03-04 08:58:00", "04.03.2024", { "five to nine", "snoozed" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PellioApp app("scheduler_wake");
        app.WriteFile("pellix.ini", AlertIni());
        app.WriteFile("pellix.xml", RemFile({
            Rem(1, "09:00", "Ежедневно", "2024-03-01", "nine"),
            Rem(2, "08:55", "Ежедневно", "2024-03-01", "five to nine"),
            // Snoozed before the sleep to 08:56.
            Rem(3, "07:00", "Ежедневно", "2024-03-01", "snoozed").Repeat("2024-03-04", "08:56:00"),
        }));
        ASSERT_TRUE(app.StartOnJumpingClock("2024-03-04 08:50:00"));
        ASSERT_TRUE(WaitForProgramTime(app.StatusBar(), "08:50:00"));
        EXPECT_TRUE(Alerts(app.Pid()).empty());

        ASSERT_TRUE(app.MoveClock(c.wake));
        // A tick opens its alerts before it writes its clock.
        ASSERT_TRUE(Eventually([&] { return StatusText(app.StatusBar()).find(c.wakeDate) != std::string::npos; }))
            << StatusText(app.StatusBar());
        ASSERT_TRUE(WaitForProgramTime(app.StatusBar(), std::string(c.wake + 11)));
        auto texts = [&] {
            std::multiset<std::string> seen;
            for (HWND hWnd : Alerts(app.Pid()))
                seen.insert(AlertText(hWnd));
            return seen;
        };
        EXPECT_EQ(texts(), c.alerts);
        // Once: the ticks after the wake open nothing more.
        EXPECT_TRUE(Throughout([&] { return texts() == c.alerts; }, 2000));
        EXPECT_EQ(CountOf(app.ReadFile("pellix.xml"), "repeat_date=\"\" repeat_time=\"\""), 3u);
        CloseAlerts(app.Pid());
        ASSERT_TRUE(WaitForAlertCount(app.Pid(), 0));
        ASSERT_TRUE(ExitProgram(app));
    }
}

// The clock jumps from before nine to past 09:01: the tick after the jump
// catches up the minute 09:00. A reminder without a message due then also
// has its repeat due in that tick; it opens its file once, and its repeat is
// gone.
TEST(Scheduler, ReminderDueForACaughtUpMinuteAndByItsRepeatFiresOnce)
{
    PellioApp app("scheduler_caught_up");
    std::string marker = InstallMarker(app);
    app.WriteFile("pellix.ini", AlertIni());
    app.WriteFile("pellix.xml", RemFile({
        Rem(1, "09:00", "Ежедневно", "2024-03-01", "").File(marker).Repeat("2024-03-04", "09:00:30"),
        Rem(2, "09:00", "Ежедневно", "2024-03-01", "nine"),
    }));
    ASSERT_TRUE(app.StartOnJumpingClock(kMonday));
    ASSERT_TRUE(WaitForProgramTime(app.StatusBar(), "08:59:31"));
    std::string before = ProgramTime(app.StatusBar());
    ASSERT_LT(before, "08:59:58");
    ASSERT_TRUE(app.MoveClock("2024-03-04 09:01:10"));

    ASSERT_TRUE(WaitForAlert(app.Pid(), "nine"));
    EXPECT_GE(ProgramTime(app.StatusBar()), "09:01:00");
    EXPECT_EQ(MarkerStarts(app, 1, kWaitMs), 1u);
    EXPECT_EQ(MarkerStarts(app, 2, 2000), 1u);
    std::string saved = app.ReadFile("pellix.xml");
    EXPECT_EQ(CountOf(saved, "repeat_date=\"\" repeat_time=\"\""), 2u) << saved;
    CloseAlerts(app.Pid());
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 0));
    ASSERT_TRUE(ExitProgram(app));
}
