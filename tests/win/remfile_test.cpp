// The reminders file through LoadReminds and SaveReminds on the real file
// system of the Wine prefix: exact bytes, round trips, a save that cannot
// replace the file, and a file that fails to load.
#include <gtest/gtest.h>
#include "file_bytes.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <tinyxml.h>

#include "pellio.h"
#include "unix.h"

namespace {


// Declaration line that SaveReminds writes at the top of a file it creates itself; every expected
// file below starts with it, so a change to the written encoding or spacing must change it too.
const char kDecl[] = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n";

// Expected bytes, written out by hand.
std::string TrickyFile()
{
    // The first rem has every attribute filled in, with the order, four-space indent and CRLF line
    // ends the save must keep; in the text, CR, LF and tab come out as character references and
    // the & of "&#x41;" as &amp;, so the literal text &#x41; survives a round trip instead of
    // turning into a letter.
    return std::string(kDecl) + "<rems>\r\n"
           "    <rem id=\"1709539200\" active=\"1\" time=\"09:30\" period=\"Еженедельно\""
           " week_days=\", Пн, Ср\" date=\"2024-03-04\""
           " text='Купить хлеб&#x0D;&#x0A;&#x09;и &quot;молоко&quot; &apos;2&apos; &lt;&gt; &amp;#x41; ёЁ'"
           " sound=\"C:\\Звуки\\звонок.mp3\" file=\"C:\\Program Files\\Папка\\отчёт.doc\""
           " repeat_date=\"2024-03-05\" repeat_time=\"10:15:00\" />\r\n"
           "    <rem id=\"1709539201\" active=\"0\" time=\"При запуске\" period=\"Однократно\" week_days=\"\""
           " date=\"\" text=\"\" sound=\"\" file=\"\" repeat_date=\"\" repeat_time=\"\" />\r\n"
           "</rems>\r\n";
}

// The reminder that the first rem of TrickyFile describes, field for field.
REMIND Tricky()
{
    REMIND r;
    // Zeroing first leaves every field not set below empty or false, and keeps the bytes after
    // each terminator fixed, which matters where whole records are written out as raw bytes.
    memset(&r, 0, sizeof r);
    r.id = 1709539200;
    r.active = true;
    strcpy(r.time, "09:30");
    strcpy(r.period, "Еженедельно");
    strcpy(r.week_days, ", Пн, Ср");
    strcpy(r.date, "2024-03-04");
    // Real CR, LF, tab, quotes and angle brackets here are what the file must hold as escapes.
    strcpy(r.text, "Купить хлеб\r\n\tи \"молоко\" '2' <> &#x41; ёЁ");
    strcpy(r.sound, "C:\\Звуки\\звонок.mp3");
    strcpy(r.file, "C:\\Program Files\\Папка\\отчёт.doc");
    strcpy(r.repeat_date, "2024-03-05");
    strcpy(r.repeat_time, "10:15:00");
    return r;
}

// The second rem of TrickyFile: inactive, with every other text empty, which the save still writes
// as empty attributes.
REMIND AtStart()
{
    REMIND r;
    memset(&r, 0, sizeof r);
    r.id = 1709539201;
    strcpy(r.time, "При запуске");
    strcpy(r.period, "Однократно");
    return r;
}

// Closes every message box that a call opens, keeping what it said.
class BoxWatcher {
public:
    // What one closed box showed: its title, its text and whether the error icon was among its
    // children.
    struct Box {
        std::string caption, text;
        bool errorIcon;
    };

    // The thread starts when the last member is built, after done_ and boxes_ exist, because
    // thread_ is declared after them; moving that declaration up would let Run touch members not
    // yet constructed.
    BoxWatcher() : thread_([this] { Run(); }) {}
    ~BoxWatcher() { Stop(); }

