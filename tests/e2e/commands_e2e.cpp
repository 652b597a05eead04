// The main window's commands and the list's check boxes, driven with real
// clicks: test, delete, switching a reminder off and on, and the commands
// that do nothing.
#include "harness.h"
#include "resource.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <cstring>
#include <string>

using namespace e2e;

namespace {

const char kCaption[] = "Pellio                                      ";

// The main window on the left, alerts beside it on the right.
const char kIni[] =
    "[Pellio]\r\n"
    "WndX=0\r\nWndY=0\r\nWndcx=860\r\nWndcy=600\r\n"
    "MsgX=900\r\nMsgY=300\r\n";

enum { kNew = 0, kEdit = 1, kDelete = 2, kTest = 3, kOptions = 4 };

void ClickRow(HWND list, int row)
{
    RECT rc = ListItemRect(list, row);
    ClickWindow(list, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

// The row's check box sits at the left of its first cell.
void ClickRowBox(HWND list, int row)
{
    RECT rc = ListItemRect(list, row);
    ClickWindow(list, rc.left + 10, (rc.top + rc.bottom) / 2);
}

// Exit waits for open alerts, so they are closed first.
void ExitApp(PellioApp& app)
{
    CloseAlerts(app.Pid());
    ASSERT_TRUE(ExitProgram(app));
}

}  // namespace

TEST(Commands, EditWithoutSelectionAndCommandsThatDoNothing)
{
    PellioApp app("commands_other");
    const std::string stored = RemFile({ Rem(1, "08:00", "Ежедневно", "2024-03-01", "Первое").Active(false) });
    app.WriteFile("pellix.xml", stored);
    ASSERT_TRUE(app.Start("2024-03-04 10:00:00"));
    HWND main = app.Main();

    // "Редакт" with no row selected makes a new reminder.
    ClickToolButton(app.ToolBar(), kEdit);
    HWND editor = WaitForWindow(app.Pid(), "#32770", "Новое напоминание", kWaitMs);
    ASSERT_TRUE(editor);
    Keys("Escape");
    EXPECT_SOON_FALSE(IsWindow(editor));

    // "Настр" opens the settings dialog.
    ClickToolButton(app.ToolBar(), kOptions);
    HWND settings = WaitForWindow(app.Pid(), "#32770", "Настройки", kWaitMs);
    ASSERT_TRUE(settings);
    EXPECT_EQ(GetWindow(settings, GW_OWNER), main);
    Keys("Escape");
    EXPECT_SOON_FALSE(IsWindow(settings));

    // 104 and unused numbers go to the default.
    std::vector<HWND> before = TopWindows(app.Pid(), NULL, true);
    const int unused[] = { IDM_ACCEL_HELP, 3010, 3012, 3069, 3071, 2999 };
    for (int id : unused) {
        DWORD_PTR answer = 1;
        EXPECT_TRUE(SendMessageTimeoutA(main, WM_COMMAND, id, 0, SMTO_ABORTIFHUNG, 10000, &answer)) << id;
        EXPECT_EQ(answer, 0u) << id;
    }
    EXPECT_TRUE(Throughout([&] { return TopWindows(app.Pid(), NULL, true).size() == before.size(); }, 1000));
    EXPECT_TRUE(IsWindowEnabled(main));

    // The private messages answer 0 and keep the list.
    DWORD_PTR answer = 1;
    EXPECT_TRUE(SendMessageTimeoutA(main, WM_UPDATELIST, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer));
    EXPECT_EQ(answer, 0u);
    answer = 1;
    EXPECT_TRUE(SendMessageTimeoutA(main, WM_MARKTODAY, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer));
    EXPECT_EQ(answer, 0u);
    EXPECT_EQ(ListRowCount(app.List()), 1);
    EXPECT_EQ(app.ReadFile("pellix.xml"), stored);

    ExitApp(app);
}

TEST(Commands, TestOpensTheAlertAndTheFile)
{
    PellioApp app("commands_test");
    // A batch file that notes each start.
    std::string marks = app.WinDir() + "\\marks.txt";
    app.WriteFile("mark.bat", "@echo run>>\"" + marks + "\"\r\n");
    std::string bat = app.WinDir() + "\\mark.bat";
    app.WriteFile("pellix.ini", kIni);
    app.WriteFile("pellix.xml", RemFile({
        Rem(1, "23:00", "Ежедневно", "2024-03-01", "Проверка").Active(false).File(bat),
        Rem(2, "23:30", "Ежедневно", "2024-03-01", "").Active(false).File(bat),
    }));
    ASSERT_TRUE(app.Start("2024-03-04 10:00:00"));
    HWND list = app.List();
    ASSERT_EQ(ListRowCount(list), 2);

    // Nothing selected: nothing happens.
    ClickToolButton(app.ToolBar(), kTest);
    EXPECT_TRUE(Throughout([&] { return Alerts(app.Pid()).empty() && !app.FileExists("marks.txt"); }, 1500));

    ClickRow(list, 0);
    ASSERT_SOON_EQ(SelectedRow(list), 0);
    ClickToolButton(app.ToolBar(), kTest);
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 1));
    HWND first = Alerts(app.Pid())[0];
    EXPECT_EQ(Text(GetDlgItem(first, IDC_ALERT_TEXT)), "Проверка");
    EXPECT_SOON_EQ(app.ReadFile("marks.txt"), "run\r\n");

