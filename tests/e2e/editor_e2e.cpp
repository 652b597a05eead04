// The reminder editor of the running program, driven with real clicks and
// keys: a new reminder, the refused inputs and the edit of a stored one.
#include "harness.h"
#include "resource.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace e2e;

namespace {

const char kCaption[] = "Pellio                                      ";
const char kClock[] = "2024-03-04 10:00:00";

enum { kNew = 0, kEdit = 1, kDelete = 2, kTest = 3 };

// The picker lives in the program's process, so DTM_GETSYSTEMTIME must write through a pointer
// valid there: the buffer is made for the picker's window, its Address goes with the message, and
// Read copies the filled SYSTEMTIME back here.
SYSTEMTIME PickerDate(HWND picker)
{
    RemoteBuffer remote(picker, sizeof(SYSTEMTIME));
    Send(picker, DTM_GETSYSTEMTIME, 0, remote.Address());
    SYSTEMTIME st = {};
    remote.Read(0, &st, sizeof st);
    return st;
}

// Both the editor and other message boxes use the "#32770" dialog class, so the title picks the
// right window: "Новое напоминание" for a new reminder, "Редактировать" for a stored one.
HWND WaitEditor(DWORD pid, const char* title)
{
    return WaitForWindow(pid, "#32770", title, kWaitMs);
}

// The message box the editor shows, with its text.
std::string RefusalText(DWORD pid, HWND editor)
{
    // The box is found by its caption and the program's pid; with no box the caller's EXPECT_EQ
    // fails showing "<no box>" instead of reading from a null window.
    HWND box = WaitForWindow(pid, "#32770", kCaption, kWaitMs);
    if (!box)
        return "<no box>";
    // An owner equal to the editor shows the box is modal to the editor and not to the main
    // window.
    EXPECT_EQ(GetWindow(box, GW_OWNER), editor);
    std::string text = Text(GetDlgItem(box, 0xFFFF));
    // "OK" closes it; the editor stays.
    Keys("Return");
    // Eventually's result is not checked here; the EXPECT_FALSE after it reports a box that never
    // closed.
    Eventually([&] { return !IsWindow(box); });
    EXPECT_FALSE(IsWindow(box));
    return text;
}

// Waits until the reminders file no longer holds `before`.
bool FileChangesFrom(const PellioApp& app, const std::string& before)
{
    // Any difference from `before` counts, so callers read the file before their click and then
    // compare its whole content themselves.
    return Eventually([&] { return app.ReadFile("pellix.xml") != before; });
}

long UnixSeconds(const char* localTime)
{
    // The shell's date command reads `localTime` in its own time zone and writes the seconds to a
    // file under WorkRoot; atol gives 0 if that file holds no number.
    std::string out = WorkRoot() + "/.editor-epoch";
    RunUnix(std::string("date -d '") + localTime + "' +%s > " + ShellQuote(out));
    return atol(ReadUnixFile(out).c_str());
}

// The template's 26 controls in their order, with their places in dialog
// units and their whole styles.
using Control = TemplateControl;

// Base style shared by every control in the table.
const DWORD kChild = WS_CHILD | WS_VISIBLE;
// The week-day boxes start disabled; the tests show them enabled only while the period is
// "Еженедельно".
const DWORD kDay = kChild | BS_AUTOCHECKBOX | WS_DISABLED;
const DWORD kLabel = kChild | SS_LEFT | WS_GROUP;

// Order matters: NewReminderFromTheToolbar pairs the i-th direct child of the live editor with the
// i-th row, and labels carry id -1.
const Control kControls[26] = {
    { IDC_REM_ACTIVE, "button", "Включено", 56, 5, 63, 10, kChild | BS_AUTOCHECKBOX | WS_TABSTOP },
    { IDC_REM_TIME, "combobox", "", 56, 19, 63, 30, kChild | CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP },
    { IDC_REM_DATE, "sysdatetimepick32", "", 56, 35, 63, 14, kChild | DTS_APPCANPARSE | DTS_RIGHTALIGN | WS_TABSTOP },
    { IDC_REM_PERIOD, "combobox", "", 56, 53, 63, 30, kChild | CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP },
    { IDC_REM_MON, "button", "", 24, 82, 8, 8, kDay | WS_GROUP },
    { IDC_REM_TUE, "button", "", 42, 82, 8, 8, kDay | WS_GROUP },
    { IDC_REM_WED, "button", "", 60, 82, 8, 8, kDay },
    { IDC_REM_THU, "button", "", 78, 82, 8, 8, kDay },
    { IDC_REM_FRI, "button", "", 96, 82, 8, 8, kDay },
    { IDC_REM_SAT, "button", "", 114, 82, 8, 8, kDay },
    { IDC_REM_SUN, "button", "", 132, 82, 8, 8, kDay },
    { IDC_REM_TEXT, "edit", "", 7, 106, 149, 39,
      kChild | ES_MULTILINE | ES_CENTER | ES_WANTRETURN | WS_BORDER | WS_TABSTOP },
    { IDC_REM_SOUND, "edit", "", 7, 157, 133, 14, kChild | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP },
    { IDC_REM_SOUNDPICK, "button", "...", 143, 157, 14, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP },
    { IDC_REM_FILE, "edit", "", 7, 184, 133, 14, kChild | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP },
    { IDC_REM_FILEPICK, "button", "...", 143, 184, 14, 14, kChild | BS_PUSHBUTTON | WS_TABSTOP },
    { IDOK, "button", "OK", 54, 211, 50, 15, kChild | BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP },
    { IDCANCEL, "button", "Отмена", 108, 211, 50, 15, kChild | BS_PUSHBUTTON | WS_TABSTOP },
    { -1, "static", "Время:", 28, 21, 24, 8, kLabel },
    { -1, "static", "Дата начала:", 7, 38, 45, 8, kLabel },
    { -1, "static", "Период:", 23, 55, 28, 8, kLabel },
    { -1, "static", "Пн    Вт    Ср    Чт", 24, 71, 61, 8, kLabel },
    { -1, "static", "Сообщение:", 7, 96, 43, 8, kLabel },
    { -1, "static", "Пт    Сб    Вс", 96, 71, 44, 8, kLabel },
    { -1, "static", "Открыть файл:", 7, 174, 60, 8, kLabel },
    { -1, "static", "Звук:", 7, 147, 19, 8, kLabel },
};

// EnumChildWindows callback: lParam is the vector to fill, and returning TRUE keeps the
// enumeration going through every descendant.
BOOL CALLBACK CollectChild(HWND hWnd, LPARAM lParam)
{
    ((std::vector<HWND>*)lParam)->push_back(hWnd);
    return TRUE;
}

// A control's rectangle in dialog units, from the dialog's client size
// (163 x 230 units); within one pixel.
void ExpectPlace(HWND dialog, HWND control, int x, int y, int w, int h)
{
    // MapWindowPoints with a count of 2 turns the control's screen RECT into dialog client
    // coordinates.
    RECT client, rc;
    GetClientRect(dialog, &client);
    GetWindowRect(control, &rc);
    MapWindowPoints(NULL, dialog, (POINT*)&rc, 2);
    // Pixels per dialog unit come from the client size over the template's 163 x 230; a
    // 326-pixel-wide client gives ux 2, so a control at x 56 is expected at 112 pixels, give or
    // take 1.5.
    double ux = client.right / 163.0, uy = client.bottom / 230.0;
    EXPECT_NEAR(rc.left, x * ux, 1.5);
    EXPECT_NEAR(rc.top, y * uy, 1.5);
    EXPECT_NEAR(rc.right - rc.left, w * ux, 1.5);
    // A height of 0 skips the height check, as the caller does for combo boxes.
    if (h) {
        EXPECT_NEAR(rc.bottom - rc.top, h * uy, 1.5);
    }
}

}  // namespace