    // Setting done_ and joining before boxes_ is returned means the thread no longer writes the
    // vector while it is copied; a second call, as from the destructor, finds the thread not
    // joinable and only copies again.
    std::vector<Box> Stop()
    {
        done_ = true;
        if (thread_.joinable())
            thread_.join();
        return boxes_;
    }

private:
    // The icon of a message box is a static control of its own.
    static bool ShowsIcon(HWND box, HICON wanted)
    {
        // Asks each child of the box for the icon it shows; children that show none answer zero
        // and are passed over.
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            HICON icon = (HICON)SendMessageA(child, STM_GETICON, 0, 0);
            // The match is by handle, so it holds only when the box shows the same handle that
            // LoadIconA gives for the error icon.
            if (icon && icon == wanted)
                return true;
        }
        return false;
    }

    void Run()
    {
        // Polls until Stop; each box found is recorded once and closed, so a call that opens one
        // and waits on it can return.
        while (!done_) {
            // Message boxes are windows of this dialog class; any visible one is taken to come
            // from the call under test.
            HWND box = FindWindowA("#32770", NULL);
            if (box && IsWindowVisible(box)) {
                Box b;
                char buf[2048] = "";
                GetWindowTextA(box, buf, sizeof buf);
                b.caption = buf;
                // Cleared so a failed read gives an empty text rather than leaving the caption in
                // the buffer.
                buf[0] = 0;
                GetDlgItemTextA(box, 0xFFFF, buf, sizeof buf);
                b.text = buf;
                b.errorIcon = ShowsIcon(box, LoadIconA(NULL, IDI_ERROR));
                boxes_.push_back(b);
                // Posting IDOK ends the box as if its button were pressed, which lets the blocked
                // call go on.
                PostMessageA(box, WM_COMMAND, IDOK, 0);
                // Waiting until the box is gone keeps the next pass from finding and recording the
                // same box again.
                while (IsWindow(box) && !done_)
                    Sleep(10);
            }
            Sleep(20);
        }
    }

    // Atomic because Stop sets it on the test's thread while Run reads it on its own.
    std::atomic<bool> done_{false};
    std::vector<Box> boxes_;
    std::thread thread_;
};

class RemFile : public ::testing::Test {
protected:
    // Each test gets its own folder, named by process id and test name, so other processes and
    // other tests never share files; szRemFileName is pointed into it before anything loads or
    // saves.
    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        dir_ = std::string(temp) + "pellio-remfile-" + std::to_string(GetCurrentProcessId()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        CreateDirectoryA(dir_.c_str(), NULL);
        file_ = dir_ + "\\pellix.xml";
        strcpy(szRemFileName, file_.c_str());
        // The globals outlive each test, so the document and list left by the previous one are
        // dropped first.
        Reset();
    }

    void TearDown() override
    {
        // A test may leave the file read-only, and DeleteFileA refuses read-only files, which
        // would also keep the folder from being removed.
        SetFileAttributesA(file_.c_str(), FILE_ATTRIBUTE_NORMAL);
        // Every file is deleted, copies such as pellix.xml.unreadable included, because
        // RemoveDirectoryA removes only an empty folder.
        for (const std::string& name : Files())
            DeleteFileA((dir_ + "\\" + name).c_str());
        RemoveDirectoryA(dir_.c_str());
    }

    // A new run of the program: no document, no reminders.
    static void Reset()
    {
        // Deleting NULL does nothing, so this also works before any load.
        delete xml;
        xml = NULL;
        rems.clear();
    }

    // The watcher runs around LoadReminds so a box the load opens is closed instead of blocking
    // the test; the result lists every box seen, empty when the load said nothing.
    std::vector<BoxWatcher::Box> Load()
    {
        BoxWatcher watcher;
        LoadReminds();
        return watcher.Stop();
    }

    // Names in the test folder other than . and .., in the order the system lists them, or none
    // when the folder cannot be searched.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        HANDLE h = FindFirstFileA((dir_ + "\\*").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE)
            return names;
        do {
            if (strcmp(found.cFileName, ".") && strcmp(found.cFileName, ".."))
                names.push_back(found.cFileName);
        } while (FindNextFileA(h, &found));
        FindClose(h);
        return names;
    }

    std::string dir_, file_;
};

TEST_F(RemFile, SaveWritesTheExactLayout)
{
    // The rem elements are written in the order of rems.
    rems = { Tricky(), AtStart() };
    SaveReminds();
    EXPECT_EQ(ReadBytes(file_.c_str()), TrickyFile());
    EXPECT_EQ(Files(), std::vector<std::string>{ "pellix.xml" });   // no temporary file left
}

