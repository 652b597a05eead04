// VListView: a thin wrapper around one report-style list view window
// ("SysListView32") with grid lines, check boxes and full-row selection.
// Each row's item data is a set of mark bits that the owner sets and clears.
#ifndef VLISTVIEW_H
#define VLISTVIEW_H

#include <windows.h>
#include <commctrl.h>

class VListView {
public:
    // Owner's comparison of two rows (by row index) for a given column.
    typedef int (*CompareCallback)(int first, int second, int column);

    VListView();
    ~VListView();
    VListView(const VListView &) = delete;
    VListView &operator=(const VListView &) = delete;

    bool Create(int x, int y, int cx, int cy, HWND parent, HMENU id, HINSTANCE instance);

    void AddColumn(const char *text, int width, int align);
    int AddItem(const char *text);
    int InsertItem(int row, const char *text, int data, bool checked);
    void SetSubItem(int row, int column, const char *text);
    void MarkItem(int row, int bits);
    void UnMarkItem(int row, int bits);
    void SetCheckState(int row, bool checked);
    void SetSelected(int row);
    void SetSortIcon(int column);

    HWND GetHandle();
    void SetFont(HFONT font);
    bool SetBkColor(COLORREF color);
    bool SetTextColor(COLORREF color);
    void MoveWindow(int x, int y, int cx, int cy);
    int GetColumnWidth(int column);
    int GetSelIndex();
    int GetNextSelected(int after);
    char *GetSubItem(int row, int column, char *buffer, int size);
    int GetItemCount();
    bool ItemSelected(int row);
    int GetSelectedCount();
    bool GetCheckState(int row);
    int FindItemParam(int value);
    void Clear();
    void SetRedraw(bool redraw);
    void SetItemCount(int count);
    void DeleteSelected();
    void DeleteItem(int row);
    void EnsureVisible(int row);
    void Show();
    void Hide();

    // In-place cell editor. An owner enables it itself: a hidden edit control
    // as a child of the list in hEditWnd, its property "1" set to this object
    // and its procedure replaced by EditNewProc (the old one in EditPrevProc).
    void BeginEditSubItem(int row, int column);
    void EndEditSubItem();
    void HideEdit();
    bool ItemIsEmpty(int row);
    static LRESULT CALLBACK EditNewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Sort through the owner's CompareProc, set after Create.
    bool SortItems(int column);
    static int CALLBACK CompareFunc(LPARAM first, LPARAM second, LPARAM parameter);

    // Drag image of the first selected row; the parent holds the capture.
    bool BeginDrag();
    void EndDrag();

    HWND hListWnd;
    HINSTANCE hInstance;
    LVCOLUMNA lvColumn;
    LVITEMA lvItem;
    int nColumns;
    HIMAGELIST hHeaderImages;
    HWND hEditWnd;
    bool bEditing;
    HWND hParentWnd;
    HWND hHeaderWnd;
    HMENU hMenuId;
    HIMAGELIST hDragImages;
    CompareCallback CompareProc;
    int nSortColumn;
    int nEditItem;
    int nEditSubItem;
    WNDPROC EditPrevProc;
    WNDPROC ListPrevProc;

private:
    static LRESULT CALLBACK ListNewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void ChangeMarks(int row, int set, int clear);
    void MarkSortColumn(int column, int count);
};

#endif
