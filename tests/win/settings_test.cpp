// The settings file and the autostart value through the real private-profile
// functions and the real registry of the Wine prefix.
#include <gtest/gtest.h>
#include "file_bytes.h"
#include "run_value.h"

#include <climits>
#include <stdio.h>
#include <string.h>
#include <string>

#include "pellio.h"
#include <sddl.h>
#include "VListView.h"

namespace {

// Blanks and Cyrillic letters, as in an ordinary installation folder.
const char kAppFile[] = "C:\\Program Files\\Пеллио\\Pellio.exe";

// The platform keeps the last profile file cached; this flushes and drops it.
void FlushProfile()
{
    // Tests call this before reading the file's bytes or deleting it, so a cached copy neither
    // hides a write nor puts a deleted file back.
    WritePrivateProfileStringA(NULL, NULL, NULL, szIniFileName);
}

// The globals as they stand before any test reads a settings file: taken
// by a global environment, which runs before every test in any order.
struct InitialSettings {
    // One copy of each global setting that GetProfile fills.
    bool showClock, playSound, runOnStart, hideOnRun, hideOnClose, noActivate;
    int volume;
    char soundFileName[MAX_PATH];
    COLORREF colorNotActive, colorToday;
    int wndX, wndY, wndCx, wndCy, msgLeft, msgTop, bmpLeft, bmpTop;
    // True when vColWidth had no widths yet.
    bool noColumnWidths;
};
// Filled once by InitialSettingsTaker before the first test.
InitialSettings initial;

class InitialSettingsTaker : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The sound name is zeroed here and copied below, cut to MAX_PATH - 1 bytes with its
        // terminator.
        initial = { bShowClock, bPlaySound, bRunOnStart, bHideOnRun, bHideOnClose, bNoActivate,
                    volume, {}, cfColorNotActive, cfColorToday,
                    WndX, WndY, Wndcx, Wndcy, msgLeft, msgTop, BmpLeft, BmpTop, vColWidth.empty() };
        lstrcpynA(initial.soundFileName, szSoundFileName, MAX_PATH);
    }
};
::testing::Environment* const initialSettingsTaker =
    ::testing::AddGlobalTestEnvironment(new InitialSettingsTaker);

// Checks what the environment took before any test, so it holds in whatever order the tests run.
TEST(SettingsGlobals, HoldTheirInitialValuesBeforeTheFileIsRead)
{
    EXPECT_FALSE(initial.showClock);
    EXPECT_FALSE(initial.playSound);
    EXPECT_EQ(200, initial.volume);
    EXPECT_STREQ("", initial.soundFileName);
    EXPECT_FALSE(initial.runOnStart);
    EXPECT_FALSE(initial.hideOnRun);
    EXPECT_FALSE(initial.hideOnClose);
    EXPECT_FALSE(initial.noActivate);
    EXPECT_EQ(0u, initial.colorNotActive);
    EXPECT_EQ(0u, initial.colorToday);
    EXPECT_EQ(0, initial.wndX);
    EXPECT_EQ(0, initial.wndY);
    EXPECT_EQ(0, initial.wndCx);
    EXPECT_EQ(0, initial.wndCy);
    EXPECT_EQ(0, initial.msgLeft);
    EXPECT_EQ(0, initial.msgTop);
    EXPECT_EQ(800, initial.bmpLeft);
    EXPECT_EQ(20, initial.bmpTop);
    EXPECT_TRUE(initial.noColumnWidths);
}