TEST(Editor, TemplateAsStoredInTheProgram)
{
    // Reads the IDD_EDITOR resource from the program and checks the template as stored, before any
    // window is made from it.
    DialogTemplate t;
    ASSERT_TRUE(ReadDialogTemplate(IDD_EDITOR, &t));
    EXPECT_EQ(t.version, 1);       // DIALOGEX
    EXPECT_EQ(t.signature, 0xFFFF);
    EXPECT_EQ(t.exStyle, 0u);
    EXPECT_EQ(t.style, (DWORD)(WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
    // ASSERT, because ExpectTemplateItems walks all 26 rows of kControls against the items.
    ASSERT_EQ(t.items.size(), 26u);
    EXPECT_EQ(t.x, 22);
    EXPECT_EQ(t.y, 17);
    EXPECT_EQ(t.cx, 163);
    EXPECT_EQ(t.cy, 230);
    EXPECT_EQ(t.menu, "");
    EXPECT_EQ(t.className, "");
    EXPECT_EQ(t.title, "Новое напоминание");
    EXPECT_EQ(t.points, 8);
    EXPECT_EQ(t.weight, 400);
    EXPECT_EQ(t.face, "Verdana");
    // Each template item is checked against the row of kControls at the same index.
    ExpectTemplateItems(t, kControls);
}

TEST(Editor, NewReminderFromTheToolbar)
{
    PellioApp app("editor_new");
    // Starts from a reminder file with no reminders, so the new one is the only row.
    app.WriteFile("pellix.xml", RemFile({}));
    // The program runs at kClock, which is why the date picker later shows 2024-03-04.
    ASSERT_TRUE(app.Start(kClock));
    HWND main = app.Main();

    ClickToolButton(app.ToolBar(), kNew);
    HWND editor = WaitEditor(app.Pid(), "Новое напоминание");
    ASSERT_TRUE(editor);
    // Owned by the main window and with the main window disabled: the editor is modal.
    EXPECT_EQ(GetWindow(editor, GW_OWNER), main);
    EXPECT_FALSE(IsWindowEnabled(main));

    // The controls where the template puts them, with their texts.
    std::vector<HWND> children;
    // The enumeration also returns grandchildren such as a combo box's own edit, so only windows
    // whose parent is the editor are kept.
    EnumChildWindows(editor, CollectChild, (LPARAM)&children);
    std::vector<HWND> direct;
    for (HWND c : children)
        if (GetParent(c) == editor)
            direct.push_back(c);
    ASSERT_EQ(direct.size(), 26u);
    // The enumeration order of the direct children must match the table's order for the ids to
    // line up.
    for (int i = 0; i < 26; i++) {
        const Control& k = kControls[i];
        // SCOPED_TRACE adds the control's text and id to any failure inside this pass of the loop.
        SCOPED_TRACE(k.text);
        SCOPED_TRACE(k.id);
        HWND c = direct[i];
        EXPECT_EQ((int)GetDlgCtrlID(c), k.id);
        // The time and period combo boxes and the date picker show a value, not their template
        // text.
        if (k.id != IDC_REM_TIME && k.id != IDC_REM_PERIOD && k.id != IDC_REM_DATE) {
            EXPECT_EQ(Text(c), k.text);
        }
        // A drop-down combo box is as high as its edit field.
        ExpectPlace(editor, c, k.x, k.y, k.w, k.className == std::string("combobox") ? 0 : k.h);
        // Tab passes the week-day boxes by.
        EXPECT_EQ((GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP) != 0, (k.style & WS_TABSTOP) != 0);
    }

    // Centred over the main window by its client size.
    RECT owner, outer, client;
    GetWindowRect(main, &owner);
    GetWindowRect(editor, &outer);
    GetClientRect(editor, &client);
    // Centring uses the editor's client width, not its outer width; an owner 800 pixels wide at
    // left 100 with a client of 326 gives 100 + 474 / 2 = 337, with integer division.
    EXPECT_EQ(outer.left, owner.left + (owner.right - owner.left - client.right) / 2);
    EXPECT_EQ(outer.top, owner.top + (owner.bottom - owner.top - client.bottom) / 2);

    // The opening state of a new reminder.
    EXPECT_TRUE(Checked(editor, IDC_REM_ACTIVE));
    HWND timeBox = GetDlgItem(editor, IDC_REM_TIME);
    EXPECT_EQ(Text(timeBox), "");
    // The time list holds 26 entries and the period list 5, while the time field itself starts
    // empty.
    EXPECT_EQ(Send(timeBox, CB_GETCOUNT, 0, 0), 26);
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_PERIOD)), "Ежедневно");
    EXPECT_EQ(Send(GetDlgItem(editor, IDC_REM_PERIOD), CB_GETCOUNT, 0, 0), 5);
    SYSTEMTIME today = PickerDate(GetDlgItem(editor, IDC_REM_DATE));
    EXPECT_EQ(today.wYear, 2024);
    EXPECT_EQ(today.wMonth, 3);
    EXPECT_EQ(today.wDay, 4);
    Screenshot("editor-new");

    // An empty time is refused.
    ClickControl(editor, IDOK);
    // With the time empty, "OK" brings a refusal box and the editor stays open.
    EXPECT_EQ(RefusalText(app.Pid(), editor), "Неверный формат времени.");
    ASSERT_TRUE(IsWindow(editor));

    // 7:5 and a message, then "OK".
    HWND timeEdit = FindWindowExA(timeBox, NULL, "Edit", NULL);
    ASSERT_TRUE(timeEdit);
    RECT rc;
    GetClientRect(timeEdit, &rc);
    // Clicking the field's centre gives it focus before typing.
    ClickWindow(timeEdit, rc.right / 2, rc.bottom / 2);
    TypeText("7:5");
    ClickControl(editor, IDC_REM_TEXT);
    TypeText("Call Anna");
    // Waits until the typed keys have reached the message field.
    EXPECT_SOON_EQ(Text(GetDlgItem(editor, IDC_REM_TEXT)), "Call Anna");

    // Seconds of kClock, taken before "OK", as the lower bound for the new reminder's id.
    long t0 = UnixSeconds(kClock);
    std::string fileBefore = app.ReadFile("pellix.xml");
    ClickControl(editor, IDOK);
    // The file is written on "OK"; its change shows the save has happened before the editor's
    // closing is checked.
    ASSERT_TRUE(FileChangesFrom(app, fileBefore));
    Eventually([&] { return !IsWindow(editor); });
    EXPECT_FALSE(IsWindow(editor));
    // Closing the modal editor enables the main window again.
    EXPECT_TRUE(IsWindowEnabled(main));

    HWND list = app.List();
    ASSERT_SOON_EQ(ListRowCount(list), 1);
    // Column 1 shows the time typed as "7:5" padded to "07:05".
    EXPECT_SOON_EQ(ListCell(list, 0, 1), "07:05");
    EXPECT_EQ(ListCell(list, 0, 3), "Call Anna");
    EXPECT_TRUE(ListChecked(list, 0));

    std::string file = app.ReadFile("pellix.xml");
    // The id is the number after the first `id="` in the file; atol stops at the closing quote.
    const char* idAt = strstr(file.c_str(), "id=\"");
    ASSERT_TRUE(idAt) << file;
    long id = atol(idAt + 4);
    // The id of a new reminder is expected within 120 seconds after kClock.
    EXPECT_GE(id, t0);
    EXPECT_LE(id, t0 + 120);
    // The whole file must match: default period "Ежедневно", the picker's date and the padded
    // time.
    EXPECT_EQ(file, RemFile({ Rem(id, "07:05", "Ежедневно", "2024-03-04", "Call Anna") }));

    ASSERT_TRUE(ExitProgram(app));
}

