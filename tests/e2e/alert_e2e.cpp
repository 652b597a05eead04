// Alert windows of the running program: the dialog template, the snooze
// box with real keys and clicks, the learning of the base position, and
// the sound an alert plays.
#include "harness.h"
#include "replace_playing.h"
#include "resource.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <cstdlib>

using namespace e2e;

namespace {

// Half a minute before nine: time for a slow start before the minute.
const char kMonday[] = "2024-03-04 08:59:30";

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
            if (Send(hWnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE)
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
    return (int)Send(GetDlgItem(alert, IDC_ALERT_SNOOZE), CB_GETCURSEL, 0, 0);
}

}  // namespace

TEST(AlertWindow, TemplateIsDialog135)
{
    DialogTemplate t;
    ASSERT_TRUE(ReadDialogTemplate(135, &t));
    ASSERT_EQ(t.version, 1);        // DLGTEMPLATEEX
    ASSERT_EQ(t.signature, 0xFFFF);
    EXPECT_EQ(t.exStyle, 0x8u);     // WS_EX_TOPMOST
    EXPECT_EQ(t.style, 0x80C80AC4u);
    ASSERT_EQ(t.items.size(), 3u);
    EXPECT_EQ(t.cx, 158);
    EXPECT_EQ(t.cy, 69);
    EXPECT_EQ(t.menu, "");
    EXPECT_EQ(t.className, "");
    EXPECT_EQ(t.title, "Напоминание");
    EXPECT_EQ(t.points, 8);
    EXPECT_EQ(t.weight, 400);
    EXPECT_EQ(t.italic, 0);
    EXPECT_EQ(t.charset, 204);      // Cyrillic
    EXPECT_EQ(t.face, "Verdana");

    const TemplateControl controls[] = {
        { 1, "button", "OK", 103, 50, 50, 15, 0x50010001 },
        { 1006, "edit", "", 6, 8, 147, 35, 0x50011885 },
        { 1005, "combobox", "", 6, 51, 92, 13, 0x50210202 },
    };
    ExpectTemplateItems(t, controls);
}

