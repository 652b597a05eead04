// VListView against the real list view of the common controls (version 6,
// through the test program's manifest), hosted in a plain parent window.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctype.h>
#include <string.h>
#include <functional>
#include <string>
#include <vector>

#include "VListView.h"

namespace {

// Control id given to Create as the HMENU argument; the tests read it back through GetDlgCtrlID,
// through idFrom in the notices and through the wParam of the edit notice.
const int kListId = 2001;
// Each fixture adds this many columns, and the tables of aligns, justifications and cells are
// sized by it.
const int kColumns = 5;

// What the parent was told through WM_NOTIFY.
struct Notice {
    UINT code;
    UINT_PTR idFrom;
    HWND hwndFrom;
    // Stays -1 for codes that do not carry an NMLISTVIEW, so those notices never match a row.
    int item;
    UINT newState;
    UINT oldState;
    UINT changed;
    LPARAM param;
};
// Filled by ParentProc and cleared in SetUp after the columns are added, and again by tests just
// before the call they examine, so only the notices from that call remain.
std::vector<Notice> g_notices;

// Records every WM_NOTIFY and answers 0. NMLISTVIEW is read only for the three codes that send
// that larger structure; any other code keeps item -1 and zero states.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const NMHDR *hdr = (const NMHDR *)lParam;
        // Fields in declaration order: code, idFrom, hwndFrom, then item -1 and zero for the state
        // words and the item data.
        Notice n = {hdr->code, hdr->idFrom, hdr->hwndFrom, -1, 0, 0, 0, 0};
        if (hdr->code == LVN_ITEMCHANGING || hdr->code == LVN_ITEMCHANGED ||
            hdr->code == LVN_DELETEITEM) {
            const NMLISTVIEW *nm = (const NMLISTVIEW *)lParam;
            n.item = nm->iItem;
            n.newState = nm->uNewState;
            n.oldState = nm->uOldState;
            n.changed = nm->uChanged;
            n.param = nm->lParam;
        }
        g_notices.push_back(n);
        // Answering 0 to LVN_ITEMCHANGING lets the list go ahead with the change, so the recording
        // parent never blocks a selection or a check box.
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Stands in for the list's own procedure to see which messages reach it.
WNDPROC g_realListProc;
// Message codes SpyListProc saw, in arrival order; cleared in SetUp.
std::vector<UINT> g_forwarded;

// Put into list->ListPrevProc so that every message VListView passes on to the list's previous
// procedure is logged first, then forwarded to the procedure saved in g_realListProc, which must
// be set before the swap.
LRESULT CALLBACK SpyListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_forwarded.push_back(message);
    return CallWindowProcA(g_realListProc, window, message, wParam, lParam);
}

// Counts recorded notices with the given code, e.g. 0 when the parent heard nothing of that kind.
int NotifyCount(UINT code)
{
    int n = 0;
    for (const Notice &notice : g_notices)
        if (notice.code == code)
            n++;
    return n;
}

// Each test gets a new visible parent and a VListView with five columns. The helpers send
// list-view and header messages straight to the windows, so the tests read the control's real
// state rather than trusting VListView's own getters.
class ListViewTest : public ::testing::Test {
protected:
    // Runs once for the suite: sets up the common controls and registers the parent class that
    // routes WM_NOTIFY to ParentProc.
    static void SetUpTestSuite()
    {
        // Registers the list-view and header classes before any list is created.
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&icc);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = "ListViewTestParent";
        RegisterClassA(&wc);
    }

    void SetUp() override
    {
        // Both logs are cleared before the windows exist, so messages from creation are recorded
        // too and cleared again at the end of SetUp.
        g_notices.clear();
        g_forwarded.clear();
        parent = CreateWindowExA(0, "ListViewTestParent", "list test", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                 10, 10, 640, 400, NULL, NULL, GetModuleHandleA(NULL), NULL);
        ASSERT_NE(parent, (HWND)NULL);
        // Allocated here and freed in TearDown only after its window is gone.
        list = new VListView;
        ASSERT_TRUE(list->Create(0, 0, 600, 200, parent, (HMENU)(INT_PTR)kListId, GetModuleHandleA(NULL)));
        ASSERT_NE(list->GetHandle(), (HWND)NULL);
        // Create adds no columns; nColumns counts only AddColumn calls.
        EXPECT_EQ(list->nColumns, 0);
        // Align codes 0, 1 and 2 give left, centre and right; 3 and -1 come out left, as
        // AddColumnAlignsAndSizesEachColumnInCallOrder checks.
        static const int aligns[kColumns] = {0, 1, 2, 3, -1};
        for (int i = 0; i < kColumns; i++) {
            std::string title = "col" + std::to_string(i);
            // Widths 80, 90, 100, 110 and 120 pixels for columns 0 to 4.
            list->AddColumn(title.c_str(), 80 + 10 * i, aligns[i]);
        }
        // Drops the notices caused by creation and column setup, so each test starts with an empty
        // log.
        g_notices.clear();
    }

    // Destroying the parent destroys the list as its child; the object is freed afterwards, so it
    // is still allocated for as long as its window exists.
    void TearDown() override
    {
        // Like the program: the window first, the object after it.
        DestroyWindow(parent);
        delete list;
    }

    // Rows with empty text; AddItem gives each its row index as item data, so after AddRows(3) the
    // data are 0, 1 and 2.
    void AddRows(int n)
    {
        for (int i = 0; i < n; i++)
            list->AddItem("");
    }

    HWND List() { return list->GetHandle(); }

    // Reads the row's lParam straight from the control; if the read fails, the EXPECT names the
    // row and the zeroed value 0 is returned.
    LPARAM ItemData(int row)
    {
        LVITEMA item = {};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        EXPECT_TRUE(SendMessageA(List(), LVM_GETITEMA, 0, (LPARAM)&item)) << "row " << row;
        return item.lParam;
    }

    // A failed ASSERT here returns only from this helper, and the calling test goes on.
    void SetItemData(int row, LPARAM value)
    {
        LVITEMA item = {};
        item.mask = LVIF_PARAM;
        item.iItem = row;
        item.lParam = value;
        ASSERT_TRUE(SendMessageA(List(), LVM_SETITEMA, 0, (LPARAM)&item));
    }

    // Only the bits in mask change; with row -1 the list applies the state to every row.
    void SetState(int row, UINT mask, UINT state)
    {
        LVITEMA item = {};
        item.stateMask = mask;
        item.state = state;
        SendMessageA(List(), LVM_SETITEMSTATE, row, (LPARAM)&item);
    }

    // Gives only the state bits selected by mask.
    UINT State(int row, UINT mask) { return (UINT)SendMessageA(List(), LVM_GETITEMSTATE, row, mask); }

    int TopIndex() { return (int)SendMessageA(List(), LVM_GETTOPINDEX, 0, 0); }

    // Format flags and image index of a header item, read from the header itself to see where the
    // sort mark is.
    HDITEMA HeaderItem(int column)
    {
        HDITEMA hd = {};
        hd.mask = HDI_FORMAT | HDI_IMAGE;
        EXPECT_TRUE(SendMessageA(list->hHeaderWnd, HDM_GETITEMA, column, (LPARAM)&hd));
        return hd;
    }

    HWND parent = NULL;
    VListView *list = NULL;
};

