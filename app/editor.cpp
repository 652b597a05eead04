// The reminder editor: a modal dialog that creates or changes one reminder.
#include "pellio.h"
#include "timeparse.h"
#include <commctrl.h>
#include <commdlg.h>
#include <string.h>
#include <time.h>
#include <algorithm>
#include <vector>

int EditIndex = -1;

// One path shared by both pickers of every editor for the whole run: the last
// chosen file is where the next picker starts.
static char szFile[128];

// Each open editor keeps its own target and controls with its window, so an
// editor opened from an alert on top of another never touches the first.
struct CheckBox {
    HWND hWnd;
    int id;
};

struct EditorState {
    int index;            // negative: a new reminder
    HWND hCombo1;         // time
    HWND hCombo2;         // period
    HWND hDate;
    HWND hEdit;           // message
    CheckBox Check[7];    // week days, 0 = Sunday
};

static const int kDayBoxIds[7] = {
    IDC_REM_SUN, IDC_REM_MON, IDC_REM_TUE, IDC_REM_WED, IDC_REM_THU, IDC_REM_FRI, IDC_REM_SAT,
};

static const char kNoDays[] = "Не выбраны дни недели.";
static const char kBadTime[] = "Неверный формат времени.";
static const char kNothingToDo[] =
    "Должны быть заполнены поля \"Сообщение\" и/или \"Запустить файл\"    ";

// Editors open now, the last opened last.
static std::vector<HWND> openEditors;

static EditorState* StateOf(HWND hDlg)
{
    return (EditorState*)GetWindowLongPtrA(hDlg, DWLP_USER);
}