class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        snprintf(szIniFileName, MAX_PATH, "%spellix_settings_test.ini", folder);
        strcpy(szAppFile, kAppFile);
        // Flushed before the delete so a cached copy from an earlier test is not written back over
        // the fresh start.
        FlushProfile();
        DeleteFileA(szIniFileName);
        DeleteRunValue();
        // Cleared so GetProfile builds the five widths anew, as at program start; tests that read
        // twice clear it again before each read.
        vColWidth.clear();
        // GetProfile never clears this flag, so a true left by an earlier test would make every
        // autostart check pass.
        bRunOnStart = false;
    }

    void TearDown() override
    {
        if (pList) {
            delete pList;   // the destructor leaves the windows alone
            pList = NULL;
        }
        if (hMainWnd) {
            DestroyWindow(hMainWnd);
            hMainWnd = NULL;
        }
        FlushProfile();
        DeleteFileA(szIniFileName);
        DeleteRunValue();
    }

    // A main window at the given restored rectangle with the five list
    // columns created from vColWidth, as the program makes them.
    void CreateMainWindow(int x, int y, int cx, int cy)
    {
        // hMainWnd is a STATIC window with the given rectangle; WriteProfile takes the window
        // position and size from it, not from WndX and the others.
        hMainWnd = CreateWindowExA(0, "STATIC", "Pellio", WS_OVERLAPPEDWINDOW, x, y, cx, cy,
                                   NULL, NULL, GetModuleHandleA(NULL), NULL);
        ASSERT_TRUE(hMainWnd != NULL);
        pList = new VListView;
        ASSERT_TRUE(pList->Create(0, 0, 400, 200, hMainWnd, (HMENU)1, GetModuleHandleA(NULL)));
        // Requires GetProfile first, which fills the five widths.
        ASSERT_EQ(5u, vColWidth.size());
        for (int width : vColWidth)
            pList->AddColumn("", width, 0);
    }

    std::string IniText()
    {
        FlushProfile();
        return ReadBytes(szIniFileName);
    }

    int IniInt(const char* section, const char* key)
    {
        FlushProfile();
        // -12345 marks a missing key, a number no test writes.
        return (int)GetPrivateProfileIntA(section, key, -12345, szIniFileName);
    }
};

TEST_F(Settings, MissingFileGivesDefaultsFromTheScreen)
{
    // Set to true first so the test shows that the missing file resets them.
    bShowClock = bPlaySound = bHideOnRun = bHideOnClose = bNoActivate = true;
    GetProfile();

    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_FALSE(bShowClock);
    EXPECT_FALSE(bPlaySound);
    EXPECT_FALSE(bHideOnRun);
    EXPECT_FALSE(bHideOnClose);
    EXPECT_FALSE(bNoActivate);
    EXPECT_EQ(200, volume);
    EXPECT_STREQ("", szSoundFileName);
    EXPECT_EQ(RGB(238, 238, 238), cfColorNotActive);
    EXPECT_EQ(RGB(255, 255, 204), cfColorToday);
    // A 920 by 630 window is centred: on a 1024 by 768 screen WndX is (1024 - 920) / 2 = 52 and
    // WndY (768 - 630) / 2 = 69.
    EXPECT_EQ((cx - 920) / 2, WndX);
    EXPECT_EQ((cy - 630) / 2, WndY);
    EXPECT_EQ(920, Wndcx);
    EXPECT_EQ(630, Wndcy);
    // The message box position is centred for 300 by 200, and the bitmap sits 220 pixels from the
    // right edge.
    EXPECT_EQ((cx - 300) / 2, msgLeft);
    EXPECT_EQ((cy - 200) / 2, msgTop);
    EXPECT_EQ(cx - 220, BmpLeft);
    EXPECT_EQ(20, BmpTop);
    EXPECT_EQ((std::vector<int>{26, 155, 200, 300, 200}), vColWidth);
    EXPECT_FALSE(bRunOnStart);
    EXPECT_FALSE(GetFileAttributesA(szIniFileName) != INVALID_FILE_ATTRIBUTES) << "reading created the file";
}

