// Commands of the toolbar, the tray menu and the accelerators.
#include "pellio.h"
#include "VListView.h"
#include <shellapi.h>

// First selected row, or -1 while no list exists; callers check it against rems themselves.
static int SelectedRow()
{
    return pList ? pList->GetNextSelected(-1) : -1;
}

// EditIndex must be set before the modal editor opens; IDM_NEW passes -1 and IDM_EDIT the selected
// row, which may be -1 too.
static void OpenEditor(int index)
{
    EditIndex = index;
    DialogBoxParamA(hInst, MAKEINTRESOURCEA(IDD_EDITOR), hMainWnd, RemDlgProc, 0);
}

static void TestReminder(HWND hWnd)
{
    int row = SelectedRow();
    // No selection, or a row past the end of rems, does nothing.
    if (row < 0 || row >= (int)rems.size())
        return;
    REMIND* r = &rems[row];
    if (r->text[0])
        showRemind(r);
    // showRemind may refill the list, but rems keeps its order and size.
    r = &rems[row];
    // The file is opened whether or not an alert was shown.
    if (r->file[0])
        ShellExecuteA(hWnd, "open", r->file, NULL, NULL, SW_SHOWNORMAL);
}

static void DeleteReminder(HWND hWnd)
{
    int row = SelectedRow();
    if (row < 0 || row >= (int)rems.size())
        return;
    if (MessageBoxA(hWnd, "Удалить выделенное напоминание?", szCaption,
                    MB_ICONQUESTION | MB_YESNO) != IDYES)
        return;
    // The list is refreshed and the file saved only after the erase, so both reflect the shorter
    // rems.
    rems.erase(rems.begin() + row);
    UpdateView();
    SaveReminds();
}

LRESULT OnCommand(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    int command = LOWORD(wParam);
    switch (command) {
    case IDM_NEW:
        OpenEditor(-1);
        return 0;
    case IDM_EDIT:
        OpenEditor(SelectedRow());
        return 0;
    case IDM_TEST:
        TestReminder(hWnd);
        return 0;
    case IDM_DELETE:
        DeleteReminder(hWnd);
        return 0;
    case IDM_OPTIONS:
        DialogBoxParamA(hInst, MAKEINTRESOURCEA(IDD_OPTIONS), hMainWnd, OptionsDlgProc, 0);
        return 0;
    }
    // Any command not handled above goes to the tray handler, and only what that refuses reaches
    // DefWindowProcA.
    if (OnTrayCommand(hWnd, command))
        return 0;
    return DefWindowProcA(hWnd, message, wParam, lParam);
}
