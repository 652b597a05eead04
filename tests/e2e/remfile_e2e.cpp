// The reminders file of the running program: its exact layout, hard kills
// in the middle of saves, and files that cannot be read.
#include "harness.h"
#include "resource.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>

using namespace e2e;

// Whatever the program writes is the layout it reads: a file in that layout
// comes back byte for byte, comments and the byte-order mark included.
TEST(RemindersFile, RunningProgramWritesTheExactLayoutBack)
{
    std::string file = std::string(kRemDecl) + "<!-- мои напоминания -->\r\n<rems>\r\n" +
                       Rem(1709542800, "09:00", "Ежедневно", "2024-03-04",
                           "\"Позвонить маме&#x0D;&#x0A;в 9&#x09;утра\"").Line() +
                       Rem(-5, "При запуске", "Еженедельно", "2024-03-05",
                           "'Сказал &quot;да&quot; &amp; &lt;ушёл&gt; &amp;#x41; &apos;'")
                           .Active(false).Days(", Пн, Ср").File("C:\\Мои документы\\план.txt")
                           .Repeat("2024-03-05", "10:15:30").Line() +
                       "</rems>\r\n";
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "plain", file },
        // With the byte-order mark the file is UTF-8 and says so; this one
        // keeps to ASCII.
        { "bom", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n" +
                     RemFile({
                         Rem(7, "12:00", "x", "2024-03-04", "\"lunch &amp; a walk\""),
                         Rem(8, "13:00", "y", "2024-03-05", "\"call\"").Active(false),
                     }).substr(strlen(kRemDecl)) },
        { "empty list", RemFile({}) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PellioApp app("remfile_layout");
        app.WriteFile("pellix.xml", c.bytes);
        ASSERT_EQ(app.ReadFile("pellix.xml"), c.bytes);
        ASSERT_TRUE(app.Start());
        EXPECT_EQ(ListRowCount(app.List()), c.bytes.find("<rem ") == std::string::npos ? 0 : 2);
        ASSERT_TRUE(ExitProgram(app));
        EXPECT_EQ(app.ReadFile("pellix.xml"), c.bytes);
    }
}

// A missing file is no error: an empty list, no message, and at exit a new
// file with no reminders.
TEST(RemindersFile, MissingFileGivesAnEmptyListSilently)
{
    PellioApp app("remfile_missing");
    ASSERT_TRUE(app.Start());
    EXPECT_EQ(ListRowCount(app.List()), 0);
    EXPECT_TRUE(TopWindows(app.Pid(), "#32770").empty());
    ASSERT_TRUE(ExitProgram(app));
    EXPECT_EQ(app.ReadFile("pellix.xml"), RemFile({}));
}

// A file that does not load is kept as a copy before anything is written
// over it, and the user is told where the copy is.
TEST(RemindersFile, UnreadableFileIsKeptAndTheUserTold)
{
    const std::string broken = std::string(kRemDecl) + "<rems>\r\n    <rem id=\"1\" text=\"оборвано";
    PellioApp app("remfile_unreadable");
    app.WriteFile("pellix.xml", broken);
    app.WriteFile("pellix.xml.unreadable", "an earlier copy");
    ASSERT_TRUE(app.Start("", "", false));
    HWND box = WaitForWindow(app.Pid(), "#32770", "Pellio", kWaitMs);
    ASSERT_TRUE(box);
    std::string message = Text(GetDlgItem(box, 0xFFFF));
    EXPECT_NE(message.find("pellix.xml.unreadable-2"), std::string::npos) << message;
    Screenshot("unreadable-file");
    PostMessageA(box, WM_COMMAND, IDOK, 0);

    // The earlier copy is untouched; the new copy holds the file's bytes.
    EXPECT_EQ(app.ReadFile("pellix.xml.unreadable"), "an earlier copy");
    EXPECT_EQ(app.ReadFile("pellix.xml.unreadable-2"), broken);
    ASSERT_TRUE(WaitForWindow(app.Pid(), "pellix", NULL, kWaitMs));
    ASSERT_SOON_TRUE(app.List() != NULL);
    EXPECT_EQ(ListRowCount(app.List()), 0);
    ASSERT_TRUE(ExitProgram(app));
    EXPECT_EQ(app.ReadFile("pellix.xml.unreadable-2"), broken);
    EXPECT_EQ(app.ReadFile("pellix.xml"), RemFile({}));
}

