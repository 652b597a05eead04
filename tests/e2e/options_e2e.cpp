// The settings dialog of the running program, driven with real clicks and
// keys: what it shows, what OK stores and Cancel keeps, the autostart value,
// the sound path and its picker, and the positioning window it opens.
#include "harness.h"
#include "run_value.h"
#include "resource.h"
#include <commctrl.h>
#include <sddl.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

using namespace e2e;

namespace {

const char kCaption[] = "Pellio                                      ";

using Control = TemplateControl;

const DWORD kChild = WS_CHILD | WS_VISIBLE;
const DWORD kBox = kChild | BS_AUTOCHECKBOX | WS_TABSTOP;

const Control kControls[16] = {
    { IDOK, "button", "OK", 62, 169, 50, 15, 0x50010001 },
    { IDCANCEL, "button", "Отмена", 116, 169, 50, 15, 0x50010000 },
    { IDC_OPT_CLOCK, "button", "Часы и календарь на рабочем столе", 9, 12, 139, 10, 0x50010003 },
    { IDC_OPT_SOUNDS, "button", "Звуки", 9, 57, 32, 10, 0x50010003 },
    { IDC_OPT_VOLUME, "msctls_trackbar32", "", 87, 55, 78, 15, 0x50010010 },
    { IDC_OPT_NOACTIVATE, "button", "Оставлять активным текущее окно", 9, 104, 150, 10, 0x50010003 },
    { IDC_OPT_HIDEONCLOSE, "button", "Скрывать главное окно при закрытии", 9, 118, 149, 10, 0x50010003 },
    { IDC_OPT_RUNONSTART, "button", "Запускать при старте системы", 9, 132, 117, 10, 0x50010003 },
    { IDC_OPT_HIDEONRUN, "button", "Скрывать при запуске", 9, 146, 93, 10, 0x50010003 },
    { IDC_OPT_HINT, "static", "Для задания положения перетащите рисунок в нужное место экрана.\rEsc - отмена.",
      19, 26, 126, 24, 0x50000000 },
    { IDC_OPT_PICTURE, "static", "#134", 148, 25, 13, 20, 0x5000030E },
    { -1, "button", "", 4, 2, 163, 161, 0x50000007 },
    { -1, "static", "Громкость", 52, 58, 36, 8, 0x50020000 },
    { IDC_OPT_SOUND, "edit", "", 10, 81, 134, 13, 0x50810080 },
    { IDC_OPT_SOUNDPICK, "button", "...", 147, 80, 14, 14, 0x50010000 },
    { -1, "static", "Звук напоминания", 10, 70, 70, 8, 0x50020000 },
};

// The six boxes and the flag each shows, in the settings file's names.
struct Box {
    int id;
    const char* key;
};
const Box kBoxes[6] = {
    { IDC_OPT_CLOCK, "ShowClock" }, { IDC_OPT_SOUNDS, "PlaySound" }, { IDC_OPT_NOACTIVATE, "NoActivate" },
    { IDC_OPT_HIDEONCLOSE, "HideOnClose" }, { IDC_OPT_RUNONSTART, "RunOnStart" }, { IDC_OPT_HIDEONRUN, "HideOnRun" },
};

int TrackbarPos(HWND dialog)
{
    return (int)Send(GetDlgItem(dialog, IDC_OPT_VOLUME), TBM_GETPOS, 0, 0);
}

// The close box of a window's caption, in screen coordinates.
POINT CloseBox(HWND window)
{
    WINDOWINFO info = {};
    info.cbSize = sizeof info;
    GetWindowInfo(window, &info);
    POINT pt = { (LONG)(info.rcWindow.right - info.cxWindowBorders - GetSystemMetrics(SM_CXSIZE) / 2),
                 (LONG)(info.rcWindow.top + info.cyWindowBorders + GetSystemMetrics(SM_CYSIZE) / 2) };
    return pt;
}

// The file name box of an open-file dialog (a combo box or an edit).
HWND PickerNameBox(HWND picker)
{
    HWND name = GetDlgItem(picker, 0x47C);
    return name ? name : GetDlgItem(picker, 0x480);
}

class Autostart : public ::testing::Test {
protected:
    void SetUp() override { DeleteRunValue(); }
    void TearDown() override { DeleteRunValue(); }
};

// The machine-wide Run key readable but closed for writing, as it is for a
// user without administrator rights; its own rights come back afterwards.
class ClosedRunKey : public Autostart {
protected:
    void SetUp() override
    {
        Autostart::SetUp();
        HKEY key;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, READ_CONTROL, &key));
        DWORD size = sizeof saved;
        ASSERT_EQ(ERROR_SUCCESS, RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, saved, &size));
        RegCloseKey(key);
        haveSaved = true;
    }

    void TearDown() override
    {
        if (haveSaved)
            SetRights(saved);
        Autostart::TearDown();
    }

    void Close()
    {
        PSECURITY_DESCRIPTOR sd = NULL;
        // Everyone may read it and change its rights back, nothing more.
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA("D:P(A;;0x60019;;;WD)", SDDL_REVISION_1,
                                                                         &sd, NULL));
        SetRights(sd);
        LocalFree(sd);
        HKEY probe;
        ASSERT_NE(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_SET_VALUE, &probe));
    }

    static void SetRights(PSECURITY_DESCRIPTOR sd)
    {
        HKEY key;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, WRITE_DAC, &key));
        EXPECT_EQ(ERROR_SUCCESS, RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, sd));
        RegCloseKey(key);
    }

    alignas(8) BYTE saved[4096];
    bool haveSaved = false;
};

}  // namespace