TEST_F(Settings, ReadsEveryKeyWithoutRangeChecks)
{
    // Section and key names in any case, and values such as 2, 7 and -1 for flags, all read as
    // set.
    WriteBytes(szIniFileName,
               "[pellio]\r\n"            // section and key names match in any case
               "showclock=2\r\n"
               "PlaySound=1\r\n"
               "Volume=1000\r\n"
               "Sound=C:\\Звуки\\будильник.mp3\r\n"
               "HideOnRun=1\r\n"
               "HideOnClose=7\r\n"
               "NoActivate=-1\r\n"
               "ColorNotActive=#ffffcc\r\n"
               "ColorToday=FFFFCC\r\n"
               "WndX=-60\r\n"
               "WndY=-5\r\n"
               "Wndcx=1000\r\n"
               "Wndcy=700\r\n"
               "MsgX=5000\r\n"
               "MsgY=-300\r\n"
               "BmpLeft=10\r\n"
               "BmpTop=30\r\n"
               "RunOnStart=1\r\n"
               "[COLUMNWIDTH]\r\n"
               "0=30\r\n"
               "1=100\r\n"
               "3=0\r\n");
    GetProfile();

    EXPECT_TRUE(bShowClock);
    EXPECT_TRUE(bPlaySound);
    EXPECT_EQ(1000, volume);
    EXPECT_STREQ("C:\\Звуки\\будильник.mp3", szSoundFileName);
    EXPECT_TRUE(bHideOnRun);
    EXPECT_TRUE(bHideOnClose);
    EXPECT_TRUE(bNoActivate);
    // The leading # changes how the value is read, while plain FFFFCC gives red ff, green ff, blue
    // cc.
    EXPECT_EQ(RGB(0, 255, 252), cfColorNotActive);
    EXPECT_EQ(RGB(255, 255, 204), cfColorToday);
    EXPECT_EQ(-60, WndX);
    EXPECT_EQ(-5, WndY);
    EXPECT_EQ(1000, Wndcx);
    EXPECT_EQ(700, Wndcy);
    EXPECT_EQ(5000, msgLeft);
    EXPECT_EQ(-300, msgTop);
    EXPECT_EQ(10, BmpLeft);
    EXPECT_EQ(30, BmpTop);
    // Columns 2 and 4 are absent and take their default of 200; the 0 for column 3 is kept as
    // read.
    EXPECT_EQ((std::vector<int>{30, 100, 200, 0, 200}), vColWidth);
    EXPECT_FALSE(bRunOnStart) << "RunOnStart in the file must not count without an autostart value";
}

// Hand-edited numbers at the ends of int: positions and sizes come into the
// window system's 16-bit range, the volume stays as it is (the sound takes
// it at the nearer end of 0 to 255).
TEST_F(Settings, ExtremeNumbersComeIntoTheWindowSystemsRange)
{
    WriteBytes(szIniFileName,
               "[Pellio]\r\n"
               "Volume=-2147483648\r\n"
               "WndX=2147483647\r\n"
               "WndY=-2147483648\r\n"
               "Wndcx=2147483647\r\n"
               "Wndcy=-5\r\n"
               "MsgX=-2147483647\r\n"
               "MsgY=40000\r\n"
               "BmpLeft=2147483647\r\n"
               "BmpTop=-2147483648\r\n");
    GetProfile();
    // The volume passes through untouched, INT_MIN included.
    EXPECT_EQ(INT_MIN, volume);
    // Positions and sizes are clamped to -32768..32767; a negative height becomes 0.
    EXPECT_EQ(32767, WndX);
    EXPECT_EQ(-32768, WndY);
    EXPECT_EQ(32767, Wndcx);
    EXPECT_EQ(0, Wndcy);
    EXPECT_EQ(-32768, msgLeft);
    EXPECT_EQ(32767, msgTop);
    EXPECT_EQ(32767, BmpLeft);
    EXPECT_EQ(-32768, BmpTop);
}