namespace {

// The program's temporary files (GetTempFileName's "pel" prefix) in its folder.
std::vector<std::string> TempFiles(const PellioApp& app)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((app.WinDir() + "\\pel*.tmp").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(found.cFileName);
    while (FindNextFileA(find, &found));
    FindClose(find);
    return names;
}

}  // namespace

// Killed at any moment of a save, the program leaves either the old or the
// new file, never a cut one. Some kills land while a save is under way
// (its temporary file exists) and must leave the old bytes; others come
// later and find the new ones.
TEST(RemindersFile, HardKillsDuringSavesLeaveTheOldOrTheNewFile)
{
    // Large enough that a save takes a while.
    std::vector<std::string> rest;
    for (int i = 1; i < 3000; i++)
        rest.push_back(Rem(1700000000 + i, "08:30", "Ежемесячно", "2024-01-31",
                           "\"Оплатить счёт за квартиру номер " + std::to_string(i) + " до конца месяца\"")
                           .File("C:\\Users\\Пользователь\\Documents\\счета\\квартира.pdf"));
    // The first reminder on or off, then the rest.
    auto withFirst = [&](bool active) {
        std::vector<std::string> lines = {
            Rem(1700000000, "07:00", "Ежедневно", "2024-01-01", "\"Зарядка\"").Active(active),
        };
        lines.insert(lines.end(), rest.begin(), rest.end());
        return RemFile(lines);
    };
    const std::string on = withFirst(true), off = withFirst(false);

    PellioApp app("remfile_kill");
    app.WriteFile("pellix.xml", on);
    int cutSaves = 0, finishedSaves = 0;
    for (int round = 0; round < 30 && (cutSaves < 3 || finishedSaves < 1); round++) {
        SCOPED_TRACE(round);
        for (const std::string& name : TempFiles(app))
            DeleteFileA((app.WinDir() + "\\" + name).c_str());
        const std::string before = app.ReadFile("pellix.xml");
        ASSERT_TRUE(before == on || before == off);
        ASSERT_TRUE(app.Start());
        HWND list = app.List();
        ASSERT_EQ(ListRowCount(list), 3000);
        bool checked = ListChecked(list, 0);
        // The click on the box saves the whole file; odd rounds kill as soon
        // as the save has begun, even ones at some moment within half a second.
        ASSERT_TRUE(PostListChecked(list, 0, !checked));
        bool started = false;
        if (round % 2 == 1) {
            // Watched closely: the temporary file lives only while the save runs.
            started = Eventually([&] { return !TempFiles(app).empty(); }, 5000, 1);
        } else {
            Sleep(round * 53 % 500);
        }
        app.Kill();
        std::string bytes = app.ReadFile("pellix.xml");
        ASSERT_TRUE(bytes == on || bytes == off) << "size " << bytes.size();
        if (started && bytes == before)
            cutSaves++;
        if (bytes != before)
            finishedSaves++;
    }
    // Kills that cut a save under way, and saves that got through.
    printf("%d kills cut a save under way, %d saves got through\n", cutSaves, finishedSaves);
    EXPECT_GE(cutSaves, 3);
    EXPECT_GE(finishedSaves, 1);
}

namespace {

// A run's folder name that makes its Windows path `length` characters long;
// a Unix folder name takes at most 255 bytes, so it goes down a level every
// 200 characters.
std::string FolderNameOfLength(const std::string& prefix, size_t length)
{
    size_t root = ToWindowsPath(WorkRoot()).size() + 1;
    std::string name = prefix;
    while (root + name.size() < length) {
        size_t slash = name.rfind('/');
        size_t last = slash == std::string::npos ? name.size() : name.size() - slash - 1;
        name += last >= 200 && root + name.size() + 1 < length ? '/' : 'f';
    }
    return name;
}

}  // namespace