TEST(Editor, RefusedInputKeepsTheEditorOpen)
{
    PellioApp app("editor_refused");
    // Kept to show later that a cancelled editor leaves the file byte for byte the same.
    const std::string stored = RemFile({});
    app.WriteFile("pellix.xml", stored);
    ASSERT_TRUE(app.Start(kClock));

    ClickToolButton(app.ToolBar(), kNew);
    HWND editor = WaitEditor(app.Pid(), "Новое напоминание");
    ASSERT_TRUE(editor);

    HWND timeEdit = FindWindowExA(GetDlgItem(editor, IDC_REM_TIME), NULL, "Edit", NULL);
    RECT rc;
    GetClientRect(timeEdit, &rc);
    ClickWindow(timeEdit, rc.right / 2, rc.bottom / 2);
    // The first refusal names the week days, so the time typed with a dot is not the input refused
    // there.
    TypeText("9.30");
    ClickControl(editor, IDC_REM_TEXT);
    TypeText("Standup");

    // "Еженедельно" from the period list enables the day boxes.
    HWND periodEdit = FindWindowExA(GetDlgItem(editor, IDC_REM_PERIOD), NULL, "Edit", NULL);
    GetClientRect(periodEdit, &rc);
    ClickWindow(periodEdit, rc.right / 2, rc.bottom / 2);
    // Down must reach the period field; without focus the key would go elsewhere.
    ASSERT_SOON_EQ(FocusOf(editor), periodEdit);
    // Down moves the drop-down from "Ежедневно" to the next entry.
    Keys("Down");
    EXPECT_SOON_EQ(Text(GetDlgItem(editor, IDC_REM_PERIOD)), "Еженедельно");
    // The loop counts from IDC_REM_MON up to IDC_REM_SUN, so it relies on the seven ids being
    // consecutive.
    for (int id = IDC_REM_MON; id <= IDC_REM_SUN; id++)
        EXPECT_SOON_TRUE(IsWindowEnabled(GetDlgItem(editor, id))) << id;

    ClickControl(editor, IDOK);
    EXPECT_EQ(RefusalText(app.Pid(), editor), "Не выбраны дни недели.");
    ASSERT_TRUE(IsWindow(editor));
    // A refusal keeps what was typed.
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_TEXT)), "Standup");

    // A day chosen, the message emptied: the third check refuses.
    ClickControl(editor, IDC_REM_WED);
    EXPECT_SOON_TRUE(Checked(editor, IDC_REM_WED));
    ClickControl(editor, IDC_REM_TEXT);
    // Selects the whole multi-line message and deletes it.
    Keys("ctrl+End ctrl+shift+Home Delete");
    EXPECT_SOON_EQ(Text(GetDlgItem(editor, IDC_REM_TEXT)), "");
    ClickControl(editor, IDC_REM_SOUND);
    // A sound alone does not satisfy the check: the message and the file to run are both empty.
    TypeText("a.mp3");
    ClickControl(editor, IDOK);
    EXPECT_EQ(RefusalText(app.Pid(), editor),
              "Должны быть заполнены поля \"Сообщение\" и/или \"Запустить файл\"    ");
    ASSERT_TRUE(IsWindow(editor));

    // Another period disables the boxes and keeps their marks.
    GetClientRect(periodEdit, &rc);
    ClickWindow(periodEdit, rc.right / 2, rc.bottom / 2);
    ASSERT_SOON_EQ(FocusOf(editor), periodEdit);
    // A second Down moves from "Еженедельно" to "Ежемесячно".
    Keys("Down");
    EXPECT_SOON_EQ(Text(GetDlgItem(editor, IDC_REM_PERIOD)), "Ежемесячно");
    EXPECT_SOON_FALSE(IsWindowEnabled(GetDlgItem(editor, IDC_REM_WED)));
    // The mark stays set while the box is disabled.
    EXPECT_TRUE(Checked(editor, IDC_REM_WED));

    // "Отмена" stores nothing.
    ClickControl(editor, IDCANCEL);
    Eventually([&] { return !IsWindow(editor); });
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(ListRowCount(app.List()), 0);
    // Nothing was stored, so the file is still the one written before the start.
    EXPECT_EQ(app.ReadFile("pellix.xml"), stored);

    // A weekly reminder with days, a special time typed in other letter case.
    ClickToolButton(app.ToolBar(), kNew);
    editor = WaitEditor(app.Pid(), "Новое напоминание");
    ASSERT_TRUE(editor);
    timeEdit = FindWindowExA(GetDlgItem(editor, IDC_REM_TIME), NULL, "Edit", NULL);
    periodEdit = FindWindowExA(GetDlgItem(editor, IDC_REM_PERIOD), NULL, "Edit", NULL);
    // Typed in lower case; the stored text takes the letter case of the list entry.
    SetText(timeEdit, "при запуске");
    GetClientRect(periodEdit, &rc);
    ClickWindow(periodEdit, rc.right / 2, rc.bottom / 2);
    ASSERT_SOON_EQ(FocusOf(editor), periodEdit);
    Keys("Down");
    ASSERT_SOON_EQ(Text(GetDlgItem(editor, IDC_REM_PERIOD)), "Еженедельно");
    // Sunday is clicked before Monday, yet the stored days read ", Пн, Вс": they follow week
    // order, not click order.
    ClickControl(editor, IDC_REM_SUN);
    ClickControl(editor, IDC_REM_MON);
    ClickControl(editor, IDC_REM_FILE);
    TypeText("run.bat");
    ClickControl(editor, IDOK);
    // Nothing was stored since `stored`, so it is still the file to compare against.
    ASSERT_TRUE(FileChangesFrom(app, stored));
    std::string file = app.ReadFile("pellix.xml");
    const char* idAt = strstr(file.c_str(), "id=\"");
    ASSERT_TRUE(idAt);
    // The special time is stored in the list's letters, so that it falls due.
    EXPECT_EQ(file, RemFile({ Rem(atol(idAt + 4), "При запуске", "Еженедельно", "2024-03-04", "")
                                  .Days(", Пн, Вс")
                                  .File("run.bat") }));

    ASSERT_TRUE(ExitProgram(app));
}