void CenterWindow(HWND hWnd)
{
    HWND owner = GetWindow(hWnd, GW_OWNER);
    RECT ownerRect = {}, client = {};
    // Without an owner the window stays where it is.
    if (!owner || !GetWindowRect(owner, &ownerRect))
        return;
    GetClientRect(hWnd, &client);
    int x = ownerRect.left + ((ownerRect.right - ownerRect.left) - client.right) / 2;
    int y = ownerRect.top + ((ownerRect.bottom - ownerRect.top) - client.bottom) / 2;
    SetWindowPos(hWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

static void EnableDays(EditorState* st, BOOL enable)
{
    for (int i = 0; i < 7; i++)
        EnableWindow(st->Check[i].hWnd, enable);
}

static void ShowReminder(HWND hDlg, EditorState* st, const REMIND& r)
{
    SetWindowTextA(hDlg, "Редактировать");
    CheckDlgButton(hDlg, IDC_REM_ACTIVE, r.active ? BST_CHECKED : BST_UNCHECKED);
    SetWindowTextA(st->hCombo1, r.time);

    unsigned year, month, day;
    dateParts(r.date, &year, &month, &day);
    SYSTEMTIME date = {};
    date.wYear = (WORD)year;
    date.wMonth = (WORD)month;
    date.wDay = (WORD)day;
    // A date the picker refuses leaves it on today.
    SendMessageA(st->hDate, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&date);

    SetWindowTextA(st->hCombo2, r.period);
    if (strcmp(r.period, szWeekly) == 0)
        EnableDays(st, TRUE);
    for (int i = 0; i < 7; i++)
        if (weekDayChosen(r.week_days, i))
            CheckDlgButton(hDlg, st->Check[i].id, BST_CHECKED);
    SetWindowTextA(st->hEdit, r.text);
    SetDlgItemTextA(hDlg, IDC_REM_SOUND, r.sound);
    SetDlgItemTextA(hDlg, IDC_REM_FILE, r.file);
}

// Each control takes no more than its field of the record holds, so that
// what the user typed or picked is stored whole.
static void LimitInput(HWND hDlg, EditorState* st)
{
    REMIND r;
    SendMessageA(st->hCombo1, CB_LIMITTEXT, sizeof r.time - 1, 0);
    SendMessageA(st->hCombo2, CB_LIMITTEXT, sizeof r.period - 1, 0);
    SendMessageA(st->hEdit, EM_LIMITTEXT, sizeof r.text - 1, 0);
    SendDlgItemMessageA(hDlg, IDC_REM_SOUND, EM_LIMITTEXT, sizeof r.sound - 1, 0);
    SendDlgItemMessageA(hDlg, IDC_REM_FILE, EM_LIMITTEXT, sizeof r.file - 1, 0);
}

static BOOL OnInitDialog(HWND hDlg)
{
    EditorState* st = new EditorState();
    SetWindowLongPtrA(hDlg, DWLP_USER, (LONG_PTR)st);
    openEditors.push_back(hDlg);

    CheckDlgButton(hDlg, IDC_REM_ACTIVE, BST_CHECKED);
    st->hCombo1 = GetDlgItem(hDlg, IDC_REM_TIME);
    for (int i = 0; szCombo1Str[i]; i++)
        SendMessageA(st->hCombo1, CB_ADDSTRING, 0, (LPARAM)szCombo1Str[i]);
    st->hCombo2 = GetDlgItem(hDlg, IDC_REM_PERIOD);
    for (int i = 0; i < 5; i++)
        SendMessageA(st->hCombo2, CB_ADDSTRING, 0, (LPARAM)szPeriods[i]);
    SendMessageA(st->hCombo2, CB_SETCURSEL, 0, 0);

    st->hDate = GetDlgItem(hDlg, IDC_REM_DATE);
    for (int i = 0; i < 7; i++) {
        st->Check[i].id = kDayBoxIds[i];
        st->Check[i].hWnd = GetDlgItem(hDlg, kDayBoxIds[i]);
    }
    st->hEdit = GetDlgItem(hDlg, IDC_REM_TEXT);
    SendMessageA(st->hEdit, WM_SETFONT, (WPARAM)hMsgFont, TRUE);
    LimitInput(hDlg, st);

    CenterWindow(hDlg);

    st->index = EditIndex;
    if (st->index >= 0 && st->index < (int)rems.size())
        ShowReminder(hDlg, st, rems[st->index]);
    return TRUE;
}

// The file picker's library is loaded at its first use, not with the
// program: a start has no need of it and under Wine every library loaded
// makes the start longer.
BOOL OpenFilePicker(OPENFILENAMEA* ofn)
{
    typedef BOOL(WINAPI * Picker)(OPENFILENAMEA*);
    static Picker picker;
    if (!picker) {
        HMODULE library = LoadLibraryA("comdlg32.dll");
        if (library)
            picker = (Picker)(void (*)())GetProcAddress(library, "GetOpenFileNameA");
    }
    return picker && picker(ofn);
}

static void PickFile(HWND hDlg, int editId, const char* title, const char* filter)
{
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hDlg;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 0;
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = sizeof szFile;
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!OpenFilePicker(&ofn))
        return;
    HWND edit = GetDlgItem(hDlg, editId);
    SetWindowTextA(edit, szFile);
    SendMessageA(edit, EM_SETSEL, 0, -1);
}

// Ending a modal dialog enables its owner, also when an editor opened
// earlier from the same owner is still open; that one stays modal and on top.
static void CloseEditor(HWND hDlg, INT_PTR result)
{
    EndDialog(hDlg, result);
    openEditors.erase(std::remove(openEditors.begin(), openEditors.end(), hDlg), openEditors.end());
    if (openEditors.empty())
        return;
    EnableWindow(hMainWnd, FALSE);
    SetForegroundWindow(openEditors.back());
}

static void Refuse(HWND hDlg, const char* message)
{
    MessageBoxA(hDlg, message, szCaption, MB_ICONERROR);
}

// A control is read whole into its field; LimitInput keeps it from holding more.
#define READ_FIELD(hWnd, field) GetWindowTextA((hWnd), (field), sizeof(field))

static void OnOK(HWND hDlg, EditorState* st)
{
    bool isNew = st->index < 0 || st->index >= (int)rems.size();
    REMIND r;
    if (isNew)
        memset(&r, 0, sizeof r);
    else
        r = rems[st->index];
    r.week_days[0] = 0;
    r.active = IsDlgButtonChecked(hDlg, IDC_REM_ACTIVE) == BST_CHECKED;

    char typed[16] = "";
    READ_FIELD(st->hCombo1, typed);
    if (!editorTime(typed, r.time)) {
        Refuse(hDlg, kBadTime);
        return;
    }

    SYSTEMTIME date = {};
    SendMessageA(st->hDate, DTM_GETSYSTEMTIME, 0, (LPARAM)&date);
    wsprintfA(r.date, "%u-%02u-%02u", date.wYear, date.wMonth, date.wDay);

    char period[16] = "";
    READ_FIELD(st->hCombo2, period);
    editorPeriod(period, r.period);
    if (strcmp(r.period, szWeekly) == 0) {
        bool chosen[7];
        for (int i = 0; i < 7; i++)
            chosen[i] = IsDlgButtonChecked(hDlg, st->Check[i].id) == BST_CHECKED;
        formatWeekDays(chosen, r.week_days);
        if (r.week_days[0] == 0) {
            Refuse(hDlg, kNoDays);
            return;
        }
    }

    READ_FIELD(st->hEdit, r.text);
    READ_FIELD(GetDlgItem(hDlg, IDC_REM_FILE), r.file);
    READ_FIELD(GetDlgItem(hDlg, IDC_REM_SOUND), r.sound);
    blankControlCharacters(r);
    if (r.text[0] == 0 && r.file[0] == 0) {
        Refuse(hDlg, kNothingToDo);
        return;
    }

    if (isNew) {
        // Two reminders made in one second still get ids of their own.
        r.id = freshRemindId(rems, (int32_t)time(NULL));
        rems.push_back(r);
    } else {
        rems[st->index] = r;
    }
    UpdateView();
    SaveReminds();
    CloseEditor(hDlg, IDOK);
}

INT_PTR CALLBACK RemDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(hDlg);
    case WM_DESTROY:
        openEditors.erase(std::remove(openEditors.begin(), openEditors.end(), hDlg), openEditors.end());
        delete StateOf(hDlg);
        SetWindowLongPtrA(hDlg, DWLP_USER, 0);
        return FALSE;
    case WM_COMMAND: {
        EditorState* st = StateOf(hDlg);
        if (!st)
            return FALSE;
        switch (LOWORD(wParam)) {
        case IDOK:
            OnOK(hDlg, st);
            return TRUE;
        case IDCANCEL:
            CloseEditor(hDlg, IDCANCEL);
            return TRUE;
        case IDC_REM_PERIOD:
            if (HIWORD(wParam) == CBN_SELCHANGE)
                EnableDays(st, SendMessageA(st->hCombo2, CB_GETCURSEL, 0, 0) == 1);
            return TRUE;
        case IDC_REM_SOUNDPICK:
            PickFile(hDlg, IDC_REM_SOUND, "Звуковой файл",
                     "MP3 Files (*.mp3)\0*.mp3\0All Files (*.*)\0*.*\0");
            return TRUE;
        case IDC_REM_FILEPICK:
            PickFile(hDlg, IDC_REM_FILE, "Запустить файл", "All Files (*.*)\0*.*\0");
            return TRUE;
        }
        return FALSE;
    }
    }
    return FALSE;
}
