// The reminder list of the running program: its cells, its row colours and
// the sort by a click on a column header.
#include "harness.h"
#include "resource.h"
#include <commctrl.h>
#include <gtest/gtest.h>

using namespace e2e;

namespace {

const char kIni[] =
    "[Pellio]\r\n"
    "ColorNotActive=ff0000\r\n"
    "ColorToday=00ff00\r\n";

// Monday 4 March 2024, 10:00: the weekly reminder starts tomorrow, the daily
// one at 23:59 is still due today.
const char kClock[] = "2024-03-04 10:00:00";

// Only reminders that cannot fall due during the test are active, so no
// alert window covers the list.
std::string ReminderFile()
{
    return RemFile({
        Rem(1, "09:00", "Еженедельно", "2024-03-05", "Совещание").Days(", Пн, Ср"),
        Rem(2, "08:00", "Ежедневно", "2024-03-05", "Позвонить&#x0D;&#x0A;врачу")
            .Active(false).File("C:\\notes.txt").Repeat("2024-03-04", "08:15:00"),
        Rem(3, "При запуске", "Однократно", "2024-10-01", "Взять&#x09;зонт").Active(false),
        Rem(4, "", "", "", "").Active(false),
        Rem(5, "При закрытии", "Ежегодно", "2024-12-31", "Итоги года").Active(false).File("D:\\a.doc"),
        Rem(6, "23:59", "Ежедневно", "2024-03-01", "Отчёт"),
    });
}

typedef std::vector<std::string> Row;

const Row kRows[6] = {
    { "", "09:00", "Еженедельно, Пн, Ср c 05.03.2024", "Совещание", "" },
    { "", "08:00 (08:15:00)", "Ежедневно c 05.03.2024", "Позвонить  врачу", "C:\\notes.txt" },
    { "", "При запуске", "Однократно c 01.10.2024", "Взять зонт", "" },
    { "", "", " c ..", "", "" },
    { "", "При закрытии", "Ежегодно c 31.12.2024", "Итоги года", "D:\\a.doc" },
    { "", "23:59", "Ежедневно c 01.03.2024", "Отчёт", "" },
};
const bool kActive[6] = { true, false, false, false, false, true };

// The reminder a row shows, found by its message and time.
int RowReminder(const Row& row)
{
    for (int i = 0; i < 6; i++)
        if (row == kRows[i])
            return i;
    return -1;
}

// Each row shows one reminder whole, with its check box and mark.
std::vector<int> ShownOrder(HWND list)
{
    std::vector<int> order;
    std::vector<Row> rows = ListRows(list);
    for (size_t r = 0; r < rows.size(); r++) {
        int i = RowReminder(rows[r]);
        order.push_back(i);
        if (i < 0) {
            ADD_FAILURE() << "row " << r << " shows no reminder: " << rows[r][1] << " | " << rows[r][2];
            continue;
        }
        EXPECT_EQ(ListChecked(list, (int)r), kActive[i]) << "row " << r;
        EXPECT_EQ((ListItemData(list, (int)r) & 1) != 0, !kActive[i]) << "row " << r;
    }
    return order;
}

std::vector<bool> SortMarks(HWND header)
{
    std::vector<bool> marks;
    for (int i = 0; i < 5; i++)
        marks.push_back((HeaderItemFormat(header, i) & HDF_IMAGE) != 0);
    return marks;
}

void ClickHeader(HWND list, int column)
{
    HWND header = ListHeader(list);
    RECT rc = HeaderItemRect(header, column);
    ASSERT_GT(rc.right, rc.left);
    ClickWindow(header, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

// Background of the message cell right of its text, in screen coordinates.
POINT CellSpot(HWND list, int row)
{
    RECT item = ListItemRect(list, row);
    RECT head = HeaderItemRect(ListHeader(list), 3);
    POINT pt = { head.right - 6, (item.top + item.bottom) / 2 };
    ClientToScreen(list, &pt);
    return pt;
}

void StartPrepared(PellioApp& app, const char* ini)
{
    app.WriteFile("pellix.xml", ReminderFile());
    if (ini)
        app.WriteFile("pellix.ini", ini);
    ASSERT_TRUE(app.Start(kClock));
    ASSERT_TRUE(app.List());
}

}  // namespace

TEST(ReminderList, ShowsEveryReminderInFileOrder)
{
    PellioApp app("list_cells");
    StartPrepared(app, NULL);
    HWND list = app.List();
    ASSERT_EQ(ListRowCount(list), 6);
    std::vector<Row> rows = ListRows(list);
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i], kRows[i]);
        EXPECT_EQ(ListChecked(list, i), kActive[i]);
        EXPECT_EQ((ListItemData(list, i) & 1) != 0, !kActive[i]);
    }
    // The letter in " c " is the Latin one.
    EXPECT_EQ(rows[0][2].substr(strlen("Еженедельно, Пн, Ср"), 3), std::string(" \x63 "));
    // No row is selected after the rebuild.
    EXPECT_EQ(SelectedRow(list), -1);
    // Nothing is sorted at start.
    EXPECT_EQ(SortMarks(ListHeader(list)), std::vector<bool>(5, false));
    ASSERT_TRUE(ExitProgram(app));
}