TEST(OptionsDialog, TemplateAsStoredInTheProgram)
{
    DialogTemplate t;
    ASSERT_TRUE(ReadDialogTemplate(IDD_OPTIONS, &t));
    EXPECT_EQ(t.version, 1);       // DIALOGEX
    EXPECT_EQ(t.signature, 0xFFFF);
    EXPECT_EQ(t.exStyle, 0u);
    EXPECT_EQ(t.style, 0x80C800C0u);
    ASSERT_EQ(t.items.size(), 16u);
    EXPECT_EQ(t.x, 0);
    EXPECT_EQ(t.y, 0);
    EXPECT_EQ(t.cx, 171);
    EXPECT_EQ(t.cy, 188);
    EXPECT_EQ(t.menu, "");
    EXPECT_EQ(t.className, "");
    EXPECT_EQ(t.title, "Настройки");
    EXPECT_EQ(t.points, 8);
    EXPECT_EQ(t.weight, 400);
    EXPECT_EQ(t.italic, 0);
    EXPECT_EQ(t.charset, 204);
    EXPECT_EQ(t.face, "Verdana");
    ExpectTemplateItems(t, kControls);

    // Russian, and the picture it names is 23 x 25 pixels of 8 bits.
    std::string exe = ToWindowsPath(ProgramDir() + "/Pellio.exe");
    HMODULE module = LoadLibraryExA(exe.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module) << exe;
    EXPECT_TRUE(FindResourceExA(module, (LPCSTR)RT_DIALOG, MAKEINTRESOURCEA(IDD_OPTIONS),
                                MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT)));
    HBITMAP handle = (HBITMAP)LoadImageA(module, MAKEINTRESOURCEA(IDB_DRAGHANDLE), IMAGE_BITMAP, 0, 0,
                                         LR_CREATEDIBSECTION);
    ASSERT_TRUE(handle);
    BITMAP bm = {};
    GetObjectA(handle, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 23);
    EXPECT_EQ(bm.bmHeight, 25);
    EXPECT_EQ(bm.bmBitsPixel, 8);
    DeleteObject(handle);
    FreeLibrary(module);
}