TEST(AlertWindow, ShowsTheMessageTopmostWithTheSnoozeChoices)
{
    PellioApp app("alert_look");
    app.WriteFile("pellix.ini", AlertIni());
    app.WriteFile("pellix.xml", RemFile({
        Rem(1, "При запуске", "Ежедневно", "2024-03-01", "Позвонить&#x0D;&#x0A;маме"),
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
    ASSERT_EQ(Send(combo, CB_GETCOUNT, 0, 0), 18);
    EXPECT_EQ(Selection(alert), 0);

    // The right button on the text opens no menu.
    ClickControl(alert, IDC_ALERT_TEXT);
    HWND text = GetDlgItem(alert, IDC_ALERT_TEXT);
    RECT rc;
    GetClientRect(text, &rc);
    ClickWindow(text, rc.right / 2, rc.bottom / 2, 3);
    EXPECT_TRUE(Throughout([&] { return TopWindows(app.Pid(), "#32768", true).empty(); }, 1000));
    Screenshot("alert-look");

    // "OK" with the empty item changes nothing and closes the alert.
    ClickControl(alert, IDOK);
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 0));
    ASSERT_TRUE(ExitProgram(app));
    EXPECT_EQ(IniValue(app, "MsgX"), "300");
    EXPECT_EQ(IniValue(app, "MsgY"), "200");
}

TEST(AlertWindow, SnoozeStoresTheRepeatCancelDropsItAndSwitchOff)
{
    PellioApp app("alert_snooze");
    app.WriteFile("pellix.ini", AlertIni());
    app.WriteFile("pellix.xml", RemFile({
        Rem(11, "09:00", "Ежедневно", "2024-03-01", "snooze me"),
        Rem(12, "09:00", "Ежедневно", "2024-03-01", "switch me off"),
    }));
    ASSERT_TRUE(app.Start(kMonday));
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 2, 60000));
    HWND due = FindAlert(app.Pid(), "snooze me");
    HWND off = FindAlert(app.Pid(), "switch me off");
    ASSERT_TRUE(due && off);

    // A second alert of the same reminder, from the toolbar's test command.
    HWND list = app.List();
    RECT row = ListItemRect(list, 0);
    ASSERT_TRUE(ClickWindow(list, row.left + 120, (row.top + row.bottom) / 2));
    ASSERT_SOON_EQ(SelectedRow(list), 0);
    PostMessageA(app.Main(), WM_COMMAND, IDM_TEST, 0);
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 3));
    HWND tested = NULL;
    for (HWND hWnd : Alerts(app.Pid()))
        if (hWnd != due && hWnd != off)
            tested = hWnd;
    ASSERT_TRUE(tested);
    EXPECT_EQ(AlertText(tested), "snooze me");

    // "Повтор через 5 мин" and OK: the repeat is in the file at once, five
    // minutes on with the seconds of the moment, and in the list.
    ChooseSnooze(tested, 3);
    ASSERT_SOON_EQ(Selection(tested), 3);
    std::string before = ProgramTime(app.StatusBar());
    ClickControl(tested, IDOK);
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 2));
    std::string after = ProgramTime(app.StatusBar());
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
    EXPECT_SOON_EQ(ListCell(list, 0, 1), "09:00 (" + repeat + ")");

    // The click on the list raised the main window; its minimise button
    // hides it and uncovers the alerts.
    PostMessageA(app.Main(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_SOON_FALSE(IsWindowVisible(app.Main()));

    // "Отключить" switches the reminder off, in the file and in the list.
    EXPECT_TRUE(ListChecked(list, 1));
    ChooseSnooze(off, 17);
    ASSERT_SOON_EQ(Selection(off), 17);
    ClickControl(off, IDOK);
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 1));
    saved = app.ReadFile("pellix.xml");
    EXPECT_NE(saved.find("id=\"12\" active=\"0\""), std::string::npos) << saved;
    EXPECT_SOON_FALSE(ListChecked(list, 1));

    // Esc on the other alert of that reminder (no longer covered) drops the
    // pending repeat.
    ClickControl(due, IDC_ALERT_TEXT);
    ASSERT_TRUE(Keys("Escape"));
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 0));
    saved = app.ReadFile("pellix.xml");
    EXPECT_EQ(CountOf(saved, "repeat_date=\"\" repeat_time=\"\""), 2u) << saved;
    EXPECT_SOON_EQ(ListCell(list, 0, 1), "09:00");

    EXPECT_TRUE(ListChecked(list, 0));

    // Every alert was closed where it appeared (the test alert at base + 0,
    // the other one at base + 10): the base position stays.
    ASSERT_TRUE(ExitProgram(app));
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
    app.WriteFile("pellix.xml", RemFile({ line("snooze me"), line("switch me off"), line("leave me") }));
    ASSERT_TRUE(app.Start(kMonday));
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 3, 60000));
    HWND snooze = FindAlert(app.Pid(), "snooze me");
    HWND off = FindAlert(app.Pid(), "switch me off");
    HWND leave = FindAlert(app.Pid(), "leave me");
    ASSERT_TRUE(snooze && off && leave);

    // The alerts lie on one another; each is answered by its own OK.
    Send(GetDlgItem(snooze, IDC_ALERT_SNOOZE), CB_SETCURSEL, 3, 0);   // "Повтор через 5 мин"
    PostMessageA(snooze, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 2));
    Send(GetDlgItem(off, IDC_ALERT_SNOOZE), CB_SETCURSEL, 17, 0);   // "Отключить"
    PostMessageA(off, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 1));
    PostMessageA(leave, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 0));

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
    ASSERT_TRUE(ExitProgram(app));
}

namespace {

// The pending repeat's "repeat_time" of the stored reminder with the given
// text, "" for none.
std::string StoredRepeatTime(const std::string& file, const std::string& text)
{
    std::string rem = StoredRem(file, text);
    size_t at = rem.find("repeat_time=\"");
    return at == std::string::npos ? "?" : rem.substr(at + 13, rem.find('"', at + 13) - at - 13);
}

}  // namespace