    // The second alert stands 10 pixels right of and below the first.
    ClickToolButton(app.ToolBar(), kTest);
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 2));
    HWND second = NULL;
    for (HWND w : Alerts(app.Pid()))
        if (w != first)
            second = w;
    ASSERT_TRUE(second);
    RECT a, b;
    GetWindowRect(first, &a);
    GetWindowRect(second, &b);
    EXPECT_EQ(b.left - a.left, 10);
    EXPECT_EQ(b.top - a.top, 10);
    EXPECT_SOON_EQ(app.ReadFile("marks.txt"), "run\r\nrun\r\n");
    Screenshot("test-cascade");

    // A reminder with a file and no message opens only its file.
    ClickRow(list, 1);
    ASSERT_SOON_EQ(SelectedRow(list), 1);
    ClickToolButton(app.ToolBar(), kTest);
    EXPECT_SOON_EQ(app.ReadFile("marks.txt"), "run\r\nrun\r\nrun\r\n");
    EXPECT_TRUE(Throughout([&] { return Alerts(app.Pid()).size() == 2; }, 1000));

    // "Открыть" in an alert selects the alert's reminder and edits it.
    HWND snooze = GetDlgItem(second, IDC_ALERT_SNOOZE);
    Send(snooze, CB_SETCURSEL, 16, 0);
    EXPECT_EQ(Text(snooze), "Открыть");
    HWND ok = GetDlgItem(second, IDOK);
    RECT rc;
    GetClientRect(ok, &rc);
    ClickWindow(ok, rc.right / 2, rc.bottom / 2);
    HWND editor = WaitForWindow(app.Pid(), "#32770", "Редактировать", kWaitMs);
    ASSERT_TRUE(editor);
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_TEXT)), "Проверка");
    EXPECT_EQ(SelectedRow(list), 0);
    Keys("Escape");
    EXPECT_SOON_FALSE(IsWindow(editor));

    ExitApp(app);
}