TEST_F(RemFile, MissingFileStartsEmptyAndSavesEmptyList)
{
    // A missing file is the normal first start: no box.
    EXPECT_TRUE(Load().empty());
    EXPECT_TRUE(rems.empty());
    SaveReminds();
    // With no reminders the root is written as an empty element after the usual declaration.
    EXPECT_EQ(ReadBytes(file_.c_str()), std::string(kDecl) + "<rems />\r\n");
}

TEST_F(RemFile, EmptyFileIsNoError)
{
    // A zero-byte file is taken like a missing one: no box, no copy, and the save leaves only the
    // file itself.
    WriteBytes(file_.c_str(), "");
    EXPECT_TRUE(Load().empty());
    SaveReminds();
    EXPECT_EQ(Files(), std::vector<std::string>{ "pellix.xml" });
}

TEST_F(RemFile, FileReadAndWrittenAgainIsTheSame)
{
    WriteBytes(file_.c_str(), TrickyFile());
    // Reading the bytes of SaveWritesTheExactLayout gives back the fields, escapes included, and
    // saving them gives the same bytes.
    EXPECT_TRUE(Load().empty());
    ASSERT_EQ(rems.size(), 2u);
    REMIND want = Tricky();
    EXPECT_EQ(rems[0].id, want.id);
    EXPECT_TRUE(rems[0].active);
    EXPECT_STREQ(rems[0].text, want.text);
    EXPECT_STREQ(rems[0].sound, want.sound);
    EXPECT_STREQ(rems[0].file, want.file);
    EXPECT_STREQ(rems[0].repeat_time, want.repeat_time);
    EXPECT_STREQ(rems[1].time, "При запуске");
    SaveReminds();
    EXPECT_EQ(ReadBytes(file_.c_str()), TrickyFile());
}

TEST_F(RemFile, MissingAndSharedIdsAreMadeUniqueAndSaved)
{
    WriteBytes(file_.c_str(), std::string(kDecl) + "<rems>\r\n"
               "    <rem text=\"без id\" />\r\n"
               "    <rem id=\"7\" text=\"первый с 7\" />\r\n"
               "    <rem id=\"0\" text=\"ноль\" />\r\n"
               "    <rem id=\"7\" text=\"второй с 7\" />\r\n"
               "</rems>\r\n");
    EXPECT_TRUE(Load().empty());
    ASSERT_EQ(rems.size(), 4u);
    // The first rem with id 7 keeps it; the loop then requires every id to be non-zero and to
    // differ from all earlier ones, whatever the others were given.
    EXPECT_EQ(rems[1].id, 7);
    for (size_t i = 0; i < rems.size(); i++) {
        SCOPED_TRACE(rems[i].text);
        EXPECT_NE(rems[i].id, 0);
        for (size_t j = 0; j < i; j++)
            EXPECT_NE(rems[i].id, rems[j].id);
    }
    SaveReminds();
    std::string saved = ReadBytes(file_.c_str());
    // Attributes absent from the file are written with their empty values, so each line starts
    // with the id and these defaults before the text.
    for (const REMIND& r : rems)
        EXPECT_NE(saved.find("<rem id=\"" + std::to_string(r.id) + "\" active=\"0\" time=\"\" period=\"\""
                             " week_days=\"\" date=\"\" text=\"" + r.text + "\""),
                  std::string::npos) << saved;
}

TEST_F(RemFile, KeepsByteOrderMarkCommentsAndForeignDeclaration)
{
    std::string file = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
                       u8"<!-- список -->\r\n"
                       "<rems>\r\n"
                       "    <rem id=\"5\" active=\"TRUE\" time=\"\" period=\"\" week_days=\"\" date=\"\" text=\"x\""
                       " sound=\"\" file=\"\" repeat_date=\"\" repeat_time=\"\" />\r\n"
                       "</rems>\r\n";
    WriteBytes(file_.c_str(), file);
    Load();
    ASSERT_EQ(rems.size(), 1u);
    EXPECT_TRUE(rems[0].active);
    SaveReminds();
    std::string expected = file;
    // TRUE appears once, in the active attribute, so replacing its first occurrence gives the
    // whole expected file.
    expected.replace(expected.find("TRUE"), 4, "1");
    EXPECT_EQ(ReadBytes(file_.c_str()), expected);
}

