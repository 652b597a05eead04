// Alert windows of due reminders and of the countdown timer.
#include "pellio.h"
#include "VListView.h"
#include <time.h>

int MsgCount;
static WNDPROC EditOldProc;

// Fill an existing alert: wParam a reminder's id, or the address of a
// record for a timer-style alert.
#define WM_ALERT_FILL_REMIND   (WM_USER + 5)
#define WM_ALERT_FILL_RECORD   (WM_USER + 6)

struct SnoozeItem {
    const char* text;
    int minutes;   // > 0 repeat, -1 open in the editor, -2 switch off
};

// The snooze box holds these texts in this order: a box index is a table index.
static const SnoozeItem Combo1Items[] = {
    { "", 0 },
    { "Повтор через 1 мин", 1 },
    { "Повтор через 3 мин", 3 },
    { "Повтор через 5 мин", 5 },
    { "Повтор через 10 мин", 10 },
    { "Повтор через 15 мин", 15 },
    { "Повтор через 20 мин", 20 },
    { "Повтор через 30 мин", 30 },
    { "Повтор через 40 мин", 40 },
    { "Повтор через 50 мин", 50 },
    { "Повтор через 1 час", 60 },
    { "Повтор через 2 час", 120 },
    { "Повтор через 3 час", 180 },
    { "Повтор через 4 час", 240 },
    { "Повтор через 5 час", 300 },
    { "Повтор через 6 час", 360 },
    { "Открыть", -1 },
    { "Отключить", -2 },
    { NULL, 0 },
};
static const int kSnoozeCount = sizeof Combo1Items / sizeof Combo1Items[0] - 1;

// Marks the timer alert (and one filled from a bare record): it belongs to
// no reminder, whatever reminder has the id 0 that its user data holds.
static const char kNoReminderProp[] = "PellioNoReminder";

static INT_PTR CALLBACK MsgDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
static LRESULT CALLBACK EditNewProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

static int FindFirstById(int id)
{
    for (size_t i = 0; i < rems.size(); i++)
        if (rems[i].id == id)
            return (int)i;
    return -1;
}

static int FindLastById(int id)
{
    int found = -1;
    for (size_t i = 0; i < rems.size(); i++)
        if (rems[i].id == id)
            found = (int)i;
    return found;
}

static void SetNoReminder(HWND hDlg, bool none)
{
    if (none)
        SetPropA(hDlg, kNoReminderProp, (HANDLE)1);
    else
        RemovePropA(hDlg, kNoReminderProp);
}

// The index in rems of the alert's reminder: the first or the last with its
// id, -1 for the timer alert.
static int ReminderOf(HWND hDlg, bool last)
{
    if (GetPropA(hDlg, kNoReminderProp))
        return -1;
    int id = (int)GetWindowLongPtrA(hDlg, GWLP_USERDATA);
    return last ? FindLastById(id) : FindFirstById(id);
}

static bool IsAlertWindow(HWND hWnd)
{
    return hWnd && (DLGPROC)GetWindowLongPtrA(hWnd, DWLP_DLGPROC) == MsgDlgProc;
}

// The two fill messages carry a reminder's id and a record's address, which
// only the program's own code may hand over, by sending them from its one
// thread. Any process can post them, and once dispatched a posted message
// cannot be told from a sent one: this thread's hook turns every posted one
// into WM_NULL before any message loop of the thread (the main one, a
// dialog's, a message box's) sees it.
static HHOOK hFillFilter;

static LRESULT CALLBACK DropPostedFills(int code, WPARAM wParam, LPARAM lParam)
{
    MSG* msg = (MSG*)lParam;
    if (code == HC_ACTION && msg && (msg->message == WM_ALERT_FILL_REMIND || msg->message == WM_ALERT_FILL_RECORD)
        && IsAlertWindow(msg->hwnd))
        msg->message = WM_NULL;
    return CallNextHookEx(hFillFilter, code, wParam, lParam);
}

// Sent from this thread, and so by the program itself (one from another
// thread or process answers in vain); without the hook no fill counts.
static bool FillFromOwnCode()
{
    return hFillFilter && InSendMessageEx(NULL) == ISMEX_NOSEND;
}