TEST_F(Settings, LongSoundAndColourTextsAreCut)
{
    std::string sound = "C:\\" + std::string(400, 's');
    WriteBytes(szIniFileName, "[Pellio]\r\nSound=" + sound + "\r\nColorToday=\r\nColorNotActive=ffc" +
                                  std::string(100, '0') + "\r\n");
    GetProfile();
    // The sound name keeps its first MAX_PATH - 1 bytes.
    EXPECT_EQ(sound.substr(0, MAX_PATH - 1), szSoundFileName);
    EXPECT_EQ(0u, cfColorToday) << "an empty colour gives black";
    // The over-long colour gives the same as ffc000: red ff, green c0, blue 00.
    EXPECT_EQ(RGB(255, 0xc0, 0), cfColorNotActive);
}

TEST_F(Settings, FreshFileHoldsEveryKeyInOrder)
{
    GetProfile();
    CreateMainWindow(33, 44, 700, 500);
    // Only the list changes, so the file must show 123 for column 2 while vColWidth keeps 200.
    ListView_SetColumnWidth(pList->hListWnd, 2, 123);   // as if dragged during the run
    msgLeft = -40;
    msgTop = 70;
    BmpLeft = 900;
    BmpTop = 25;
    volume = 17;
    bPlaySound = true;
    strcpy(szSoundFileName, "C:\\Pellio\\rem.mp3");
    bRunOnStart = true;
    bNoActivate = true;
    int wndX = WndX;
    // The window rectangle written is 33, 44, 700, 500, read from hMainWnd.
    WriteProfile();

    EXPECT_EQ("[Pellio]\r\n"
              "ShowClock=0\r\n"
              "PlaySound=1\r\n"
              "Volume=17\r\n"
              "Sound=C:\\Pellio\\rem.mp3\r\n"
              "RunOnStart=1\r\n"
              "HideOnRun=0\r\n"
              "HideOnClose=0\r\n"
              "NoActivate=1\r\n"
              "WndX=33\r\n"
              "WndY=44\r\n"
              "Wndcx=700\r\n"
              "Wndcy=500\r\n"
              "MsgX=-40\r\n"
              "MsgY=70\r\n"
              "BmpLeft=900\r\n"
              "BmpTop=25\r\n"
              "[ColumnWidth]\r\n"
              "0=26\r\n"
              "1=155\r\n"
              "2=123\r\n"
              "3=300\r\n"
              "4=200\r\n",
              IniText());
    EXPECT_EQ(wndX, WndX) << "writing must not touch the globals";
    EXPECT_EQ(200, vColWidth[2]) << "vColWidth keeps the widths read at start";
}

TEST_F(Settings, HandAddedColoursSurviveAndValuesAreReplacedInPlace)
{
    WriteBytes(szIniFileName,
               "[Pellio]\r\n"
               "ColorNotActive=ffeedd\r\n"
               "ShowClock=2\r\n"
               "Sound=\r\n"
               "ColorToday=ccffcc\r\n"
               "[ColumnWidth]\r\n"
               "4=50\r\n");
    GetProfile();
    EXPECT_EQ(RGB(255, 238, 221), cfColorNotActive);
    EXPECT_EQ(RGB(204, 255, 204), cfColorToday);
    CreateMainWindow(10, 20, 640, 480);
    WriteProfile();

    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    char expected[1024];
    // Keys already in the file keep their place and get new values, ShowClock=2 read as true comes
    // back as 1, the other keys follow in WriteProfile's order, and column 4 keeps its hand-set 50
    // at the top of its section.
    snprintf(expected, sizeof expected,
             "[Pellio]\r\n"
             "ColorNotActive=ffeedd\r\n"
             "ShowClock=1\r\n"
             "Sound=\r\n"
             "ColorToday=ccffcc\r\n"
             "PlaySound=0\r\n"
             "Volume=200\r\n"
             "RunOnStart=0\r\n"
             "HideOnRun=0\r\n"
             "HideOnClose=0\r\n"
             "NoActivate=0\r\n"
             "WndX=10\r\n"
             "WndY=20\r\n"
             "Wndcx=640\r\n"
             "Wndcy=480\r\n"
             "MsgX=%d\r\n"
             "MsgY=%d\r\n"
             "BmpLeft=%d\r\n"
             "BmpTop=20\r\n"
             "[ColumnWidth]\r\n"
             "4=50\r\n"
             "0=26\r\n"
             "1=155\r\n"
             "2=200\r\n"
             "3=300\r\n",
             (cx - 300) / 2, (cy - 200) / 2, cx - 220);
    EXPECT_EQ(expected, IniText());

    // A second run reads what the first wrote and keeps the colours again.
    vColWidth.clear();
    // vColWidth was cleared just above, so this read builds the widths again from the file.
    GetProfile();
    EXPECT_EQ(RGB(255, 238, 221), cfColorNotActive);
    EXPECT_EQ((std::vector<int>{26, 155, 200, 300, 50}), vColWidth);
}