// The manifest resource makes the loader take comctl32 from the side-by-side
// assembly of version 6, as it does for the program.
TEST(CommonControls, Version6IsLoaded)
{
    // Plain test without the fixture; it checks which comctl32 the loader mapped into the process.
    HMODULE comctl = GetModuleHandleA("comctl32.dll");
    ASSERT_NE(comctl, (HMODULE)NULL);
    char path[MAX_PATH] = "";
    ASSERT_GT(GetModuleFileNameA(comctl, path, sizeof path), 0u);
    std::string lower(path);
    // Lower-cased so the search does not depend on the letter case of the path.
    for (char &ch : lower)
        ch = (char)tolower((unsigned char)ch);
    EXPECT_NE(lower.find("winsxs"), std::string::npos) << path;
    // Name of the side-by-side folder of the version-6 assembly; the trailing "6." accepts any 6.x
    // build.
    EXPECT_NE(lower.find("common-controls_6595b64144ccf1df_6."), std::string::npos) << path;
}

// Checks the window and object state right after Create and the five AddColumn calls of SetUp.
TEST_F(ListViewTest, CreateMakesSubclassedReportListWithSortMark)
{
    HWND hwnd = List();
    LONG_PTR style = GetWindowLongPtrA(hwnd, GWL_STYLE);
    // Every bit of this mask must be set; other style bits may be set as well.
    EXPECT_EQ(style & 0x50010209, 0x50010209);
    EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_TRUE(GetWindowLongPtrA(hwnd, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    // The extended style must equal this value exactly, not merely contain it.
    EXPECT_EQ(SendMessageA(hwnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), 0x425);
    EXPECT_EQ(GetParent(hwnd), parent);
    EXPECT_EQ(GetDlgCtrlID(hwnd), kListId);
    EXPECT_EQ(list->hParentWnd, parent);
    EXPECT_EQ(list->hMenuId, (HMENU)(INT_PTR)kListId);

    // The object pointer is stored as property "1" of the list window; the editor fixture stores
    // the same property on its edit window.
    EXPECT_EQ(GetPropA(hwnd, "1"), (HANDLE)list);
    EXPECT_NE(list->ListPrevProc, (WNDPROC)NULL);
    // The current procedure differs from the saved previous one, which shows Create has put its
    // own procedure on the list.
    EXPECT_NE((WNDPROC)GetWindowLongPtrA(hwnd, GWLP_WNDPROC), list->ListPrevProc);
    EXPECT_FALSE(list->bEditing);
    // No comparison callback until the owner sets one; SortItems then fails, as
    // SortWithoutACallbackChangesNothing shows.
    EXPECT_EQ(list->CompareProc, (VListView::CompareCallback)NULL);

    // The header shows our image list, whose only image is the sort mark.
    EXPECT_EQ(list->hHeaderWnd, (HWND)SendMessageA(hwnd, LVM_GETHEADER, 0, 0));
    // The header uses the image list VListView keeps, not one of its own.
    EXPECT_EQ((HIMAGELIST)SendMessageA(list->hHeaderWnd, HDM_GETIMAGELIST, 0, 0), list->hHeaderImages);
    // One 16 by 16 image, which SetSortIcon shows as image 0.
    EXPECT_EQ(ImageList_GetImageCount(list->hHeaderImages), 1);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list->hHeaderImages, &cx, &cy);
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);

    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->nColumns, kColumns);
}

// WM_GETDLGCODE must be answered with DLGC_WANTALLKEYS and never passed on, while the scroll
// messages go through unchanged and in order.
TEST_F(ListViewTest, GetDlgCodeIsAnsweredWithoutTheListsOwnProcedure)
{
    // Saved before the swap, since SpyListProc forwards to g_realListProc.
    g_realListProc = list->ListPrevProc;
    list->ListPrevProc = SpyListProc;

    EXPECT_EQ(SendMessageA(List(), WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
    EXPECT_TRUE(g_forwarded.empty());

    SendMessageA(List(), WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessageA(List(), WM_HSCROLL, SB_LINERIGHT, 0);
    // Exactly two messages, the scrolls, reached the previous procedure.
    ASSERT_EQ(g_forwarded.size(), 2u);
    EXPECT_EQ(g_forwarded[0], (UINT)WM_VSCROLL);
    EXPECT_EQ(g_forwarded[1], (UINT)WM_HSCROLL);

    // The real procedure is put back so that destroying the list in TearDown does not run through
    // the spy.
    list->ListPrevProc = g_realListProc;
}

// A bare EDIT child stands in for the editor, without EditNewProc on it; only hEditWnd and
// bEditing tell VListView an edit is under way.
TEST_F(ListViewTest, ScrollingEndsAnEditInProgress)
{
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, List(), NULL,
                                GetModuleHandleA(NULL), NULL);
    list->hEditWnd = edit;
    list->bEditing = true;
    g_realListProc = list->ListPrevProc;
    list->ListPrevProc = SpyListProc;

    SendMessageA(List(), WM_VSCROLL, SB_LINEDOWN, 0);

    EXPECT_FALSE(list->bEditing);
    EXPECT_FALSE(IsWindowVisible(edit));
    // Hiding the editor reads the row first; the scroll itself goes on last.
    ASSERT_FALSE(g_forwarded.empty());
    // The scroll is passed on exactly once even though other messages may reach the list before
    // it.
    EXPECT_EQ(std::count(g_forwarded.begin(), g_forwarded.end(), (UINT)WM_VSCROLL), 1);
    EXPECT_EQ(g_forwarded.back(), (UINT)WM_VSCROLL);
    list->ListPrevProc = g_realListProc;
}

TEST_F(ListViewTest, AddColumnAlignsAndSizesEachColumnInCallOrder)
{
    // Each align argument of SetUp beside the justification it must give; codes 3 and -1 end up
    // left.
    struct {
        int align;
        int fmt;
    } const cases[kColumns] = {{0, LVCFMT_LEFT}, {1, LVCFMT_CENTER}, {2, LVCFMT_RIGHT},
                               {3, LVCFMT_LEFT}, {-1, LVCFMT_LEFT}};
    // One header item per AddColumn call.
    EXPECT_EQ(SendMessageA(list->hHeaderWnd, HDM_GETITEMCOUNT, 0, 0), kColumns);
    for (int i = 0; i < kColumns; i++) {
        char text[32] = "";
        LVCOLUMNA col = {};
        // A text buffer is given through pszText and cchTextMax so the title comes back with the
        // format and width.
        col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        col.pszText = text;
        col.cchTextMax = sizeof text;
        ASSERT_TRUE(SendMessageA(List(), LVM_GETCOLUMNA, i, (LPARAM)&col)) << "column " << i;
        // Masked because fmt can carry flags other than the justification.
        EXPECT_EQ(col.fmt & LVCFMT_JUSTIFYMASK, cases[i].fmt) << "align " << cases[i].align;
        EXPECT_EQ(col.cx, 80 + 10 * i) << "column " << i;
        // GetColumnWidth agrees with the width the list reports.
        EXPECT_EQ(list->GetColumnWidth(i), 80 + 10 * i) << "column " << i;
        EXPECT_EQ(std::string(text), "col" + std::to_string(i));
    }
}

TEST_F(ListViewTest, NewRowsCarryTheirIndexAsItemData)
{
    // AddItem appends and returns the new row's index, 0 to 7 here.
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(list->AddItem(""), i);
    EXPECT_EQ(list->GetItemCount(), 8);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(ItemData(i), i);
    // Index bits fall on the mark values until the owner sets each mark.
    EXPECT_EQ(ItemData(6) & 2, 2);
    // 6 is 110 in binary, so 6 & 2 is 2 and 6 & 1 is 0; 3 is 11, so 3 & 3 is 3.
    EXPECT_EQ(ItemData(6) & 1, 0);
    EXPECT_EQ(ItemData(3) & 3, 3);
    // Finds the row whose item data equals the value, row 6 here; -1 when none of the eight rows
    // carries it.
    EXPECT_EQ(list->FindItemParam(6), 6);
    EXPECT_EQ(list->FindItemParam(100), -1);
}

// The rebuild's insert: the row comes with the item data and the box it is
// given, ticked or empty, with redraw off as the rebuild has it.
TEST_F(ListViewTest, InsertItemGivesTheRowItsDataAndBox)
{
    // Item data deliberately differ from the row index, and boxes and texts, empty or not, are
    // mixed.
    struct {
        int data;
        bool checked;
        const char *text;
    } const rows[] = {{7, true, ""}, {0, false, "second"}, {1, true, "third"}, {6, false, ""}, {2, true, "last"}};
    // Redraw off around the inserts, as in the rebuild.
    list->SetRedraw(false);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(list->InsertItem(i, rows[i].text, rows[i].data, rows[i].checked), i);
    list->SetRedraw(true);
    ASSERT_EQ(list->GetItemCount(), 5);
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ItemData(i), rows[i].data);
        // 0x2000 is state image 2 in bits 12 to 15, the ticked box, and 0x1000 is image 1, the
        // empty box.
        EXPECT_EQ(State(i, LVIS_STATEIMAGEMASK), rows[i].checked ? 0x2000u : 0x1000u);
        char text[16];
        // GetSubItem returns the buffer it was given, so its result is compared directly.
        EXPECT_STREQ(list->GetSubItem(i, 0, text, sizeof text), rows[i].text);
    }
    // Inserted rows come without a selection.
    EXPECT_EQ(list->GetSelectedCount(), 0);
}

