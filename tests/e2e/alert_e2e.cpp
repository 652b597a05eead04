// Alert windows of the running program: the dialog template, the snooze
// box with real keys and clicks, the learning of the base position, and
// the sound an alert plays.
#include "alert_helpers.h"
#include "resource.h"
#include <gtest/gtest.h>
#include <cstdlib>

using namespace e2e;

namespace {

const char kMonday[] = "2024-03-04 08:59:55";

std::string IniValue(PellioApp& app, const char* key)
{
    char value[64] = "";
    GetPrivateProfileStringA("Pellio", key, "", value, sizeof value, (app.WinDir() + "\\pellix.ini").c_str());
    return value;
}

void ExitAndExpectCode0(PellioApp& app)
{
    PostMessageA(app.Main(), WM_COMMAND, IDM_EXIT, 0);
    DWORD code = 99;
    ASSERT_TRUE(app.WaitExit(15000, &code));
    EXPECT_EQ(code, 0u);
}

void ClickCentre(HWND hWnd)
{
    RECT rc;
    GetClientRect(hWnd, &rc);
    ClickWindow(hWnd, rc.right / 2, rc.bottom / 2);
}

// Picks a snooze item the way a user can with the keyboard: a click into
// the box's edit field, then the down arrow from the preselected item.
void ChooseSnooze(HWND alert, int steps)
{
    HWND combo = GetDlgItem(alert, IDC_ALERT_SNOOZE);
    RECT rc;
    GetClientRect(combo, &rc);
    ClickWindow(combo, 20, rc.bottom / 2);
    std::string keys;
    for (int i = 0; i < steps; i++)
        keys += " Down";
    Keys(keys);
}

// The caption's close box, found by asking the window what lies where.
bool ClickCloseBox(HWND hWnd)
{
    RECT rc;
    GetWindowRect(hWnd, &rc);
    for (int y = rc.top + 2; y < rc.top + 40; y += 2)
        for (int x = rc.right - 2; x > rc.right - 60; x -= 2)
            if (SendMessageA(hWnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE)
                return Click(x, y);
    return false;
}

int Seconds(const std::string& hhmmss)
{
    unsigned h = 0, m = 0, sec = 0;
    sscanf(hhmmss.c_str(), "%u:%u:%u", &h, &m, &sec);
    return (int)(h * 3600 + m * 60 + sec);
}

int Selection(HWND alert)
{
    return (int)SendDlgItemMessageA(alert, IDC_ALERT_SNOOZE, CB_GETCURSEL, 0, 0);
}

// ---- the template, read out of Pellio.exe ----

struct TemplateReader {
    const BYTE* p;
    WORD Word() { WORD v; memcpy(&v, p, 2); p += 2; return v; }
    DWORD Dword() { DWORD v; memcpy(&v, p, 4); p += 4; return v; }
    short Short() { return (short)Word(); }
    // sz_Or_Ord: an ordinal as "#n", else the text (ASCII expected here).
    std::string Text()
    {
        WORD first = Word();
        if (first == 0xFFFF)
            return "#" + std::to_string(Word());
        std::wstring w;
        for (WORD c = first; c; c = Word())
            w += (wchar_t)c;
        char out[512] = "";
        WideCharToMultiByte(1251, 0, w.c_str(), -1, out, sizeof out, NULL, NULL);
        return out;
    }
    void Align() { p = (const BYTE*)(((ULONG_PTR)p + 3) & ~(ULONG_PTR)3); }
};

struct ItemSpec {
    DWORD id;
    const char* classOrdinal;   // #128 button, #129 edit, #133 combo box
    const char* classText;
    DWORD style;
    short x, y, cx, cy;
};

}  // namespace

TEST(AlertWindow, TemplateIsDialog135)
{
    std::string exe = ToWindowsPath(ProgramDir() + "/Pellio.exe");
    HMODULE module = LoadLibraryExA(exe.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module);
    HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(135), (LPCSTR)RT_DIALOG);
    ASSERT_TRUE(res);
    TemplateReader t = { (const BYTE*)LockResource(LoadResource(module, res)) };
    ASSERT_EQ(t.Word(), 1);        // DLGTEMPLATEEX
    ASSERT_EQ(t.Word(), 0xFFFF);
    t.Dword();                      // help id
    EXPECT_EQ(t.Dword(), 0x8u);     // WS_EX_TOPMOST
    EXPECT_EQ(t.Dword(), 0x80C80AC4u);
    WORD items = t.Word();
    ASSERT_EQ(items, 3);
    t.Short(); t.Short();
    EXPECT_EQ(t.Short(), 158);
    EXPECT_EQ(t.Short(), 69);
    EXPECT_EQ(t.Text(), "");        // no menu
    EXPECT_EQ(t.Text(), "");        // the dialog class
    EXPECT_EQ(t.Text(), "Напоминание");
    EXPECT_EQ(t.Word(), 8);         // points
    EXPECT_EQ(t.Word(), 400);       // weight
    EXPECT_EQ(*t.p++, 0);           // not italic
    EXPECT_EQ(*t.p++, 204);         // Cyrillic character set
    EXPECT_EQ(t.Text(), "Verdana");