// Opening shows every flag, the volume at the nearer end of 1..255 and the
// sound; Esc, "Отмена" and the close box keep all of it, OK stores the shown
// volume.
TEST(OptionsDialog, ShowsTheSettingsAndCancelKeepsThem)
{
    struct {
        const char* name;
        bool flags[6];   // in the order of kBoxes; HideOnRun stays off to reach the toolbar
        const char* volume;
        int shown;
    } cases[] = {
        { "options_open_high", { true, false, true, true, false, false }, "1000", 255 },
        { "options_open_low", { false, true, false, false, false, false }, "0", 1 },
    };
    DeleteRunValue();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PellioApp app(c.name);
        std::string ini = "[Pellio]\r\nVolume=" + std::string(c.volume) + "\r\nSound=C:\\Звуки\\гонг.mp3\r\n";
        for (int i = 0; i < 6; i++)
            if (kBoxes[i].id != IDC_OPT_RUNONSTART)
                ini += std::string(kBoxes[i].key) + "=" + (c.flags[i] ? "1" : "0") + "\r\n";
        app.WriteFile("pellix.ini", ini);
        ASSERT_TRUE(app.Start());
        HWND main = app.Main();

        for (int way = 0; way < 3; way++) {
            SCOPED_TRACE(way);
            HWND dialog = OpenSettings(app);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(GetWindow(dialog, GW_OWNER), main);
            EXPECT_FALSE(IsWindowEnabled(main));
            EXPECT_EQ(Text(GetDlgItem(dialog, IDC_OPT_CLOCK)), "Часы и календарь на рабочем столе");
            EXPECT_EQ(Text(GetDlgItem(dialog, IDC_OPT_HINT)),
                      "Для задания положения перетащите рисунок в нужное место экрана.\rEsc - отмена.");
            for (int i = 0; i < 6; i++)
                EXPECT_EQ(Checked(dialog, kBoxes[i].id), c.flags[i]) << kBoxes[i].key;
            HWND trackbar = GetDlgItem(dialog, IDC_OPT_VOLUME);
            EXPECT_EQ(Send(trackbar, TBM_GETRANGEMIN, 0, 0), 1);
            EXPECT_EQ(Send(trackbar, TBM_GETRANGEMAX, 0, 0), 255);
            EXPECT_EQ(TrackbarPos(dialog), c.shown);
            EXPECT_EQ(Text(GetDlgItem(dialog, IDC_OPT_SOUND)), "C:\\Звуки\\гонг.mp3");
            EXPECT_EQ(FocusOf(dialog), GetDlgItem(dialog, IDOK));
            if (way == 0) {
                // Centred over the main window by its client size.
                RECT owner, outer, client;
                GetWindowRect(main, &owner);
                GetWindowRect(dialog, &outer);
                GetClientRect(dialog, &client);
                EXPECT_EQ(outer.left, owner.left + (owner.right - owner.left - client.right) / 2);
                EXPECT_EQ(outer.top, owner.top + (owner.bottom - owner.top - client.bottom) / 2);
                if (c.shown == 255)
                    Screenshot("options");
            }

            // Every box switched and the volume moved, then dropped.
            for (const Box& b : kBoxes)
                if (b.id != IDC_OPT_RUNONSTART)
                    ClickControl(dialog, b.id);
            ClickControl(dialog, IDC_OPT_VOLUME);
            Keys("Home");
            EXPECT_SOON_EQ(TrackbarPos(dialog), 1);
            if (way == 0) {
                Keys("Escape");
            } else if (way == 1) {
                ClickControl(dialog, IDCANCEL);
            } else {
                POINT close = CloseBox(dialog);
                Click(close.x, close.y);
            }
            ASSERT_TRUE(WaitClosed(dialog, 5000));
            EXPECT_TRUE(IsWindowEnabled(main));
        }
        // No question came up, and the main window stays.
        EXPECT_TRUE(TopWindows(app.Pid(), "#32770", true).empty());
        EXPECT_TRUE(IsWindowVisible(main));
        ASSERT_TRUE(ExitProgram(app));
        EXPECT_EQ(IniValue(app, "Volume"), c.volume);
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(IniValue(app, kBoxes[i].key), c.flags[i] ? "1" : "0") << kBoxes[i].key;
        EXPECT_EQ(IniValue(app, "Sound"), "C:\\Звуки\\гонг.mp3");

        // OK, here by Enter, stores the volume as shown.
        ASSERT_TRUE(app.Start());
        HWND dialog = OpenSettings(app);
        ASSERT_TRUE(dialog);
        Keys("Return");
        ASSERT_TRUE(WaitClosed(dialog, 5000));
        ASSERT_TRUE(ExitProgram(app));
        EXPECT_EQ(IniValue(app, "Volume"), std::to_string(c.shown));
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(IniValue(app, kBoxes[i].key), c.flags[i] ? "1" : "0") << kBoxes[i].key;
    }
}