TEST_F(ListViewTest, MarkAndUnMarkChangeOnlyTheGivenBits)
{
    // Each case starts from its own item data: "mark 2 on 4" gives 4 | 2 = 6, "unmark 1 on 7"
    // gives 7 & ~1 = 6, "unmark both" gives 3 & ~3 = 0, and bits 0 leave 5 as it is.
    struct {
        const char *name;
        int start;
        bool mark;
        int bits;
        int expected;
    } const cases[] = {
        {"mark 2 on 4", 4, true, 2, 6},   {"unmark 1 on 7", 7, false, 1, 6},
        {"mark 0", 5, true, 0, 5},        {"unmark 0", 5, false, 0, 5},
        {"mark set bit", 3, true, 1, 3},  {"unmark clear bit", 4, false, 2, 4},
        {"unmark both", 3, false, 3, 0},  {"mark both on 0", 0, true, 3, 3},
    };
    // Texts and a ticked box go into the row first, so the end of the test can show that marking
    // left them alone.
    AddRows(1);
    list->SetSubItem(0, 0, "first");
    list->SetSubItem(0, 2, "third");
    list->SetCheckState(0, true);
    for (const auto &c : cases) {
        // The item data are reset before every case, so no case depends on the one before it.
        SetItemData(0, c.start);
        if (c.mark)
            list->MarkItem(0, c.bits);
        else
            list->UnMarkItem(0, c.bits);
        EXPECT_EQ(ItemData(0), c.expected) << c.name;
    }
    char text[16];
    EXPECT_STREQ(list->GetSubItem(0, 0, text, sizeof text), "first");
    EXPECT_STREQ(list->GetSubItem(0, 2, text, sizeof text), "third");
    EXPECT_TRUE(list->GetCheckState(0));

    // A row that does not exist: nothing changes, nothing appears.
    list->MarkItem(5, 1);
    list->UnMarkItem(5, 1);
    EXPECT_EQ(list->GetItemCount(), 1);
}

TEST_F(ListViewTest, SortMarkIsOnOneColumnAtMost)
{
    struct {
        const char *name;
        // calls lists the columns passed to SetSortIcon in order; the cases run one after another
        // on one list, so each starts from the mark the previous case left.
        std::vector<int> calls;
        int marked;  // -1: no column
    } const cases[] = {
        {"2 then 0", {2, 0}, 0},
        {"last column", {4}, 4},
        {"negative clears", {3, -1}, -1},
        {"beyond the last clears", {1, 7}, -1},
    };
    // Header justification that AddColumn gave from the aligns in SetUp, one per column.
    const int justify[kColumns] = {HDF_LEFT, HDF_CENTER, HDF_RIGHT, HDF_LEFT, HDF_LEFT};
    for (const auto &c : cases) {
        for (int column : c.calls)
            list->SetSortIcon(column);
        // nSortColumn keeps the last column passed even when it is -1 or 7 and no header shows the
        // mark.
        EXPECT_EQ(list->nSortColumn, c.calls.back()) << c.name;
        for (int i = 0; i < kColumns; i++) {
            HDITEMA hd = HeaderItem(i);
            if (i == c.marked) {
                // The mark is image 0, drawn to the right of the title.
                EXPECT_EQ(hd.fmt & (HDF_IMAGE | HDF_BITMAP_ON_RIGHT), HDF_IMAGE | HDF_BITMAP_ON_RIGHT)
                    << c.name << ", column " << i;
                EXPECT_EQ(hd.iImage, 0) << c.name << ", column " << i;
            } else {
                EXPECT_EQ(hd.fmt & (HDF_IMAGE | HDF_BITMAP_ON_RIGHT), 0) << c.name << ", column " << i;
            }
            // The mark leaves the title's alignment alone.
            EXPECT_EQ(hd.fmt & HDF_JUSTIFYMASK, justify[i]) << c.name << ", column " << i;
            // The title is still shown as text beside the mark.
            EXPECT_TRUE(hd.fmt & HDF_STRING) << c.name << ", column " << i;
        }
    }
}