static HWND CreateAlert()
{
    if (!hFillFilter)
        hFillFilter = SetWindowsHookExA(WH_GETMESSAGE, DropPostedFills, NULL, GetCurrentThreadId());
    return CreateDialogParamA(hInst, MAKEINTRESOURCEA(IDD_ALERT), hMainWnd, MsgDlgProc, 0);
}

static void SetTimeCaption(HWND hDlg, const char* time)
{
    char caption[32];
    wsprintfA(caption, "Напоминание - %.16s", time);
    SetWindowTextA(hDlg, caption);
}

// Text, id, snooze box and the consumed repeat of a reminder's alert.
static void FillFromRemind(HWND hDlg, REMIND* r)
{
    SetDlgItemTextA(hDlg, IDC_ALERT_TEXT, r->text);
    SetWindowLongPtrA(hDlg, GWLP_USERDATA, (LONG_PTR)r->id);
    SetNoReminder(hDlg, false);
    HWND combo = GetDlgItem(hDlg, IDC_ALERT_SNOOZE);
    for (int i = 0; Combo1Items[i].text; i++)
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)Combo1Items[i].text);
    SendMessageA(combo, CB_SETCURSEL, r->snooze_index, 0);
    // Any alert of the reminder answers its pending repeat.
    if (r->repeat_time[0]) {
        r->repeat_time[0] = 0;
        r->repeat_date[0] = 0;
        UpdateView();
        SaveReminds();
    }
}

