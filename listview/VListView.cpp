#include "VListView.h"

#include <string.h>

// The list window's property that holds its VListView.
static const char kObjectProp[] = "1";

// Icon resource of the header's sort mark, in the executable.
static const int kSortMarkIcon = 138;

static const DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_EDITLABELS |
                                LVS_SHOWSELALWAYS | LVS_REPORT;
static const DWORD kListExStyle = LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES |
                                  LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP;
static const int kSortMarkFormat = HDF_IMAGE | HDF_BITMAP_ON_RIGHT;

// Every field starts empty, so that deleting an object that was never
// created destroys nothing it does not own.
VListView::VListView()
    : hListWnd(NULL), hInstance(NULL), nColumns(0), hHeaderImages(NULL), hEditWnd(NULL),
      bEditing(false), hParentWnd(NULL), hHeaderWnd(NULL), hMenuId(NULL), hDragImages(NULL),
      CompareProc(NULL), nSortColumn(0), nEditItem(0), nEditSubItem(0), EditPrevProc(NULL),
      ListPrevProc(NULL)
{
    memset(&lvColumn, 0, sizeof lvColumn);
    memset(&lvItem, 0, sizeof lvItem);
}

// The list window belongs to the parent and goes with it; only the image
// list is ours.
VListView::~VListView()
{
    if (hHeaderImages)
        ImageList_Destroy(hHeaderImages);
}

bool VListView::Create(int x, int y, int cx, int cy, HWND parent, HMENU id, HINSTANCE instance)
{
    hInstance = instance;
    hParentWnd = parent;
    hMenuId = id;

    hListWnd = CreateWindowExA(WS_EX_CLIENTEDGE, "SysListView32", NULL, kListStyle,
                               x, y, cx, cy, parent, id, instance, NULL);
    SendMessageA(hListWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, kListExStyle);

    hHeaderImages = ImageList_Create(16, 16, ILC_COLOR4 | ILC_MASK, 1, 0);
    ImageList_ReplaceIcon(hHeaderImages, -1, LoadIconA(instance, MAKEINTRESOURCEA(kSortMarkIcon)));

    hHeaderWnd = (HWND)SendMessageA(hListWnd, LVM_GETHEADER, 0, 0);
    SendMessageA(hHeaderWnd, HDM_SETIMAGELIST, HDSIL_NORMAL, (LPARAM)hHeaderImages);

    nColumns = 0;
    CompareProc = NULL;

    // The object must be reachable before the first message reaches ListNewProc.
    SetPropA(hListWnd, kObjectProp, (HANDLE)this);
    // The same address in the window's user data: ListNewProc runs for every
    // message of the list, and a property lookup costs a round trip to the
    // window server under Wine.
    SetWindowLongPtrA(hListWnd, GWLP_USERDATA, (LONG_PTR)this);
    ListPrevProc = (WNDPROC)SetWindowLongPtrA(hListWnd, GWLP_WNDPROC, (LONG_PTR)ListNewProc);

    bEditing = false;
    return true;
}

void VListView::AddColumn(const char *text, int width, int align)
{
    memset(&lvColumn, 0, sizeof lvColumn);
    if (align == 1)
        lvColumn.fmt = LVCFMT_CENTER;
    else if (align == 2)
        lvColumn.fmt = LVCFMT_RIGHT;
    else
        lvColumn.fmt = LVCFMT_LEFT;
    lvColumn.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    lvColumn.cx = width;
    lvColumn.pszText = (LPSTR)text;
    SendMessageA(hListWnd, LVM_INSERTCOLUMNA, nColumns, (LPARAM)&lvColumn);
    // Counted even when the insertion failed, so the next column keeps its index.
    nColumns++;
}

int VListView::AddItem(const char *text)
{
    int n = (int)SendMessageA(hListWnd, LVM_GETITEMCOUNT, 0, 0);
    memset(&lvItem, 0, sizeof lvItem);
    lvItem.mask = LVIF_TEXT | LVIF_PARAM;
    lvItem.iItem = n;
    lvItem.iSubItem = 0;
    lvItem.pszText = (LPSTR)text;
    lvItem.cchTextMax = 256;
    lvItem.lParam = n;
    return (int)SendMessageA(hListWnd, LVM_INSERTITEMA, 0, (LPARAM)&lvItem);
}

// A row at index row with its item data and check box in one insert: the
// fill of a whole list, which knows its count and each row's marks, needs
// neither the count read nor the marks read back and written.
int VListView::InsertItem(int row, const char *text, int data, bool checked)
{
    LVITEMA item;
    memset(&item, 0, sizeof item);
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    item.iItem = row;
    item.pszText = (LPSTR)text;
    item.lParam = data;
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK((checked ? 1 : 0) + 1);
    int inserted = (int)SendMessageA(hListWnd, LVM_INSERTITEMA, 0, (LPARAM)&item);
    // Wine's list starts every new row with the empty box, whatever the
    // insert asked for.
    if (inserted >= 0 && checked)
        SendMessageA(hListWnd, LVM_SETITEMSTATE, inserted, (LPARAM)&item);
    return inserted;
}