TEST_F(ListViewTest, SetSelectedLeavesOneFocusedRowWithoutScrolling)
{
    // Forty rows are more than the 200-pixel list shows, so row 30 begins out of sight with the
    // top index at 0.
    AddRows(40);
    ASSERT_EQ(TopIndex(), 0);
    for (int row : {1, 3, 5})
        SetState(row, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_EQ(list->GetSelectedCount(), 3);
    // Only the notices from SetSelected are kept.
    g_notices.clear();

    list->SetSelected(30);

    EXPECT_EQ(list->GetSelectedCount(), 1);
    EXPECT_TRUE(list->ItemSelected(30));
    EXPECT_FALSE(list->ItemSelected(3));
    // The chosen row also has the focus.
    EXPECT_EQ(State(30, LVIS_FOCUSED), (UINT)LVIS_FOCUSED);
    EXPECT_EQ(list->GetSelIndex(), 30);
    // The top index is still 0: SetSelected has not scrolled row 30 into view.
    EXPECT_EQ(TopIndex(), 0);

    // The parent hears of the change as of a user's click.
    bool heardNew = false, heardOld = false;
    for (const Notice &n : g_notices) {
        if (n.code != LVN_ITEMCHANGING)
            continue;
        // Each changing notice names the list by id and by window, as a click on it would.
        EXPECT_EQ(n.idFrom, (UINT_PTR)kListId);
        EXPECT_EQ(n.hwndFrom, List());
        // Row 30 gaining the selection and row 3 losing it must both be reported.
        if (n.item == 30 && (n.newState & LVIS_SELECTED))
            heardNew = true;
        if (n.item == 3 && !(n.newState & LVIS_SELECTED))
            heardOld = true;
    }
    EXPECT_TRUE(heardNew);
    EXPECT_TRUE(heardOld);

    // Scrolling is EnsureVisible's job.
    list->EnsureVisible(30);
    // After EnsureVisible the top row has moved down past 0.
    EXPECT_GT(TopIndex(), 0);
}

TEST_F(ListViewTest, CheckStateRoundTrip)
{
    AddRows(3);
    // The box is set explicitly because the test does not rely on what AddItem gives a new row.
    list->SetCheckState(1, false);
    EXPECT_FALSE(list->GetCheckState(1));
    // Unchecked is state image 1, that is 0x1000 once shifted into bits 12 to 15.
    EXPECT_EQ(State(1, LVIS_STATEIMAGEMASK), 0x1000u);
    list->SetCheckState(1, true);
    EXPECT_TRUE(list->GetCheckState(1));
    EXPECT_EQ(State(1, LVIS_STATEIMAGEMASK), 0x2000u);
    list->SetCheckState(1, false);
    EXPECT_FALSE(list->GetCheckState(1));

    // Only the empty box means unchecked: a row without a state image is checked.
    SetState(2, LVIS_STATEIMAGEMASK, 0);
    ASSERT_EQ(State(2, LVIS_STATEIMAGEMASK), 0u);
    // GetCheckState reports false only for image 1, so a row with no box counts as checked.
    EXPECT_TRUE(list->GetCheckState(2));
}

TEST_F(ListViewTest, SetCheckStateTellsTheParentBeforeTheChange)
{
    AddRows(3);
    // Starts from the empty box so the old state in the notice is known, then drops the notices
    // this caused.
    list->SetCheckState(2, false);
    g_notices.clear();

    list->SetCheckState(2, true);

    // At least one changing notice; the first one is examined.
    ASSERT_GE(NotifyCount(LVN_ITEMCHANGING), 1);
    const Notice *changing = NULL;
    for (const Notice &n : g_notices)
        if (n.code == LVN_ITEMCHANGING) {
            changing = &n;
            break;
        }
    ASSERT_NE(changing, (const Notice *)NULL);
    EXPECT_EQ(changing->idFrom, (UINT_PTR)kListId);
    EXPECT_EQ(changing->hwndFrom, List());
    EXPECT_EQ(changing->item, 2);
    // LVIF_STATE in uChanged says the state is what changes.
    EXPECT_TRUE(changing->changed & LVIF_STATE);
    EXPECT_EQ(changing->newState & LVIS_STATEIMAGEMASK, 0x2000u);
    EXPECT_EQ(changing->oldState & LVIS_STATEIMAGEMASK, 0x1000u);
    // Row 2's item data is 2, set by AddItem.
    EXPECT_EQ(changing->param, 2);
}

TEST_F(ListViewTest, GetNextSelectedWalksDownTheSelection)
{
    AddRows(8);
    // -1 means start from the top, and the result is -1 when no row is selected.
    EXPECT_EQ(list->GetNextSelected(-1), -1);
    EXPECT_EQ(list->GetSelIndex(), -1);
    SetState(2, LVIS_SELECTED, LVIS_SELECTED);
    SetState(5, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list->GetNextSelected(-1), 2);
    EXPECT_EQ(list->GetNextSelected(2), 5);
    EXPECT_EQ(list->GetNextSelected(5), -1);
    // GetSelIndex gives the first selected row, 2 here.
    EXPECT_EQ(list->GetSelIndex(), 2);
    EXPECT_TRUE(list->ItemSelected(5));
    EXPECT_FALSE(list->ItemSelected(4));
}

TEST_F(ListViewTest, DeleteSelectedRemovesEverySelectedRowTopmostFirst)
{
    AddRows(8);
    for (int row : {1, 4, 6})
        SetState(row, LVIS_SELECTED, LVIS_SELECTED);
    // Only the notices of the deletion are kept.
    g_notices.clear();

    list->DeleteSelected();

    EXPECT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(list->GetSelectedCount(), 0);
    // Each LVN_DELETEITEM carries the deleted row's item data, here its original index, so the
    // order of the params is the order of deletion: 1, 4, 6, topmost first.
    std::vector<LPARAM> deleted;
    for (const Notice &n : g_notices)
        if (n.code == LVN_DELETEITEM)
            deleted.push_back(n.param);
    EXPECT_EQ(deleted, (std::vector<LPARAM>{1, 4, 6}));
    // The item data left are the original indexes without 1, 4 and 6.
    const LPARAM left[] = {0, 2, 3, 5, 7};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(ItemData(i), left[i]) << "row " << i;

    // Nothing selected: nothing goes.
    list->DeleteSelected();
    EXPECT_EQ(list->GetItemCount(), 5);
}

// Rows filled while redraw is off queue no paint; turned on, the list lays
// out its scroll bar for them and repaints whole, once.
TEST_F(ListViewTest, RowsFilledWithRedrawOffArePaintedOnceAfter)
{
    // Pending paints are flushed so the list starts with an empty update region, which the next
    // line requires.
    UpdateWindow(parent);
    ASSERT_FALSE(GetUpdateRect(List(), NULL, FALSE));

    list->SetRedraw(false);
    // SetItemCount only reserves room; the count stays 0 until rows are added.
    list->SetItemCount(40);
    EXPECT_EQ(list->GetItemCount(), 0);
    for (int i = 0; i < 40; i++) {
        ASSERT_EQ(list->AddItem(""), i);
        // Even rows get a ticked box and odd rows an empty one, so row 0 is checked and row 1 is
        // not at the end.
        list->SetCheckState(i, i % 2 == 0);
        list->SetSubItem(i, 1, "text");
        list->MarkItem(i, 8);
    }
    // Nothing has been queued for painting while redraw is off.
    EXPECT_FALSE(GetUpdateRect(List(), NULL, FALSE));

    list->SetRedraw(true);
    RECT update, client;
    // Only left, right and bottom are compared with the client area; the top is not checked.
    ASSERT_TRUE(GetUpdateRect(List(), &update, FALSE));
    GetClientRect(List(), &client);
    EXPECT_EQ(update.left, client.left);
    EXPECT_EQ(update.right, client.right);
    EXPECT_EQ(update.bottom, client.bottom);
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE;
    ASSERT_TRUE(GetScrollInfo(List(), SB_VERT, &si));
    // Forty rows give a vertical range ending at 39, counted from 0.
    EXPECT_EQ(si.nMax, 39);
    EXPECT_EQ(list->GetItemCount(), 40);
    EXPECT_TRUE(list->GetCheckState(0));
    EXPECT_FALSE(list->GetCheckState(1));
    char text[16];
    EXPECT_STREQ(list->GetSubItem(39, 1, text, sizeof text), "text");
}

TEST_F(ListViewTest, DeleteItemAndClear)
{
    AddRows(4);
    list->DeleteItem(1);
    ASSERT_EQ(list->GetItemCount(), 3);
    // After row 1 goes, the old row 2, data 2, moves up to index 1.
    EXPECT_EQ(ItemData(1), 2);
    list->Clear();
    EXPECT_EQ(list->GetItemCount(), 0);
    // After Clear the next new row is index 0 again.
    EXPECT_EQ(list->AddItem(""), 0);
}

TEST_F(ListViewTest, GetSubItemCutsTextToTheBuffer)
{
    AddRows(2);
    list->SetSubItem(1, 3, "abcdefghij");
    struct {
        int size;
        const char *expected;
    } const cases[] = {{1, ""}, {2, "a"}, {5, "abcd"}, {10, "abcdefghi"}, {11, "abcdefghij"}, {64, "abcdefghij"}};
    for (const auto &c : cases) {
        char buffer[80];
        // Filled with '#' so that a byte written at or past buffer[size] shows up.
        memset(buffer, '#', sizeof buffer);
        char *result = list->GetSubItem(1, 3, buffer, c.size);
        EXPECT_EQ(result, buffer) << "size " << c.size;
        EXPECT_STREQ(buffer, c.expected) << "size " << c.size;
        // buffer[size] is the first byte beyond the size given.
        EXPECT_EQ(buffer[c.size], '#') << "size " << c.size << ": wrote past the buffer";
    }
    {
        char missing[16];
        memset(missing, '#', sizeof missing);
        // Row 7 does not exist; an empty string is expected back.
        EXPECT_STREQ(list->GetSubItem(7, 1, missing, sizeof missing), "") << "a row that does not exist";
    }
    // Other cells of the row are untouched.
    char other[16];
    // Row 1 column 2 and row 0 column 3 were never set.
    EXPECT_STREQ(list->GetSubItem(1, 2, other, sizeof other), "");
    EXPECT_STREQ(list->GetSubItem(0, 3, other, sizeof other), "");
}

TEST_F(ListViewTest, RussianTextsKeepTheirBytes)
{
    // Code page 1251 is needed so each Cyrillic letter of the literal is one byte.
    ASSERT_EQ(GetACP(), 1251u) << "Wine must run with a Russian locale";
    AddRows(1);
    const char text[] = "При запуске";
    // Ten letters and a space are 11 bytes only when the source stores them one byte each; in
    // UTF-8 the literal would be longer.
    ASSERT_EQ(strlen(text), 11u);
    list->SetSubItem(0, 1, text);
    char buffer[64];
    EXPECT_STREQ(list->GetSubItem(0, 1, buffer, sizeof buffer), text);
    char cut[5];
    // A buffer of 5 keeps 4 bytes: three letters and the space.
    EXPECT_STREQ(list->GetSubItem(0, 1, cut, sizeof cut), "При ");
}

TEST_F(ListViewTest, FontColoursAndPlacement)
{
    // Font with the Russian character set, deleted at the end of the test.
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, RUSSIAN_CHARSET, 0, 0, 0, 0, "Tahoma");
    list->SetFont(font);
    EXPECT_EQ((HFONT)SendMessageA(List(), WM_GETFONT, 0, 0), font);

    // Setting the background changes both the list background and the text background, as the two
    // reads show.
    EXPECT_TRUE(list->SetBkColor(RGB(1, 2, 3)));
    EXPECT_EQ((COLORREF)SendMessageA(List(), LVM_GETBKCOLOR, 0, 0), RGB(1, 2, 3));
    EXPECT_EQ((COLORREF)SendMessageA(List(), LVM_GETTEXTBKCOLOR, 0, 0), RGB(1, 2, 3));
    EXPECT_TRUE(list->SetTextColor(RGB(4, 5, 6)));
    EXPECT_EQ((COLORREF)SendMessageA(List(), LVM_GETTEXTCOLOR, 0, 0), RGB(4, 5, 6));

    list->MoveWindow(10, 20, 300, 150);
    RECT rc;
    GetWindowRect(List(), &rc);
    // Converts the screen rectangle into the parent's client coordinates, the ones MoveWindow was
    // given.
    MapWindowPoints(NULL, parent, (POINT *)&rc, 2);
    EXPECT_EQ(rc.left, 10);
    EXPECT_EQ(rc.top, 20);
    EXPECT_EQ(rc.right - rc.left, 300);
    EXPECT_EQ(rc.bottom - rc.top, 150);

    list->Hide();
    EXPECT_FALSE(IsWindowVisible(List()));
    list->Show();
    EXPECT_TRUE(IsWindowVisible(List()));

    // The parent is destroyed here so the font is deleted only after no window uses it; TearDown's
    // DestroyWindow on NULL then fails and does nothing.
    DestroyWindow(parent);
    parent = NULL;
    DeleteObject(font);
}