TEST(Editor, DoubleClickEditsTheRowAndKeepsItsIdentity)
{
    PellioApp app("editor_edit");
    // Row 0 is an inactive weekly reminder with days, sound, file and a repeat; row 1 an inactive
    // yearly one with a special time.
    app.WriteFile("pellix.xml",
                  RemFile({
                      Rem(1700000000, "09:00", "Еженедельно", "2024-03-05", "Совещание")
                          .Active(false).Days(", Пн, Ср").Sound("C:\\s.mp3").File("C:\\notes.txt")
                          .Repeat("2024-03-04", "18:15:00"),
                      Rem(1700000001, "При закрытии", "Ежегодно", "2024-12-31", "Итоги года").Active(false),
                  }));
    ASSERT_TRUE(app.Start(kClock));
    HWND list = app.List();
    ASSERT_EQ(ListRowCount(list), 2);

    RECT row = ListItemRect(list, 0);
    // A double click on the centre of row 0 opens the editor for that stored reminder.
    ClickWindow(list, (row.left + row.right) / 2, (row.top + row.bottom) / 2, 1, 2);
    HWND editor = WaitEditor(app.Pid(), "Редактировать");
    ASSERT_TRUE(editor);

    // The stored inactive state shows as an unchecked "Включено".
    EXPECT_FALSE(Checked(editor, IDC_REM_ACTIVE));
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_TIME)), "09:00");
    SYSTEMTIME date = PickerDate(GetDlgItem(editor, IDC_REM_DATE));
    EXPECT_EQ(date.wYear, 2024);
    EXPECT_EQ(date.wMonth, 3);
    EXPECT_EQ(date.wDay, 5);
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_PERIOD)), "Еженедельно");
    const int boxes[7] = { IDC_REM_MON, IDC_REM_TUE, IDC_REM_WED, IDC_REM_THU, IDC_REM_FRI, IDC_REM_SAT, IDC_REM_SUN };
    // ", Пн, Ср" in the file means Monday and Wednesday checked.
    const bool marks[7] = { true, false, true, false, false, false, false };
    for (int i = 0; i < 7; i++) {
        // Weekly, so all seven boxes are enabled.
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(editor, boxes[i]))) << i;
        EXPECT_EQ(Checked(editor, boxes[i]), marks[i]) << i;
    }
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_TEXT)), "Совещание");
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_SOUND)), "C:\\s.mp3");
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_FILE)), "C:\\notes.txt");
    Screenshot("editor-edit");

    // New time, Friday instead of Wednesday, switched on.
    HWND timeEdit = FindWindowExA(GetDlgItem(editor, IDC_REM_TIME), NULL, "Edit", NULL);
    RECT rc;
    GetClientRect(timeEdit, &rc);
    ClickWindow(timeEdit, rc.right / 2, rc.bottom / 2);
    // End, shift+Home and Delete empty the single-line time field.
    Keys("End shift+Home Delete");
    // A time typed with a blank between hours and minutes is stored as "18:30".
    TypeText("18 30");
    ClickControl(editor, IDC_REM_WED);
    ClickControl(editor, IDC_REM_FRI);
    // Switches the reminder on; the expected file has no .Active(false) for it.
    ClickControl(editor, IDC_REM_ACTIVE);
    std::string fileBefore = app.ReadFile("pellix.xml");
    Keys("Return");   // Enter outside the message is "OK"
    ASSERT_TRUE(FileChangesFrom(app, fileBefore));
    EXPECT_SOON_FALSE(IsWindow(editor));
    // The id, date, sound, file and repeat stay as stored, and the second reminder is untouched.
    EXPECT_EQ(app.ReadFile("pellix.xml"),
              RemFile({
                  Rem(1700000000, "18:30", "Еженедельно", "2024-03-05", "Совещание")
                      .Days(", Пн, Пт").Sound("C:\\s.mp3").File("C:\\notes.txt").Repeat("2024-03-04", "18:15:00"),
                  Rem(1700000001, "При закрытии", "Ежегодно", "2024-12-31", "Итоги года").Active(false),
              }));
    // With a repeat stored, the time column adds the repeat time in brackets.
    EXPECT_SOON_EQ(ListCell(list, 0, 1), "18:30 (18:15:00)");

    // The other row: not weekly, so its boxes are off.
    row = ListItemRect(list, 1);
    ClickWindow(list, (row.left + row.right) / 2, (row.top + row.bottom) / 2, 1, 2);
    editor = WaitEditor(app.Pid(), "Редактировать");
    ASSERT_TRUE(editor);
    // A special time shows as the time field's text.
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_TIME)), "При закрытии");
    for (int i = 0; i < 7; i++)
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(editor, boxes[i]))) << i;
    // Escape closes the editor as "Отмена" does.
    Keys("Escape");
    Eventually([&] { return !IsWindow(editor); });
    EXPECT_FALSE(IsWindow(editor));

    ASSERT_TRUE(ExitProgram(app));
}

