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

std::string Rem(long id, int active, const char* time, const char* period, const char* weekDays, const char* date,
                const char* text, const char* sound, const char* file, const char* repeatDate,
                const char* repeatTime)
{
    return RemElement(std::to_string(id), std::to_string(active), time, period, weekDays, date, text, sound, file,
                      repeatDate, repeatTime);
}

enum { kNew = 0, kEdit = 1, kDelete = 2, kTest = 3 };

SYSTEMTIME PickerDate(HWND picker)
{
    RemoteBuffer remote(picker, sizeof(SYSTEMTIME));
    SendMessageA(picker, DTM_GETSYSTEMTIME, 0, remote.Address());
    SYSTEMTIME st = {};
    remote.Read(0, &st, sizeof st);
    return st;
}

// Clicks the middle of a control of the dialog.
void ClickControl(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    RECT rc;
    GetClientRect(control, &rc);
    ClickWindow(control, rc.right / 2, rc.bottom / 2);
}

bool Checked(HWND dialog, int id)
{
    return SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

HWND WaitEditor(DWORD pid, const char* title)
{
    return WaitForWindow(pid, "#32770", title, 8000);
}

// The message box the editor shows, with its text.
std::string RefusalText(DWORD pid, HWND editor)
{
    HWND box = WaitForWindow(pid, "#32770", kCaption, 5000);
    if (!box)
        return "<no box>";
    EXPECT_EQ(GetWindow(box, GW_OWNER), editor);
    std::string text = Text(GetDlgItem(box, 0xFFFF));
    // "OK" closes it; the editor stays.
    Keys("Return");
    for (int i = 0; i < 50 && IsWindow(box); i++)
        Sleep(100);
    EXPECT_FALSE(IsWindow(box));
    return text;
}

struct FileChanged {
    const PellioApp* app;
    std::string before;
};

bool FileDiffers(void* context)
{
    FileChanged* c = (FileChanged*)context;
    return c->app->ReadFile("pellix.xml") != c->before;
}

long UnixSeconds(const char* localTime)
{
    std::string out = WorkRoot() + "/.editor-epoch";
    RunUnix(std::string("date -d '") + localTime + "' +%s > " + ShellQuote(out));
    return atol(ReadUnixFile(out).c_str());
}

// The template's 26 controls in their order, with their places in dialog
// units and their whole styles.
struct Control {
    int id;
    const char* className;
    const char* text;
    int x, y, w, h;
    DWORD style;
};

const DWORD kChild = WS_CHILD | WS_VISIBLE;
const DWORD kDay = kChild | BS_AUTOCHECKBOX | WS_DISABLED;
const DWORD kLabel = kChild | SS_LEFT | WS_GROUP;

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

// Reads a DLGTEMPLATEEX as stored in the program's resources.
class TemplateReader {
public:
    explicit TemplateReader(const BYTE* data) : p(data) {}
    WORD Word() { WORD v; memcpy(&v, p, 2); p += 2; return v; }
    DWORD Dword() { DWORD v; memcpy(&v, p, 4); p += 4; return v; }
    short Short() { return (short)Word(); }
    std::string Text()
    {
        std::wstring w;
        for (WORD c; (c = Word()) != 0;)
            w += (wchar_t)c;
        char out[512] = "";
        WideCharToMultiByte(1251, 0, w.c_str(), -1, out, sizeof out, NULL, NULL);
        return out;
    }
    // A name or an ordinal; the ordinals of the system classes as their names.
    std::string NameOrOrdinal()
    {
        WORD first;
        memcpy(&first, p, 2);
        if (first == 0xFFFF) {
            p += 2;
            switch (WORD ordinal = Word()) {
            case 0x80: return "button";
            case 0x81: return "edit";
            case 0x82: return "static";
            case 0x85: return "combobox";
            default: return "#" + std::to_string(ordinal);
            }
        }
        return Text();
    }
    std::string ClassName()
    {
        std::string name = NameOrOrdinal();
        for (char& c : name)
            c = (char)tolower((unsigned char)c);
        return name;
    }
    void AlignDword(const BYTE* base) { p = base + ((p - base + 3) & ~(size_t)3); }

private:
    const BYTE* p;
};

BOOL CALLBACK CollectChild(HWND hWnd, LPARAM lParam)
{
    ((std::vector<HWND>*)lParam)->push_back(hWnd);
    return TRUE;
}

// A control's rectangle in dialog units, from the dialog's client size
// (163 x 230 units); within one pixel.
void ExpectPlace(HWND dialog, HWND control, int x, int y, int w, int h)
{
    RECT client, rc;
    GetClientRect(dialog, &client);
    GetWindowRect(control, &rc);
    MapWindowPoints(NULL, dialog, (POINT*)&rc, 2);
    double ux = client.right / 163.0, uy = client.bottom / 230.0;
    EXPECT_NEAR(rc.left, x * ux, 1.5);
    EXPECT_NEAR(rc.top, y * uy, 1.5);
    EXPECT_NEAR(rc.right - rc.left, w * ux, 1.5);
    if (h) {
        EXPECT_NEAR(rc.bottom - rc.top, h * uy, 1.5);
    }
}

void ExitApp(PellioApp& app)
{
    PostMessageA(app.Main(), WM_COMMAND, IDM_EXIT, 0);
    DWORD code = 99;
    ASSERT_TRUE(app.WaitExit(15000, &code));
    EXPECT_EQ(code, 0u);
}

}  // namespace

