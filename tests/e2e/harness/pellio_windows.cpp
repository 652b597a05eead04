// Pellio's own windows, told apart by their class, caption and size.
#include "pellio_windows.h"
#include "controls.h"
#include "input.h"
#include "send.h"
#include "resource.h"

#include <cstring>

namespace e2e {

// Only the start of the caption is compared, so a caption that goes on after this word still marks
// an alert.
static const char kAlertTitle[] = "Напоминание";
// The desktop panel, and so the positioning window, in pixels.
static const int kPanelWidth = 195, kPanelHeight = 355;

static bool IsAlert(HWND hWnd)
{
    // The alert is matched by the standard dialog class and the caption prefix. A caption shorter
    // than the prefix fails the compare.
    return ClassOf(hWnd) == "#32770" && Text(hWnd).compare(0, strlen(kAlertTitle), kAlertTitle) == 0;
}

std::vector<HWND> Alerts(DWORD pid)
{
    std::vector<HWND> alerts;
    for (HWND hWnd : TopWindows(pid, "#32770", true))
        if (IsAlert(hWnd))
            alerts.push_back(hWnd);
    return alerts;
}

std::string AlertText(HWND alert) { return Text(GetDlgItem(alert, IDC_ALERT_TEXT)); }

// Returns the first alert, in the order Alerts gives, whose text equals the given text exactly;
// NULL if none does.
HWND FindAlert(DWORD pid, const std::string& text)
{
    for (HWND hWnd : Alerts(pid))
        if (AlertText(hWnd) == text)
            return hWnd;
    return NULL;
}

HWND WaitForAlert(DWORD pid, const std::string& text, DWORD timeoutMs)
{
    HWND found = NULL;
    // found is set inside the check, so the result of the last try is returned: NULL on timeout.
    Eventually([&] { return (found = FindAlert(pid, text)) != NULL; }, timeoutMs);
    return found;
}

bool WaitForAlertCount(DWORD pid, size_t count, DWORD timeoutMs)
{
    return Eventually([&] { return Alerts(pid).size() == count; }, timeoutMs);
}

void CloseAlerts(DWORD pid)
{
    // Posting does not wait for the alerts to go. Callers that need them gone wait with
    // WaitForAlertCount(pid, 0).
    for (HWND alert : Alerts(pid))
        PostMessageA(alert, WM_CLOSE, 0, 0);
}

HWND OpenSettings(PellioApp& app)
{
    ClickToolButton(app.ToolBar(), 4);   // "Настр"
    return WaitForWindow(app.Pid(), "#32770", "Настройки", 8000);
}

static HWND FindPositioning(DWORD pid)
{
    for (HWND w : TopWindows(pid, "#32770", true)) {
        RECT rc;
        GetWindowRect(w, &rc);
        // The positioning window has no caption of its own and exactly the panel's outer size (195
        // x 355). Any other size is passed over.
        if (Text(w).empty() && rc.right - rc.left == kPanelWidth && rc.bottom - rc.top == kPanelHeight)
            return w;
    }
    return NULL;
}

HWND WaitPositioning(DWORD pid, DWORD timeoutMs)
{
    HWND found = NULL;
    Eventually([&] { return (found = FindPositioning(pid)) != NULL; }, timeoutMs);
    return found;
}

HWND OpenPositioning(HWND settings, DWORD pid, POINT* at, bool hold)
{
    if (!Checked(settings, IDC_OPT_CLOCK)) {
        ClickControl(settings, IDC_OPT_CLOCK);
        // If the click does not check the clock box within the default wait, no positioning window
        // is tried.
        if (!Eventually([&] { return Checked(settings, IDC_OPT_CLOCK); }))
            return NULL;
    }
    RECT rc;
    GetWindowRect(GetDlgItem(settings, IDC_OPT_PICTURE), &rc);
    // The middle of the picture: a rectangle from 100 to 200 gives 150.
    at->x = (rc.left + rc.right) / 2;
    at->y = (rc.top + rc.bottom) / 2;
    if (hold) {
        if (!MouseMove(at->x, at->y) || !MousePress())
            return NULL;
    } else {
        Click(at->x, at->y);
    }
    return WaitPositioning(pid, kWaitMs);
}

std::string ProgramTime(HWND statusBar) { return StatusText(statusBar).substr(0, 8); }

bool WaitForProgramTime(HWND statusBar, const std::string& hhmmss, DWORD timeoutMs)
{
    return Eventually([&] {
        std::string now = ProgramTime(statusBar);
        // Fixed-width, zero-padded "HH:MM:SS" compares as text in time order: "09:05:00" >=
        // "09:04:59". The size and colon checks reject status text that is no time.
        return now.size() == 8 && now[2] == ':' && now >= hhmmss;
    }, timeoutMs);
}

}  // namespace e2e