// ---- Cell editor, callback sort and drag image, with an owner that enables
// them the way the class leaves to it.

// What the editor's owner was told.
struct EditNotice {
    WPARAM wParam;
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
    std::string cellAtNotice;   // the edited cell as the parent saw it then
};
// Recorded by EditorParentProc; cleared in SetUp.
std::vector<EditNotice> g_editNotices;
// The fixture's list, set in SetUp and cleared in TearDown; the plain callbacks below reach the
// list only through it.
VListView *g_owned;

// Records only LVN_ENDLABELEDITA. The cell named by nEditItem and nEditSubItem is read while the
// notice is handled, so a test can tell whether the text was written before the parent was told.
LRESULT CALLBACK EditorParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY) {
        const NMHDR *hdr = (const NMHDR *)lParam;
        if (hdr->code == LVN_ENDLABELEDITA && g_owned) {
            char cell[300] = "";
            g_owned->GetSubItem(g_owned->nEditItem, g_owned->nEditSubItem, cell, sizeof cell);
            g_editNotices.push_back({wParam, hdr->hwndFrom, hdr->idFrom, hdr->code, cell});
        }
        // Every WM_NOTIFY is answered 0.
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The owner's comparison: rows by the text of the sort column.
struct CompareCall {
    int first;
    int second;
    int column;
};
std::vector<CompareCall> g_compareCalls;

// Logs each call, then compares the texts of rows first and second in the given column; strcmp
// orders them by byte value ascending, e.g. "alpha" before "bravo".
int CompareByText(int first, int second, int column)
{
    g_compareCalls.push_back({first, second, column});
    char a[64], b[64];
    g_owned->GetSubItem(first, column, a, sizeof a);
    g_owned->GetSubItem(second, column, b, sizeof b);
    return strcmp(a, b);
}

// Runs this thread's messages until done() holds or five seconds pass.
template <typename Done>
bool PumpUntil(Done done, DWORD timeoutMs = 5000)
{
    // The unsigned difference of tick counts stays right even if the counter wraps during the
    // wait.
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        // Drains every queued message before testing the condition, so keys already sent get
        // handled first.
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (done())
            return true;
        if (GetTickCount() - start > timeoutMs)
            return false;
        // Sleeps up to 20 ms or until new input arrives, so the loop does not spin.
        MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
}

// A key pressed and released through the system's input queue, as a user does.
void PressKey(WORD vk)
{
    // A key-down and a key-up event for the same key; the system delivers them to the focus window
    // of the foreground thread.
    INPUT in[2] = {};
    in[0].type = INPUT_KEYBOARD;
    in[0].ki.wVk = vk;
    in[1] = in[0];
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
}

// Like ListViewTest, but the parent reports edit notices, the list gets an EDIT child set up as
// its editor, and CompareByText is the sort callback.
class ListEditorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&icc);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = EditorParentProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.hCursor = LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = "ListEditorTestParent";
        RegisterClassA(&wc);
    }

    void SetUp() override
    {
        g_editNotices.clear();
        g_compareCalls.clear();
        parent = CreateWindowExA(0, "ListEditorTestParent", "editor test", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                 20, 20, 700, 400, NULL, NULL, GetModuleHandleA(NULL), NULL);
        ASSERT_NE(parent, (HWND)NULL);
        list = new VListView;
        ASSERT_TRUE(list->Create(0, 0, 660, 300, parent, (HMENU)(INT_PTR)kListId, GetModuleHandleA(NULL)));
        g_owned = list;
        // All columns left-aligned, 100, 105, 110, 115 and 120 pixels wide.
        for (int i = 0; i < kColumns; i++)
            list->AddColumn(("col" + std::to_string(i)).c_str(), 100 + 5 * i, 0);

        // The four steps that enable the editor.
        edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 10, 10, list->GetHandle(),
                               NULL, GetModuleHandleA(NULL), NULL);
        ASSERT_NE(edit, (HWND)NULL);
        // Tells the list which window is its editor.
        list->hEditWnd = edit;
        // The same property "1" that Create sets on the list lets EditNewProc find the object from
        // the edit window.
        SetPropA(edit, "1", (HANDLE)list);
        // SetWindowLongPtrA returns the edit's previous procedure, kept in EditPrevProc.
        list->EditPrevProc = (WNDPROC)SetWindowLongPtrA(edit, GWLP_WNDPROC, (LONG_PTR)VListView::EditNewProc);
        // One test sets this back to NULL to see a sort refused.
        list->CompareProc = CompareByText;

        // Keys from SendInput reach only the foreground window's focus, so the parent is brought
        // forward; the wait's result is not checked.
        SetForegroundWindow(parent);
        PumpUntil([&] { return GetForegroundWindow() == parent; });
    }

    void TearDown() override
    {
        // The parent goes with its children first; g_owned is cleared before the object is freed.
        DestroyWindow(parent);
        g_owned = NULL;
        delete list;
    }

    // Rows with the given texts in column 0..4, "r<row>c<column>" by default.
    void AddRows(int n)
    {
        // Cell texts name their place, e.g. row 2 column 3 holds "r2c3".
        for (int r = 0; r < n; r++) {
            list->AddItem(("r" + std::to_string(r) + "c0").c_str());
            for (int c = 1; c < kColumns; c++)
                list->SetSubItem(r, c, ("r" + std::to_string(r) + "c" + std::to_string(c)).c_str());
        }
    }

    std::string Cell(int row, int column)
    {
        // GetSubItem returns the buffer, which becomes the string.
        char text[300];
        return list->GetSubItem(row, column, text, sizeof text);
    }

    std::string EditText()
    {
        char text[300] = "";
        GetWindowTextA(edit, text, sizeof text);
        return text;
    }

    // Opens the editor on a cell and waits until it has the keyboard.
    void Begin(int row, int column)
    {
        // Waits for the focus because typed keys only go to the focus window.
        list->BeginEditSubItem(row, column);
        // A failure here returns only from Begin, and the calling test goes on.
        ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit; })) << "the editor did not get the focus";
    }

    void Press(WORD vk, const std::function<bool()> &done)
    {
        PressKey(vk);
        // Waits until done() holds, for up to five seconds, so the list has handled the key before
        // the test reads its state.
        EXPECT_TRUE(PumpUntil(done)) << "key " << vk << " had no effect in time";
    }

    // Types lower-case letters at the end of the editor's text.
    void Type(const std::string &letters)
    {
        // End puts the caret after the existing text; the condition is true at once, so one drain
        // of the queue runs.
        Press(VK_END, [] { return true; });
        std::string expected = EditText();
        for (char c : letters) {
            expected += c;
            // Letter keys use the capital letter's virtual-key code; without Shift the edit
            // receives the lower-case letter. Each key is awaited until it appears, so the next
            // one never overtakes it.
            Press((WORD)toupper((unsigned char)c), [&] { return EditText() == expected; });
        }
    }

    bool EditorShown() { return IsWindowVisible(edit) != FALSE; }

    HWND parent = NULL;
    HWND edit = NULL;
    VListView *list = NULL;
};