TEST(Editor, TemplateAsStoredInTheProgram)
{
    std::string exe = ToWindowsPath(ProgramDir() + "/Pellio.exe");
    HMODULE module = LoadLibraryExA(exe.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module) << exe;
    HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(IDD_EDITOR), (LPCSTR)RT_DIALOG);
    ASSERT_TRUE(res);
    const BYTE* base = (const BYTE*)LockResource(LoadResource(module, res));
    ASSERT_TRUE(base);

    TemplateReader t(base);
    EXPECT_EQ(t.Word(), 1);        // DIALOGEX
    EXPECT_EQ(t.Word(), 0xFFFF);
    t.Dword();                     // help id
    EXPECT_EQ(t.Dword(), 0u);      // extended style
    EXPECT_EQ(t.Dword(), (DWORD)(WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT));
    EXPECT_EQ(t.Word(), 26);
    EXPECT_EQ(t.Short(), 22);
    EXPECT_EQ(t.Short(), 17);
    EXPECT_EQ(t.Short(), 163);
    EXPECT_EQ(t.Short(), 230);
    EXPECT_EQ(t.NameOrOrdinal(), "");   // no menu
    EXPECT_EQ(t.NameOrOrdinal(), "");   // the dialog class
    EXPECT_EQ(t.Text(), "Новое напоминание");
    EXPECT_EQ(t.Word(), 8);        // points
    EXPECT_EQ(t.Word(), 400);      // weight
    t.Word();                      // italic, character set
    EXPECT_EQ(t.Text(), "Verdana");
    for (const Control& k : kControls) {
        SCOPED_TRACE(k.text);
        SCOPED_TRACE(k.id);
        t.AlignDword(base);
        t.Dword();                 // help id
        EXPECT_EQ(t.Dword(), 0u);  // extended style
        EXPECT_EQ(t.Dword(), k.style);
        EXPECT_EQ(t.Short(), k.x);
        EXPECT_EQ(t.Short(), k.y);
        EXPECT_EQ(t.Short(), k.w);
        EXPECT_EQ(t.Short(), k.h);
        EXPECT_EQ((int)t.Dword(), k.id);
        EXPECT_EQ(t.ClassName(), k.className);
        EXPECT_EQ(t.NameOrOrdinal(), k.text);
        EXPECT_EQ(t.Word(), 0);    // no creation data
    }
    FreeLibrary(module);
}