    const ItemSpec expected[3] = {
        { 1, "#128", "button", 0x50010001, 103, 50, 50, 15 },
        { 1006, "#129", "edit", 0x50011885, 6, 8, 147, 35 },
        { 1005, "#133", "combobox", 0x50210202, 6, 51, 92, 13 },
    };
    const char* texts[3] = { "OK", "", "" };
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        t.Align();
        t.Dword();                  // help id
        EXPECT_EQ(t.Dword(), 0u);   // extended style
        EXPECT_EQ(t.Dword(), expected[i].style);
        EXPECT_EQ(t.Short(), expected[i].x);
        EXPECT_EQ(t.Short(), expected[i].y);
        EXPECT_EQ(t.Short(), expected[i].cx);
        EXPECT_EQ(t.Short(), expected[i].cy);
        EXPECT_EQ(t.Dword(), expected[i].id);
        std::string cls = t.Text();
        CharLowerA(&cls[0]);
        EXPECT_TRUE(cls == expected[i].classOrdinal || cls == expected[i].classText) << cls;
        EXPECT_EQ(t.Text(), texts[i]);
        WORD extra = t.Word();
        t.p += extra;
    }
    FreeLibrary(module);
}

TEST(AlertWindow, ShowsTheMessageTopmostWithTheSnoozeChoices)
{
    PellioApp app("alert_look");
    app.WriteFile("pellix.ini", AlertIni());
    app.WriteFile("pellix.xml", RemsFile({
        Rem(1, true, "При запуске", "Ежедневно", "", "2024-03-01", "Позвонить&#x0D;&#x0A;маме"),
    }));
    ASSERT_TRUE(app.Start());
    HWND alert = WaitForAlert(app.Pid(), "Позвонить\r\nмаме", 5000);
    ASSERT_TRUE(alert) << (Alerts(app.Pid()).empty() ? "no alert" : AlertText(Alerts(app.Pid())[0]));
    EXPECT_EQ(Text(alert), "Напоминание");
    EXPECT_TRUE(GetWindowLongA(alert, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetWindow(alert, GW_OWNER), app.Main());
    POINT pt = TopLeft(alert);
    EXPECT_EQ(pt.x, 300);
    EXPECT_EQ(pt.y, 200);

    HWND combo = GetDlgItem(alert, IDC_ALERT_SNOOZE);
    EXPECT_TRUE(IsWindowVisible(combo));
    ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 18);
    EXPECT_EQ(Selection(alert), 0);

    // The right button on the text opens no menu.
    ClickCentre(GetDlgItem(alert, IDC_ALERT_TEXT));
    HWND text = GetDlgItem(alert, IDC_ALERT_TEXT);
    RECT rc;
    GetClientRect(text, &rc);
    ClickWindow(text, rc.right / 2, rc.bottom / 2, 3);
    Sleep(300);
    EXPECT_TRUE(TopWindows(app.Pid(), "#32768", true).empty());
    Screenshot("alert-look");

    // "OK" with the empty item changes nothing and closes the alert.
    ClickCentre(GetDlgItem(alert, IDOK));
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 0, 3000));
    ExitAndExpectCode0(app);
    EXPECT_EQ(IniValue(app, "MsgX"), "300");
    EXPECT_EQ(IniValue(app, "MsgY"), "200");
}