void VListView::SetSubItem(int row, int column, const char *text)
{
    LVITEMA item;
    memset(&item, 0, sizeof item);
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = column;
    item.pszText = (LPSTR)text;
    SendMessageA(hListWnd, LVM_SETITEMA, 0, (LPARAM)&item);
}

void VListView::MarkItem(int row, int bits)
{
    ChangeMarks(row, bits, 0);
}

void VListView::UnMarkItem(int row, int bits)
{
    ChangeMarks(row, 0, bits);
}

// Sets and clears bits of a row's item data; texts, state and check box stay.
void VListView::ChangeMarks(int row, int set, int clear)
{
    LVITEMA item;
    memset(&item, 0, sizeof item);
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!SendMessageA(hListWnd, LVM_GETITEMA, 0, (LPARAM)&item))
        return;
    int marks = ((int)item.lParam | set) & ~clear;
    // Writing item data repaints the row; skip it when nothing changes.
    if (marks == (int)item.lParam)
        return;
    item.lParam = (LPARAM)marks;
    SendMessageA(hListWnd, LVM_SETITEMA, 0, (LPARAM)&item);
}

// State image 2 is the checked box, 1 the empty one.
void VListView::SetCheckState(int row, bool checked)
{
    LVITEMA item;
    memset(&item, 0, sizeof item);
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK((checked ? 1 : 0) + 1);
    SendMessageA(hListWnd, LVM_SETITEMSTATE, row, (LPARAM)&item);
}

// Selects and focuses one row without scrolling to it. Wine's list view
// scrolls a newly focused row into view (Windows does not), so the view is
// put back where it was.
void VListView::SetSelected(int row)
{
    int top = (int)SendMessageA(hListWnd, LVM_GETTOPINDEX, 0, 0);
    LVITEMA item;
    memset(&item, 0, sizeof item);
    item.stateMask = LVIS_SELECTED;
    item.state = 0;
    SendMessageA(hListWnd, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&item);

    item.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    item.state = LVIS_FOCUSED | LVIS_SELECTED;
    SendMessageA(hListWnd, LVM_SETITEMSTATE, row, (LPARAM)&item);

    int moved = (int)SendMessageA(hListWnd, LVM_GETTOPINDEX, 0, 0) - top;
    if (moved != 0) {
        RECT rc;
        rc.left = LVIR_BOUNDS;
        if (SendMessageA(hListWnd, LVM_GETITEMRECT, top, (LPARAM)&rc))
            SendMessageA(hListWnd, LVM_SCROLL, 0, -moved * (rc.bottom - rc.top));
    }
}

// One mark for the whole header: the given column gets it, every other loses
// it; a column outside the header leaves none.
void VListView::SetSortIcon(int column)
{
    nSortColumn = column;
    MarkSortColumn(column, (int)SendMessageA(hHeaderWnd, HDM_GETITEMCOUNT, 0, 0));
}

// The sort mark on header item column alone, among the first count items.
void VListView::MarkSortColumn(int column, int count)
{
    HDITEMA hdItem;
    memset(&hdItem, 0, sizeof hdItem);
    hdItem.mask = HDI_FORMAT | HDI_IMAGE;
    for (int i = 0; i < count; i++) {
        SendMessageA(hHeaderWnd, HDM_GETITEMA, i, (LPARAM)&hdItem);
        if (i == column) {
            hdItem.fmt |= kSortMarkFormat;
            hdItem.iImage = 0;
        } else {
            hdItem.fmt &= ~kSortMarkFormat;
        }
        SendMessageA(hHeaderWnd, HDM_SETITEMA, i, (LPARAM)&hdItem);
    }
}

HWND VListView::GetHandle()
{
    return hListWnd;
}

void VListView::SetFont(HFONT font)
{
    SendMessageA(hListWnd, WM_SETFONT, (WPARAM)font, TRUE);
    if (hEditWnd)
        SendMessageA(hEditWnd, WM_SETFONT, (WPARAM)font, TRUE);
}

bool VListView::SetBkColor(COLORREF color)
{
    if (!SendMessageA(hListWnd, LVM_SETBKCOLOR, 0, color))
        return false;
    return SendMessageA(hListWnd, LVM_SETTEXTBKCOLOR, 0, color) != 0;
}

bool VListView::SetTextColor(COLORREF color)
{
    return SendMessageA(hListWnd, LVM_SETTEXTCOLOR, 0, color) != 0;
}