// Every box changed and OK: the file holds the new values at exit, closing
// hides the window without asking, and the next start hides it.
TEST(OptionsDialog, NewValuesTakeEffectAndReachTheFile)
{
    DeleteRunValue();
    PellioApp app("options_ok");
    app.WriteFile("pellix.ini", "[Pellio]\r\nVolume=200\r\n");
    ASSERT_TRUE(app.Start());
    HWND main = app.Main();
    ASSERT_TRUE(IsWindowVisible(main));

    HWND dialog = OpenSettings(app);
    ASSERT_TRUE(dialog);
    for (const Box& b : kBoxes)
        if (b.id != IDC_OPT_RUNONSTART)
            ClickControl(dialog, b.id);
    ClickControl(dialog, IDC_OPT_VOLUME);
    Keys("Home Right Right");
    EXPECT_SOON_EQ(TrackbarPos(dialog), 3);
    ClickControl(dialog, IDC_OPT_SOUND);
    TypeText("C:\\new.mp3");
    ClickControl(dialog, IDOK);
    ASSERT_TRUE(WaitClosed(dialog, 5000));

    // Closing now hides the window, without the question.
    POINT close = CloseBox(main);
    Click(close.x, close.y);
    EXPECT_TRUE(Eventually([&] { return !IsWindowVisible(main); }, 5000));
    EXPECT_TRUE(TopWindows(app.Pid(), "#32770", true).empty()) << "no question";
    EXPECT_TRUE(app.Running());
    ASSERT_TRUE(ExitProgram(app));

    EXPECT_EQ(IniValue(app, "ShowClock"), "1");
    EXPECT_EQ(IniValue(app, "PlaySound"), "1");
    EXPECT_EQ(IniValue(app, "Volume"), "3");
    EXPECT_EQ(IniValue(app, "Sound"), "C:\\new.mp3");
    EXPECT_EQ(IniValue(app, "HideOnRun"), "1");
    EXPECT_EQ(IniValue(app, "HideOnClose"), "1");
    EXPECT_EQ(IniValue(app, "NoActivate"), "1");
    EXPECT_EQ(IniValue(app, "RunOnStart"), "0");

    // The next start hides the window as asked.
    ASSERT_TRUE(app.Start());
    EXPECT_TRUE(Eventually([&] { return !IsWindowVisible(app.Main()); }, 10000));
    ASSERT_TRUE(ExitProgram(app));
}