// "Повтор через 5 мин" and OK; at the repeat's time its alert comes back
// with that choice selected, so that its OK at once snoozes again.
TEST(AlertWindow, SnoozedAlertComesBackWithItsChoiceAndSnoozesAgain)
{
    PellioApp app("alert_snooze_again");
    app.WriteFile("pellix.ini", AlertIni());
    app.WriteFile("pellix.xml", RemFile({ Rem(21, "При запуске", "Ежедневно", "2024-03-01", "again") }));
    ASSERT_TRUE(app.StartOnJumpingClock("2024-03-04 10:00:00"));
    HWND first = WaitForAlert(app.Pid(), "again");
    ASSERT_TRUE(first);
    EXPECT_EQ(Selection(first), 0);
    Send(GetDlgItem(first, IDC_ALERT_SNOOZE), CB_SETCURSEL, 3, 0);
    PostMessageA(first, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 0));
    std::string repeat = StoredRepeatTime(app.ReadFile("pellix.xml"), "again");
    ASSERT_EQ(repeat.compare(0, 6, "10:05:"), 0) << repeat;
    EXPECT_TRUE(Throughout([&] { return Alerts(app.Pid()).empty(); }, 1000));

    // The clock goes on to the repeat's time.
    ASSERT_TRUE(app.MoveClock("2024-03-04 " + repeat));
    HWND again = WaitForAlert(app.Pid(), "again");
    ASSERT_TRUE(again);
    EXPECT_EQ(Selection(again), 3);
    EXPECT_EQ(Text(GetDlgItem(again, IDC_ALERT_SNOOZE)), "Повтор через 5 мин");
    EXPECT_EQ(StoredRepeatTime(app.ReadFile("pellix.xml"), "again"), "");

    // The user only presses OK: five minutes on from that moment.
    std::string before = ProgramTime(app.StatusBar());
    ClickControl(again, IDOK);
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 0));
    std::string after = ProgramTime(app.StatusBar());
    std::string saved = app.ReadFile("pellix.xml");
    repeat = StoredRepeatTime(saved, "again");
    EXPECT_NE(StoredRem(saved, "again").find("repeat_date=\"2024-03-04\""), std::string::npos) << saved;
    int lo = Seconds(before) + 300, hi = Seconds(after) + 1 + 300;
    EXPECT_TRUE(Seconds(repeat) >= lo && Seconds(repeat) <= hi) << repeat << " for OK between " << before << " and "
                                                                << after;
    ASSERT_TRUE(ExitProgram(app));
}

// Another program posts and sends the alert's two fill messages with a
// reminder's id, no id and addresses of nothing: the alert stays as it
// was, the file too, and the program goes on answering.
TEST(AlertWindow, FillMessagesFromAnotherProgramChangeNothing)
{
    PellioApp app("alert_foreign_fill");
    app.WriteFile("pellix.ini", AlertIni());
    app.WriteFile("pellix.xml", RemFile({
        Rem(7, "При запуске", "Ежедневно", "2024-03-01", "mine"),
        Rem(8, "08:00", "Ежедневно", "2024-03-01", "other").Repeat("2099-01-01", "08:00:00"),
    }));
    ASSERT_TRUE(app.Start());
    HWND alert = WaitForAlert(app.Pid(), "mine");
    ASSERT_TRUE(alert);
    HWND combo = GetDlgItem(alert, IDC_ALERT_SNOOZE);
    const std::string stored = app.ReadFile("pellix.xml");

    const WPARAM values[] = { 7, 8, 0, 0x12345678, (WPARAM)0xDEADBEEFDEADBEEFull };
    for (WPARAM value : values) {
        PostMessageA(alert, WM_USER + 5, value, 0x55);
        PostMessageA(alert, WM_USER + 6, value, 0x55);
    }
    // Posted after them, to the same thread: once it shows, they were handled.
    PostMessageA(combo, CB_SETCURSEL, 2, 0);
    ASSERT_TRUE(Eventually([&] { return !app.Running() || Selection(alert) == 2; }));
    ASSERT_TRUE(app.Running()) << "the posted messages ended the program";
    for (WPARAM value : values) {
        SCOPED_TRACE(value);
        // Send fails the test when the alert gives no answer.
        Send(alert, WM_USER + 5, value, 0x55);
        Send(alert, WM_USER + 6, value, 0x55);
    }
    ASSERT_TRUE(app.Running());
    EXPECT_EQ(Text(alert), "Напоминание");
    EXPECT_EQ(AlertText(alert), "mine");
    EXPECT_EQ(Send(combo, CB_GETCOUNT, 0, 0), 18);
    EXPECT_EQ(Selection(alert), 2);
    EXPECT_EQ(app.ReadFile("pellix.xml"), stored);

    // The alert still answers for its own reminder: "Отключить" and OK.
    Send(combo, CB_SETCURSEL, 17, 0);
    PostMessageA(alert, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 0));
    std::string saved = app.ReadFile("pellix.xml");
    EXPECT_NE(StoredRem(saved, "mine").find("active=\"0\""), std::string::npos) << saved;
    EXPECT_NE(StoredRem(saved, "other").find("active=\"1\""), std::string::npos) << saved;
    EXPECT_EQ(StoredRepeatTime(saved, "other"), "08:00:00");
    ASSERT_TRUE(ExitProgram(app));
}

