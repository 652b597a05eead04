// Prepared reminders files and the alert windows of a running Pellio,
// shared by the alert and scheduler tests.
#ifndef PELLIO_E2E_ALERT_HELPERS_H
#define PELLIO_E2E_ALERT_HELPERS_H

#include "harness.h"
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace e2e {

// One <rem> element as the reminders file stores it (texts in windows-1251,
// which the test sources become through the build's character set).
inline std::string Rem(int id, bool active, const std::string& time, const std::string& period,
                       const std::string& weekDays, const std::string& date, const std::string& text,
                       const std::string& file = "", const std::string& repeatDate = "",
                       const std::string& repeatTime = "")
{
    return "    <rem id=\"" + std::to_string(id) + "\" active=\"" + (active ? "1" : "0") + "\" time=\"" + time +
           "\" period=\"" + period + "\" week_days=\"" + weekDays + "\" date=\"" + date + "\" text=\"" + text +
           "\" sound=\"\" file=\"" + file + "\" repeat_date=\"" + repeatDate + "\" repeat_time=\"" + repeatTime +
           "\" />\r\n";
}

inline std::string RemsFile(const std::vector<std::string>& rems)
{
    std::string bytes = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n<rems>\r\n";
    for (const std::string& r : rems)
        bytes += r;
    return bytes + "</rems>\r\n";
}

// Settings with the alerts' base position at (300, 200).
inline std::string AlertIni(const std::string& more = "PlaySound=0\r\n")
{
    return "[Pellio]\r\nMsgX=300\r\nMsgY=200\r\nHideOnRun=0\r\n" + more;
}

inline bool IsAlert(HWND hWnd)
{
    return ClassOf(hWnd) == "#32770" && Text(hWnd).compare(0, strlen("Напоминание"), "Напоминание") == 0;
}

// The visible alert windows of a process, topmost first.
inline std::vector<HWND> Alerts(DWORD pid)
{
    std::vector<HWND> alerts;
    for (HWND hWnd : TopWindows(pid, "#32770", true))
        if (IsAlert(hWnd))
            alerts.push_back(hWnd);
    return alerts;
}

inline std::string AlertText(HWND alert)
{
    return Text(GetDlgItem(alert, 1006));
}

inline HWND FindAlert(DWORD pid, const std::string& text)
{
    for (HWND hWnd : Alerts(pid))
        if (AlertText(hWnd) == text)
            return hWnd;
    return NULL;
}

inline HWND WaitForAlert(DWORD pid, const std::string& text, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (HWND hWnd = FindAlert(pid, text))
            return hWnd;
        if (GetTickCount() - start > timeoutMs)
            return NULL;
        Sleep(30);
    }
}

inline bool WaitForAlertCount(DWORD pid, size_t count, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (Alerts(pid).size() != count) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(30);
    }
    return true;
}

inline POINT TopLeft(HWND hWnd)
{
    RECT rc = {};
    GetWindowRect(hWnd, &rc);
    POINT pt = { rc.left, rc.top };
    return pt;
}

// The program's own clock as its status bar shows it: "HH:MM:SS".
inline std::string ProgramTime(HWND statusBar)
{
    return StatusText(statusBar).substr(0, 8);
}

// Waits until the status bar shows the given time of day or a later one
// ("Готово", before the first tick, is no time).
inline bool WaitForProgramTime(HWND statusBar, const std::string& hhmmss, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        std::string now = ProgramTime(statusBar);
        if (now.size() == 8 && now[2] == ':' && now >= hhmmss)
            return true;
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(20);
    }
}

// The Windows path of a program built beside the test program.
inline std::string BesideTest(const std::string& name)
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, MAX_PATH);
    char* slash = strrchr(path, '\\');
    if (slash)
        slash[1] = 0;
    return std::string(path) + name;
}

inline size_t CountOf(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        n++;
    return n;
}

}  // namespace e2e

#endif