void VListView::MoveWindow(int x, int y, int cx, int cy)
{
    ::MoveWindow(hListWnd, x, y, cx, cy, TRUE);
}

int VListView::GetColumnWidth(int column)
{
    return (int)SendMessageA(hListWnd, LVM_GETCOLUMNWIDTH, column, 0);
}

int VListView::GetSelIndex()
{
    return (int)SendMessageA(hListWnd, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
}

int VListView::GetNextSelected(int after)
{
    return (int)SendMessageA(hListWnd, LVM_GETNEXTITEM, (WPARAM)after, LVNI_SELECTED);
}

char *VListView::GetSubItem(int row, int column, char *buffer, int size)
{
    memset(&lvItem, 0, sizeof lvItem);
    lvItem.mask = LVIF_TEXT;
    lvItem.iItem = row;
    lvItem.iSubItem = column;
    lvItem.pszText = buffer;
    lvItem.cchTextMax = size;
    if (size <= 0)
        return buffer;
    buffer[0] = '\0';
    SendMessageA(hListWnd, LVM_GETITEMTEXTA, row, (LPARAM)&lvItem);
    // Wine fills a short buffer to its last byte without a terminator.
    buffer[size - 1] = '\0';
    return buffer;
}

int VListView::GetItemCount()
{
    return (int)SendMessageA(hListWnd, LVM_GETITEMCOUNT, 0, 0);
}

bool VListView::ItemSelected(int row)
{
    return SendMessageA(hListWnd, LVM_GETITEMSTATE, row, LVIS_SELECTED) != 0;
}

int VListView::GetSelectedCount()
{
    return (int)SendMessageA(hListWnd, LVM_GETSELECTEDCOUNT, 0, 0);
}

// Only the empty box (state image 1) counts as unchecked.
bool VListView::GetCheckState(int row)
{
    UINT state = (UINT)SendMessageA(hListWnd, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK);
    return (state >> 12) != 1;
}

int VListView::FindItemParam(int value)
{
    LVFINDINFOA find;
    memset(&find, 0, sizeof find);
    find.flags = LVFI_PARAM;
    find.lParam = value;
    return (int)SendMessageA(hListWnd, LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find);
}

void VListView::Clear()
{
    SendMessageA(hListWnd, LVM_DELETEALLITEMS, 0, 0);
}

// While redraw is off, a change of a row neither repaints it nor lays out the
// scroll bars again; under Wine each of those costs a trip to the window
// server. Turned back on, the list lays itself out once and repaints whole.
void VListView::SetRedraw(bool redraw)
{
    SendMessageA(hListWnd, WM_SETREDRAW, redraw, 0);
    if (redraw)
        InvalidateRect(hListWnd, NULL, TRUE);
}

// Room for this many rows at once, before they are added one by one.
void VListView::SetItemCount(int count)
{
    SendMessageA(hListWnd, LVM_SETITEMCOUNT, count, 0);
}

// Stops when a deletion fails, so that a list that will not delete (or a
// list that was never created) cannot keep us here.
void VListView::DeleteSelected()
{
    for (;;) {
        int row = GetSelIndex();
        if (row < 0)
            break;
        if (!SendMessageA(hListWnd, LVM_DELETEITEM, row, 0))
            break;
    }
}

void VListView::DeleteItem(int row)
{
    SendMessageA(hListWnd, LVM_DELETEITEM, row, 0);
}

void VListView::EnsureVisible(int row)
{
    SendMessageA(hListWnd, LVM_ENSUREVISIBLE, row, FALSE);
}

void VListView::Show()
{
    ShowWindow(hListWnd, SW_SHOW);
}

void VListView::Hide()
{
    ShowWindow(hListWnd, SW_HIDE);
}

LRESULT CALLBACK VListView::ListNewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    VListView *list = (VListView *)GetWindowLongPtrA(window, GWLP_USERDATA);
    if (!list)
        list = (VListView *)GetPropA(window, kObjectProp);
    if (!list)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // Scrolling moves the cell away from under an open editor.
        if (list->bEditing)
            list->HideEdit();
        break;
    }
    return CallWindowProcA(list->ListPrevProc, window, message, wParam, lParam);
}

// The cell editor's buffers; longer texts are cut to fit.
static const int kCellTextSize = 260;

static const char kBlankChars[] = " \t\n\r";