TEST(AlertWindow, SnoozeStoresTheRepeatCancelDropsItAndSwitchOff)
{
    PellioApp app("alert_snooze");
    app.WriteFile("pellix.ini", AlertIni());
    app.WriteFile("pellix.xml", RemsFile({
        Rem(11, true, "09:00", "Ежедневно", "", "2024-03-01", "snooze me"),
        Rem(12, true, "09:00", "Ежедневно", "", "2024-03-01", "switch me off"),
    }));
    ASSERT_TRUE(app.Start(kMonday));
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 2, 15000));
    HWND due = FindAlert(app.Pid(), "snooze me");
    HWND off = FindAlert(app.Pid(), "switch me off");
    ASSERT_TRUE(due && off);

    // A second alert of the same reminder, from the toolbar's test command.
    HWND list = app.List();
    RECT row = ListItemRect(list, 0);
    ASSERT_TRUE(ClickWindow(list, row.left + 120, (row.top + row.bottom) / 2));
    PostMessageA(app.Main(), WM_COMMAND, IDM_TEST, 0);
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 3, 3000));
    HWND tested = NULL;
    for (HWND hWnd : Alerts(app.Pid()))
        if (hWnd != due && hWnd != off)
            tested = hWnd;
    ASSERT_TRUE(tested);
    EXPECT_EQ(AlertText(tested), "snooze me");

    // "Повтор через 5 мин" and OK: the repeat is in the file at once, five
    // minutes on with the seconds of the moment, and in the list.
    ChooseSnooze(tested, 3);
    EXPECT_EQ(Selection(tested), 3);
    std::string before = ProgramTime(app.StatusBar());
    ClickCentre(GetDlgItem(tested, IDOK));
    std::string after = ProgramTime(app.StatusBar());
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 2, 3000));
    std::string saved = app.ReadFile("pellix.xml");
    size_t at = saved.find("id=\"11\"");
    ASSERT_NE(at, std::string::npos) << saved;
    std::string rem11 = saved.substr(at, saved.find("/>", at) - at);
    size_t rt = rem11.find("repeat_time=\"");
    ASSERT_NE(rt, std::string::npos) << rem11;
    std::string repeat = rem11.substr(rt + 13, 8);
    EXPECT_NE(rem11.find("repeat_date=\"2024-03-04\""), std::string::npos) << rem11;
    // Five minutes after the moment of OK, to the second. The status bar
    // shows the last tick, up to a second behind that moment.
    int lo = Seconds(before) + 300, hi = Seconds(after) + 1 + 300;
    EXPECT_TRUE(Seconds(repeat) >= lo && Seconds(repeat) <= hi) << repeat << " for OK between " << before << " and "
                                                                << after;
    EXPECT_EQ(ListCell(list, 0, 1), "09:00 (" + repeat + ")");

    // The click on the list raised the main window; its minimise button
    // hides it and uncovers the alerts.
    PostMessageA(app.Main(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Sleep(500);

    // "Отключить" switches the reminder off, in the file and in the list.
    EXPECT_TRUE(ListChecked(list, 1));
    ChooseSnooze(off, 17);
    EXPECT_EQ(Selection(off), 17);
    ClickCentre(GetDlgItem(off, IDOK));
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 1, 3000));
    saved = app.ReadFile("pellix.xml");
    EXPECT_NE(saved.find("id=\"12\" active=\"0\""), std::string::npos) << saved;
    EXPECT_FALSE(ListChecked(list, 1));

    // Esc on the other alert of that reminder (no longer covered) drops the
    // pending repeat.
    ClickCentre(GetDlgItem(due, IDC_ALERT_TEXT));
    ASSERT_TRUE(Keys("Escape"));
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 0, 3000));
    saved = app.ReadFile("pellix.xml");
    EXPECT_EQ(CountOf(saved, "repeat_date=\"\" repeat_time=\"\""), 2u) << saved;
    EXPECT_EQ(ListCell(list, 0, 1), "09:00");

    EXPECT_TRUE(ListChecked(list, 0));

    // Every alert was closed where it appeared (the test alert at base + 0,
    // the other one at base + 10): the base position stays.
    ExitAndExpectCode0(app);
    EXPECT_EQ(IniValue(app, "MsgX"), "300");
    EXPECT_EQ(IniValue(app, "MsgY"), "200");
}

