// Windows and controls of another process, found and read through
// messages. A message that gets no answer fails the test.
#ifndef PELLIO_E2E_CONTROLS_H
#define PELLIO_E2E_CONTROLS_H

#include <windows.h>
#include <string>
#include <vector>

namespace e2e {

// Windows of a process. WaitForWindow waits until the window is shown and
// its thread answers messages, so that a click lands on it where it stands
// (a dialog exists, unseen and not yet in its place, while it is made).
HWND WaitForWindow(DWORD pid, const char* className, const char* title, DWORD timeoutMs);
std::vector<HWND> TopWindows(DWORD pid, const char* className = NULL, bool visibleOnly = false);
std::string ClassOf(HWND hWnd);
POINT TopLeft(HWND hWnd);
HWND FocusOf(HWND window);                     // the control with the keyboard in window's thread
bool WaitClosed(HWND hWnd, DWORD timeoutMs);

// List views.
int ListRowCount(HWND list);
int SelectedRow(HWND list);                    // the first selected row, -1 for none
std::string ListCell(HWND list, int row, int column);
std::vector<std::vector<std::string>> ListRows(HWND list, int columns = 5);
LPARAM ListItemData(HWND list, int row);
bool ListChecked(HWND list, int row);
bool SetListChecked(HWND list, int row, bool checked);   // as a click on the row's box
// The same, posted: returns at once while the program works on it.
bool PostListChecked(HWND list, int row, bool checked);
RECT ListItemRect(HWND list, int row);         // whole row, list client coordinates
std::string ListColumnTitle(HWND list, int column);
int ListColumnWidth(HWND list, int column);
HWND ListHeader(HWND list);
RECT HeaderItemRect(HWND header, int index);   // header client coordinates
int HeaderItemFormat(HWND header, int index);  // HDITEM fmt

// Status bars, toolbars and dialog buttons.
std::string StatusText(HWND statusBar, int part = 0);
std::vector<std::string> ToolBarLabels(HWND toolBar);
std::vector<int> ToolBarCommands(HWND toolBar);
bool Checked(HWND dialog, int id);             // the check mark of a box

}  // namespace e2e

#endif