TEST_F(Settings, WindowRectangleIsTheRestoredOneInEveryState)
{
    GetProfile();
    CreateMainWindow(120, 90, 600, 400);
    // The state to reach and the iconic and zoomed flags it should give.
    struct {
        const char* state;
        int show;
        bool iconic, zoomed;
    } cases[] = {
        {"hidden", SW_HIDE, false, false},
        {"shown", SW_SHOWNORMAL, false, false},
        {"minimised", SW_MINIMIZE, true, false},
        {"maximised", SW_MAXIMIZE, false, true},
        {"hidden after maximising", SW_HIDE, false, true},
    };
    for (const auto& c : cases) {
        ShowWindow(hMainWnd, c.show);
        // Asserted first so a state that was not reached stops the test instead of checking the
        // wrong case.
        ASSERT_EQ(c.iconic, IsIconic(hMainWnd) != FALSE) << c.state;
        ASSERT_EQ(c.zoomed, IsZoomed(hMainWnd) != FALSE) << c.state;
        // Every state, minimised and maximised included, must write the restored rectangle 120,
        // 90, 600, 400.
        WriteProfile();
        EXPECT_EQ(120, IniInt("Pellio", "WndX")) << c.state;
        EXPECT_EQ(90, IniInt("Pellio", "WndY")) << c.state;
        EXPECT_EQ(600, IniInt("Pellio", "Wndcx")) << c.state;
        EXPECT_EQ(400, IniInt("Pellio", "Wndcy")) << c.state;
    }
}

TEST_F(Settings, AutostartValueIsWrittenQuotedAndDeleted)
{
    const std::string quoted = std::string("\"") + kAppFile + "\"";
    SetRunValue(REG_EXPAND_SZ, "D:\\old place\\Pellio.exe");   // from a copy that was moved

    // The old value, of another type and path, is overwritten with the quoted path as REG_SZ.
    SetRunOnStart(true);
    EXPECT_TRUE(bRunOnStart);
    RunValue value = QueryRunValue();
    ASSERT_EQ(ERROR_SUCCESS, value.status);
    EXPECT_EQ((DWORD)REG_SZ, value.type);
    EXPECT_EQ(quoted + '\0', value.data) << "the quoted path with its zero byte";

    bRunOnStart = false;
    GetProfile();
    EXPECT_TRUE(bRunOnStart) << "the value just written reads back as this program";

    SetRunOnStart(false);
    EXPECT_FALSE(bRunOnStart);
    // Switching off deletes the value.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, QueryRunValue().status);
    vColWidth.clear();
    GetProfile();
    EXPECT_FALSE(bRunOnStart);

    SetRunOnStart(false);   // nothing left to delete
    EXPECT_FALSE(bRunOnStart);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, QueryRunValue().status);
}