TEST_F(Autostart, WrittenOnlyWhenTheBoxChanged)
{
    PellioApp app("options_autostart");
    const std::string other = std::string("D:\\elsewhere\\Pellio.exe") + '\0';
    SetRunValue(REG_SZ, other);
    ASSERT_TRUE(app.Start());

    // Unchanged, and changed and changed back: the value is not touched.
    for (int clicks = 0; clicks <= 2; clicks += 2) {
        HWND dialog = OpenSettings(app);
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(Checked(dialog, IDC_OPT_RUNONSTART)) << "another program's path does not count";
        for (int i = 0; i < clicks; i++)
            ClickControl(dialog, IDC_OPT_RUNONSTART);
        ClickControl(dialog, IDOK);
        ASSERT_TRUE(WaitClosed(dialog, 5000));
        RunValue value = QueryRunValue();
        EXPECT_EQ(value.status, ERROR_SUCCESS);
        EXPECT_EQ(value.data, other) << clicks;
    }

    // Checked and OK: this program, quoted.
    HWND dialog = OpenSettings(app);
    ASSERT_TRUE(dialog);
    ClickControl(dialog, IDC_OPT_RUNONSTART);
    ClickControl(dialog, IDOK);
    ASSERT_TRUE(WaitClosed(dialog, 5000));
    RunValue value = QueryRunValue();
    ASSERT_EQ(value.status, ERROR_SUCCESS);
    EXPECT_EQ(value.type, (DWORD)REG_SZ);
    EXPECT_EQ(value.data, "\"" + ToWindowsPath(app.Path("Pellio.exe")) + "\"" + '\0');

    // The box shows it; unchecked and OK deletes it.
    dialog = OpenSettings(app);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(Checked(dialog, IDC_OPT_RUNONSTART));
    ClickControl(dialog, IDC_OPT_RUNONSTART);
    ClickControl(dialog, IDOK);
    ASSERT_TRUE(WaitClosed(dialog, 5000));
    EXPECT_EQ(QueryRunValue().status, ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(TopWindows(app.Pid(), "#32770", true).empty()) << "no message";
    ASSERT_TRUE(ExitProgram(app));
    EXPECT_EQ(IniValue(app, "RunOnStart"), "0");
}

// A typed path is cut to 258 characters; the picker fills the edit, fails
// on a path too long for its 128 characters and starts on the last choice,
// also after a cancelled dialog.
TEST(OptionsDialog, SoundPathAndPicker)
{
    PellioApp app("options_sound");
    app.WriteFile("pellix.ini", "[Pellio]\r\nSound=C:\\old.mp3\r\n");
    app.WriteFile("gong.mp3", "not really a sound");
    ASSERT_TRUE(app.Start());
    const std::string chosen = app.WinDir() + "\\gong.mp3";

    HWND dialog = OpenSettings(app);
    ASSERT_TRUE(dialog);
    ClickControl(dialog, IDC_OPT_SOUNDPICK);
    HWND picker = WaitForWindow(app.Pid(), "#32770", "Звуковой файл", 8000);
    ASSERT_TRUE(picker);
    EXPECT_EQ(GetWindow(picker, GW_OWNER), dialog);
    HWND name = PickerNameBox(picker);
    ASSERT_TRUE(name);
    EXPECT_EQ(Text(name), "") << "the first picker of the run starts empty";
    SetText(name, chosen);
    ClickControl(picker, IDOK);
    ASSERT_TRUE(WaitClosed(picker, 5000));
    HWND edit = GetDlgItem(dialog, IDC_OPT_SOUND);
    EXPECT_EQ(Text(edit), chosen);
    // EM_GETSEL answers in its result too, which crosses processes.
    LRESULT sel = Send(edit, EM_GETSEL, 0, 0);
    EXPECT_EQ(LOWORD(sel), 0);
    EXPECT_EQ(HIWORD(sel), chosen.size()) << "the whole text selected";

    // A name that makes the path 128 characters or longer does not fit.
    ClickControl(dialog, IDC_OPT_SOUNDPICK);
    picker = WaitForWindow(app.Pid(), "#32770", "Звуковой файл", 8000);
    ASSERT_TRUE(picker);
    name = PickerNameBox(picker);
    EXPECT_NE(Text(name).find("gong.mp3"), std::string::npos) << Text(name);
    std::string tooLong = app.WinDir() + "\\" + std::string(128 - app.WinDir().size(), 'a') + ".mp3";
    ASSERT_GE(tooLong.size(), 128u);
    SetText(name, tooLong);
    ClickControl(picker, IDOK);
    ASSERT_TRUE(WaitClosed(picker, 5000));
    EXPECT_EQ(Text(edit), chosen) << "the edit stays as it was";

    // Cancelled dialog; the next picker still starts on the last choice.
    Keys("Escape");
    ASSERT_TRUE(WaitClosed(dialog, 5000));
    dialog = OpenSettings(app);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(Text(GetDlgItem(dialog, IDC_OPT_SOUND)), "C:\\old.mp3");
    ClickControl(dialog, IDC_OPT_SOUNDPICK);
    picker = WaitForWindow(app.Pid(), "#32770", "Звуковой файл", 8000);
    ASSERT_TRUE(picker);
    EXPECT_NE(Text(PickerNameBox(picker)).find("gong.mp3"), std::string::npos) << Text(PickerNameBox(picker));
    Keys("Escape");
    ASSERT_TRUE(WaitClosed(picker, 5000));
    EXPECT_EQ(Text(GetDlgItem(dialog, IDC_OPT_SOUND)), "C:\\old.mp3");

    // A typed path of 300 characters is stored cut to 258.
    ClickControl(dialog, IDC_OPT_SOUND);
    Keys("End shift+Home Delete");
    std::string typed = "C:\\";
    for (int i = 0; typed.size() < 300; i++)
        typed += (char)('a' + i % 26);
    TypeText(typed, 15);
    ASSERT_SOON_EQ(Text(GetDlgItem(dialog, IDC_OPT_SOUND)), typed);
    ClickControl(dialog, IDOK);
    ASSERT_TRUE(WaitClosed(dialog, 5000));
    ASSERT_TRUE(ExitProgram(app));
    EXPECT_EQ(IniValue(app, "Sound"), typed.substr(0, 258));
}

// The picture opens the positioning window only while the clock box is
// checked in the dialog; the position chosen there outlives a Cancel.
TEST(OptionsDialog, PictureOpensThePositioningWindow)
{
    PellioApp app("options_picture");
    app.WriteFile("pellix.ini", "[Pellio]\r\nShowClock=0\r\nBmpLeft=700\r\nBmpTop=40\r\n");
    ASSERT_TRUE(app.Start());

    HWND dialog = OpenSettings(app);
    ASSERT_TRUE(dialog);
    HWND picture = GetDlgItem(dialog, IDC_OPT_PICTURE);
    RECT rc;
    GetWindowRect(picture, &rc);
    POINT at = { (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 };

    // Unchecked: nothing opens.
    Click(at.x, at.y);
    EXPECT_FALSE(WaitPositioning(app.Pid(), 1500));
    EXPECT_TRUE(IsWindowEnabled(dialog));

    // Checked in the dialog only: the press opens it under the cursor. (Under
    // Wine the release of that press stays with the picture.)
    HWND pos = OpenPositioning(dialog, app.Pid(), &at);
    ASSERT_TRUE(pos);
    EXPECT_EQ(GetWindow(pos, GW_OWNER), dialog);
    // It follows the mouse in small steps; a release over it stores the place.
    const POINT target = { at.x - 150, at.y + 60 };
    for (int i = 1; i <= 25; i++)
        MouseMove(at.x + (target.x - at.x) * i / 25, at.y + (target.y - at.y) * i / 25);
    Eventually([&] {
        GetWindowRect(pos, &rc);
        return rc.left == target.x - 10 && rc.top == target.y - 10;
    }, 10000);
    EXPECT_EQ(rc.left, target.x - 10);
    EXPECT_EQ(rc.top, target.y - 10);
    MouseUp();
    ASSERT_TRUE(WaitClosed(pos, 10000));
    EXPECT_TRUE(IsWindow(dialog));

    // Dropped settings: the new place stays, the clock stays off.
    Keys("Escape");
    ASSERT_TRUE(WaitClosed(dialog, 5000));
    ASSERT_TRUE(ExitProgram(app));
    EXPECT_EQ(IniValue(app, "BmpLeft"), std::to_string(target.x - 10));
    EXPECT_EQ(IniValue(app, "BmpTop"), std::to_string(target.y - 10));
    EXPECT_EQ(IniValue(app, "ShowClock"), "0");
}

// A change the registry refuses is told in one message box, and the box
// shows the value as it really is.
TEST_F(ClosedRunKey, RefusedChangeIsToldAndNotPretended)
{
    PellioApp app("options_autostart_closed");
    const std::string quoted = "\"" + ToWindowsPath(app.Path("Pellio.exe")) + "\"" + '\0';
    SetRunValue(REG_SZ, quoted);
    Close();
    ASSERT_TRUE(app.Start());

    HWND dialog = OpenSettings(app);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(Checked(dialog, IDC_OPT_RUNONSTART)) << "reading needs no write rights";
    ClickControl(dialog, IDC_OPT_RUNONSTART);
    ClickControl(dialog, IDOK);
    HWND box = WaitForWindow(app.Pid(), "#32770", kCaption, 8000);
    ASSERT_TRUE(box);
    EXPECT_EQ(GetWindow(box, GW_OWNER), dialog);
    EXPECT_EQ(Text(GetDlgItem(box, 0xFFFF)),
              "Не удалось выключить запуск при старте системы: для этого нужны права администратора.");
    EXPECT_TRUE(Checked(dialog, IDC_OPT_RUNONSTART));
    Keys("Return");
    ASSERT_TRUE(WaitClosed(box, 5000));
    ASSERT_TRUE(WaitClosed(dialog, 5000));
    EXPECT_TRUE(TopWindows(app.Pid(), "#32770", true).empty()) << "one message only";
    EXPECT_EQ(QueryRunValue().data, quoted);

    dialog = OpenSettings(app);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(Checked(dialog, IDC_OPT_RUNONSTART));
    Keys("Escape");
    ASSERT_TRUE(WaitClosed(dialog, 5000));
    ASSERT_TRUE(ExitProgram(app));
    EXPECT_EQ(IniValue(app, "RunOnStart"), "1");
}