TEST(AlertWindow, AlertDraggedAwayMovesTheBasePosition)
{
    PellioApp app("alert_drag");
    app.WriteFile("pellix.ini", AlertIni());
    app.WriteFile("pellix.xml", RemFile({
        Rem(1, "При запуске", "Ежедневно", "2024-03-01", "drag me"),
    }));
    ASSERT_TRUE(app.Start());
    HWND alert = WaitForAlert(app.Pid(), "drag me", 5000);
    ASSERT_TRUE(alert);
    RECT rc;
    GetWindowRect(alert, &rc);
    ASSERT_EQ(rc.left, 300);
    ASSERT_EQ(rc.top, 200);
    ASSERT_TRUE(Drag(rc.left + 60, rc.top + 14, rc.left + 260, rc.top + 164));
    // Moved with the pointer, 200 right and 150 down.
    EXPECT_SOON_EQ(TopLeft(alert).x, 500);
    EXPECT_SOON_EQ(TopLeft(alert).y, 350);
    // The close box learns the position as OK does.
    ASSERT_TRUE(ClickCloseBox(alert));
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 0));
    ASSERT_TRUE(ExitProgram(app));
    EXPECT_EQ(IniValue(app, "MsgX"), "500");
    EXPECT_EQ(IniValue(app, "MsgY"), "350");
}

// ---- sound, captured through ALSA's file output ----