// Not-active rows in their colour, the active row due today in the today
// colour, the others white; light grey for not active without settings.
TEST(ReminderList, RowsInTheirColours)
{
    const COLORREF white = RGB(255, 255, 255), red = RGB(255, 0, 0), green = RGB(0, 255, 0),
                   grey = RGB(238, 238, 238), unchecked = CLR_INVALID;
    struct Case {
        const char* name;
        const char* ini;
        COLORREF rows[6];
    } cases[] = {
        { "list_colours", kIni, { white, red, red, red, red, green } },
        { "list_default_colour", NULL, { white, grey, grey, grey, grey, unchecked } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PellioApp app(c.name);
        StartPrepared(app, c.ini);
        HWND list = app.List();
        ASSERT_EQ(ListRowCount(list), 6);
        // The today mark comes with a tick.
        EXPECT_SOON_EQ(ListItemData(list, 5) & 2, 2);
        for (int row = 0; row < 6; row++) {
            SCOPED_TRACE(row);
            if (c.rows[row] == unchecked)
                continue;
            POINT pt = CellSpot(list, row);
            COLORREF color = 0;
            EXPECT_TRUE(WaitForPixel(pt.x, pt.y, c.rows[row], &color)) << std::hex << color;
        }
        Screenshot(c.name);
        ASSERT_TRUE(ExitProgram(app));
    }
}

TEST(ReminderList, HeaderClickSortsAndMovesTheMark)
{
    PellioApp app("list_sort");
    StartPrepared(app, NULL);
    HWND list = app.List();
    HWND header = ListHeader(list);
    ASSERT_TRUE(header);
    ASSERT_EQ(ListRowCount(list), 6);

    // The mark moves with the sort, so the rows are read once it has moved.
    // Time: empty first, the times of day, then the special texts.
    ClickHeader(list, 1);
    EXPECT_SOON_EQ(SortMarks(header), (std::vector<bool>{ false, true, false, false, false }));
    EXPECT_EQ(ShownOrder(list), (std::vector<int>{ 3, 1, 0, 5, 4, 2 }));

    ClickHeader(list, 2);
    EXPECT_SOON_EQ(SortMarks(header), (std::vector<bool>{ false, false, true, false, false }));
    EXPECT_EQ(ShownOrder(list), (std::vector<int>{ 3, 4, 1, 5, 0, 2 }));

    // Active first; the order inside each group is open.
    ClickHeader(list, 0);
    EXPECT_SOON_EQ(SortMarks(header), (std::vector<bool>{ true, false, false, false, false }));
    std::vector<int> order = ShownOrder(list);
    ASSERT_EQ(order.size(), 6u);
    for (int r = 0; r < 6; r++)
        EXPECT_EQ(ListChecked(list, r), r < 2) << "row " << r;

    // The file column sorts by the file's text: the empty ones first.
    ClickHeader(list, 4);
    EXPECT_SOON_EQ(SortMarks(header), (std::vector<bool>{ false, false, false, false, true }));
    order = ShownOrder(list);
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(order[4], 1);
    EXPECT_EQ(order[5], 4);
    EXPECT_EQ(SelectedRow(list), -1);
    Screenshot("list-sorted-by-file");
    ASSERT_TRUE(ExitProgram(app));
}

namespace {

void ClickBox(HWND list, int row)
{
    RECT item = ListItemRect(list, row);
    ClickWindow(list, item.left + 9, (item.top + item.bottom) / 2);
}

bool StoredActive(const PellioApp& app, const char* id, const char* active)
{
    std::string tag = std::string("<rem id=\"") + id + "\" active=\"" + active + "\"";
    return app.ReadFile("pellix.xml").find(tag) != std::string::npos;
}

}  // namespace

TEST(ReminderList, CheckBoxClickSwitchesAndSaves)
{
    PellioApp app("list_checkbox");
    StartPrepared(app, kIni);
    HWND list = app.List();
    ASSERT_EQ(ListRowCount(list), 6);
    ASSERT_SOON_EQ(ListItemData(list, 5) & 3, 2);   // marked today by a tick

    // Off: the not-active mark, the file written with the flag.
    ClickBox(list, 5);
    EXPECT_SOON_FALSE(ListChecked(list, 5));
    EXPECT_SOON_EQ(ListItemData(list, 5) & 1, 1);
    EXPECT_SOON_TRUE(StoredActive(app, "6", "0"));
    POINT pt = CellSpot(list, 5);
    COLORREF color = 0;
    EXPECT_TRUE(WaitForPixel(pt.x, pt.y, RGB(255, 0, 0), &color)) << std::hex << color;
    Screenshot("list-box-cleared");

    // On again: still due today, so the today mark comes back.
    ClickBox(list, 5);
    EXPECT_SOON_TRUE(ListChecked(list, 5));
    EXPECT_SOON_EQ(ListItemData(list, 5) & 3, 2);
    EXPECT_SOON_TRUE(StoredActive(app, "6", "1"));

    // The rows around it kept their own state.
    for (int row = 0; row < 5; row++)
        EXPECT_EQ(ListChecked(list, row), kActive[row]) << "row " << row;
    ASSERT_TRUE(ExitProgram(app));
    EXPECT_TRUE(StoredActive(app, "6", "1"));
}

// A selection change arrives as an item change of the row, box included;
// only a box that changes is a change of the reminder.
TEST(ReminderList, MovingTheSelectionWritesNothing)
{
    PellioApp app("list_selection");
    app.WriteFile("pellix.xml", ReminderFile());
    // 1 January 2020: any save gives the file a later time.
    const unsigned long long kOldTime = 132223104000000000ull;
    ASSERT_TRUE(SetFileWriteTime(app.Path("pellix.xml"), kOldTime));
    const std::string bytes = app.ReadFile("pellix.xml");
    ASSERT_TRUE(app.Start(kClock));
    HWND list = app.List();
    ASSERT_EQ(ListRowCount(list), 6);
    ASSERT_EQ(FileWriteTime(app.Path("pellix.xml")), kOldTime);

    // Each step is seen to arrive: a save would have been made on its way.
    struct Step {
        const char* keys;   // NULL: a click on the row
        int row;            // the row selected afterwards
    };
    const Step steps[] = {
        { NULL, 1 }, { NULL, 4 }, { "Down", 5 }, { "Up Up Up", 2 }, { "Home", 0 }, { "End", 5 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.keys ? step.keys : "click");
        if (step.keys)
            Keys(step.keys);
        else
            ClickListRow(list, step.row);
        ASSERT_TRUE(Eventually([&] { return SelectedRow(list) == step.row; }, 5000))
            << "selected: " << SelectedRow(list);
    }
    EXPECT_EQ(app.ReadFile("pellix.xml"), bytes);
    EXPECT_EQ(FileWriteTime(app.Path("pellix.xml")), kOldTime);
    for (int row = 0; row < 6; row++) {
        EXPECT_EQ(ListChecked(list, row), kActive[row]) << "row " << row;
        EXPECT_EQ((ListItemData(list, row) & 1) != 0, !kActive[row]) << "row " << row;
    }

    // Through the same list, a box that changes is saved.
    ClickBox(list, 1);
    EXPECT_TRUE(Eventually([&] { return StoredActive(app, "2", "1"); }, 5000));
    EXPECT_GT(FileWriteTime(app.Path("pellix.xml")), kOldTime);
    EXPECT_TRUE(ListChecked(list, 1));
    ASSERT_TRUE(ExitProgram(app));
}

// A rebuild (message 1034, what every change of the reminders ends in)
// leaves the list scrolled where the user had it and no row selected; every
// row comes back with its box and marks, whatever bits its index brings.
TEST(ReminderList, RebuildKeepsTheScrollAndDropsTheSelection)
{
    PellioApp app("list_rebuild");
    // Every third off; of the others, the even rows still due today at
    // 23:59, the odd ones past at 09:00.
    std::vector<std::string> lines;
    for (int i = 0; i < 100; i++) {
        std::string text = "Строка " + std::to_string(i);
        lines.push_back(Rem(100 + i, i % 2 ? "09:00" : "23:59", "Ежедневно", "2024-03-01", text.c_str())
                            .Active(i % 3 != 0));
    }
    app.WriteFile("pellix.xml", RemFile(lines));
    ASSERT_TRUE(app.Start(kClock));
    HWND list = app.List();
    ASSERT_EQ(ListRowCount(list), 100);
    RECT first = ListItemRect(list, 0);
    Send(list, LVM_SCROLL, 0, 40 * (first.bottom - first.top));
    ASSERT_SOON_EQ((int)Send(list, LVM_GETTOPINDEX, 0, 0), 40);
    ClickListRow(list, 43);
    ASSERT_SOON_EQ(SelectedRow(list), 43);

    DWORD_PTR answer = 1;
    ASSERT_TRUE(SendMessageTimeoutA(app.Main(), WM_UPDATELIST, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer));
    EXPECT_EQ(ListRowCount(list), 100);
    EXPECT_EQ((int)Send(list, LVM_GETTOPINDEX, 0, 0), 40);
    EXPECT_EQ(SelectedRow(list), -1);
    struct {
        int row;
        bool checked;
        int marks;   // the mark bits; of a row that is off only the not-active one counts
    } const rows[] = {
        { 0, false, 1 }, { 3, false, 1 }, { 40, true, 2 }, { 41, true, 0 },
        { 42, false, 1 }, { 43, true, 0 }, { 44, true, 2 }, { 98, true, 2 },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(ListChecked(list, r.row), r.checked);
        EXPECT_EQ(ListItemData(list, r.row) & (r.checked ? 3 : 1), r.marks);
        EXPECT_EQ(ListCell(list, r.row, 3), "Строка " + std::to_string(r.row));
    }
    EXPECT_EQ(ListCell(list, 41, 1), "09:00");
    EXPECT_EQ(ListCell(list, 41, 2), "Ежедневно c 01.03.2024");
    ASSERT_TRUE(ExitProgram(app));
}

TEST(ReminderList, DoubleClickOnEmptyPartOpensEditorForNewReminder)
{
    PellioApp app("list_dblclick");
    StartPrepared(app, NULL);
    HWND list = app.List();
    RECT rc;
    GetClientRect(list, &rc);
    ClickWindow(list, rc.right / 2, rc.bottom - 20, 1, 2);
    HWND editor = WaitForWindow(app.Pid(), "#32770", "Новое напоминание", kWaitMs);
    ASSERT_TRUE(editor);
    PostMessageA(editor, WM_COMMAND, IDCANCEL, 0);
    EXPECT_SOON_FALSE(IsWindow(editor));
    ASSERT_TRUE(ExitProgram(app));
}