TEST(Editor, NewReminderFromTheToolbar)
{
    PellioApp app("editor_new");
    app.WriteFile("pellix.xml", RemFile(""));
    ASSERT_TRUE(app.Start(kClock));
    HWND main = app.Main();

    ClickToolButton(app.ToolBar(), kNew);
    HWND editor = WaitEditor(app.Pid(), "Новое напоминание");
    ASSERT_TRUE(editor);
    EXPECT_EQ(GetWindow(editor, GW_OWNER), main);
    EXPECT_FALSE(IsWindowEnabled(main));

    // The controls where the template puts them, with their texts.
    std::vector<HWND> children;
    EnumChildWindows(editor, CollectChild, (LPARAM)&children);
    std::vector<HWND> direct;
    for (HWND c : children)
        if (GetParent(c) == editor)
            direct.push_back(c);
    ASSERT_EQ(direct.size(), 26u);
    for (int i = 0; i < 26; i++) {
        const Control& k = kControls[i];
        SCOPED_TRACE(k.text);
        SCOPED_TRACE(k.id);
        HWND c = direct[i];
        EXPECT_EQ((int)GetDlgCtrlID(c), k.id);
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
    EXPECT_EQ(outer.left, owner.left + (owner.right - owner.left - client.right) / 2);
    EXPECT_EQ(outer.top, owner.top + (owner.bottom - owner.top - client.bottom) / 2);

    // The opening state of a new reminder.
    EXPECT_TRUE(Checked(editor, IDC_REM_ACTIVE));
    HWND timeBox = GetDlgItem(editor, IDC_REM_TIME);
    EXPECT_EQ(Text(timeBox), "");
    EXPECT_EQ(SendMessageA(timeBox, CB_GETCOUNT, 0, 0), 26);
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_PERIOD)), "Ежедневно");
    EXPECT_EQ(SendMessageA(GetDlgItem(editor, IDC_REM_PERIOD), CB_GETCOUNT, 0, 0), 5);
    SYSTEMTIME today = PickerDate(GetDlgItem(editor, IDC_REM_DATE));
    EXPECT_EQ(today.wYear, 2024);
    EXPECT_EQ(today.wMonth, 3);
    EXPECT_EQ(today.wDay, 4);
    Screenshot("editor-new");

    // An empty time is refused.
    ClickControl(editor, IDOK);
    EXPECT_EQ(RefusalText(app.Pid(), editor), "Неверный формат времени.");
    ASSERT_TRUE(IsWindow(editor));

    // 7:5 and a message, then "OK".
    HWND timeEdit = FindWindowExA(timeBox, NULL, "Edit", NULL);
    ASSERT_TRUE(timeEdit);
    RECT rc;
    GetClientRect(timeEdit, &rc);
    ClickWindow(timeEdit, rc.right / 2, rc.bottom / 2);
    TypeText("7:5");
    ClickControl(editor, IDC_REM_TEXT);
    TypeText("Call Anna");
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_TEXT)), "Call Anna");

    long t0 = UnixSeconds(kClock);
    FileChanged changed = { &app, app.ReadFile("pellix.xml") };
    ClickControl(editor, IDOK);
    ASSERT_TRUE(WaitUntil(5000, FileDiffers, &changed));
    for (int i = 0; i < 50 && IsWindow(editor); i++)
        Sleep(100);
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_TRUE(IsWindowEnabled(main));

    HWND list = app.List();
    ASSERT_EQ(ListRowCount(list), 1);
    EXPECT_EQ(ListCell(list, 0, 1), "07:05");
    EXPECT_EQ(ListCell(list, 0, 3), "Call Anna");
    EXPECT_TRUE(ListChecked(list, 0));

    std::string file = app.ReadFile("pellix.xml");
    const char* idAt = strstr(file.c_str(), "id=\"");
    ASSERT_TRUE(idAt) << file;
    long id = atol(idAt + 4);
    EXPECT_GE(id, t0);
    EXPECT_LE(id, t0 + 120);
    EXPECT_EQ(file, RemFile(Rem(id, 1, "07:05", "Ежедневно", "", "2024-03-04", "Call Anna", "", "", "", "")));

    ExitApp(app);
}