namespace {

// Starts the program with its own HOME whose ALSA configuration writes every
// played stream into capture/.
struct SoundRun {
    PellioApp app;
    explicit SoundRun(const std::string& name) : app(name)
    {
        RunUnix("mkdir -p " + ShellQuote(app.Path("home")) + " " + ShellQuote(app.Path("capture")));
        WriteUnixFile(app.Path("home/.asoundrc"),
                      "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"|cat > " + app.Path("capture") +
                          "/stream.$$.raw\"\n  format \"raw\"\n}\n");
    }
    std::vector<std::string> Streams()
    {
        std::vector<std::string> streams;
        WIN32_FIND_DATAA found;
        HANDLE find = FindFirstFileA((app.WinDir() + "\\capture\\stream.*.raw").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE)
            return streams;
        do
            streams.push_back(ReadUnixFile(app.Path("capture/") + found.cFileName));
        while (FindNextFileA(find, &found));
        FindClose(find);
        return streams;
    }
    // The loudest 16-bit sample captured so far, and the bytes.
    int Peak(size_t* bytes = NULL)
    {
        int peak = 0;
        size_t total = 0;
        for (const std::string& stream : Streams()) {
            total += stream.size();
            for (size_t i = 0; i + 1 < stream.size(); i += 2) {
                short s;
                memcpy(&s, &stream[i], 2);
                peak = abs(s) > peak ? abs(s) : peak;
            }
        }
        if (bytes)
            *bytes = total;
        return peak;
    }
    // Waits until the capture has stopped growing for half a second: the
    // streams have ended. Gives their peak and bytes.
    bool Ended(int* peak, size_t* bytes)
    {
        Peak(bytes);
        DWORD grown = GetTickCount();
        return Eventually([&] {
            size_t now = 0;
            *peak = Peak(&now);
            if (now != *bytes) {
                *bytes = now;
                grown = GetTickCount();
            }
            return GetTickCount() - grown >= 500;
        });
    }
};

bool Built(const char* file)
{
    return GetFileAttributesA(ToWindowsPath(ProgramDir() + "/" + file).c_str()) != INVALID_FILE_ATTRIBUTES;
}

struct SoundCase {
    const char* name;
    const char* ini;
    const char* sound;   // the reminder's own sound file
    bool heard;
};

// One alert at start; the peak of what it played. A heard sound is waited
// for until its stream has ended; a silent one is watched for a while.
int PlayedPeak(const SoundCase& c)
{
    SoundRun run(c.name);
    run.app.WriteFile("pellix.ini", AlertIni(c.ini));
    run.app.WriteFile("pellix.xml",
                      RemFile({ Rem(1, "При запуске", "Ежедневно", "2024-03-01", "listen").Sound(c.sound) }));
    EXPECT_TRUE(run.app.Start("", run.app.Path("home")));
    HWND alert = WaitForAlert(run.app.Pid(), "listen");
    EXPECT_TRUE(alert);
    int peak = 0;
    if (c.heard) {
        EXPECT_TRUE(Eventually([&] { return run.Peak() > 0; })) << "nothing heard";
        size_t size = 0;
        EXPECT_TRUE(run.Ended(&peak, &size)) << "the capture kept growing";
    } else {
        EXPECT_TRUE(Throughout([&] { return (peak = run.Peak()) == 0; }, 4000));
    }
    PostMessageA(alert, WM_COMMAND, IDOK, 0);
    WaitForAlertCount(run.app.Pid(), 0);
    EXPECT_TRUE(ExitProgram(run.app));
    return peak;
}

// The main window answered within a second while it was watched; then the
// alert is closed and the program exits.
void ExpectAnsweredThenExit(SoundRun& run, HWND alert, MaxWatch& watch)
{
    double longest = watch.Stop();
    printf("the main window's longest wait for an answer: %.0f ms\n", longest);
    EXPECT_LT(longest, 1000);
    PostMessageA(alert, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitForAlertCount(run.app.Pid(), 0));
    EXPECT_TRUE(ExitProgram(run.app));
}

}  // namespace

// The chime at two volumes, and no sound when sounds are off or the
// reminder's file is missing, all through the same capture. A volume that
// the settings file holds beyond the library's 0 to 255 plays at the nearer
// end: below 0 silent, above 255 as loud as 255.
TEST(AlertSound, VolumeScalesTheChimeAndOffOrMissingIsSilent)
{
    ASSERT_TRUE(Built("fmod.dll")) << "fmod.dll is not beside Pellio.exe";
    ASSERT_TRUE(Built("rem.mp3")) << "rem.mp3 is not beside Pellio.exe";
    const SoundCase cases[] = {
        { "alert_sound_200", "PlaySound=1\r\nVolume=200\r\n", "", true },
        { "alert_sound_50", "PlaySound=1\r\nVolume=50\r\n", "", true },
        { "alert_sound_off", "PlaySound=0\r\nVolume=200\r\n", "", false },
        { "alert_sound_missing", "PlaySound=1\r\nVolume=200\r\n", "C:\\nowhere\\gone.mp3", false },
        { "alert_sound_below_0", "PlaySound=1\r\nVolume=-5\r\n", "", false },
        { "alert_sound_255", "PlaySound=1\r\nVolume=255\r\n", "", true },
        { "alert_sound_300", "PlaySound=1\r\nVolume=300\r\n", "", true },
    };
    const int count = sizeof cases / sizeof cases[0];
    int peaks[count];
    for (int i = 0; i < count; i++) {
        SCOPED_TRACE(cases[i].name);
        peaks[i] = PlayedPeak(cases[i]);
    }
    EXPECT_GT(peaks[1], 500);
    EXPECT_GT(peaks[0], peaks[1] * 3) << peaks[0] << " vs " << peaks[1];
    EXPECT_EQ(peaks[2], 0);
    EXPECT_EQ(peaks[3], 0);
    EXPECT_EQ(peaks[4], 0);
    EXPECT_GT(peaks[5], peaks[0]) << peaks[5] << " vs " << peaks[0];
    EXPECT_EQ(peaks[6], peaks[5]);
}