TEST(Editor, EditorFromAnAlertLeavesTheFirstEditorAlone)
{
    PellioApp app("editor_nested");
    // The main window on the left, the alert beside it on the right.
    app.WriteFile("pellix.ini", "[Pellio]\r\nWndX=0\r\nWndY=0\r\nWndcx=860\r\nWndcy=600\r\n"
                                "MsgX=900\r\nMsgY=300\r\n");
    // Kept to compare with the file after each save.
    const std::string first = Rem(1, "08:00", "Ежедневно", "2024-03-01", "Первое").Active(false);
    app.WriteFile("pellix.xml",
                  RemFile({ first, Rem(2, "09:00", "Ежедневно", "2024-03-01", "Второе").Active(false) }));
    ASSERT_TRUE(app.Start(kClock));
    HWND list = app.List();
    ASSERT_EQ(ListRowCount(list), 2);

    // The second reminder's alert, through "Тест".
    RECT row = ListItemRect(list, 1);
    // A single click selects row 1, and "Тест" shows that reminder's alert.
    ClickWindow(list, (row.left + row.right) / 2, (row.top + row.bottom) / 2);
    ClickToolButton(app.ToolBar(), kTest);
    HWND alert = WaitForAlert(app.Pid(), "Второе");
    ASSERT_TRUE(alert);

    // The first editor, on the first reminder.
    row = ListItemRect(list, 0);
    // Double clicks row 0 while the alert stays open.
    ClickWindow(list, (row.left + row.right) / 2, (row.top + row.bottom) / 2, 1, 2);
    HWND editorA = WaitEditor(app.Pid(), "Редактировать");
    ASSERT_TRUE(editorA);
    EXPECT_EQ(Text(GetDlgItem(editorA, IDC_REM_TEXT)), "Первое");

    // A double click on the alert's message opens a second editor on top.
    HWND message = GetDlgItem(alert, IDC_ALERT_TEXT);
    RECT rc;
    GetClientRect(message, &rc);
    ClickWindow(message, rc.right / 2, rc.bottom / 2, 1, 2);
    HWND editorB = NULL;
    // Both editors share the title "Редактировать", so the one that is not editorA is taken.
    Eventually([&] {
        for (HWND w : TopWindows(app.Pid(), "#32770", true))
            if (w != editorA && Text(w) == "Редактировать")
                editorB = w;
        return editorB != NULL;
    });
    ASSERT_TRUE(editorB);
    EXPECT_EQ(Text(GetDlgItem(editorB, IDC_REM_TEXT)), "Второе");

    ClickControl(editorB, IDC_REM_TEXT);
    Keys("ctrl+End ctrl+shift+Home Delete");
    TypeText("Second");
    std::string fileBefore = app.ReadFile("pellix.xml");
    ClickControl(editorB, IDOK);
    ASSERT_TRUE(FileChangesFrom(app, fileBefore));
    const std::string second = Rem(2, "09:00", "Ежедневно", "2024-03-01", "Second").Active(false);
    // Editor B stored into reminder 2 only; reminder 1 is unchanged.
    EXPECT_EQ(app.ReadFile("pellix.xml"), RemFile({ first, second }));
    Eventually([&] { return !IsWindow(editorB); });
    EXPECT_FALSE(IsWindow(editorB));

    // The first editor still holds its own reminder and stores into it.
    ASSERT_TRUE(IsWindow(editorA));
    // It stays modal and in front: the main window is still disabled.
    EXPECT_FALSE(IsWindowEnabled(app.Main()));
    // Focus returns to editorA after editorB closes.
    EXPECT_EQ(GetForegroundWindow(), editorA);
    EXPECT_EQ(Text(GetDlgItem(editorA, IDC_REM_TEXT)), "Первое");
    HWND timeEdit = FindWindowExA(GetDlgItem(editorA, IDC_REM_TIME), NULL, "Edit", NULL);
    GetClientRect(timeEdit, &rc);
    ClickWindow(timeEdit, rc.right / 2, rc.bottom / 2);
    Keys("End shift+Home Delete");
    TypeText("7:45");
    fileBefore = app.ReadFile("pellix.xml");
    ClickControl(editorA, IDOK);
    ASSERT_TRUE(FileChangesFrom(app, fileBefore));
    // EditorA stores only its own reminder's new time and keeps B's change to reminder 2.
    EXPECT_EQ(app.ReadFile("pellix.xml"),
              RemFile({ Rem(1, "07:45", "Ежедневно", "2024-03-01", "Первое").Active(false), second }));

    // With the last editor closed the main window is enabled again.
    EXPECT_TRUE(IsWindowEnabled(app.Main()));
    // The alert is closed by message before the program is stopped.
    PostMessageA(alert, WM_CLOSE, 0, 0);
    ASSERT_TRUE(ExitProgram(app));
}