// Every save goes through a temporary file that GetTempFileName names, which
// takes a folder of at most 246 characters: such a folder reads and saves
// the program's files; one of 247 is told as too long, and nothing is read
// or written there. No temporary file is left behind either way.
TEST(RemindersFile, FolderOf246SavesAndOf247IsTold)
{
    const std::string rems = RemFile({ Rem(1, "08:00", "Ежедневно", "2024-03-01", "kept") });
    const std::string ini = "[Pellio]\r\nWndX=100\r\nWndY=50\r\nWndcx=600\r\nWndcy=400\r\n";
    struct {
        size_t length;
        bool told;
    } cases[] = { { 246, false }, { 247, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        PellioApp app(FolderNameOfLength("remfile_folder_", c.length));
        ASSERT_EQ(app.WinDir().size(), c.length);
        app.WriteFile("pellix.xml", rems);
        app.WriteFile("pellix.ini", ini);
        ASSERT_TRUE(app.Start("", "", false));
        if (c.told) {
            HWND box = WaitForWindow(app.Pid(), "#32770", "Pellio                                      ", kWaitMs);
            ASSERT_TRUE(box);
            std::string message = Text(GetDlgItem(box, 0xFFFF));
            EXPECT_NE(message.find("Путь к папке программы слишком длинный"), std::string::npos) << message;
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
        // Ready once the window's creation, where the box is shown, is over.
        ASSERT_TRUE(app.WaitReady());
        EXPECT_TRUE(TopWindows(app.Pid(), "#32770").empty());
        HWND list = app.List();
        RECT rc;
        GetWindowRect(app.Main(), &rc);
        if (c.told) {
            // Nothing read: no reminder, and the placement of a missing file.
            EXPECT_EQ(ListRowCount(list), 0);
            EXPECT_EQ(rc.left, 180);
            EXPECT_EQ(rc.top, 65);
            EXPECT_EQ(rc.right - rc.left, 920);
            EXPECT_EQ(rc.bottom - rc.top, 630);
        } else {
            ASSERT_EQ(ListRowCount(list), 1);
            EXPECT_EQ(rc.left, 100);
            EXPECT_EQ(rc.right - rc.left, 600);
            // A click on the row's box saves at once.
            ASSERT_TRUE(SetListChecked(list, 0, false));
            EXPECT_SOON_TRUE(app.ReadFile("pellix.xml").find("active=\"0\"") != std::string::npos);
        }
        ASSERT_TRUE(ExitProgram(app));
        if (c.told) {
            EXPECT_EQ(app.ReadFile("pellix.xml"), rems);
            EXPECT_EQ(app.ReadFile("pellix.ini"), ini);
        } else {
            EXPECT_NE(app.ReadFile("pellix.xml").find("text=\"kept\""), std::string::npos);
            EXPECT_NE(app.ReadFile("pellix.ini").find("Volume=200"), std::string::npos);
        }
        EXPECT_EQ(TempFiles(app), std::vector<std::string>());
    }
}

// A file that a text editor saved in UTF-8, with the byte-order mark or
// declared so, shows its Russian texts, falls due, and is written back in
// UTF-8 under a declaration that says so, so that the next start, and any
// other reader, reads it the same. Its "И" is D0 98, whose second byte is
// the one windows-1251 lacks: in UTF-8 it stays as it is.
TEST(RemindersFile, Utf8FileLoadsFallsDueAndIsWrittenBackInUtf8)
{
    // u8 literals stay UTF-8; the plain ones below are windows-1251.
    const std::string rems =
        u8"<rems>\r\n"
        u8"    <rem id=\"7\" active=\"1\" time=\"При запуске\" period=\"Ежедневно\" week_days=\"\""
        u8" date=\"2024-03-01\" text=\"Иван: позвонить маме — «срочно» №5\" sound=\"\" file=\"\""
        u8" repeat_date=\"\" repeat_time=\"\" />\r\n"
        u8"</rems>\r\n";
    const std::string declUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";
    struct Case {
        const char* name;
        std::string bytes, saved;
    } cases[] = {
        { "byte-order mark", "\xEF\xBB\xBF" + std::string(kRemDecl) + rems, "\xEF\xBB\xBF" + declUtf8 + rems },
        { "declared", declUtf8 + rems, declUtf8 + rems },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PellioApp app("remfile_utf8");
        app.WriteFile("pellix.ini", "[Pellio]\r\nPlaySound=0\r\n");
        app.WriteFile("pellix.xml", c.bytes);
        for (int start = 0; start < 2; start++) {
            SCOPED_TRACE(start);
            ASSERT_TRUE(app.Start());
            HWND alert = WaitForWindow(app.Pid(), "#32770", "Напоминание", 15000);
            ASSERT_TRUE(alert);
            EXPECT_EQ(Text(GetDlgItem(alert, IDC_ALERT_TEXT)), "Иван: позвонить маме — «срочно» №5");
            EXPECT_EQ(ListCell(app.List(), 0, 1), "При запуске");
            EXPECT_EQ(ListCell(app.List(), 0, 3), "Иван: позвонить маме — «срочно» №5");
            PostMessageA(alert, WM_COMMAND, IDOK, 0);
            Eventually([&] { return !IsWindowVisible(alert); }, 5000);
            ASSERT_TRUE(ExitProgram(app));
            EXPECT_EQ(app.ReadFile("pellix.xml"), c.saved);
        }
    }
}

namespace {

typedef std::vector<std::string> Row;

// Two reminders that cannot fall due at kClock, and the rows they show.
const char kClock[] = "2024-03-04 10:00:00";
std::string TwoReminders(bool firstActive = false)
{
    return Rem(1, "09:00", "Ежедневно", "2024-03-05", "Позвонить маме").Active(firstActive).Line() +
           Rem(2, "При закрытии", "Однократно", "2024-10-01", "Ёлка №1").Active(false).Line();
}
const Row kTwoRows[2] = {
    { "", "09:00", "Ежедневно c 05.03.2024", "Позвонить маме", "" },
    { "", "При закрытии", "Однократно c 01.10.2024", "Ёлка №1", "" },
};

std::string ToUtf8(const std::string& cp1251)
{
    int wn = MultiByteToWideChar(1251, 0, cp1251.c_str(), (int)cp1251.size(), NULL, 0);
    std::wstring wide(wn, L'\0');
    MultiByteToWideChar(1251, 0, cp1251.c_str(), (int)cp1251.size(), &wide[0], wn);
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), (int)wide.size(), NULL, 0, NULL, NULL);
    std::string bytes(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), (int)wide.size(), &bytes[0], n, NULL, NULL);
    return bytes;
}

}  // namespace