// A reminder whose sound is an hour-long song (57 MB of MP3): at nine its
// alert opens while the main window goes on answering, and the song is
// heard; the program exits while it plays.
TEST(AlertSound, AlertWithAnHourLongSongOpensWhileTheWindowAnswers)
{
    SoundRun run("alert_sound_long");
    run.app.WriteFile("pellix.ini", AlertIni("PlaySound=1\r\nVolume=200\r\n"));
    run.app.WriteFile("pellix.xml",
                      RemFile({ Rem(1, "09:00", "Ежедневно", "2024-03-01", "song").Sound(ToWindowsPath(ALERT_LONG_SOUND)) }));
    ASSERT_TRUE(run.app.Start("2024-03-04 08:59:54", run.app.Path("home")));
    HWND main = run.app.Main();
    MaxWatch watch([main] { return SendWaitMs(main); }, 5);
    HWND alert = WaitForAlert(run.app.Pid(), "song", 60000);
    ASSERT_TRUE(alert);
    EXPECT_TRUE(Eventually([&] { return run.Peak() > 0; })) << "nothing heard";
    // The window is watched a moment longer, while the song plays on.
    // (Decoding the song before playing it took the window's thread for
    // seconds.)
    Sleep(1000);
    ExpectAnsweredThenExit(run, alert, watch);
}

// While a reminder's song plays, another program (this test) replaces its
// file and then deletes it: both succeed, the song ends soon after, the main
// window answers throughout and the program exits cleanly.
TEST(AlertSound, SongReplacedAndDeletedWhileItPlays)
{
    SoundRun run("alert_sound_replaced");
    const std::string song = ToWindowsPath(run.app.Path("song.mp3"));
    const std::string other = ToWindowsPath(run.app.Path("other.mp3"));
    ASSERT_TRUE(CopyFileA(ToWindowsPath(ALERT_LONG_SOUND).c_str(), song.c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(ToWindowsPath(ProgramDir() + "/rem.mp3").c_str(), other.c_str(), FALSE));
    run.app.WriteFile("pellix.ini", AlertIni("PlaySound=1\r\nVolume=200\r\n"));
    run.app.WriteFile("pellix.xml",
                      RemFile({ Rem(1, "При запуске", "Ежедневно", "2024-03-01", "song").Sound(song) }));
    ASSERT_TRUE(run.app.Start("", run.app.Path("home")));
    HWND main = run.app.Main();
    MaxWatch watch([main] { return SendWaitMs(main); }, 5);
    HWND alert = WaitForAlert(run.app.Pid(), "song");
    ASSERT_TRUE(alert);
    EXPECT_TRUE(Eventually([&] { return run.Peak() > 0; })) << "nothing heard";

    DWORD error = 0;
    EXPECT_TRUE(ReplaceFileBeingPlayed(other.c_str(), song.c_str(), &error)) << error;
    EXPECT_TRUE(DeleteFileA(song.c_str())) << GetLastError();
    // The song ends after a few seconds of the hour: what was read ahead.
    int peak = 0;
    size_t bytes = 0;
    EXPECT_TRUE(run.Ended(&peak, &bytes)) << "the song played on";
    const size_t kSecond = 44100 * 2 * 2;
    EXPECT_LT(bytes, 10 * kSecond);
    ExpectAnsweredThenExit(run, alert, watch);
}