TEST_F(Settings, AutostartValuesWrittenByOthersMatchOnlyThisPath)
{
    const std::string bare = kAppFile;
    const std::string quoted = "\"" + bare + "\"";
    std::string tooLong = bare + '\0' + std::string(400, 'x');
    // A value matches when it names kAppFile exactly, bare or in quotes, in any text or binary
    // type; another case, another path, an argument, a lone quote, trailing bytes, a number or an
    // empty value do not.
    struct {
        const char* name;
        DWORD type;
        std::string data;
        bool matches;
    } cases[] = {
        {"bare path of an older version", REG_SZ, bare + '\0', true},
        {"quoted path", REG_SZ, quoted + '\0', true},
        {"no terminating zero", REG_SZ, bare, true},
        {"expandable text", REG_EXPAND_SZ, bare + '\0', true},
        {"binary bytes of the path", REG_BINARY, bare, true},
        {"list of texts", REG_MULTI_SZ, bare + '\0' + '\0', true},
        {"other letter case", REG_SZ, "C:\\program files\\Пеллио\\pellio.exe", false},
        {"moved executable", REG_SZ, std::string("D:\\Pellio\\Pellio.exe"), false},
        {"with an argument", REG_SZ, quoted + " /min", false},
        {"one quote only", REG_SZ, "\"" + bare, false},
        {"too long to read", REG_BINARY, tooLong, false},
        {"number", REG_DWORD, std::string("\x01\x00\x00\x00", 4), false},
        {"empty", REG_SZ, std::string(1, '\0'), false},
    };
    for (const auto& c : cases) {
        // Each case replaces the value, clears the flag and the widths and reads again, so
        // bRunOnStart shows only whether this value counted.
        SetRunValue(c.type, c.data);
        bRunOnStart = false;
        vColWidth.clear();
        GetProfile();
        EXPECT_EQ(c.matches, bRunOnStart) << c.name;
    }

    // Reading never clears the flag.
    SetRunValue(REG_SZ, "D:\\Pellio\\Pellio.exe");
    bRunOnStart = true;
    vColWidth.clear();
    GetProfile();
    EXPECT_TRUE(bRunOnStart);
}

// HKEY_LOCAL_MACHINE is redirected for this process to an empty key, in which
// the Run key does not exist and so cannot be opened.
class UnreachableRunKey : public Settings {
protected:
    void SetUp() override
    {
        Settings::SetUp();
        // The scratch tree is deleted first so a key left by an aborted run holds no old values.
        RegDeleteTreeA(HKEY_CURRENT_USER, kScratch);
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kScratch, 0, NULL, 0, KEY_ALL_ACCESS,
                                                 NULL, &scratch, NULL));
    }

    void TearDown() override
    {
        // The redirect is undone before the scratch key is closed and deleted, and before the base
        // TearDown, whose DeleteRunValue must reach the real key.
        Reachable();
        RegCloseKey(scratch);
        RegDeleteTreeA(HKEY_CURRENT_USER, kScratch);
        Settings::TearDown();
    }

    // Redirects HKEY_LOCAL_MACHINE for this process to the scratch key, where the Run path does
    // not exist.
    void Unreachable() { ASSERT_EQ(ERROR_SUCCESS, RegOverridePredefKey(HKEY_LOCAL_MACHINE, scratch)); }
    void Reachable() { RegOverridePredefKey(HKEY_LOCAL_MACHINE, NULL); }

    static constexpr const char* kScratch = "Software\\PellioSettingsTest";
    HKEY scratch = NULL;
};

