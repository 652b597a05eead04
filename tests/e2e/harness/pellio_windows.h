// Pellio's own windows as a user meets them: the alerts, the settings
// dialog, the positioning window and the clock of the status bar.
#ifndef PELLIO_E2E_PELLIO_WINDOWS_H
#define PELLIO_E2E_PELLIO_WINDOWS_H

#include "program.h"
#include "wait.h"

#include <windows.h>
#include <string>
#include <vector>

namespace e2e {

// Alert windows ("Напоминание") of a process.
std::vector<HWND> Alerts(DWORD pid);              // visible ones, topmost first
std::string AlertText(HWND alert);
HWND FindAlert(DWORD pid, const std::string& text);
HWND WaitForAlert(DWORD pid, const std::string& text, DWORD timeoutMs = kWaitMs);
bool WaitForAlertCount(DWORD pid, size_t count, DWORD timeoutMs = kWaitMs);
void CloseAlerts(DWORD pid);

// The settings dialog opened with "Настр" on the toolbar.
HWND OpenSettings(PellioApp& app);
// The positioning window: a visible captionless dialog of the panel's size.
HWND WaitPositioning(DWORD pid, DWORD timeoutMs);
// Opened from the settings dialog as a user does: the clock box checked if
// it is not, then a click on the picture, whose middle goes to *at. Under
// Wine the release of that click stays with the picture, so the window that
// opens sees moves without a button held, and a further click ends it.
// With hold, the button is pressed on the picture and stays down: a drag.
HWND OpenPositioning(HWND settings, DWORD pid, POINT* at, bool hold = false);

// The program's own clock as its status bar shows it: "HH:MM:SS".
std::string ProgramTime(HWND statusBar);
// Waits until the status bar shows the given time of day or a later one
// ("Готово", before the first tick, is no time).
bool WaitForProgramTime(HWND statusBar, const std::string& hhmmss, DWORD timeoutMs = kWaitMs);

}  // namespace e2e

#endif