static void PlaceAndShow(HWND hDlg, int offset)
{
    SetWindowPos(hDlg, HWND_TOPMOST, msgLeft + offset, msgTop + offset, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
}

// Caption and text of a record that is no reminder of the list.
static void FillFromRecord(HWND hDlg, const REMIND* r)
{
    SetTimeCaption(hDlg, r->time);
    SetDlgItemTextA(hDlg, IDC_ALERT_TEXT, r->text);
    SetWindowLongPtrA(hDlg, GWLP_USERDATA, 0);
    SetNoReminder(hDlg, true);
}

// The countdown timer's alert: its record, and no snooze box.
static void FillForTimer(HWND hDlg, REMIND* r)
{
    FillFromRecord(hDlg, r);
    ShowWindow(GetDlgItem(hDlg, IDC_ALERT_SNOOZE), SW_HIDE);
}

// Every alert opens by the cascade rule: one opened while an odd number of
// alerts is open stands 10 pixels right of and below the base position.
// Only an alert that was created is counted, since exit waits for the count
// to come down to 0.
static HWND OpenAlert(REMIND* r, bool forTimer)
{
    r->msg_offset = MsgCount % 2 ? 10 : 0;
    HWND hDlg = CreateAlert();
    if (!hDlg)
        return NULL;
    if (forTimer)
        FillForTimer(hDlg, r);
    else
        FillFromRemind(hDlg, r);
    PlaceAndShow(hDlg, r->msg_offset);
    char none[1] = "";
    playMp3(forTimer ? none : r->sound);
    MsgCount++;
    return hDlg;
}

HWND showRemind(REMIND* r)
{
    return OpenAlert(r, false);
}

HWND showTimerMsg(REMIND* r)
{
    return OpenAlert(r, true);
}

// The message loop has no dialog keyboard handling, so the alerts would not
// see Esc at all; it closes the alert that has the keyboard, as its close box
// does. An open snooze list keeps Esc for itself.
bool TranslateAlertEscape(const MSG* msg)
{
    if (msg->message != WM_KEYDOWN || msg->wParam != VK_ESCAPE || !msg->hwnd)
        return false;
    HWND hDlg = GetAncestor(msg->hwnd, GA_ROOT);
    if (!IsAlertWindow(hDlg))
        return false;
    if (SendDlgItemMessageA(hDlg, IDC_ALERT_SNOOZE, CB_GETDROPPEDSTATE, 0, 0))
        return false;
    PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
    return true;
}

static void OpenEditorOf(HWND hDlg)
{
    int index = ReminderOf(hDlg, false);
    if (index < 0)
        return;
    EditIndex = index;
    // The alert may be closed while the editor runs; touch nothing of it afterwards.
    DialogBoxParamA(hInst, MAKEINTRESOURCEA(IDD_EDITOR), hMainWnd, RemDlgProc, 0);
}

static void ApplySnooze(int index, int selection, bool cancel)
{
    REMIND& r = rems[index];
    if (cancel) {
        if (r.repeat_time[0]) {
            r.repeat_date[0] = 0;
            r.repeat_time[0] = 0;
            r.snooze_index = 0;
            UpdateView();
            SaveReminds();
        }
        return;
    }
    if (selection >= kSnoozeCount)
        return;
    int minutes = Combo1Items[selection].minutes;
    if (minutes > 0) {
        time_t t = time(NULL) + (time_t)minutes * 60;
        struct tm* local = localtime(&t);
        if (!local)
            return;
        strftime(r.repeat_date, sizeof r.repeat_date, "%Y-%m-%d", local);
        strftime(r.repeat_time, sizeof r.repeat_time, "%H:%M:%S", local);
        r.snooze_index = selection;
        UpdateView();
        SaveReminds();
    } else if (minutes == -1) {
        ShowWindow(hMainWnd, SW_SHOW);
        SetForegroundWindow(hMainWnd);
        pList->SetSelected(index);
        PostMessageA(hMainWnd, WM_COMMAND, IDM_EDIT, 0);
    } else if (minutes == -2) {
        r.active = false;
        UpdateView();
        SaveReminds();
    }
}

// Where the user leaves an alert becomes the base of the next ones; one
// closed where it appeared leaves the base alone. Screen coordinates, the
// same ones SetWindowPos placed it in.
static void LearnPosition(HWND hDlg, REMIND& r)
{
    RECT rc;
    if (!GetWindowRect(hDlg, &rc))
        return;
    int off = r.msg_offset;
    if (rc.left - off != msgLeft || rc.top - off != msgTop) {
        r.msg_offset = 0;
        off = 0;
    }
    msgLeft = rc.left - off;
    msgTop = rc.top - off;
}

static void CloseAlert(HWND hDlg, bool cancel)
{
    int index = ReminderOf(hDlg, true);
    if (index >= 0) {
        int selection = (int)SendDlgItemMessageA(hDlg, IDC_ALERT_SNOOZE, CB_GETCURSEL, 0, 0);
        if (selection >= 0)
            ApplySnooze(index, selection, cancel);
        LearnPosition(hDlg, rems[index]);
    }
    MsgCount--;
    if (MsgCount <= 0 && State == Closing)
        PostMessageA(hMainWnd, WM_DESTROY, 0, 0);
    DestroyWindow(hDlg);
}

INT_PTR CALLBACK MsgDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        HWND edit = GetDlgItem(hDlg, IDC_ALERT_TEXT);
        SendMessageA(edit, WM_SETFONT, (WPARAM)hMsgFont, TRUE);
        EditOldProc = (WNDPROC)SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)EditNewProc);
        return TRUE;
    }
    case WM_SHOWWINDOW:
        return wParam == 0;
    case WM_DESTROY:
        SetNoReminder(hDlg, false);
        return FALSE;
    case WM_LBUTTONDBLCLK:
        OpenEditorOf(hDlg);
        return FALSE;
    case WM_COMMAND:
        if (wParam == IDOK || wParam == IDCANCEL) {
            CloseAlert(hDlg, wParam == IDCANCEL);
            return TRUE;
        }
        return FALSE;
    case WM_ALERT_FILL_REMIND: {
        if (!FillFromOwnCode())
            return TRUE;
        int index = FindFirstById((int)wParam);
        if (index >= 0) {
            REMIND* r = &rems[index];
            SetTimeCaption(hDlg, r->time);
            FillFromRemind(hDlg, r);
            playMp3(r->sound);
        }
        return TRUE;
    }
    case WM_ALERT_FILL_RECORD: {
        if (!FillFromOwnCode() || !wParam)
            return TRUE;
        FillFromRecord(hDlg, (const REMIND*)wParam);
        char none[1] = "";
        playMp3(none);
        return TRUE;
    }
    }
    return FALSE;
}

// The alert's message text: double click and the right button go to the
// alert (the double click opens the editor; no context menu).
LRESULT CALLBACK EditNewProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        SendMessageA(GetParent(hWnd), message, wParam, lParam);
        return 0;
    }
    return CallWindowProcA(EditOldProc, hWnd, message, wParam, lParam);
}
