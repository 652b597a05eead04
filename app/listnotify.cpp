// Notifications of the reminder list: double click, column click, check
// boxes and row colours.
#include "pellio.h"
#include "VListView.h"
#include <commctrl.h>
#include <algorithm>

static void OnDoubleClick(HWND hWnd)
{
    // No selected row gives -1: the editor makes a new reminder.
    EditIndex = pList->GetNextSelected(-1);
    DialogBoxParamA(hInst, MAKEINTRESOURCEA(IDD_EDITOR), hWnd, RemDlgProc, 0);
}

static void OnColumnClick(const NMLISTVIEW* nm)
{
    SortCol = nm->iSubItem;
    std::sort(rems.begin(), rems.end(), CompareText);
    UpdateView();
    pList->SetSortIcon(SortCol);
}

// Comes before the change: the reminder's flag and mark follow the new box
// before the control shows it. Selection and focus changes arrive here too,
// with the box as it was; they change nothing and write nothing.
static void OnItemChanging(const NMLISTVIEW* nm)
{
    if (isListUpdating || !(nm->uChanged & LVIF_STATE))
        return;
    if (nm->iItem < 0 || nm->iItem >= (int)rems.size())
        return;
    UINT box = nm->uNewState & LVIS_STATEIMAGEMASK;
    if (box == (nm->uOldState & LVIS_STATEIMAGEMASK))
        return;
    if (box == INDEXTOSTATEIMAGEMASK(1)) {
        rems[nm->iItem].active = false;
        pList->MarkItem(nm->iItem, MARK_NOTACTIVE);
    } else if (box == INDEXTOSTATEIMAGEMASK(2)) {
        rems[nm->iItem].active = true;
        pList->UnMarkItem(nm->iItem, MARK_NOTACTIVE);
    } else {
        return;
    }
    markToday(nm->iItem);
    SaveReminds();
}

static LRESULT OnCustomDraw(NMLVCUSTOMDRAW* cd)
{
    if (!cd)
        return 0;
    switch (cd->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        // Switched off wins over due today.
        if (cd->nmcd.lItemlParam & MARK_NOTACTIVE) {
            cd->clrTextBk = cfColorNotActive;
            return CDRF_NEWFONT;
        }
        if (cd->nmcd.lItemlParam & MARK_TODAY) {
            cd->clrTextBk = cfColorToday;
            return CDRF_NEWFONT;
        }
        return CDRF_DODEFAULT;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        return CDRF_NEWFONT;
    default:
        return 0;
    }
}

LRESULT OnListNotify(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    NMHDR* hdr = (NMHDR*)lParam;
    if (!hdr)
        return 0;
    switch (hdr->code) {
    case NM_DBLCLK:        OnDoubleClick(hWnd); break;
    case LVN_COLUMNCLICK:  OnColumnClick((NMLISTVIEW*)lParam); break;
    case LVN_ITEMCHANGING: OnItemChanging((NMLISTVIEW*)lParam); break;
    case NM_CUSTOMDRAW:    return OnCustomDraw((NMLVCUSTOMDRAW*)lParam);
    default:               break;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}
