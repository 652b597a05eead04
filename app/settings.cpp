// Settings globals, the settings file pellix.ini and the autostart value.
#include "pellio.h"

#include <cstdio>
#include <string>

#include "VListView.h"
#include "color.h"
#include "placement.h"
#include "profile.h"

bool bShowClock = false;
bool bPlaySound = false;
int volume = 200;
char szSoundFileName[MAX_PATH] = "";
bool bRunOnStart = false;
bool bHideOnRun = false;
bool bHideOnClose = false;
bool bNoActivate = false;
COLORREF cfColorNotActive = 0;
COLORREF cfColorToday = 0;
int WndX = 0, WndY = 0, Wndcx = 0, Wndcy = 0;
int msgLeft = 0, msgTop = 0;
int BmpLeft = 800, BmpTop = 20;
std::vector<int> vColWidth;

namespace {

const char szRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const char szColumnSection[] = "ColumnWidth";
const int DefaultColumnWidths[] = {26, 155, 200, 300, 200};

int ReadInt(const char* section, const char* key, int defaultValue)
{
    // The platform parses a leading minus sign; the UINT it returns is the
    // signed value's bits.
    return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, szIniFileName));
}

bool ReadFlag(const char* key)
{
    return ReadInt(szAppName, key, 0) != 0;
}

COLORREF ReadColor(const char* key, const char* defaultText)
{
    char text[64];
    GetPrivateProfileStringA(szAppName, key, defaultText, text, sizeof text, szIniFileName);
    return hexToColor(text);
}

void WriteText(const char* section, const char* key, const char* text)
{
    WritePrivateProfileStringA(section, key, text, szIniFileName);
}

void WriteInt(const char* section, const char* key, int value)
{
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    WriteText(section, key, text);
}

void WriteFlag(const char* key, bool flag)
{
    WriteText(szAppName, key, flag ? "1" : "0");
}

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

// Query rights are enough to read the value, and they are what a user
// without administrator rights gets on the machine-wide key.
bool RunValueMatches()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, szRunKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    char data[AutostartDataSize];
    DWORD size = sizeof data;
    // The type is not tested: data equal to the path matches whatever its type.
    bool matches = RegQueryValueExA(key, szAppName, NULL, NULL, reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS
                   && autostartMatches(data, size, szAppFile);
    RegCloseKey(key);
    return matches;
}

LONG WriteRunValue(bool on)
{
    HKEY key;
    LONG status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, szRunKey, 0, KEY_SET_VALUE, &key);
    if (status != ERROR_SUCCESS)
        return status;
    if (on) {
        std::string value = autostartValue(szAppFile);
        status = RegSetValueExA(key, szAppName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                static_cast<DWORD>(value.size() + 1));
    } else {
        status = RegDeleteValueA(key, szAppName);
    }
    RegCloseKey(key);
    return status;
}

}  // namespace

void GetProfile()
{
    bShowClock = ReadFlag("ShowClock");
    bPlaySound = ReadFlag("PlaySound");
    volume = ReadInt(szAppName, "Volume", 200);
    GetPrivateProfileStringA(szAppName, "Sound", "", szSoundFileName, MAX_PATH, szIniFileName);
    bHideOnRun = ReadFlag("HideOnRun");
    bHideOnClose = ReadFlag("HideOnClose");
    bNoActivate = ReadFlag("NoActivate");

    cfColorNotActive = ReadColor("ColorNotActive", "eeeeee");
    cfColorToday = ReadColor("ColorToday", "ffffcc");

    // Positions are used as read, even off the screen, once they lie in the
    // window system's range.
    WndX = settingPosition(ReadInt(szAppName, "WndX", centredOrigin(ScreenWidth(), 920)));
    WndY = settingPosition(ReadInt(szAppName, "WndY", centredOrigin(ScreenHeight(), 630)));
    Wndcx = settingSize(ReadInt(szAppName, "Wndcx", 920));
    Wndcy = settingSize(ReadInt(szAppName, "Wndcy", 630));
    msgLeft = settingPosition(ReadInt(szAppName, "MsgX", centredOrigin(ScreenWidth(), 300)));
    msgTop = settingPosition(ReadInt(szAppName, "MsgY", centredOrigin(ScreenHeight(), 200)));
    BmpLeft = settingPosition(ReadInt(szAppName, "BmpLeft", ScreenWidth() - 220));
    BmpTop = settingPosition(ReadInt(szAppName, "BmpTop", 20));

    vColWidth.insert(vColWidth.end(), std::begin(DefaultColumnWidths), std::end(DefaultColumnWidths));
    for (int i = 0; i < 5; ++i) {
        char key[12];
        snprintf(key, sizeof key, "%d", i);
        vColWidth[i] = ReadInt(szColumnSection, key, vColWidth[i]);
    }

    // Only sets the flag: an autostart value that names another program
    // leaves whatever the flag was.
    if (RunValueMatches())
        bRunOnStart = true;
}

// ColorNotActive and ColorToday are never written: a line the user added by
// hand stays as it is, since each write replaces its own key only.
void WriteProfile()
{
    // Without a file name the platform would write into a file of the system.
    if (!*szIniFileName)
        return;
    WriteFlag("ShowClock", bShowClock);
    WriteFlag("PlaySound", bPlaySound);
    WriteInt(szAppName, "Volume", volume);
    WriteText(szAppName, "Sound", szSoundFileName);
    WriteFlag("RunOnStart", bRunOnStart);
    WriteFlag("HideOnRun", bHideOnRun);
    WriteFlag("HideOnClose", bHideOnClose);
    WriteFlag("NoActivate", bNoActivate);

    // The restored rectangle, also when the window is hidden, minimised or
    // maximised at exit, in the screen coordinates that the start places it in.
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    GetWindowPlacement(hMainWnd, &placement);
    const RECT& normal = placement.rcNormalPosition;
    PlaceRect rect = { normal.left, normal.top, normal.right, normal.bottom };
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoA(MonitorFromWindow(hMainWnd, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& m = monitor.rcMonitor;
        const RECT& w = monitor.rcWork;
        rect = workspaceToScreen(rect, { { m.left, m.top, m.right, m.bottom }, { w.left, w.top, w.right, w.bottom } });
    }
    WriteInt(szAppName, "WndX", rect.left);
    WriteInt(szAppName, "WndY", rect.top);
    WriteInt(szAppName, "Wndcx", rect.right - rect.left);
    WriteInt(szAppName, "Wndcy", rect.bottom - rect.top);

    WriteInt(szAppName, "MsgX", msgLeft);
    WriteInt(szAppName, "MsgY", msgTop);
    WriteInt(szAppName, "BmpLeft", BmpLeft);
    WriteInt(szAppName, "BmpTop", BmpTop);

    // The widths the user may have dragged, not those read at start.
    if (!pList)
        return;
    for (size_t i = 0; i < vColWidth.size(); ++i) {
        char key[12];
        snprintf(key, sizeof key, "%d", static_cast<int>(i));
        WriteInt(szColumnSection, key, pList->GetColumnWidth(static_cast<int>(i)));
    }
}

bool SetRunOnStart(bool on)
{
    LONG status = WriteRunValue(on);
    // Switched off is what a missing value or a missing key means anyway.
    if (status == ERROR_SUCCESS || (!on && status == ERROR_FILE_NOT_FOUND)) {
        bRunOnStart = on;
        return true;
    }
    bRunOnStart = RunValueMatches();
    return false;
}