TEST(Editor, RefusedInputKeepsTheEditorOpen)
{
    PellioApp app("editor_refused");
    const std::string stored = RemFile("");
    app.WriteFile("pellix.xml", stored);
    ASSERT_TRUE(app.Start(kClock));

    ClickToolButton(app.ToolBar(), kNew);
    HWND editor = WaitEditor(app.Pid(), "Новое напоминание");
    ASSERT_TRUE(editor);

    HWND timeEdit = FindWindowExA(GetDlgItem(editor, IDC_REM_TIME), NULL, "Edit", NULL);
    RECT rc;
    GetClientRect(timeEdit, &rc);
    ClickWindow(timeEdit, rc.right / 2, rc.bottom / 2);
    TypeText("9.30");
    ClickControl(editor, IDC_REM_TEXT);
    TypeText("Standup");

    // "Еженедельно" from the period list enables the day boxes.
    HWND periodEdit = FindWindowExA(GetDlgItem(editor, IDC_REM_PERIOD), NULL, "Edit", NULL);
    GetClientRect(periodEdit, &rc);
    ClickWindow(periodEdit, rc.right / 2, rc.bottom / 2);
    Keys("Down");
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_PERIOD)), "Еженедельно");
    for (int id = IDC_REM_MON; id <= IDC_REM_SUN; id++)
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(editor, id))) << id;

    ClickControl(editor, IDOK);
    EXPECT_EQ(RefusalText(app.Pid(), editor), "Не выбраны дни недели.");
    ASSERT_TRUE(IsWindow(editor));
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_TEXT)), "Standup");

    // A day chosen, the message emptied: the third check refuses.
    ClickControl(editor, IDC_REM_WED);
    EXPECT_TRUE(Checked(editor, IDC_REM_WED));
    ClickControl(editor, IDC_REM_TEXT);
    Keys("ctrl+End ctrl+shift+Home Delete");
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_TEXT)), "");
    ClickControl(editor, IDC_REM_SOUND);
    TypeText("a.mp3");
    ClickControl(editor, IDOK);
    EXPECT_EQ(RefusalText(app.Pid(), editor),
              "Должны быть заполнены поля \"Сообщение\" и/или \"Запустить файл\"    ");
    ASSERT_TRUE(IsWindow(editor));

    // Another period disables the boxes and keeps their marks.
    GetClientRect(periodEdit, &rc);
    ClickWindow(periodEdit, rc.right / 2, rc.bottom / 2);
    Keys("Down");
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_PERIOD)), "Ежемесячно");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(editor, IDC_REM_WED)));
    EXPECT_TRUE(Checked(editor, IDC_REM_WED));

    // "Отмена" stores nothing.
    ClickControl(editor, IDCANCEL);
    for (int i = 0; i < 50 && IsWindow(editor); i++)
        Sleep(100);
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(ListRowCount(app.List()), 0);
    EXPECT_EQ(app.ReadFile("pellix.xml"), stored);

    // A weekly reminder with days, a special time typed in other letter case.
    ClickToolButton(app.ToolBar(), kNew);
    editor = WaitEditor(app.Pid(), "Новое напоминание");
    ASSERT_TRUE(editor);
    timeEdit = FindWindowExA(GetDlgItem(editor, IDC_REM_TIME), NULL, "Edit", NULL);
    periodEdit = FindWindowExA(GetDlgItem(editor, IDC_REM_PERIOD), NULL, "Edit", NULL);
    SetText(timeEdit, "при запуске");
    GetClientRect(periodEdit, &rc);
    ClickWindow(periodEdit, rc.right / 2, rc.bottom / 2);
    Keys("Down");
    ClickControl(editor, IDC_REM_SUN);
    ClickControl(editor, IDC_REM_MON);
    ClickControl(editor, IDC_REM_FILE);
    TypeText("run.bat");
    FileChanged changed = { &app, stored };
    ClickControl(editor, IDOK);
    ASSERT_TRUE(WaitUntil(5000, FileDiffers, &changed));
    std::string file = app.ReadFile("pellix.xml");
    const char* idAt = strstr(file.c_str(), "id=\"");
    ASSERT_TRUE(idAt);
    EXPECT_EQ(file, RemFile(Rem(atol(idAt + 4), 1, "при запуске", "Еженедельно", ", Пн, Вс", "2024-03-04", "", "",
                                "run.bat", "", "")));

    ExitApp(app);
}