TEST_F(RemFile, ReadOnlyFileStaysAsItWasAndTheNextSaveWrites)
{
    rems = { AtStart() };
    SaveReminds();
    std::string before = ReadBytes(file_.c_str());
    ASSERT_TRUE(SetFileAttributesA(file_.c_str(), FILE_ATTRIBUTE_READONLY));
    rems.push_back(Tricky());
    // The save cannot replace a read-only file; the old bytes must stay, no temporary file may be
    // left, and the reminders stay in memory.
    SaveReminds();
    EXPECT_EQ(ReadBytes(file_.c_str()), before);
    EXPECT_EQ(Files(), std::vector<std::string>{ "pellix.xml" });
    EXPECT_EQ(rems.size(), 2u);

    ASSERT_TRUE(SetFileAttributesA(file_.c_str(), FILE_ATTRIBUTE_NORMAL));
    // With the attribute cleared the same list is saved, and a fresh load of it finds both
    // reminders.
    SaveReminds();
    Reset();
    Load();
    EXPECT_EQ(rems.size(), 2u);
}

TEST_F(RemFile, FileHeldOpenByAnotherProgramStaysAsItWas)
{
    rems = { AtStart() };
    SaveReminds();
    std::string before = ReadBytes(file_.c_str());
    // Sharing only reading, this handle makes any other open for writing or deleting fail, so the
    // save cannot replace the file while it is held.
    HANDLE h = CreateFileA(file_.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    rems.push_back(Tricky());
    SaveReminds();
    // Closed only after the save has already failed.
    CloseHandle(h);
    EXPECT_EQ(ReadBytes(file_.c_str()), before);
    EXPECT_EQ(Files(), std::vector<std::string>{ "pellix.xml" });
}

TEST_F(RemFile, UnreadableFileIsCopiedAndTheUserTold)
{
    // Cut off inside an attribute value, so the parse fails although the first reminder is whole;
    // nothing of the file is loaded.
    const std::string broken = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n<rems>\r\n"
                               "    <rem id=\"1\" text=\"важное\" />\r\n    <rem id=\"2\" text=\"обрыв";
    WriteBytes(file_.c_str(), broken);
    std::vector<BoxWatcher::Box> boxes = Load();
    EXPECT_TRUE(rems.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Pellio");
    EXPECT_TRUE(boxes[0].errorIcon);
    std::string copy = file_ + ".unreadable";
    // The box names the copy, so the user can find the bytes that could not be read.
    EXPECT_NE(boxes[0].text.find(copy), std::string::npos) << boxes[0].text;
    EXPECT_EQ(ReadBytes(copy.c_str()), broken);

    rems = { AtStart() };
    SaveReminds();
    // The copy made at load is never written again: after two saves it still holds the broken
    // bytes, while the file holds the new list.
    SaveReminds();
    EXPECT_EQ(ReadBytes(file_.c_str()), std::string(kDecl) + "<rems>\r\n"
              "    <rem id=\"1709539201\" active=\"0\" time=\"При запуске\" period=\"Однократно\" week_days=\"\""
              " date=\"\" text=\"\" sound=\"\" file=\"\" repeat_date=\"\" repeat_time=\"\" />\r\n"
              "</rems>\r\n");
    EXPECT_EQ(ReadBytes(copy.c_str()), broken);

    // Broken again in a later run: a second copy, the first one kept.
    WriteBytes(file_.c_str(), "\x01\x02garbage");
    // Reset starts a new run; with .unreadable taken, the load writes its copy under the next
    // name, .unreadable-2.
    Reset();
    boxes = Load();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(ReadBytes((file_ + ".unreadable-2").c_str()), "\x01\x02garbage");
    EXPECT_EQ(ReadBytes(copy.c_str()), broken);
}

TEST_F(RemFile, FileThatCannotBeReadIsNotReplaced)
{
    WriteBytes(file_.c_str(), "<rems />");
    // With share mode 0 no other open succeeds, so LoadReminds cannot read the file and says so.
    HANDLE h = CreateFileA(file_.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::vector<BoxWatcher::Box> boxes = Load();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Pellio");
    rems = { AtStart() };
    // While the file is still locked the save must not write over bytes that were never read.
    SaveReminds();
    CloseHandle(h);
    EXPECT_EQ(ReadBytes(file_.c_str()), "<rems />");

    // Once it can be read, the next save keeps its copy first.
    SaveReminds();
    // Once the lock is gone, the next save first copies the unread file to .unreadable, then
    // writes the list over it.
    EXPECT_EQ(ReadBytes((file_ + ".unreadable").c_str()), "<rems />");
    EXPECT_NE(ReadBytes(file_.c_str()).find("При запуске"), std::string::npos);
}

// Concatenates piece times times; zero or fewer gives an empty string.
std::string Repeat(const char* piece, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// Hand-edited and damaged files on the program's own stack and heap.
TEST_F(RemFile, DamagedFilesNeitherCrashNorHang)
{
    std::string garbage(10 * 1024 * 1024, '\0');
    // A fixed multiplier and shift spread the index over the byte values, so the 10 MB are the
    // same on every run.
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 2654435761u) >> 13);
    // copy names the file expected beside the original, empty when there is none and no box should
    // appear; reminders is how many the load keeps. The limit case nests one rem 198 levels deep
    // in a elements beside a direct rem and loads one reminder without a box.
    struct { const char* name; std::string bytes; const char* copy; size_t reminders; } cases[] = {
        { "nesting at the limit", "<rems>" + Repeat("<a>", 198) + "<rem/>" + Repeat("</a>", 198) + "<rem/></rems>", "",
          1 },
        { "deep nesting", Repeat("<rems>", 1000000), ".unreadable", 0 },
        { "10 MB of garbage", garbage, ".unreadable", 0 },
        { "value far too long", "<rems><rem text=\"" + std::string(1000000, 'x') + "\"/></rems>", ".shortened", 1 },
        { "foreign root", "<?xml version=\"1.0\" encoding=\"koi8-r\"?><list><rem/></list>", ".unreadable", 0 },
    };
    for (const auto& c : cases) {
        // Each case starts as a new run, and the last case's copies are deleted so this case's
        // copy is written under the first name rather than as -2.
        Reset();
        DeleteFileA((file_ + ".unreadable").c_str());
        DeleteFileA((file_ + ".shortened").c_str());
        WriteBytes(file_.c_str(), c.bytes);
        // Exactly one box for a case that leaves a copy, none otherwise.
        EXPECT_EQ(Load().size(), *c.copy ? 1u : 0u) << c.name;
        EXPECT_EQ(rems.size(), c.reminders) << c.name;
        if (*c.copy) {
            EXPECT_EQ(ReadBytes((file_ + c.copy).c_str()), c.bytes) << c.name;
        }
    }
}

// Texts longer than their fields, as a script may write them: the load
// cuts them, so the file as it was is copied beside it before any save
// writes the cut texts over it, and the user is told how many reminders
// were shortened and where the whole file is. Once saved, the file holds
// nothing too long: the next start says nothing and copies nothing.
TEST_F(RemFile, ShortenedTextsAreKeptInACopyAndTheUserToldOnce)
{
    // One rem line in the file's own layout, with the given id and attributes.
    auto line = [](int id, const std::string& attributes) {
        return "    <rem id=\"" + std::to_string(id) + "\" active=\"1\" time=\"09:00\" " + attributes + " />\r\n";
    };
    // 180 bytes, one more than the text field keeps: the load leaves 179, as checked below.
    const std::string longNote(180, 'n');
    const std::string longPath = "C:\\" + std::string(125, 'p');   // 128 bytes
    const std::string file = std::string(kDecl) + "<rems>\r\n" + line(1, "text=\"" + longNote + "\"") +
                             line(2, "text=\"короткий\"") + line(3, "file=\"" + longPath + "\"") + "</rems>\r\n";
    WriteBytes(file_.c_str(), file);
    std::vector<BoxWatcher::Box> boxes = Load();
    ASSERT_EQ(rems.size(), 3u);
    EXPECT_EQ(std::string(rems[0].text), std::string(179, 'n'));
    EXPECT_STREQ(rems[1].text, "короткий");
    // The 128-byte path keeps its first 127 bytes.
    EXPECT_EQ(std::string(rems[2].file), longPath.substr(0, 127));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Pellio");
    const std::string copy = file_ + ".shortened";
    // Reminders 1 and 3 were cut and 2 was not, so the count is 2.
    EXPECT_NE(boxes[0].text.find("Сокращено напоминаний: 2."), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(copy), std::string::npos) << boxes[0].text;
    // The copy holds the file as it was, not the cut form.
    EXPECT_EQ(ReadBytes(copy.c_str()), file);

    SaveReminds();
    std::string saved = ReadBytes(file_.c_str());
    // The saved file carries the cut text, which is why the copy had to exist before any save.
    EXPECT_NE(saved.find(" text=\"" + std::string(179, 'n') + "\" "), std::string::npos) << saved;
    std::string reading = e2e::StrictReading(saved);
    EXPECT_NE(reading.find("0.text=" + std::string(179, 'n') + "\n"), std::string::npos) << reading;
    EXPECT_NE(reading.find("2.file=C:\\\\" + std::string(124, 'p') + "\n"), std::string::npos) << reading;
    EXPECT_EQ(ReadBytes(copy.c_str()), file);
    Reset();
    // The saved file has nothing too long, so the next start shows no box and makes no further
    // copy.
    EXPECT_TRUE(Load().empty());
    EXPECT_EQ(rems.size(), 3u);
    std::vector<std::string> files = Files();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{ "pellix.xml", "pellix.xml.shortened" }));

    // A UTF-8 file with a note of 100,000 letters, in a later run: a second
    // copy, the first kept.
    const std::string utf8 = "\xEF\xBB\xBF<rems>\r\n" + line(4, "text=\"" + Repeat(u8"Я", 100000) + "\"") + "</rems>\r\n";
    WriteBytes(file_.c_str(), utf8);
    Reset();
    boxes = Load();
    ASSERT_EQ(rems.size(), 1u);
    // Each of the 100,000 letters lands in the field as one byte, so the field fills with 179
    // equal bytes.
    EXPECT_EQ(std::string(rems[0].text), std::string(179, '\xDF'));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("Сокращено напоминаний: 1."), std::string::npos) << boxes[0].text;
    // .shortened is already taken by the first copy, so this one is .shortened-2.
    EXPECT_NE(boxes[0].text.find(copy + "-2"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(ReadBytes((copy + "-2").c_str()), utf8);
    EXPECT_EQ(ReadBytes(copy.c_str()), file);
}

TEST_F(RemFile, OlderRawRecordsReadInBinaryMode)
{
    REMIND a = Tricky();
    REMIND b = AtStart();
    b.id = 0x1A0D0A1A;   // bytes a text-mode stream would take for line ends and end of file
    strcpy(b.text, "\r\n\x1A\r");
    a.snooze_index = 3;
    // Records are written as the raw bytes of REMIND, one after another.
    std::string bytes((const char*)&a, sizeof a);
    bytes.append((const char*)&b, sizeof b);
    bytes.append(100, 'x');   // a cut record at the end is dropped
    WriteBytes(file_.c_str(), bytes);
    // Both whole records come back unchanged, including the line-end and end-of-file bytes in b.
    LoadReminds1();
    ASSERT_EQ(rems.size(), 2u);
    EXPECT_EQ(rems[0].id, a.id);
    EXPECT_STREQ(rems[0].text, a.text);
    EXPECT_STREQ(rems[0].repeat_time, a.repeat_time);
    EXPECT_EQ(rems[1].id, b.id);
    EXPECT_STREQ(rems[1].text, b.text);
    EXPECT_STREQ(rems[1].time, "При запуске");
}

} // namespace
