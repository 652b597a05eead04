// Alert windows of the running program: the dialog template, the snooze
// box with real keys and clicks, the learning of the base position, and
// the sound an alert plays.
#include "harness.h"
#include "max_watch.h"
#include "resource.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <cstdlib>

using namespace e2e;

namespace {

// Half a minute before nine: time for a slow start before the minute.
const char kMonday[] = "2024-03-04 08:59:30";

std::string IniValue(PellioApp& app, const char* key)
{
    char value[64] = "";
    GetPrivateProfileStringA("Pellio", key, "", value, sizeof value, (app.WinDir() + "\\pellix.ini").c_str());
    return value;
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

// ---- the template, read out of Pellio.exe ----

struct ItemSpec {
    DWORD id;
    const char* className;
    DWORD style;
    short x, y, cx, cy;
};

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

    const ItemSpec expected[3] = {
        { 1, "button", 0x50010001, 103, 50, 50, 15 },
        { 1006, "edit", 0x50011885, 6, 8, 147, 35 },
        { 1005, "combobox", 0x50210202, 6, 51, 92, 13 },
    };
    const char* texts[3] = { "OK", "", "" };
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const DialogItem& item = t.items[i];
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_EQ(item.style, expected[i].style);
        EXPECT_EQ(item.x, expected[i].x);
        EXPECT_EQ(item.y, expected[i].y);
        EXPECT_EQ(item.cx, expected[i].cx);
        EXPECT_EQ(item.cy, expected[i].cy);
        EXPECT_EQ(item.id, expected[i].id);
        EXPECT_EQ(item.className, expected[i].className);
        EXPECT_EQ(item.text, texts[i]);
    }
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
    ASSERT_EQ(Send(combo, CB_GETCOUNT, 0, 0), 18);
    EXPECT_EQ(Selection(alert), 0);

    // The right button on the text opens no menu.
    ClickCentre(GetDlgItem(alert, IDC_ALERT_TEXT));
    HWND text = GetDlgItem(alert, IDC_ALERT_TEXT);
    RECT rc;
    GetClientRect(text, &rc);
    ClickWindow(text, rc.right / 2, rc.bottom / 2, 3);
    EXPECT_TRUE(Throughout([&] { return TopWindows(app.Pid(), "#32768", true).empty(); }, 1000));
    Screenshot("alert-look");

    // "OK" with the empty item changes nothing and closes the alert.
    ClickCentre(GetDlgItem(alert, IDOK));
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 0));
    ASSERT_TRUE(ExitProgram(app));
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
    ClickCentre(GetDlgItem(tested, IDOK));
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
    ClickCentre(GetDlgItem(off, IDOK));
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 1));
    saved = app.ReadFile("pellix.xml");
    EXPECT_NE(saved.find("id=\"12\" active=\"0\""), std::string::npos) << saved;
    EXPECT_SOON_FALSE(ListChecked(list, 1));

    // Esc on the other alert of that reminder (no longer covered) drops the
    // pending repeat.
    ClickCentre(GetDlgItem(due, IDC_ALERT_TEXT));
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
    app.WriteFile("pellix.xml", RemsFile({ line("snooze me"), line("switch me off"), line("leave me") }));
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
    std::string rem = RemElement("1", "1", "При запуске", "Ежедневно", "", "2024-03-01", "listen", c.sound, "", "", "");
    run.app.WriteFile("pellix.xml", RemFile(rem));
    EXPECT_TRUE(run.app.Start("", run.app.Path("home")));
    HWND alert = WaitForAlert(run.app.Pid(), "listen");
    EXPECT_TRUE(alert);
    int peak = 0;
    if (c.heard) {
        EXPECT_TRUE(Eventually([&] { return run.Peak() > 0; })) << "nothing heard";
        // The stream has ended once the capture stops growing.
        size_t before = 0, now = 0;
        run.Peak(&before);
        DWORD start = GetTickCount();
        for (;;) {
            Sleep(500);
            peak = run.Peak(&now);
            if (now == before || GetTickCount() - start > kWaitMs)
                break;
            before = now;
        }
        EXPECT_EQ(now, before) << "the capture kept growing";
    } else {
        EXPECT_TRUE(Throughout([&] { return (peak = run.Peak()) == 0; }, 4000));
    }
    PostMessageA(alert, WM_COMMAND, IDOK, 0);
    WaitForAlertCount(run.app.Pid(), 0);
    EXPECT_TRUE(ExitProgram(run.app));
    return peak;
}

}  // namespace

// The chime at two volumes, and no sound when sounds are off or the
// reminder's file is missing, all through the same capture.
TEST(AlertSound, VolumeScalesTheChimeAndOffOrMissingIsSilent)
{
    ASSERT_TRUE(Built("fmod.dll")) << "fmod.dll is not beside Pellio.exe";
    ASSERT_TRUE(Built("rem.mp3")) << "rem.mp3 is not beside Pellio.exe";
    const SoundCase cases[] = {
        { "alert_sound_200", "PlaySound=1\r\nVolume=200\r\n", "", true },
        { "alert_sound_50", "PlaySound=1\r\nVolume=50\r\n", "", true },
        { "alert_sound_off", "PlaySound=0\r\nVolume=200\r\n", "", false },
        { "alert_sound_missing", "PlaySound=1\r\nVolume=200\r\n", "C:\\nowhere\\gone.mp3", false },
    };
    int peaks[4];
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(cases[i].name);
        peaks[i] = PlayedPeak(cases[i]);
    }
    EXPECT_GT(peaks[1], 500);
    EXPECT_GT(peaks[0], peaks[1] * 3) << peaks[0] << " vs " << peaks[1];
    EXPECT_EQ(peaks[2], 0);
    EXPECT_EQ(peaks[3], 0);
}

// A reminder whose sound is an hour-long song (57 MB of MP3): at nine its
// alert opens while the main window goes on answering, and the song is
// heard; the program exits while it plays.
TEST(AlertSound, AlertWithAnHourLongSongOpensWhileTheWindowAnswers)
{
    SoundRun run("alert_sound_long");
    run.app.WriteFile("pellix.ini", AlertIni("PlaySound=1\r\nVolume=200\r\n"));
    std::string rem = RemElement("1", "1", "09:00", "Ежедневно", "", "2024-03-01", "song",
                                 ToWindowsPath(ALERT_LONG_SOUND), "", "", "");
    run.app.WriteFile("pellix.xml", RemFile(rem));
    ASSERT_TRUE(run.app.Start("2024-03-04 08:59:54", run.app.Path("home")));
    HWND main = run.app.Main();
    MaxWatch watch([main] { return SendWaitMs(main); }, 5);
    HWND alert = WaitForAlert(run.app.Pid(), "song", 60000);
    ASSERT_TRUE(alert);
    EXPECT_TRUE(Eventually([&] { return run.Peak() > 0; })) << "nothing heard";
    // The window is watched a moment longer, while the song plays on.
    Sleep(1000);
    double longest = watch.Stop();
    printf("the main window's longest wait for an answer: %.0f ms\n", longest);
    // Decoding the song before playing it took the window's thread for seconds.
    EXPECT_LT(longest, 1000);
    PostMessageA(alert, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitForAlertCount(run.app.Pid(), 0));
    EXPECT_TRUE(ExitProgram(run.app));
}
