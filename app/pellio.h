// Globals and functions the parts of the application share.
#ifndef PELLIO_H
#define PELLIO_H

#include <windows.h>
#include <vector>
#include "phase.h"
#include "remind.h"
#include "resource.h"

class VListView;

// Start-up and main window (mainwnd.cpp)
extern HINSTANCE hInst;
extern HWND hMainWnd;
extern const char* szWindowClass;   // "pellix"
extern const char* szAppName;       // "Pellio"
extern const char* szTitle;         // "Pellio" and the version
extern const char* szCaption;       // "Pellio" and 38 blanks
extern char szAppFile[MAX_PATH];
extern char szAppDir[MAX_PATH];
extern char szIniFileName[MAX_PATH];
extern char szRemFileName[MAX_PATH];
extern HFONT hFont;
extern HFONT hMsgFont;
extern HWND hStatusBar;
extern VListView* pList;
extern int State;

ATOM MyRegisterClass(HINSTANCE instance);
BOOL InitInstance(HINSTANCE instance, int showCommand);
LRESULT CALLBACK WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Reminders file (remfile.cpp)
class TiXmlDocument;
extern TiXmlDocument* xml;
void LoadReminds();
void SaveReminds();
void SaveRemindsAtExit(bool mayAsk);   // WM_DESTROY: a failure asks Retry / Cancel when mayAsk
void LoadReminds1();
void TellSaveFailed();   // the message box of a failed save (WM_SAVEFAILED)

// Settings file and autostart value (settings.cpp)
extern bool bShowClock;
extern bool bPlaySound;
extern int volume;
extern char szSoundFileName[MAX_PATH];
extern bool bRunOnStart;
extern bool bHideOnRun;
extern bool bHideOnClose;
extern bool bNoActivate;
extern COLORREF cfColorNotActive;
extern COLORREF cfColorToday;
extern int WndX, WndY, Wndcx, Wndcy;
extern int msgLeft, msgTop;
extern int BmpLeft, BmpTop;
extern std::vector<int> vColWidth;
void GetProfile();
void WriteProfile();
// Writes or deletes the autostart value; false when the registry refused,
// and then bRunOnStart tells what the value really says.
bool SetRunOnStart(bool on);

// Reminder list (remlist.cpp)
enum { MARK_NOTACTIVE = 1, MARK_TODAY = 2 };
extern int isListUpdating;
extern int SortCol;
void UpdateView();
void markToday(int row);   // -1: every row
bool CompareText(const REMIND& a, const REMIND& b);

// Scheduler (scheduler.cpp)
void StartTicks(HWND hWnd);   // notes the start's clock reading, starts IDT_TICK
void OnTimer();
bool TickRunning();
void ExitAfterTick();         // an exit asked for inside a tick: posted when it ends

// Alert windows (alert.cpp). Both openers place the alert by the cascade
// of the open ones (the record's msg_offset) and count it in MsgCount.
extern int MsgCount;
HWND showRemind(REMIND* r);
HWND showTimerMsg(REMIND* r);
bool TranslateAlertEscape(const MSG* msg);

// Reminder editor (editor.cpp)
extern int EditIndex;
INT_PTR CALLBACK RemDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
void CenterWindow(HWND hWnd);
// GetOpenFileNameA, its library loaded at the first use.
BOOL OpenFilePicker(struct tagOFNA* ofn);

// Settings dialog (options.cpp)
INT_PTR CALLBACK OptionsDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CALLBACK DlgEnumChildProc(HWND hWnd, LPARAM lParam);

// Tray icon and countdown timer (tray.cpp)
extern NOTIFYICONDATAA nf;
extern HMENU hSubMenu;
BOOL AddTrayIcon();
void SetTrayHint(const char* text);
void CreateTrayMenus();
LRESULT OnTrayIcon(HWND hWnd, LPARAM lParam);
bool OnTrayCommand(HWND hWnd, int command);   // false: not a tray command
void CountdownStep(const SYSTEMTIME& now);     // one second off a running countdown

// Main window commands (commands.cpp) and list notifications (listnotify.cpp)
LRESULT OnCommand(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OnListNotify(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Desktop clock and calendar (desktop.cpp); the positioning window has its size
const int PanelWidth = 195;
const int PanelHeight = 355;
extern HDC hdcComp;
void paintClockCalendar();                      // one-time set-up, first tick
void PaintClock(int hour, int minute, int second);
void PaintCalendar();
void UpdateDesktopPanel(const SYSTEMTIME& now);  // the per-second step of a tick
void FreeDesktopPanel();

// One copy per folder (instance.cpp)
bool AnotherCopyRunsHere();      // true: the copy already running was brought forward
void MarkThisCopy(HWND hWnd);    // lets a later start of this folder find hWnd

// Positioning window, dialog 132 (posdlg.cpp)
INT_PTR CALLBACK PosDlgProc(HWND, UINT, WPARAM, LPARAM);

// Sound (sound.cpp)
extern bool isSoundReady;
void playMp3(char* path);
void CloseSound();

#endif