namespace {

// The attributes of the stored reminder whose text is text, up to "/>".
std::string StoredRem(const std::string& file, const std::string& text)
{
    size_t at = file.find("text=\"" + text + "\"");
    if (at == std::string::npos)
        return "";
    size_t begin = file.rfind("<rem ", at);
    return file.substr(begin, file.find("/>", at) - begin);
}

}  // namespace

TEST(AlertWindow, RemindersWithoutIdsEachSnoozeAndSwitchOffTheirOwn)
{
    PellioApp app("alert_no_ids");
    app.WriteFile("pellix.ini", AlertIni());
    // Written by hand: no reminder has an id.
    auto line = [](const std::string& text) {
        return "    <rem active=\"1\" time=\"09:00\" period=\"Ежедневно\" date=\"2024-03-01\" text=\"" + text +
               "\" />\r\n";
    };
    app.WriteFile("pellix.xml", RemsFile({ line("snooze me"), line("switch me off"), line("leave me") }));
    ASSERT_TRUE(app.Start(kMonday));
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 3, 15000));
    HWND snooze = FindAlert(app.Pid(), "snooze me");
    HWND off = FindAlert(app.Pid(), "switch me off");
    HWND leave = FindAlert(app.Pid(), "leave me");
    ASSERT_TRUE(snooze && off && leave);

    // The alerts lie on one another; each is answered by its own OK.
    SendDlgItemMessageA(snooze, IDC_ALERT_SNOOZE, CB_SETCURSEL, 3, 0);   // "Повтор через 5 мин"
    PostMessageA(snooze, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 2, 3000));
    SendDlgItemMessageA(off, IDC_ALERT_SNOOZE, CB_SETCURSEL, 17, 0);   // "Отключить"
    PostMessageA(off, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 1, 3000));
    PostMessageA(leave, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 0, 3000));

    std::string saved = app.ReadFile("pellix.xml");
    std::string snoozed = StoredRem(saved, "snooze me");
    std::string switched = StoredRem(saved, "switch me off");
    std::string left = StoredRem(saved, "leave me");
    EXPECT_NE(snoozed.find("active=\"1\""), std::string::npos) << snoozed;
    EXPECT_NE(snoozed.find("repeat_date=\"2024-03-04\" repeat_time=\"09:05:"), std::string::npos) << snoozed;
    EXPECT_NE(switched.find("active=\"0\""), std::string::npos) << switched;
    EXPECT_NE(switched.find("repeat_date=\"\" repeat_time=\"\""), std::string::npos) << switched;
    EXPECT_NE(left.find("active=\"1\""), std::string::npos) << left;
    EXPECT_NE(left.find("repeat_date=\"\" repeat_time=\"\""), std::string::npos) << left;
    HWND list = app.List();
    EXPECT_TRUE(ListChecked(list, 0));
    EXPECT_FALSE(ListChecked(list, 1));
    EXPECT_TRUE(ListChecked(list, 2));

    // The file now gives each reminder an id of its own, none of them 0.
    std::vector<std::string> ids;
    for (const std::string& rem : { snoozed, switched, left }) {
        ASSERT_EQ(rem.compare(0, 9, "<rem id=\""), 0) << rem;
        ids.push_back(rem.substr(9, rem.find('"', 9) - 9));
    }
    EXPECT_NE(ids[0], "0");
    EXPECT_NE(ids[1], "0");
    EXPECT_NE(ids[2], "0");
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
    EXPECT_NE(ids[0], ids[2]);
    ExitAndExpectCode0(app);
}