TEST(Commands, DeleteAsksFirst)
{
    PellioApp app("commands_delete");
    const std::string first = Rem(1, "08:00", "Ежедневно", "2024-03-01", "Первое").Active(false);
    const std::string second = Rem(2, "09:00", "Ежегодно", "2024-03-01", "Второе").Active(false);
    app.WriteFile("pellix.xml", RemFile({ first, second }));
    ASSERT_TRUE(app.Start("2024-03-04 10:00:00"));
    HWND list = app.List();
    ASSERT_EQ(ListRowCount(list), 2);

    // Nothing selected: no question.
    ClickToolButton(app.ToolBar(), kDelete);
    EXPECT_FALSE(WaitForWindow(app.Pid(), "#32770", kCaption, 1000));

    ClickRow(list, 0);
    ASSERT_SOON_EQ(SelectedRow(list), 0);
    ClickToolButton(app.ToolBar(), kDelete);
    HWND box = WaitForWindow(app.Pid(), "#32770", kCaption, kWaitMs);
    ASSERT_TRUE(box);
    EXPECT_EQ(Text(GetDlgItem(box, 0xFFFF)), "Удалить выделенное напоминание?");
    EXPECT_TRUE(GetDlgItem(box, IDYES));
    HWND no = GetDlgItem(box, IDNO);
    ASSERT_TRUE(no);
    RECT rc;
    GetClientRect(no, &rc);
    ClickWindow(no, rc.right / 2, rc.bottom / 2);
    EXPECT_SOON_FALSE(IsWindow(box));
    EXPECT_EQ(ListRowCount(list), 2);
    EXPECT_EQ(app.ReadFile("pellix.xml"), RemFile({ first, second }));

    // Yes, the default button, removes it from the list and the file.
    ClickToolButton(app.ToolBar(), kDelete);
    box = WaitForWindow(app.Pid(), "#32770", kCaption, kWaitMs);
    ASSERT_TRUE(box);
    Keys("Return");
    EXPECT_SOON_EQ(app.ReadFile("pellix.xml"), RemFile({ second }));
    ASSERT_SOON_EQ(ListRowCount(list), 1);
    EXPECT_EQ(ListCell(list, 0, 3), "Второе");
    EXPECT_EQ(SelectedRow(list), -1);

    // Deleting the last one leaves an empty file.
    ClickRow(list, 0);
    ASSERT_SOON_EQ(SelectedRow(list), 0);
    ClickToolButton(app.ToolBar(), kDelete);
    box = WaitForWindow(app.Pid(), "#32770", kCaption, kWaitMs);
    ASSERT_TRUE(box);
    Keys("Return");
    EXPECT_SOON_EQ(app.ReadFile("pellix.xml"), RemFile({}));
    EXPECT_SOON_EQ(ListRowCount(list), 0);

    ExitApp(app);
}

TEST(Commands, CheckBoxSwitchesTheReminderOffAndOn)
{
    PellioApp app("commands_checkbox");
    app.WriteFile("pellix.ini", kIni);
    const char* kTea = "Чай";
    const char* kCall = "Звонок";
    auto file = [&](bool teaActive) {
        return RemFile({
            Rem(1, "10:00", "Ежедневно", "2024-03-01", kTea).Active(teaActive),
            Rem(2, "10:00", "Ежедневно", "2024-03-01", kCall),
        });
    };
    app.WriteFile("pellix.xml", file(true));
    // Half a minute before ten: time for a slow start before the minute.
    ASSERT_TRUE(app.Start("2024-03-04 09:59:30"));
    HWND list = app.List();
    ASSERT_EQ(ListRowCount(list), 2);
    ASSERT_TRUE(ListChecked(list, 0));

    // Clearing the box switches the reminder off at once.
    ClickRowBox(list, 0);
    EXPECT_SOON_EQ(app.ReadFile("pellix.xml"), file(false));
    EXPECT_SOON_FALSE(ListChecked(list, 0));
    EXPECT_SOON_TRUE((ListItemData(list, 0) & 1) != 0);
    EXPECT_EQ(ListItemData(list, 1) & 1, 0);
    Screenshot("checkbox-off");

    // At 10:00 only the reminder still on falls due.
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 1, 90000));
    EXPECT_TRUE(Throughout([&] { return Alerts(app.Pid()).size() == 1; }, 2500));
    std::vector<HWND> alerts = Alerts(app.Pid());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(Text(GetDlgItem(alerts[0], IDC_ALERT_TEXT)), kCall);
    PostMessageA(alerts[0], WM_CLOSE, 0, 0);

    // Checking it again restores it.
    ClickRowBox(list, 0);
    EXPECT_SOON_EQ(app.ReadFile("pellix.xml"), file(true));
    EXPECT_SOON_TRUE(ListChecked(list, 0));
    EXPECT_SOON_EQ(ListItemData(list, 0) & 1, 0);

    ExitApp(app);
}