TEST_F(ListEditorTest, OpensOverTheCellWithItsText)
{
    AddRows(3);
    list->SetSubItem(1, 2, "cell text");
    Begin(1, 2);

    EXPECT_TRUE(list->bEditing);
    EXPECT_EQ(list->nEditItem, 1);
    EXPECT_EQ(list->nEditSubItem, 2);
    EXPECT_TRUE(EditorShown());
    EXPECT_EQ(EditText(), "cell text");
    // Text put there by the list does not count as a change by the user.
    EXPECT_FALSE(SendMessageA(edit, EM_GETMODIFY, 0, 0));

    RECT row;
    // LVM_GETITEMRECT takes the kind of rectangle from left.
    row.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageA(list->GetHandle(), LVM_GETITEMRECT, 1, (LPARAM)&row));
    RECT placed;
    GetWindowRect(edit, &placed);
    MapWindowPoints(NULL, list->GetHandle(), (POINT *)&placed, 2);
    // Columns 0 and 1 are 100 and 105 pixels wide, column 2 is 110.
    EXPECT_EQ(placed.left, row.left + 100 + 105 + 1);
    EXPECT_EQ(placed.top, row.top - 1);
    EXPECT_EQ(placed.right - placed.left, 110);
    EXPECT_EQ(placed.bottom - placed.top, row.bottom - row.top + 1);
}

TEST_F(ListEditorTest, TabMovesOneCellRightAndWrapsWithinTheRow)
{
    AddRows(3);
    struct {
        int from;
        int to;
    } const cases[] = {{2, 3}, {4, 0}, {0, 1}};
    for (const auto &c : cases) {
        Begin(2, c.from);
        Press(VK_TAB, [&] { return list->nEditSubItem == c.to; });
        EXPECT_EQ(list->nEditSubItem, c.to) << "Tab in column " << c.from;
        EXPECT_EQ(list->nEditItem, 2) << "Tab in column " << c.from;
        EXPECT_TRUE(list->bEditing) << "Tab in column " << c.from;
        EXPECT_TRUE(EditorShown()) << "Tab in column " << c.from;
        EXPECT_EQ(EditText(), "r2c" + std::to_string(c.to)) << "Tab in column " << c.from;
    }
    // Nothing was changed, so nothing was written on the way.
    EXPECT_TRUE(g_editNotices.empty());

    // A changed cell is written before the editor moves on.
    Begin(0, 4);
    // Adds "x" so this cell differs from what the editor opened with.
    Type("x");
    // From column 4, Tab wraps to column 0 of the same row.
    Press(VK_TAB, [&] { return list->nEditSubItem == 0; });
    EXPECT_EQ(Cell(0, 4), "r0c4x");
    ASSERT_EQ(g_editNotices.size(), 1u);
    // The parent already saw the new text in the cell when told.
    EXPECT_EQ(g_editNotices[0].cellAtNotice, "r0c4x");
    // The editor now shows row 0 column 0.
    EXPECT_EQ(EditText(), "r0c0");
}