TEST(Editor, PickersShareTheLastChosenPath)
{
    PellioApp app("editor_pickers");
    app.WriteFile("pellix.xml", RemFile({}));
    app.WriteFile("notes.txt", "x");
    ASSERT_TRUE(app.Start(kClock));
    // The full path of the file written into the program's directory.
    const std::string chosen = app.WinDir() + "\\notes.txt";

    ClickToolButton(app.ToolBar(), kNew);
    HWND editor = WaitEditor(app.Pid(), "Новое напоминание");
    ASSERT_TRUE(editor);
    ClickControl(editor, IDC_REM_FILEPICK);
    // The file picker, found by its title among the program's dialogs.
    HWND picker = WaitForWindow(app.Pid(), "#32770", "Запустить файл", kWaitMs);
    ASSERT_TRUE(picker);
    // The file name box of the open dialog (a combo box or an edit).
    HWND name = GetDlgItem(picker, 0x47C);
    if (!name)
        name = GetDlgItem(picker, 0x480);
    // The name box is tried by two ids in turn; neither found stops the test.
    ASSERT_TRUE(name);
    // The path is set in the name box directly, then the dialog's own OK takes it.
    SetText(name, chosen);
    ClickControl(picker, IDOK);
    Eventually([&] { return !IsWindow(picker); });
    ASSERT_FALSE(IsWindow(picker));
    // The chosen path goes into the file field.
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_FILE)), chosen);

    // The sound picker starts from the same path; cancelled, it leaves its edit.
    ClickControl(editor, IDC_REM_SOUNDPICK);
    picker = WaitForWindow(app.Pid(), "#32770", "Звуковой файл", kWaitMs);
    ASSERT_TRUE(picker);
    name = GetDlgItem(picker, 0x47C);
    if (!name)
        name = GetDlgItem(picker, 0x480);
    // The sound picker opens with the path the file picker last gave.
    EXPECT_NE(Text(name).find("notes.txt"), std::string::npos) << Text(name);
    Screenshot("editor-sound-picker");
    ClickControl(picker, IDCANCEL);
    Eventually([&] { return !IsWindow(picker); });
    ASSERT_FALSE(IsWindow(picker));
    // Cancelling the picker leaves the sound field empty.
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_SOUND)), "");

    // "Отмена" stores nothing.
    ClickControl(editor, IDCANCEL);
    Eventually([&] { return !IsWindow(editor); });
    // The chosen paths were never stored, as the editor was cancelled.
    EXPECT_EQ(app.ReadFile("pellix.xml"), RemFile({}));
    ASSERT_TRUE(ExitProgram(app));
}