TEST(Editor, DoubleClickEditsTheRowAndKeepsItsIdentity)
{
    PellioApp app("editor_edit");
    app.WriteFile("pellix.xml",
                  RemFile(Rem(1700000000, 0, "09:00", "Еженедельно", ", Пн, Ср", "2024-03-05", "Совещание",
                              "C:\\s.mp3", "C:\\notes.txt", "2024-03-04", "18:15:00") +
                          Rem(1700000001, 0, "При закрытии", "Ежегодно", "", "2024-12-31", "Итоги года", "", "",
                              "", "")));
    ASSERT_TRUE(app.Start(kClock));
    HWND list = app.List();
    ASSERT_EQ(ListRowCount(list), 2);

    RECT row = ListItemRect(list, 0);
    ClickWindow(list, (row.left + row.right) / 2, (row.top + row.bottom) / 2, 1, 2);
    HWND editor = WaitEditor(app.Pid(), "Редактировать");
    ASSERT_TRUE(editor);

    EXPECT_FALSE(Checked(editor, IDC_REM_ACTIVE));
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_TIME)), "09:00");
    SYSTEMTIME date = PickerDate(GetDlgItem(editor, IDC_REM_DATE));
    EXPECT_EQ(date.wYear, 2024);
    EXPECT_EQ(date.wMonth, 3);
    EXPECT_EQ(date.wDay, 5);
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_PERIOD)), "Еженедельно");
    const int boxes[7] = { IDC_REM_MON, IDC_REM_TUE, IDC_REM_WED, IDC_REM_THU, IDC_REM_FRI, IDC_REM_SAT, IDC_REM_SUN };
    const bool marks[7] = { true, false, true, false, false, false, false };
    for (int i = 0; i < 7; i++) {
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
    Keys("End shift+Home Delete");
    TypeText("18 30");
    ClickControl(editor, IDC_REM_WED);
    ClickControl(editor, IDC_REM_FRI);
    ClickControl(editor, IDC_REM_ACTIVE);
    FileChanged changed = { &app, app.ReadFile("pellix.xml") };
    Keys("Return");   // Enter outside the message is "OK"
    ASSERT_TRUE(WaitUntil(5000, FileDiffers, &changed));
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(app.ReadFile("pellix.xml"),
              RemFile(Rem(1700000000, 1, "18:30", "Еженедельно", ", Пн, Пт", "2024-03-05", "Совещание", "C:\\s.mp3",
                          "C:\\notes.txt", "2024-03-04", "18:15:00") +
                      Rem(1700000001, 0, "При закрытии", "Ежегодно", "", "2024-12-31", "Итоги года", "", "", "",
                          "")));
    EXPECT_EQ(ListCell(list, 0, 1), "18:30 (18:15:00)");

    // The other row: not weekly, so its boxes are off.
    row = ListItemRect(list, 1);
    ClickWindow(list, (row.left + row.right) / 2, (row.top + row.bottom) / 2, 1, 2);
    editor = WaitEditor(app.Pid(), "Редактировать");
    ASSERT_TRUE(editor);
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_TIME)), "При закрытии");
    for (int i = 0; i < 7; i++)
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(editor, boxes[i]))) << i;
    Keys("Escape");
    for (int i = 0; i < 50 && IsWindow(editor); i++)
        Sleep(100);
    EXPECT_FALSE(IsWindow(editor));

    ExitApp(app);
}