TEST_F(ListEditorTest, EnterWritesAChangedCellAndTellsTheParent)
{
    AddRows(3);
    Begin(1, 3);
    Type("ab");
    // Waits until the list has finished the edit.
    Press(VK_RETURN, [&] { return !list->bEditing; });

    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(Cell(1, 3), "r1c3ab");
    ASSERT_EQ(g_editNotices.size(), 1u);
    const EditNotice &n = g_editNotices[0];
    EXPECT_EQ(n.code, (UINT)LVN_ENDLABELEDITA);
    EXPECT_EQ(n.hwndFrom, list->GetHandle());
    EXPECT_EQ(n.idFrom, (UINT_PTR)kListId);
    // The notice's wParam carries the control id.
    EXPECT_EQ(n.wParam, (WPARAM)kListId);
    // The parent finds the new text already in the cell.
    EXPECT_EQ(n.cellAtNotice, "r1c3ab");
    // A neighbouring cell is untouched.
    EXPECT_EQ(Cell(1, 2), "r1c2");
    EXPECT_EQ(list->GetItemCount(), 3);
}

TEST_F(ListEditorTest, EnterOnAnUnchangedCellAndEscWriteNothing)
{
    AddRows(3);
    Begin(0, 1);
    // Enter on a cell left as it was.
    Press(VK_RETURN, [&] { return !list->bEditing; });
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(Cell(0, 1), "r0c1");

    Begin(2, 2);
    // Typed text that Esc then discards.
    Type("zz");
    Press(VK_ESCAPE, [&] { return !list->bEditing; });
    EXPECT_FALSE(EditorShown());
    EXPECT_EQ(Cell(2, 2), "r2c2");

    // Neither Enter on an unchanged cell nor Esc sent an edit notice.
    EXPECT_TRUE(g_editNotices.empty());
    EXPECT_EQ(list->GetItemCount(), 3);
}

