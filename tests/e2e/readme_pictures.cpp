// The README's pictures of the main window and the settings dialog, taken of
// the running program on a staged working day under a faked clock. Not a
// test of the suite: scripts/readme-pictures.sh runs it and copies the shots
// into docs/. Each shot is taken only once what it is to show is there.
#include "harness.h"
#include "resource.h"
#include <gtest/gtest.h>
#include <cstdio>

using namespace e2e;

namespace {

// Wednesday, 5 March 2025, a little before the report is due.
const char kMorning[] = "2025-03-05 10:41:53";
const char kReport[] = "Отправить отчёт за февраль";

// A working day's reminders: some still due today, some not today, one
// switched off; the report falls due at 10:42.
std::string WorkingDay()
{
    return RemFile({
        Rem(1736402400, "07:15", "Ежедневно", "2025-01-09", "Зарядка").Active(false),
        Rem(1736406000, "09:00", "Ежедневно", "2025-01-09", "Планёрка, переговорная 3"),
        Rem(1741160000, "10:42", "Однократно", "2025-03-05", kReport),
        Rem(1736406100, "12:30", "Еженедельно", "2025-01-10", "Обед с командой").Days(", Пн, Ср, Пт"),
        Rem(1741160100, "15:00", "Однократно", "2025-03-05", "Позвонить в банк насчёт карты"),
        Rem(1736406200, "18:30", "Ежедневно", "2025-01-09", "Забрать Машу из бассейна"),
        Rem(1736406300, "08:00", "Ежемесячно", "2025-01-10", "Оплатить интернет и телефон").File("C:\\Счета\\интернет.pdf"),
        Rem(1736406400, "09:00", "Ежегодно", "2025-03-08", "Поздравить коллег с 8 Марта"),
    });
}

std::string Ini(const std::string& more)
{
    return "[Pellio]\r\nWndX=40\r\nWndY=40\r\nWndcx=820\r\nWndcy=480\r\nMsgX=900\r\nMsgY=150\r\nHideOnRun=0\r\n"
           "PlaySound=0\r\n" + more +
           "[ColumnWidth]\r\n0=26\r\n1=60\r\n2=245\r\n3=270\r\n4=180\r\n";
}

bool ClockAtLeast(PellioApp& app, const char* hhmmss)
{
    return WaitForProgramTime(app.StatusBar(), hhmmss);
}

}  // namespace

// The list of the day with its today marks and the row switched off, the
// status bar's time, and beside it the report's alert with its snooze
// choices dropped down.
TEST(ReadmePictures, MainWindowOnAWorkingDay)
{
    PellioApp app("readme_main_window");
    app.WriteFile("pellix.xml", WorkingDay());
    app.WriteFile("pellix.ini", Ini(""));
    ASSERT_TRUE(app.Start(kMorning));
    ASSERT_EQ(ListRowCount(app.List()), 8);

    HWND alert = WaitForAlert(app.Pid(), kReport, 30000);
    ASSERT_TRUE(alert != NULL);
    HWND snooze = GetDlgItem(alert, IDC_ALERT_SNOOZE);
    RECT rc;
    GetWindowRect(snooze, &rc);
    ASSERT_TRUE(Click(rc.right - 8, (rc.top + rc.bottom) / 2));
    ASSERT_SOON_TRUE(Send(snooze, CB_GETDROPPEDSTATE, 0, 0) != 0);
    ASSERT_TRUE(ClockAtLeast(app, "10:42:03"));
    Screenshot("main-window");

    Keys("Escape");
    CloseAlerts(app.Pid());
    ASSERT_TRUE(ExitProgram(app));
}

// The settings dialog over the same day, with the clock and calendar on the
// desktop beside the windows.
TEST(ReadmePictures, SettingsDialog)
{
    PellioApp app("readme_options");
    app.WriteFile("pellix.xml", WorkingDay());
    app.WriteFile("pellix.ini", Ini("ShowClock=1\r\nBmpLeft=1000\r\nBmpTop=60\r\nVolume=255\r\n"
                                    "Sound=C:\\Звуки\\гонг.mp3\r\nNoActivate=1\r\nHideOnClose=1\r\n"));
    ASSERT_TRUE(app.Start("2025-03-05 11:20:00"));
    HWND settings = OpenSettings(app);
    ASSERT_TRUE(settings != NULL);
    ASSERT_TRUE(ClockAtLeast(app, "11:20:03"));
    COLORREF seen;
    // The panel's title strip, drawn by a tick.
    ASSERT_TRUE(WaitForPixel(1000 + 150, 60 + 10, RGB(212, 208, 200), &seen));
    Screenshot("options");

    ClickControl(settings, IDCANCEL);
    ASSERT_TRUE(WaitClosed(settings, 5000));
    ASSERT_TRUE(ExitProgram(app));
}
