// The settings dialog: the one place where the user changes the settings
// during a run. It changes the globals only; pellix.ini follows at exit.
#include "pellio.h"
#include <commctrl.h>
#include <commdlg.h>

// The sound picker's last choice, where the next picker starts, for the whole
// run and also after a cancelled dialog.
static char szFile[MAX_PATH];

// The picker takes no longer path than this, with its terminating zero.
static const DWORD kPickerLength = 128;

static const int kVolumeMin = 1, kVolumeMax = 255;

static const char kRunOnFailed[] =
    "Не удалось включить запуск при старте системы: для этого нужны права администратора.";
static const char kRunOffFailed[] =
    "Не удалось выключить запуск при старте системы: для этого нужны права администратора.";

static void SetBox(HWND hDlg, int id, bool checked)
{
    CheckDlgButton(hDlg, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

static bool BoxChecked(HWND hDlg, int id)
{
    return IsDlgButtonChecked(hDlg, id) == BST_CHECKED;
}

static BOOL OnInitDialog(HWND hDlg)
{
    CenterWindow(hDlg);
    SetBox(hDlg, IDC_OPT_CLOCK, bShowClock);
    SetBox(hDlg, IDC_OPT_SOUNDS, bPlaySound);
    SetBox(hDlg, IDC_OPT_RUNONSTART, bRunOnStart);
    SetBox(hDlg, IDC_OPT_HIDEONRUN, bHideOnRun);
    SetBox(hDlg, IDC_OPT_NOACTIVATE, bNoActivate);
    SetBox(hDlg, IDC_OPT_HIDEONCLOSE, bHideOnClose);

    // The settings file may hold any volume; it shows at the nearer end.
    int shown = volume < kVolumeMin ? kVolumeMin : volume > kVolumeMax ? kVolumeMax : volume;
    HWND trackbar = GetDlgItem(hDlg, IDC_OPT_VOLUME);
    SendMessageA(trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(kVolumeMin, kVolumeMax));
    SendMessageA(trackbar, TBM_SETPOS, TRUE, shown);

    SetDlgItemTextA(hDlg, IDC_OPT_SOUND, szSoundFileName);
    return TRUE;
}

static void ApplyRunOnStart(HWND hDlg)
{
    bool wanted = BoxChecked(hDlg, IDC_OPT_RUNONSTART);
    if (wanted == bRunOnStart || SetRunOnStart(wanted))
        return;
    // Without the rights the value stays as it was, and so do the flag and the box.
    SetBox(hDlg, IDC_OPT_RUNONSTART, bRunOnStart);
    MessageBoxA(hDlg, wanted ? kRunOnFailed : kRunOffFailed, szCaption, MB_ICONERROR);
}

static void OnOK(HWND hDlg)
{
    bNoActivate = BoxChecked(hDlg, IDC_OPT_NOACTIVATE);
    bHideOnClose = BoxChecked(hDlg, IDC_OPT_HIDEONCLOSE);
    bHideOnRun = BoxChecked(hDlg, IDC_OPT_HIDEONRUN);
    bShowClock = BoxChecked(hDlg, IDC_OPT_CLOCK);
    bPlaySound = BoxChecked(hDlg, IDC_OPT_SOUNDS);
    volume = (int)SendDlgItemMessageA(hDlg, IDC_OPT_VOLUME, TBM_GETPOS, 0, 0);
    GetDlgItemTextA(hDlg, IDC_OPT_SOUND, szSoundFileName, sizeof szSoundFileName - 1);
    ApplyRunOnStart(hDlg);
    // Applying the wallpaper anew repaints the desktop, which wipes the
    // panel; the next tick draws it again if it is still wanted.
    SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, NULL, SPIF_SENDCHANGE);
    EndDialog(hDlg, IDOK);
}

static BOOL PickSound(HWND hDlg)
{
    char before[sizeof szFile];
    lstrcpynA(before, szFile, sizeof before);

    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hDlg;
    ofn.lpstrTitle = "Звуковой файл";
    ofn.lpstrFilter = "MP3 Files (*.mp3)\0*.mp3\0All Files (*.*)\0*.*\0";
    ofn.nFilterIndex = 0;
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = kPickerLength;
    ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!OpenFilePicker(&ofn)) {
        // A path too long for the buffer comes back as its length in the
        // buffer's first bytes; the last choice stays the starting point.
        lstrcpynA(szFile, before, sizeof szFile);
        return FALSE;
    }
    HWND edit = GetDlgItem(hDlg, IDC_OPT_SOUND);
    SetWindowTextA(edit, szFile);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    return TRUE;
}

// The box's state in the dialog counts, not bShowClock: the panel can be
// placed before it is switched on.
static void OpenPositioning(HWND hDlg)
{
    if (BoxChecked(hDlg, IDC_OPT_CLOCK))
        DialogBoxParamA(hInst, MAKEINTRESOURCEA(IDD_POSITION), hDlg, PosDlgProc, 0);
}

INT_PTR CALLBACK OptionsDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(hDlg);
    case WM_COMMAND:
        // The whole wParam: a click, or Enter and Esc through the dialog
        // manager; other notifications of these controls do nothing.
        switch (wParam) {
        case IDOK:
            OnOK(hDlg);
            return TRUE;
        case IDCANCEL:
            EndDialog(hDlg, IDCANCEL);
            return TRUE;
        case IDC_OPT_SOUNDPICK:
            return PickSound(hDlg);
        case IDC_OPT_PICTURE:   // STN_CLICKED, on the press
            OpenPositioning(hDlg);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

BOOL CALLBACK DlgEnumChildProc(HWND hWnd, LPARAM)
{
    SendMessageA(hWnd, WM_SETFONT, (WPARAM)hFont, TRUE);
    return TRUE;
}