// What the user typed or picked is what is stored: every edit takes no more
// than its field holds, a picked path of 127 characters is stored whole, a
// period typed in other letter case is stored as the list's text, and a new
// reminder takes "Включено" as shown.
TEST(Editor, StoresWhatWasTypedAndPickedWhole)
{
    PellioApp app("editor_whole");
    app.WriteFile("pellix.xml", RemFile({}));
    // A file whose full path is 127 characters, as long as a picker can give.
    size_t nameLength = 127 - app.WinDir().size() - 1;
    // Keeps room for the four characters of ".txt" and some letters before them.
    ASSERT_GT(nameLength, 8u);
    const std::string name = std::string(nameLength - 4, 'n') + ".txt";
    app.WriteFile(name, "x");
    const std::string chosen = app.WinDir() + "\\" + name;
    ASSERT_EQ(chosen.size(), 127u);
    ASSERT_TRUE(app.Start(kClock));

    ClickToolButton(app.ToolBar(), kNew);
    HWND editor = WaitEditor(app.Pid(), "Новое напоминание");
    ASSERT_TRUE(editor);
    HWND timeEdit = FindWindowExA(GetDlgItem(editor, IDC_REM_TIME), NULL, "Edit", NULL);
    HWND periodEdit = FindWindowExA(GetDlgItem(editor, IDC_REM_PERIOD), NULL, "Edit", NULL);
    ASSERT_TRUE(timeEdit && periodEdit);
    // The room each field allows, as EM_GETLIMITTEXT reports it.
    struct {
        HWND edit;
        LRESULT limit;
    } limits[] = {
        { timeEdit, 15 },
        { periodEdit, 15 },
        { GetDlgItem(editor, IDC_REM_TEXT), 179 },
        { GetDlgItem(editor, IDC_REM_SOUND), 127 },
        { GetDlgItem(editor, IDC_REM_FILE), 127 },
    };
    for (const auto& l : limits)
        EXPECT_EQ(Send(l.edit, EM_GETLIMITTEXT, 0, 0), l.limit) << GetDlgCtrlID(l.edit);

    // Typing past the sound's room stops at its end.
    HWND sound = GetDlgItem(editor, IDC_REM_SOUND);
    // 3 + 116 + 4 = 123 characters, four short of the sound field's 127.
    const std::string soundPath = "C:\\" + std::string(116, 's') + ".mp3";
    SetText(sound, soundPath);
    // Puts the caret at the end, after character 123.
    Send(sound, EM_SETSEL, 123, 123);
    // Eight characters are sent, but only four fit before the limit of 127.
    for (int i = 0; i < 8; i++)
        Send(sound, WM_CHAR, 'x', 1);
    const std::string typedSound = soundPath + "xxxx";
    ASSERT_EQ(typedSound.size(), 127u);
    EXPECT_EQ(Text(sound), typedSound);
    // Exactly the message's room of 179 characters.
    SetText(GetDlgItem(editor, IDC_REM_TEXT), std::string(179, 'm'));

    SetText(timeEdit, "8:30");
    // Typed in mixed case; stored as the list's "Ежемесячно".
    SetText(periodEdit, "ежеМЕСЯЧНО");
    ClickControl(editor, IDC_REM_ACTIVE);
    EXPECT_SOON_FALSE(Checked(editor, IDC_REM_ACTIVE));

    ClickControl(editor, IDC_REM_FILEPICK);
    HWND picker = WaitForWindow(app.Pid(), "#32770", "Запустить файл", kWaitMs);
    ASSERT_TRUE(picker);
    HWND nameBox = GetDlgItem(picker, 0x47C);
    if (!nameBox)
        nameBox = GetDlgItem(picker, 0x480);
    ASSERT_TRUE(nameBox);
    SetText(nameBox, chosen);
    ClickControl(picker, IDOK);
    Eventually([&] { return !IsWindow(picker); });
    ASSERT_FALSE(IsWindow(picker));
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_FILE)), chosen);
    // With the 127-character path in place, one more typed character is refused and the field is
    // unchanged.
    Send(GetDlgItem(editor, IDC_REM_FILE), EM_SETSEL, 127, 127);
    Send(GetDlgItem(editor, IDC_REM_FILE), WM_CHAR, 'x', 1);
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_FILE)), chosen);

    std::string fileBefore = app.ReadFile("pellix.xml");
    ClickControl(editor, IDOK);
    ASSERT_TRUE(FileChangesFrom(app, fileBefore));
    std::string file = app.ReadFile("pellix.xml");
    const char* idAt = strstr(file.c_str(), "id=\"");
    ASSERT_TRUE(idAt) << file;
    // Time padded to "08:30", date from kClock, inactive, and the long message, sound and path
    // stored whole.
    EXPECT_EQ(file, RemFile({ Rem(atol(idAt + 4), "08:30", "Ежемесячно", "2024-03-04", std::string(179, 'm'))
                                  .Active(false).Sound(typedSound).File(chosen) }));
    EXPECT_SOON_FALSE(ListChecked(app.List(), 0));
    CloseAlerts(app.Pid());
    ASSERT_TRUE(ExitProgram(app));
}