TEST(AlertWindow, AlertDraggedAwayMovesTheBasePosition)
{
    PellioApp app("alert_drag");
    app.WriteFile("pellix.ini", AlertIni());
    app.WriteFile("pellix.xml", RemsFile({
        Rem(1, true, "При запуске", "Ежедневно", "", "2024-03-01", "drag me"),
    }));
    ASSERT_TRUE(app.Start());
    HWND alert = WaitForAlert(app.Pid(), "drag me", 5000);
    ASSERT_TRUE(alert);
    RECT rc;
    GetWindowRect(alert, &rc);
    ASSERT_EQ(rc.left, 300);
    Drag(rc.left + 60, rc.top + 14, rc.left + 260, rc.top + 164);
    RECT moved;
    GetWindowRect(alert, &moved);
    ASSERT_NE(moved.left, rc.left);
    // The close box learns the position as OK does.
    ASSERT_TRUE(ClickCloseBox(alert));
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 0, 3000));
    ExitAndExpectCode0(app);
    EXPECT_EQ(IniValue(app, "MsgX"), std::to_string(moved.left));
    EXPECT_EQ(IniValue(app, "MsgY"), std::to_string(moved.top));
}

// ---- sound, captured through ALSA's file output ----

namespace {

// Starts the program with its own HOME whose ALSA configuration writes every
// played stream into capture/; returns the loudest sample once it has ended.
struct SoundRun {
    PellioApp app;
    explicit SoundRun(const std::string& name) : app(name)
    {
        RunUnix("mkdir -p " + ShellQuote(app.Path("home")) + " " + ShellQuote(app.Path("capture")));
        WriteUnixFile(app.Path("home/.asoundrc"),
                      "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"|cat > " + app.Path("capture") +
                          "/stream.$$.raw\"\n  format \"raw\"\n}\n");
    }
    int Peak()
    {
        int peak = 0;
        WIN32_FIND_DATAA found;
        std::string dir = app.WinDir() + "\\capture";
        HANDLE find = FindFirstFileA((dir + "\\stream.*.raw").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE)
            return 0;
        do {
            std::string bytes = ReadUnixFile(app.Path("capture/") + found.cFileName);
            for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
                short s;
                memcpy(&s, &bytes[i], 2);
                peak = abs(s) > peak ? abs(s) : peak;
            }
        } while (FindNextFileA(find, &found));
        FindClose(find);
        return peak;
    }
};

bool Built(const char* file)
{
    return GetFileAttributesA(ToWindowsPath(ProgramDir() + "/" + file).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// One alert at start with the given settings and sound; the peak of what played.
int PlayedPeak(const std::string& name, const std::string& ini, const std::string& sound)
{
    SoundRun run(name);
    run.app.WriteFile("pellix.ini", AlertIni(ini));
    std::string rem = Rem(1, true, "При запуске", "Ежедневно", "", "2024-03-01", "listen");
    size_t at = rem.find("sound=\"\"");
    rem.replace(at, 8, "sound=\"" + sound + "\"");
    run.app.WriteFile("pellix.xml", RemsFile({ rem }));
    EXPECT_TRUE(run.app.Start("", run.app.Path("home")));
    HWND alert = WaitForAlert(run.app.Pid(), "listen", 5000);
    EXPECT_TRUE(alert);
    Sleep(3500);   // the chime lasts under two seconds
    PostMessageA(alert, WM_COMMAND, IDOK, 0);
    WaitForAlertCount(run.app.Pid(), 0, 3000);
    ExitAndExpectCode0(run.app);
    Sleep(500);
    return run.Peak();
}

}  // namespace

TEST(AlertSound, PlaysLouderAtAHigherVolume)
{
    if (!Built("fmod.dll") || !Built("rem.mp3"))
        GTEST_SKIP() << "no sound library built";
    int loud = PlayedPeak("alert_sound_200", "PlaySound=1\r\nVolume=200\r\n", "");
    int quiet = PlayedPeak("alert_sound_50", "PlaySound=1\r\nVolume=50\r\n", "");
    EXPECT_GT(quiet, 500);
    EXPECT_GT(loud, quiet * 3) << loud << " vs " << quiet;
}

TEST(AlertSound, SilentWhenSoundsAreOffOrTheFileIsMissing)
{
    if (!Built("fmod.dll"))
        GTEST_SKIP() << "no sound library built";
    EXPECT_EQ(PlayedPeak("alert_sound_off", "PlaySound=0\r\nVolume=200\r\n", ""), 0);
    EXPECT_EQ(PlayedPeak("alert_sound_missing", "PlaySound=1\r\nVolume=200\r\n", "C:\\nowhere\\gone.mp3"), 0);
}