// A file that TinyXML would read only in part, or whose root is not rems,
// is the unreadable file: the first start keeps its copy and says so, the
// exit writes a new file, and the next start reads that without a word.
TEST(RemindersFile, FileNotReadWholeIsKeptAndTheUserToldOnce)
{
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "stray line", std::string(kRemDecl) + ".\r\n<rems>\r\n" + TwoReminders() + "</rems>\r\n" },
        { "foreign root", std::string(kRemDecl) + "<reminders>\r\n" + TwoReminders() + "</reminders>\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PellioApp app("remfile_partly");
        app.WriteFile("pellix.xml", c.bytes);
        ASSERT_TRUE(app.Start(kClock, "", false));
        HWND box = WaitForWindow(app.Pid(), "#32770", "Pellio", kWaitMs);
        ASSERT_TRUE(box);
        std::string message = Text(GetDlgItem(box, 0xFFFF));
        EXPECT_NE(message.find("pellix.xml.unreadable"), std::string::npos) << message;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(app.WaitReady());
        EXPECT_EQ(ListRowCount(app.List()), 0);
        ASSERT_TRUE(ExitProgram(app));
        EXPECT_EQ(app.ReadFile("pellix.xml.unreadable"), c.bytes);
        EXPECT_EQ(app.ReadFile("pellix.xml"), RemFile({}));

        // Start() waits for a window that no box holds up.
        ASSERT_TRUE(app.Start(kClock));
        EXPECT_TRUE(TopWindows(app.Pid(), "#32770").empty());
        EXPECT_EQ(ListRowCount(app.List()), 0);
        ASSERT_TRUE(ExitProgram(app));
        EXPECT_EQ(app.ReadFile("pellix.xml.unreadable"), c.bytes);
        EXPECT_FALSE(app.FileExists("pellix.xml.unreadable-2"));
    }
}