TEST_F(ListEditorTest, ScrollWhileEditingHidesWithoutWriting)
{
    AddRows(40);
    Begin(1, 1);
    Type("q");
    // Sent straight to the list, so it is handled before SendMessageA returns.
    SendMessageA(list->GetHandle(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_FALSE(list->bEditing);
    EXPECT_FALSE(EditorShown());
    // The typed "q" is dropped.
    EXPECT_EQ(Cell(1, 1), "r1c1");
    EXPECT_TRUE(g_editNotices.empty());
    EXPECT_EQ(list->GetItemCount(), 40);

    // Without an edit in progress a scroll only scrolls.
    int top = (int)SendMessageA(list->GetHandle(), LVM_GETTOPINDEX, 0, 0);
    // One line down moves the top index by exactly one.
    SendMessageA(list->GetHandle(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ((int)SendMessageA(list->GetHandle(), LVM_GETTOPINDEX, 0, 0), top + 1);
    EXPECT_EQ(list->GetItemCount(), 40);
}

TEST_F(ListEditorTest, ARowOfBlanksGoesWhenTheEditorHides)
{
    enum Hide { kEnter, kEscape, kScroll };
    struct {
        const char *name;
        const char *cells[kColumns];
        Hide hide;
        bool deleted;
    } const cases[] = {
        {"all empty, Esc", {"", "", "", "", ""}, kEscape, true},
        {"blanks, tabs, line feeds, returns, Enter", {" ", "\t", "\n\r", " \t\r\n ", ""}, kEnter, true},
        {"blanks, scroll", {"  ", "", "\r", "", "\t\t"}, kScroll, true},
        {"one letter in the last column", {" ", "", "", "", "\t x"}, kEscape, false},
        {"one dot among blanks", {"", " . ", "", "", ""}, kScroll, false},
        {"a letter in column 0", {"a", "", "", "", ""}, kEnter, false},
    };
    // Each case starts from three fresh rows and puts its cells into row 1.
    for (const auto &c : cases) {
        list->Clear();
        AddRows(3);
        for (int column = 0; column < kColumns; column++)
            list->SetSubItem(1, column, c.cells[column]);
        // ItemIsEmpty agrees with the expected deletion before any edit.
        EXPECT_EQ(list->ItemIsEmpty(1), c.deleted) << c.name;
        // Every case opens the editor on row 1 column 2 and then hides it in the case's way.
        Begin(1, 2);
        if (c.hide == kScroll)
            SendMessageA(list->GetHandle(), WM_VSCROLL, SB_LINEDOWN, 0);
        else
            Press(c.hide == kEnter ? VK_RETURN : VK_ESCAPE, [&] { return !list->bEditing; });
        EXPECT_FALSE(list->bEditing) << c.name;
        // A deleted row 1 brings old row 2 up to index 1, which the next lines check by its text.
        EXPECT_EQ(list->GetItemCount(), c.deleted ? 2 : 3) << c.name;
        EXPECT_EQ(Cell(0, 0), "r0c0") << c.name;
        EXPECT_EQ(Cell(c.deleted ? 1 : 2, 0), "r2c0") << c.name;
    }
    // Tab does not test the row it leaves.
    list->Clear();
    AddRows(2);
    for (int column = 0; column < kColumns; column++)
        list->SetSubItem(0, column, "");
    Begin(0, 0);
    // Moving from column 0 to 1 keeps the blank row 0.
    Press(VK_TAB, [&] { return list->nEditSubItem == 1; });
    EXPECT_EQ(list->GetItemCount(), 2);
}

TEST_F(ListEditorTest, SortWithoutACallbackChangesNothing)
{
    AddRows(3);
    list->SetSortIcon(2);
    list->CompareProc = NULL;
    // Without a callback SortItems returns false and leaves nSortColumn and the header mark on
    // column 2.
    EXPECT_FALSE(list->SortItems(1));
    EXPECT_EQ(list->nSortColumn, 2);
    HDITEMA hd = {};
    hd.mask = HDI_FORMAT;
    for (int i = 0; i < kColumns; i++) {
        ASSERT_TRUE(SendMessageA(list->hHeaderWnd, HDM_GETITEMA, i, (LPARAM)&hd));
        EXPECT_EQ((hd.fmt & HDF_IMAGE) != 0, i == 2) << "column " << i;
    }
    // CompareFunc with the list as its lParam answers 0 when no callback is set.
    EXPECT_EQ(VListView::CompareFunc(0, 1, (LPARAM)list), 0);
}

TEST_F(ListEditorTest, SortThroughTheCallbackOrdersTheRowsAndMarksTheColumn)
{
    const char *texts[] = {"delta", "alpha", "echo", "charlie", "bravo"};
    AddRows(5);
    for (int r = 0; r < 5; r++)
        list->SetSubItem(r, 3, texts[r]);
    // A mark on column 1 first, so the negative column has one to clear.
    list->SetSortIcon(1);

    // A negative column clears every mark and leaves the rows where they are.
    EXPECT_TRUE(list->SortItems(-1));
    EXPECT_EQ(list->nSortColumn, -1);
    HDITEMA hd = {};
    hd.mask = HDI_FORMAT;
    for (int i = 0; i < kColumns; i++) {
        ASSERT_TRUE(SendMessageA(list->hHeaderWnd, HDM_GETITEMA, i, (LPARAM)&hd));
        EXPECT_EQ(hd.fmt & (HDF_IMAGE | HDF_BITMAP_ON_RIGHT), 0) << "column " << i;
    }
    // No comparisons for a negative column.
    EXPECT_TRUE(g_compareCalls.empty());
    for (int r = 0; r < 5; r++)
        EXPECT_EQ(Cell(r, 3), texts[r]);

    EXPECT_TRUE(list->SortItems(3));
    EXPECT_EQ(list->nSortColumn, 3);
    const char *sorted[] = {"alpha", "bravo", "charlie", "delta", "echo"};
    // Column 0 of each row follows its column-3 text: alpha was row 1, bravo row 4, so whole rows
    // move.
    const char *firstColumn[] = {"r1c0", "r4c0", "r3c0", "r0c0", "r2c0"};
    for (int r = 0; r < 5; r++) {
        EXPECT_EQ(Cell(r, 3), sorted[r]) << "row " << r;
        EXPECT_EQ(Cell(r, 0), firstColumn[r]) << "row " << r;
    }
    ASSERT_FALSE(g_compareCalls.empty());
    // Every comparison was asked for column 3.
    for (const CompareCall &call : g_compareCalls)
        EXPECT_EQ(call.column, 3);
    for (int i = 0; i < kColumns; i++) {
        ASSERT_TRUE(SendMessageA(list->hHeaderWnd, HDM_GETITEMA, i, (LPARAM)&hd));
        EXPECT_EQ((hd.fmt & HDF_IMAGE) != 0, i == 3) << "column " << i;
    }
}

TEST_F(ListEditorTest, RowsWithEqualItemDataReachTheCallbackAsTheUpperOne)
{
    AddRows(2);
    LVITEMA item = {};
    item.mask = LVIF_PARAM;
    item.lParam = 1;   // row 1 already carries 1; row 0 now too
    item.iItem = 0;
    ASSERT_TRUE(SendMessageA(list->GetHandle(), LVM_SETITEMA, 0, (LPARAM)&item));

    // Every call gets 0 and 0: both rows reach the callback as the upper row 0.
    EXPECT_TRUE(list->SortItems(0));
    ASSERT_FALSE(g_compareCalls.empty());
    for (const CompareCall &call : g_compareCalls) {
        EXPECT_EQ(call.first, 0);
        EXPECT_EQ(call.second, 0);
    }
}

// The pixels of image 0 of an image list, drawn on white.
std::vector<COLORREF> ImagePixels(HIMAGELIST images, int *width, int *height)
{
    // Empty when there is no image list or its image has no size, as RowImage gets when the list
    // makes no drag image.
    std::vector<COLORREF> pixels;
    if (!ImageList_GetIconSize(images, width, height) || *width <= 0 || *height <= 0)
        return pixels;
    // A memory DC and bitmap compatible with the screen, so the pixels read back match the
    // screen's format.
    HDC screen = GetDC(NULL);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, *width, *height);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT rc = {0, 0, *width, *height};
    // White first, so parts the image does not cover read as white.
    FillRect(dc, &rc, (HBRUSH)GetStockObject(WHITE_BRUSH));
    ImageList_Draw(images, 0, dc, 0, 0, ILD_NORMAL);
    for (int y = 0; y < *height; y++)
        for (int x = 0; x < *width; x++)
            pixels.push_back(GetPixel(dc, x, y));
    // The original bitmap is selected back before this one is deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(NULL, screen);
    return pixels;
}

std::vector<COLORREF> RowImage(HWND listWnd, int row)
{
    POINT origin;
    // The list builds a new image list of the row as it is drawn now; it is destroyed here once
    // read.
    HIMAGELIST images = (HIMAGELIST)SendMessageA(listWnd, LVM_CREATEDRAGIMAGE, row, (LPARAM)&origin);
    int w = 0, h = 0;
    std::vector<COLORREF> pixels = ImagePixels(images, &w, &h);
    if (images)
        ImageList_Destroy(images);
    return pixels;
}

TEST_F(ListEditorTest, DragShowsTheUpperSelectedRowAndTheParentHoldsTheCapture)
{
    AddRows(4);
    list->SetSubItem(1, 0, "upper row");
    list->SetSubItem(3, 0, "the lower selected row, longer");
    // Rows 1 and 3 differ in text and so in image, so a match tells which row the drag image
    // shows.
    std::vector<COLORREF> upper = RowImage(list->GetHandle(), 1);
    std::vector<COLORREF> lower = RowImage(list->GetHandle(), 3);
    ASSERT_FALSE(upper.empty());
    ASSERT_NE(upper, lower) << "the two rows must look different";
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    // Row 3 is selected first, row 1 after, so the upper row is not simply the last one selected.
    SendMessageA(list->GetHandle(), LVM_SETITEMSTATE, 3, (LPARAM)&state);
    SendMessageA(list->GetHandle(), LVM_SETITEMSTATE, 1, (LPARAM)&state);
    // The drag image is made of the rows as they are drawn now, selected.
    upper = RowImage(list->GetHandle(), 1);

    // Any earlier capture is dropped, so the next checks see only what BeginDrag took.
    ReleaseCapture();
    EXPECT_TRUE(list->BeginDrag());
    EXPECT_EQ(GetCapture(), parent);
    ASSERT_NE(list->hDragImages, (HIMAGELIST)NULL);
    int w = 0, h = 0;
    // The drag image equals the selected image of row 1, the upper selected row.
    EXPECT_EQ(ImagePixels(list->hDragImages, &w, &h), upper);
    // A drag image is in use, so an image-list drag has begun.
    EXPECT_NE(ImageList_GetDragImage(NULL, NULL), (HIMAGELIST)NULL);

    list->EndDrag();
    EXPECT_EQ(GetCapture(), (HWND)NULL);
    // EndDrag released the capture and ended the image-list drag.
    EXPECT_EQ(ImageList_GetDragImage(NULL, NULL), (HIMAGELIST)NULL);

    // Without a selection there is no image, but the parent still takes the capture.
    SendMessageA(list->GetHandle(), LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&(state.state = 0, state));
    // The comma expression before this clears state.state and passes the structure; row -1
    // deselects every row.
    EXPECT_TRUE(list->BeginDrag());
    EXPECT_EQ(list->hDragImages, (HIMAGELIST)NULL);
    EXPECT_EQ(GetCapture(), parent);
    list->EndDrag();
    EXPECT_EQ(GetCapture(), (HWND)NULL);
}

}  // namespace