// A text pasted with control characters that XML cannot hold (a vertical
// tab, a form feed, an escape) keeps a blank for each, in the list and in
// the file; tab and line breaks stay, and other programs read the file.
TEST(Editor, PastedControlCharactersBecomeBlanks)
{
    PellioApp app("editor_controls");
    app.WriteFile("pellix.xml", RemFile({}));
    ASSERT_TRUE(app.Start(kClock));
    ClickToolButton(app.ToolBar(), kNew);
    HWND editor = WaitEditor(app.Pid(), "Новое напоминание");
    ASSERT_TRUE(editor);
    HWND timeEdit = FindWindowExA(GetDlgItem(editor, IDC_REM_TIME), NULL, "Edit", NULL);
    ASSERT_TRUE(timeEdit);
    SetText(timeEdit, "8:30");
    // Vertical tab, form feed and escape, then a tab and a CR LF line break, set in one go as a
    // paste would.
    SetText(GetDlgItem(editor, IDC_REM_TEXT), "Звонок\x0B" "маме\x0C\x1B!\tв 9\r\nутра");
    // The string is split after \x01 because "b" is a hex digit: written together, \x01b would be
    // read as one escape.
    SetText(GetDlgItem(editor, IDC_REM_FILE), "C:\\a\x01" "b.txt");
    std::string fileBefore = app.ReadFile("pellix.xml");
    ClickControl(editor, IDOK);
    ASSERT_TRUE(FileChangesFrom(app, fileBefore));
    std::string file = app.ReadFile("pellix.xml");
    // Each control character becomes one blank, so form feed and escape give two blanks in a row,
    // while tab, CR and LF are kept as character references.
    EXPECT_NE(file.find(" text=\"Звонок маме  !&#x09;в 9&#x0D;&#x0A;утра\" "), std::string::npos) << file;
    // The \x01 in the file path becomes a blank as well.
    EXPECT_NE(file.find(" file=\"C:\\a b.txt\" "), std::string::npos) << file;
    // Column 4 of the list shows the same blanked path.
    EXPECT_EQ(ListCell(app.List(), 0, 4), "C:\\a b.txt");
    std::string reading = StrictReading(file);
    // Another reader gets the tab and the line break back, printed as \t, \r and \n.
    EXPECT_NE(reading.find(u8"0.text=Звонок маме  !\\tв 9\\r\\nутра\n"), std::string::npos) << reading;
    CloseAlerts(app.Pid());
    ASSERT_TRUE(ExitProgram(app));
}