// A declaration without an encoding: the bytes tell windows-1251 from
// UTF-8, the rows read right, and a save keeps the file's encoding, which a
// windows-1251 file then names, so the next start and other programs read
// it the same.
TEST(RemindersFile, FileWithoutAnEncodingReadsRightBeforeAndAfterASave)
{
    const std::string decl = "<?xml version=\"1.0\" ?>\r\n";
    const std::string before = decl + "<rems>\r\n" + TwoReminders(false) + "</rems>\r\n";
    const std::string after = decl + "<rems>\r\n" + TwoReminders(true) + "</rems>\r\n";
    struct Case {
        const char* name;
        std::string bytes, saved;
    } cases[] = {
        { "windows-1251", before, RemFile({ TwoReminders(true) }) },
        { "UTF-8", ToUtf8(before), ToUtf8(after) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PellioApp app("remfile_noenc");
        app.WriteFile("pellix.xml", c.bytes);
        ASSERT_TRUE(app.Start(kClock));
        HWND list = app.List();
        ASSERT_EQ(ListRowCount(list), 2);
        EXPECT_EQ(ListRows(list), std::vector<Row>(kTwoRows, kTwoRows + 2));
        ASSERT_TRUE(SetListChecked(list, 0, true));
        EXPECT_SOON_EQ(app.ReadFile("pellix.xml"), c.saved);
        ASSERT_TRUE(ExitProgram(app));
        EXPECT_EQ(app.ReadFile("pellix.xml"), c.saved);
        std::string reading = StrictReading(c.saved);
        EXPECT_NE(reading.find(u8"0.text=Позвонить маме\n"), std::string::npos) << reading;
        EXPECT_NE(reading.find(u8"1.time=При закрытии\n"), std::string::npos) << reading;

        ASSERT_TRUE(app.Start(kClock));
        list = app.List();
        EXPECT_EQ(ListRows(list), std::vector<Row>(kTwoRows, kTwoRows + 2));
        EXPECT_TRUE(ListChecked(list, 0));
        ASSERT_TRUE(ExitProgram(app));
        EXPECT_EQ(app.ReadFile("pellix.xml"), c.saved);
    }
}

// Files that other writers leave: UTF-8 with windows-1251 texts among its
// own, a DOCTYPE and a processing instruction at the top, an emptied file.
// Each reads without a word and without a copy; a save writes the mixed
// file all UTF-8, keeps the top level and makes the emptied file new.
TEST(RemindersFile, FilesOfOtherWritersReadWithoutAWord)
{
    const std::string bom = "\xEF\xBB\xBF";
    const std::string declUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";
    const std::string first = Rem(1, "09:00", "Ежедневно", "2024-03-05", "Позвонить маме").Active(false).Line();
    const std::string second = Rem(2, "При закрытии", "Однократно", "2024-10-01", "Ёлка №1").Active(false).Line();
    const std::string firstOn = Rem(1, "09:00", "Ежедневно", "2024-03-05", "Позвонить маме").Line();
    const std::string top = std::string(kRemDecl) + "<!DOCTYPE rems>\r\n<?xml-stylesheet href=\"a.css\"?>\r\n";
    struct Case {
        const char* name;
        std::string bytes, saved;
        int rows;
    } cases[] = {
        { "UTF-8 and windows-1251 texts", bom + declUtf8 + "<rems>\r\n" + ToUtf8(first) + second + "</rems>\r\n",
          bom + declUtf8 + "<rems>\r\n" + ToUtf8(firstOn) + ToUtf8(second) + "</rems>\r\n", 2 },
        { "DOCTYPE and processing instruction", top + "<rems>\r\n" + first + second + "</rems>\r\n",
          top + "<rems>\r\n" + firstOn + second + "</rems>\r\n", 2 },
        { "only a byte-order mark and blanks", bom + " \r\n", RemFile({}), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PellioApp app("remfile_others");
        app.WriteFile("pellix.xml", c.bytes);
        // Start() waits for a window that no box holds up.
        ASSERT_TRUE(app.Start(kClock));
        EXPECT_TRUE(TopWindows(app.Pid(), "#32770").empty());
        HWND list = app.List();
        ASSERT_EQ(ListRowCount(list), c.rows);
        if (c.rows) {
            EXPECT_EQ(ListRows(list), std::vector<Row>(kTwoRows, kTwoRows + 2));
            ASSERT_TRUE(SetListChecked(list, 0, true));
        }
        ASSERT_TRUE(ExitProgram(app));
        EXPECT_EQ(app.ReadFile("pellix.xml"), c.saved);
        EXPECT_FALSE(app.FileExists("pellix.xml.unreadable"));
        EXPECT_FALSE(app.FileExists("pellix.xml.shortened"));
    }
}

// Another writer's file with an '&' that begins no complete reference: each
// reminder is a row of its own with its text as written, and the exit saves
// all four, the '&' as "&amp;", without a word.
TEST(RemindersFile, AmpersandWithoutItsReferenceEatsNoReminders)
{
    auto file = [](const char* first, bool firstOn) {
        return RemFile({
            Rem(1, "09:00", "Ежедневно", "2024-03-05", first).Active(firstOn).Line(),
            Rem(2, "09:10", "Ежедневно", "2024-03-05", "Звонок маме").Active(false).Line(),
            Rem(3, "09:20", "Ежедневно", "2024-03-05", "Обновить Linux; потом").Active(false).Line(),
            Rem(4, "09:30", "Ежедневно", "2024-03-05", "Четвёртое").Active(false).Line(),
        });
    };
    PellioApp app("remfile_ampersand");
    app.WriteFile("pellix.xml", file("см. &#x", false));
    ASSERT_TRUE(app.Start(kClock));
    EXPECT_TRUE(TopWindows(app.Pid(), "#32770").empty());
    HWND list = app.List();
    ASSERT_EQ(ListRowCount(list), 4);
    const std::vector<Row> rows = {
        { "", "09:00", "Ежедневно c 05.03.2024", "см. &#x", "" },
        { "", "09:10", "Ежедневно c 05.03.2024", "Звонок маме", "" },
        { "", "09:20", "Ежедневно c 05.03.2024", "Обновить Linux; потом", "" },
        { "", "09:30", "Ежедневно c 05.03.2024", "Четвёртое", "" },
    };
    EXPECT_EQ(ListRows(list), rows);
    ASSERT_TRUE(SetListChecked(list, 0, true));
    ASSERT_TRUE(ExitProgram(app));
    EXPECT_EQ(app.ReadFile("pellix.xml"), file("см. &amp;#x", true));
    EXPECT_FALSE(app.FileExists("pellix.xml.unreadable"));
}

// Files other programs wrote: ElementTree's output, all ASCII with no
// declaration and the Cyrillic as references, the same declared ISO-8859-1,
// and a file that declares KOI8-R over the windows-1251 texts that earlier
// saves wrote under the declaration they kept. The rows show the texts;
// after one change the exit writes each in windows-1251 under the
// declaration that says so, which Python's expat reads to the same texts.
TEST(RemindersFile, FilesOfScriptsInOtherEncodingsAreWrittenAsOthersReadThem)
{
    auto line = [](const std::string& text, const std::string& period, bool on) {
        return Rem(1, "09:00", period, "2024-03-05", text).Active(on).Line();
    };
    struct Case {
        const char* name;
        std::string bytes, saved;
    } cases[] = {
        { "ElementTree", "<rems><rem id=\"1\" active=\"0\" time=\"09:00\" period=\"&#1045;&#1078;&#1077;&#1076;"
                         "&#1085;&#1077;&#1074;&#1085;&#1086;\" date=\"2024-03-05\" text=\"&#1047;&#1074;&#1086;&#1085;"
                         "&#1086;&#1082; &#1084;&#1072;&#1084;&#1077;\" /></rems>",
          RemFile({ line("Звонок маме", "Ежедневно", true) }) },
        { "ISO-8859-1 and references", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<rems><rem id=\"1\""
                                       " active=\"0\" time=\"09:00\" period=\"&#1045;&#1078;&#1077;&#1076;"
                                       "&#1085;&#1077;&#1074;&#1085;&#1086;\" date=\"2024-03-05\" text=\"&#1047;"
                                       "&#1074;&#1086;&#1085;&#1086;&#1082; &#1084;&#1072;&#1084;&#1077;\" /></rems>",
          RemFile({ line("Звонок маме", "Ежедневно", true) }) },
        { "KOI8-R over windows-1251", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?>\n<rems>\n" +
                                          line("Звонок маме", "Ежедневно", false) + "</rems>\n",
          RemFile({ line("Звонок маме", "Ежедневно", true) }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PellioApp app("remfile_scripts");
        app.WriteFile("pellix.xml", c.bytes);
        ASSERT_TRUE(app.Start(kClock));
        EXPECT_TRUE(TopWindows(app.Pid(), "#32770").empty());
        HWND list = app.List();
        ASSERT_EQ(ListRowCount(list), 1);
        const std::vector<Row> rows = { { "", "09:00", "Ежедневно c 05.03.2024", "Звонок маме", "" } };
        EXPECT_EQ(ListRows(list), rows);
        ASSERT_TRUE(SetListChecked(list, 0, true));
        ASSERT_TRUE(ExitProgram(app));
        std::string saved = app.ReadFile("pellix.xml");
        EXPECT_EQ(saved, c.saved);
        std::string reading = StrictReading(saved);
        EXPECT_NE(reading.find(u8"0.text=Звонок маме\n"), std::string::npos) << reading;
        EXPECT_NE(reading.find(u8"0.period=Ежедневно\n"), std::string::npos) << reading;
        EXPECT_NE(reading.find("0.active=1\n"), std::string::npos) << reading;
    }
}

// A script's note longer than a reminder holds: the start cuts it, keeps
// the file whole beside it and says so once; the exit writes the cut text,
// and the next start finds nothing too long, says nothing and copies
// nothing.
TEST(RemindersFile, ShortenedTextsAreKeptBesideTheFileAndTheUserToldOnce)
{
    const std::string note = "Длинная заметка: " + std::string(200, 'x');
    const std::string cut = note.substr(0, 179);
    const std::string file = RemFile({ Rem(1, "09:00", "Ежедневно", "2024-03-05", note).Active(false).Line(),
                                       Rem(2, "09:10", "Ежедневно", "2024-03-05", "Звонок маме").Active(false).Line() });
    PellioApp app("remfile_shortened");
    app.WriteFile("pellix.xml", file);
    ASSERT_TRUE(app.Start(kClock, "", false));
    HWND box = WaitForWindow(app.Pid(), "#32770", "Pellio", kWaitMs);
    ASSERT_TRUE(box);
    std::string message = Text(GetDlgItem(box, 0xFFFF));
    EXPECT_NE(message.find("Сокращено напоминаний: 1."), std::string::npos) << message;
    EXPECT_NE(message.find("pellix.xml.shortened"), std::string::npos) << message;
    Screenshot("shortened-file");
    EXPECT_EQ(app.ReadFile("pellix.xml.shortened"), file);
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(app.WaitReady());
    HWND list = app.List();
    ASSERT_EQ(ListRowCount(list), 2);
    EXPECT_EQ(ListCell(list, 0, 3), cut);
    EXPECT_EQ(ListCell(list, 1, 3), "Звонок маме");
    ASSERT_TRUE(ExitProgram(app));
    const std::string saved = RemFile({ Rem(1, "09:00", "Ежедневно", "2024-03-05", cut).Active(false).Line(),
                                        Rem(2, "09:10", "Ежедневно", "2024-03-05", "Звонок маме").Active(false).Line() });
    EXPECT_EQ(app.ReadFile("pellix.xml"), saved);
    EXPECT_EQ(app.ReadFile("pellix.xml.shortened"), file);

    // Start() waits for a window that no box holds up.
    ASSERT_TRUE(app.Start(kClock));
    EXPECT_TRUE(TopWindows(app.Pid(), "#32770").empty());
    EXPECT_EQ(ListCell(app.List(), 0, 3), cut);
    ASSERT_TRUE(ExitProgram(app));
    EXPECT_EQ(app.ReadFile("pellix.xml"), saved);
    EXPECT_FALSE(app.FileExists("pellix.xml.shortened-2"));
}