TEST_F(UnreachableRunKey, ChangesNothingAndSaysSo)
{
    const std::string quoted = std::string("\"") + kAppFile + "\"" + '\0';
    // Written to the real key before redirecting, so the test can show later that the value
    // survives.
    SetRunValue(REG_SZ, quoted);
    Unreachable();
    HKEY probe;
    // Confirms the redirect took effect before anything relies on it.
    ASSERT_NE(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_READ, &probe));

    GetProfile();
    EXPECT_FALSE(bRunOnStart) << "a value that cannot be reached does not count";
    bRunOnStart = true;
    vColWidth.clear();
    GetProfile();
    EXPECT_TRUE(bRunOnStart) << "nor does it clear the flag";

    // Without a Run key nothing starts the program: switched off is true.
    EXPECT_TRUE(SetRunOnStart(false));
    EXPECT_FALSE(bRunOnStart);
    Reachable();
    RunValue value = QueryRunValue();
    EXPECT_EQ(ERROR_SUCCESS, value.status);
    EXPECT_EQ(quoted, value.data) << "the value stays as it was";

    // With no value in the real key, switching on must fail and must not create the Run path under
    // the scratch key.
    DeleteRunValue();
    Unreachable();
    EXPECT_FALSE(SetRunOnStart(true));
    EXPECT_FALSE(bRunOnStart) << "the flag tells what the registry holds";
    Reachable();
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, QueryRunValue().status);
    HKEY created;
    EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExA(scratch, "SOFTWARE", 0, KEY_READ, &created)) << "no key was created";
}

// A Run key that can be read but not written, as the machine-wide key is for
// a user without administrator rights.
class ReadOnlyRunKey : public UnreachableRunKey {
protected:
    void SetUp() override
    {
        UnreachableRunKey::SetUp();
        HKEY run;
        // kRunKey is built under scratch, so once redirected it is the Run key the code opens.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(scratch, kRunKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &run, NULL));
        RegCloseKey(run);
        // Everyone may read it and change its rights back, nothing more.
        SetRights("D:P(A;;0x60019;;;WD)");
        Unreachable();
        HKEY probe;
        ASSERT_NE(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_SET_VALUE, &probe))
            << "the key should refuse writing";
        // The probes show the rights act as meant: writing refused, reading allowed.
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_QUERY_VALUE, &probe));
        RegCloseKey(probe);
        // Left unredirected so each test chooses when to redirect.
        Reachable();
    }

    void TearDown() override
    {
        // Full rights go back first so the base TearDown can delete the tree.
        SetRights("D:(A;;KA;;;WD)");
        UnreachableRunKey::TearDown();
    }

    void SetRights(const char* sddl)
    {
        PSECURITY_DESCRIPTOR sd = NULL;
        ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &sd, NULL));
        HKEY run;
        // WRITE_DAC is still granted to the restricted key, so this opens it after it was closed.
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(scratch, kRunKey, 0, WRITE_DAC, &run));
        EXPECT_EQ(ERROR_SUCCESS, RegSetKeySecurity(run, DACL_SECURITY_INFORMATION, sd));
        RegCloseKey(run);
        LocalFree(sd);
    }

    // Written while the key still took it, before it was closed.
    void PutValue(const std::string& data)
    {
        // Opens the key to writing, sets the value, then closes it again; it goes through scratch
        // directly, so it works with or without the redirect.
        SetRights("D:(A;;KA;;;WD)");
        HKEY run;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(scratch, kRunKey, 0, KEY_SET_VALUE, &run));
        RegSetValueExA(run, "Pellio", 0, REG_SZ, (const BYTE*)data.data(), (DWORD)data.size());
        RegCloseKey(run);
        SetRights("D:P(A;;0x60019;;;WD)");
    }
};

TEST_F(ReadOnlyRunKey, ValueIsReadAndAFailedChangeKeepsTheTruth)
{
    PutValue(std::string("\"") + kAppFile + "\"" + '\0');
    Unreachable();
    GetProfile();
    EXPECT_TRUE(bRunOnStart) << "reading needs no write rights";

    // Deleting is refused, so the call fails and the flag keeps what the registry holds.
    EXPECT_FALSE(SetRunOnStart(false));
    EXPECT_TRUE(bRunOnStart) << "the value is still there";

    Reachable();
    PutValue(std::string("D:\\other\\Pellio.exe") + '\0');
    Unreachable();
    bRunOnStart = false;
    // The other program's value cannot be replaced: the call fails and the flag stays false.
    EXPECT_FALSE(SetRunOnStart(true));
    EXPECT_FALSE(bRunOnStart) << "the value still names another program";
    Reachable();
}

}  // namespace