TEST(Editor, EditorFromAnAlertLeavesTheFirstEditorAlone)
{
    PellioApp app("editor_nested");
    // The main window on the left, the alert beside it on the right.
    app.WriteFile("pellix.ini", "[Pellio]\r\nWndX=0\r\nWndY=0\r\nWndcx=860\r\nWndcy=600\r\n"
                                "MsgX=900\r\nMsgY=300\r\n");
    const std::string first = Rem(1, 0, "08:00", "Ежедневно", "", "2024-03-01", "Первое", "", "", "", "");
    app.WriteFile("pellix.xml",
                  RemFile(first + Rem(2, 0, "09:00", "Ежедневно", "", "2024-03-01", "Второе", "", "", "", "")));
    ASSERT_TRUE(app.Start(kClock));
    HWND list = app.List();
    ASSERT_EQ(ListRowCount(list), 2);

    // The second reminder's alert, through "Тест".
    RECT row = ListItemRect(list, 1);
    ClickWindow(list, (row.left + row.right) / 2, (row.top + row.bottom) / 2);
    ClickToolButton(app.ToolBar(), kTest);
    HWND alert = NULL;
    for (int i = 0; i < 50 && !alert; i++) {
        for (HWND w : TopWindows(app.Pid(), "#32770", true))
            if (Text(w).compare(0, strlen("Напоминание"), "Напоминание") == 0)
                alert = w;
        Sleep(100);
    }
    ASSERT_TRUE(alert);

    // The first editor, on the first reminder.
    row = ListItemRect(list, 0);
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
    for (int i = 0; i < 50 && !editorB; i++) {
        for (HWND w : TopWindows(app.Pid(), "#32770", true))
            if (w != editorA && Text(w) == "Редактировать")
                editorB = w;
        Sleep(100);
    }
    ASSERT_TRUE(editorB);
    EXPECT_EQ(Text(GetDlgItem(editorB, IDC_REM_TEXT)), "Второе");

    ClickControl(editorB, IDC_REM_TEXT);
    Keys("ctrl+End ctrl+shift+Home Delete");
    TypeText("Second");
    FileChanged changed = { &app, app.ReadFile("pellix.xml") };
    ClickControl(editorB, IDOK);
    ASSERT_TRUE(WaitUntil(5000, FileDiffers, &changed));
    const std::string second = Rem(2, 0, "09:00", "Ежедневно", "", "2024-03-01", "Second", "", "", "", "");
    EXPECT_EQ(app.ReadFile("pellix.xml"), RemFile(first + second));
    for (int i = 0; i < 50 && IsWindow(editorB); i++)
        Sleep(100);
    EXPECT_FALSE(IsWindow(editorB));

    // The first editor still holds its own reminder and stores into it.
    ASSERT_TRUE(IsWindow(editorA));
    // It stays modal and in front: the main window is still disabled.
    EXPECT_FALSE(IsWindowEnabled(app.Main()));
    EXPECT_EQ(GetForegroundWindow(), editorA);
    EXPECT_EQ(Text(GetDlgItem(editorA, IDC_REM_TEXT)), "Первое");
    HWND timeEdit = FindWindowExA(GetDlgItem(editorA, IDC_REM_TIME), NULL, "Edit", NULL);
    GetClientRect(timeEdit, &rc);
    ClickWindow(timeEdit, rc.right / 2, rc.bottom / 2);
    Keys("End shift+Home Delete");
    TypeText("7:45");
    changed.before = app.ReadFile("pellix.xml");
    ClickControl(editorA, IDOK);
    ASSERT_TRUE(WaitUntil(5000, FileDiffers, &changed));
    EXPECT_EQ(app.ReadFile("pellix.xml"),
              RemFile(Rem(1, 0, "07:45", "Ежедневно", "", "2024-03-01", "Первое", "", "", "", "") + second));

    EXPECT_TRUE(IsWindowEnabled(app.Main()));
    PostMessageA(alert, WM_CLOSE, 0, 0);
    ExitApp(app);
}

TEST(Editor, PickersShareTheLastChosenPath)
{
    PellioApp app("editor_pickers");
    app.WriteFile("pellix.xml", RemFile(""));
    app.WriteFile("notes.txt", "x");
    ASSERT_TRUE(app.Start(kClock));
    const std::string chosen = app.WinDir() + "\\notes.txt";

    ClickToolButton(app.ToolBar(), kNew);
    HWND editor = WaitEditor(app.Pid(), "Новое напоминание");
    ASSERT_TRUE(editor);
    ClickControl(editor, IDC_REM_FILEPICK);
    HWND picker = WaitForWindow(app.Pid(), "#32770", "Запустить файл", 8000);
    ASSERT_TRUE(picker);
    // The file name box of the open dialog (a combo box or an edit).
    HWND name = GetDlgItem(picker, 0x47C);
    if (!name)
        name = GetDlgItem(picker, 0x480);
    ASSERT_TRUE(name);
    SetText(name, chosen);
    ClickControl(picker, IDOK);
    for (int i = 0; i < 50 && IsWindow(picker); i++)
        Sleep(100);
    ASSERT_FALSE(IsWindow(picker));
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_FILE)), chosen);

    // The sound picker starts from the same path; cancelled, it leaves its edit.
    ClickControl(editor, IDC_REM_SOUNDPICK);
    picker = WaitForWindow(app.Pid(), "#32770", "Звуковой файл", 8000);
    ASSERT_TRUE(picker);
    name = GetDlgItem(picker, 0x47C);
    if (!name)
        name = GetDlgItem(picker, 0x480);
    EXPECT_NE(Text(name).find("notes.txt"), std::string::npos) << Text(name);
    Screenshot("editor-sound-picker");
    ClickControl(picker, IDCANCEL);
    for (int i = 0; i < 50 && IsWindow(picker); i++)
        Sleep(100);
    ASSERT_FALSE(IsWindow(picker));
    EXPECT_EQ(Text(GetDlgItem(editor, IDC_REM_SOUND)), "");

    // "Отмена" stores nothing.
    ClickControl(editor, IDCANCEL);
    for (int i = 0; i < 50 && IsWindow(editor); i++)
        Sleep(100);
    EXPECT_EQ(app.ReadFile("pellix.xml"), RemFile(""));
    ExitApp(app);
}