void VListView::BeginEditSubItem(int row, int column)
{
    bEditing = true;
    nEditItem = row;
    nEditSubItem = column;

    RECT rc;
    rc.left = LVIR_BOUNDS;
    SendMessageA(hListWnd, LVM_GETITEMRECT, row, (LPARAM)&rc);
    int left = rc.left;
    for (int i = 0; i < column; i++)
        left += GetColumnWidth(i);
    int right = left + GetColumnWidth(column);

    char text[kCellTextSize];
    text[0] = '\0';
    LVITEMA item;
    memset(&item, 0, sizeof item);
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = kCellTextSize;
    SendMessageA(hListWnd, LVM_GETITEMTEXTA, row, (LPARAM)&item);
    text[kCellTextSize - 1] = '\0';
    // Also clears the edit control's modified flag.
    SetWindowTextA(hEditWnd, text);

    SetWindowPos(hEditWnd, HWND_TOP, left + 1, rc.top - 1, right - left, rc.bottom - rc.top + 1, SWP_SHOWWINDOW);
    SetFocus(hEditWnd);
}

// Writes the cell only when the user changed its text. The editor stays open.
void VListView::EndEditSubItem()
{
    if (!SendMessageA(hEditWnd, EM_GETMODIFY, 0, 0))
        return;
    char text[kCellTextSize];
    text[0] = '\0';
    GetWindowTextA(hEditWnd, text, kCellTextSize);
    SetSubItem(nEditItem, nEditSubItem, text);

    // The header alone: the parent reads the new text from the cell.
    NMHDR hdr;
    hdr.hwndFrom = hListWnd;
    hdr.idFrom = (UINT_PTR)hMenuId;
    hdr.code = LVN_ENDLABELEDITA;
    SendMessageA(hParentWnd, WM_NOTIFY, (WPARAM)hMenuId, (LPARAM)&hdr);
}

// Closes the editor without writing; a row left with nothing but blanks goes.
void VListView::HideEdit()
{
    bEditing = false;
    ShowWindow(hEditWnd, SW_HIDE);
    if (ItemIsEmpty(nEditItem))
        DeleteItem(nEditItem);
}

bool VListView::ItemIsEmpty(int row)
{
    int columns = (int)SendMessageA(hHeaderWnd, HDM_GETITEMCOUNT, 0, 0);
    for (int column = 0; column < columns; column++) {
        char text[kCellTextSize];
        memset(text, 0, sizeof text);
        GetSubItem(row, column, text, kCellTextSize);
        for (const char *c = text; *c; c++)
            if (!strchr(kBlankChars, *c))
                return false;
    }
    return true;
}

// Enter writes and closes, Esc closes, Tab writes and moves one cell to the
// right, from the last column back to the first of the same row.
LRESULT CALLBACK VListView::EditNewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    VListView *list = (VListView *)GetPropA(window, kObjectProp);
    if (!list)
        return DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_KEYDOWN) {
        switch (wParam) {
        case VK_RETURN:
            list->EndEditSubItem();
            list->HideEdit();
            break;
        case VK_ESCAPE:
            list->HideEdit();
            break;
        case VK_TAB: {
            list->EndEditSubItem();
            int columns = (int)SendMessageA(list->hHeaderWnd, HDM_GETITEMCOUNT, 0, 0);
            int next = list->nEditSubItem < columns - 1 ? list->nEditSubItem + 1 : 0;
            list->BeginEditSubItem(list->nEditItem, next);
            break;
        }
        }
    }
    return CallWindowProcA(list->EditPrevProc, window, message, wParam, lParam);
}

bool VListView::SortItems(int column)
{
    if (!CompareProc)
        return false;
    nSortColumn = column;
    // Only the columns this object added carry a mark.
    MarkSortColumn(column, nColumns);
    if (column < 0)
        return true;
    return SendMessageA(hListWnd, LVM_SORTITEMS, (WPARAM)this, (LPARAM)CompareFunc) != 0;
}

// The control hands over item data; the owner compares rows. Rows that carry
// the same item data both come out as the upper one.
int CALLBACK VListView::CompareFunc(LPARAM first, LPARAM second, LPARAM parameter)
{
    VListView *list = (VListView *)parameter;
    if (!list->CompareProc)
        return 0;
    int firstRow = list->FindItemParam((int)first);
    int secondRow = list->FindItemParam((int)second);
    return list->CompareProc(firstRow, secondRow, list->nSortColumn);
}

bool VListView::BeginDrag()
{
    int row = GetNextSelected(-1);
    POINT origin;
    hDragImages = (HIMAGELIST)SendMessageA(hListWnd, LVM_CREATEDRAGIMAGE, row, (LPARAM)&origin);
    ImageList_BeginDrag(hDragImages, 0, 0, 0);
    POINT cursor;
    GetCursorPos(&cursor);
    ImageList_DragEnter(GetDesktopWindow(), cursor.x, cursor.y);
    SetCapture(hParentWnd);
    return true;
}

void VListView::EndDrag()
{
    ImageList_DragLeave(GetDesktopWindow());
    ImageList_EndDrag();
    ImageList_Destroy(hDragImages);
    hDragImages = NULL;
    ReleaseCapture();
}
