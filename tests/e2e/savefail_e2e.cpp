// A reminders file that cannot be written, on the running program: the user
// is told once until a save succeeds, every later save tries again, the
// exit asks until it can save when a change would be lost, and the box of a
// save made by a tick leaves the ticks running.
#include "harness.h"
#include "resource.h"
#include <gtest/gtest.h>
#include <set>

using namespace e2e;

namespace {

const char kCaption[] = "Pellio                                      ";
const char kSaveFailed[] = "Не удалось сохранить файл напоминаний";

// Under Wine a file whose Unix write bits are off is read-only.
void SetWritable(PellioApp& app, bool writable)
{
    ASSERT_EQ(RunUnix(std::string("chmod ") + (writable ? "u+w " : "a-w ") + ShellQuote(app.Path("pellix.xml"))), 0);
}

HWND SaveFailedBox(PellioApp& app, DWORD timeoutMs)
{
    HWND box = WaitForWindow(app.Pid(), "#32770", kCaption, timeoutMs);
    if (box && Text(GetDlgItem(box, 0xFFFF)).find(kSaveFailed) == std::string::npos)
        return NULL;
    return box;
}

// The box of a failed save at exit, which offers Retry and Cancel.
HWND ExitSaveBox(PellioApp& app, DWORD timeoutMs)
{
    HWND box = SaveFailedBox(app, timeoutMs);
    if (box && (!GetDlgItem(box, IDRETRY) || !GetDlgItem(box, IDCANCEL)))
        return NULL;
    return box;
}

void CloseBox(HWND box)
{
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    WaitClosed(box, 5000);
}

// The file of one reminder.
std::string OneStored()
{
    return RemFile({ Rem(1, "10:00", "Ежедневно", "2024-03-01", "first") });
}

// That file (or another), read-only, and its first reminder switched off:
// the save fails and is told.
void StartWithAChangeThatCannotBeSaved(PellioApp& app, const std::string& stored = OneStored())
{
    app.WriteFile("pellix.ini", AlertIni());
    app.WriteFile("pellix.xml", stored);
    SetWritable(app, false);
    ASSERT_TRUE(app.Start("2024-03-04 08:00:00"));
    ASSERT_TRUE(SetListChecked(app.List(), 0, false));
    HWND box = SaveFailedBox(app, 5000);
    ASSERT_TRUE(box);
    CloseBox(box);
}

// Retry in the exit box, once the file is writable again: the program saves
// the reminder switched off and ends.
void RetryOnceWritableSavesTheChange(PellioApp& app, HWND box)
{
    SetWritable(app, true);
    PostMessageA(box, WM_COMMAND, IDRETRY, 0);
    DWORD code = 99;
    ASSERT_TRUE(app.WaitExit(15000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(app.ReadFile("pellix.xml"), RemFile({ Rem(1, "10:00", "Ежедневно", "2024-03-01", "first").Active(false) }));
}

// The same file as another writer may leave it, with LF line ends.
std::string WithLfLineEnds(std::string bytes)
{
    for (size_t at; (at = bytes.find("\r\n")) != std::string::npos;)
        bytes.erase(at, 1);
    return bytes;
}

bool FileBecomes(PellioApp& app, const std::string& bytes, DWORD timeoutMs)
{
    return Eventually([&] { return app.ReadFile("pellix.xml") == bytes; }, timeoutMs);
}

// Asks the program to exit and waits until it has ended or its exit asks
// about a failed save; that box, or NULL.
HWND ExitAndItsBox(PellioApp& app)
{
    PostMessageA(app.Main(), WM_COMMAND, IDM_EXIT, 0);
    HWND box = NULL;
    Eventually([&] { return !app.Running() || (box = ExitSaveBox(app, 0)) != NULL; }, kWaitMs);
    return box;
}

// An exit whose box the user answers Cancel: the program ends with code 0.
testing::AssertionResult CancelledExitEnds(PellioApp& app, HWND box)
{
    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    DWORD code = 99;
    if (!app.WaitExit(15000, &code))
        return testing::AssertionFailure() << "the program did not end";
    if (code != 0)
        return testing::AssertionFailure() << "the program ended with code " << code;
    return testing::AssertionSuccess();
}

// An exit that asks about a failed save exactly when expected (the user
// answers Cancel): the program ends with code 0 either way.
void ExitAsksOnlyIf(PellioApp& app, bool asks)
{
    HWND box = ExitAndItsBox(app);
    EXPECT_EQ(box != NULL, asks);
    if (box) {
        EXPECT_TRUE(CancelledExitEnds(app, box));
    }
    DWORD code = 99;
    ASSERT_TRUE(app.WaitExit(15000, &code));
    EXPECT_EQ(code, 0u);
}

bool MenuOpen(PellioApp& app)
{
    return !TopWindows(app.Pid(), "#32768", true).empty();
}

}  // namespace

TEST(FailedSave, ToldOnceUntilASaveSucceedsAndTriedAgainEveryTime)
{
    PellioApp app("savefail_readonly");
    app.WriteFile("pellix.ini", AlertIni());
    const std::string first = Rem(1, "10:00", "Ежедневно", "2024-03-01", "first");
    const std::string second = Rem(2, "11:00", "Ежедневно", "2024-03-01", "second");
    const std::string secondOff = Rem(2, "11:00", "Ежедневно", "2024-03-01", "second").Active(false);
    const std::string stored = RemFile({ first, second });
    app.WriteFile("pellix.xml", stored);
    SetWritable(app, false);
    ASSERT_TRUE(app.Start("2024-03-04 08:00:00"));
    HWND list = app.List();
    ASSERT_EQ(ListRowCount(list), 2);
    EXPECT_FALSE(SaveFailedBox(app, 1500));

    // The first change that cannot be saved is told; the list keeps it.
    ASSERT_TRUE(SetListChecked(list, 0, false));
    HWND box = SaveFailedBox(app, 5000);
    ASSERT_TRUE(box);
    EXPECT_NE(Text(GetDlgItem(box, 0xFFFF)).find(ToWindowsPath(app.Path("pellix.xml"))), std::string::npos)
        << Text(GetDlgItem(box, 0xFFFF));
    Screenshot("save-failed");
    CloseBox(box);
    EXPECT_FALSE(ListChecked(list, 0));
    EXPECT_EQ(app.ReadFile("pellix.xml"), stored);

    // The next one is tried, fails again, and is not told again.
    ASSERT_TRUE(SetListChecked(list, 1, false));
    EXPECT_FALSE(WaitForWindow(app.Pid(), "#32770", kCaption, 2000));
    EXPECT_FALSE(ListChecked(list, 1));
    EXPECT_EQ(app.ReadFile("pellix.xml"), stored);

    // Writable again: the next save writes everything in memory, silently.
    SetWritable(app, true);
    ASSERT_TRUE(SetListChecked(list, 0, true));
    EXPECT_TRUE(FileBecomes(app, RemFile({ first, secondOff }), 5000)) << app.ReadFile("pellix.xml");
    EXPECT_FALSE(WaitForWindow(app.Pid(), "#32770", kCaption, 1500));

    // After a save that succeeded, a failure is told again.
    SetWritable(app, false);
    ASSERT_TRUE(SetListChecked(list, 0, false));
    box = SaveFailedBox(app, 5000);
    ASSERT_TRUE(box);
    CloseBox(box);
    EXPECT_EQ(app.ReadFile("pellix.xml"), RemFile({ first, secondOff }));

    // The save at exit fails too and is told though it was before; the
    // user lets the change go.
    PostMessageA(app.Main(), WM_COMMAND, IDM_EXIT, 0);
    box = ExitSaveBox(app, 10000);
    ASSERT_TRUE(box);
    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    DWORD code = 99;
    ASSERT_TRUE(app.WaitExit(15000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(app.ReadFile("pellix.xml"), RemFile({ first, secondOff }));
    SetWritable(app, true);
}

// The last save of a run cannot wait for a later one: the exit asks, and the
// user can make the file writable and keep the change.
TEST(FailedSave, ExitThatCannotSaveAsksUntilTheFileCanBeWritten)
{
    PellioApp app("savefail_exit");
    ASSERT_NO_FATAL_FAILURE(StartWithAChangeThatCannotBeSaved(app));

    PostMessageA(app.Main(), WM_COMMAND, IDM_EXIT, 0);
    HWND box = ExitSaveBox(app, 10000);
    ASSERT_TRUE(box);
    EXPECT_NE(Text(GetDlgItem(box, 0xFFFF)).find(ToWindowsPath(app.Path("pellix.xml"))), std::string::npos)
        << Text(GetDlgItem(box, 0xFFFF));
    Screenshot("save-failed-at-exit");

    // A retry that fails again asks again, and the program waits.
    PostMessageA(box, WM_COMMAND, IDRETRY, 0);
    ASSERT_TRUE(WaitClosed(box, 5000));
    box = ExitSaveBox(app, 10000);
    ASSERT_TRUE(box);
    EXPECT_TRUE(app.Running());
    EXPECT_EQ(app.ReadFile("pellix.xml"), OneStored());

    RetryOnceWritableSavesTheChange(app, box);
}

// When Windows ends the session nothing waits for the user: the program
// ends with the file as it could leave it.
TEST(FailedSave, EndOfTheSessionShowsNoBox)
{
    PellioApp app("savefail_endsession");
    ASSERT_NO_FATAL_FAILURE(StartWithAChangeThatCannotBeSaved(app));

    DWORD_PTR answer = 0;
    SendMessageTimeoutA(app.Main(), WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer);
    EXPECT_EQ(answer, (DWORD_PTR)TRUE);
    DWORD code = 99;
    ASSERT_TRUE(app.WaitExit(15000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(app.ReadFile("pellix.xml"), OneStored());
    SetWritable(app, true);
}

// The box comes for a save that failed, not for the message alone, which
// any program can post.
TEST(FailedSave, MessageFromOutsideOpensNoBox)
{
    PellioApp app("savefail_message");
    app.WriteFile("pellix.ini", AlertIni());
    app.WriteFile("pellix.xml", RemFile({ Rem(1, "10:00", "Ежедневно", "2024-03-01", "first") }));
    ASSERT_TRUE(app.Start("2024-03-04 08:00:00"));
    for (int i = 0; i < 5; i++)
        PostMessageA(app.Main(), WM_SAVEFAILED, 0, 0);
    EXPECT_FALSE(WaitForWindow(app.Pid(), "#32770", kCaption, 2000));

    // A real failure is told, once, also with the message posted around it.
    SetWritable(app, false);
    ASSERT_TRUE(SetListChecked(app.List(), 0, false));
    PostMessageA(app.Main(), WM_SAVEFAILED, 0, 0);
    HWND box = SaveFailedBox(app, 5000);
    ASSERT_TRUE(box);
    CloseBox(box);
    PostMessageA(app.Main(), WM_SAVEFAILED, 0, 0);
    EXPECT_FALSE(WaitForWindow(app.Pid(), "#32770", kCaption, 2000));
    SetWritable(app, true);
    ASSERT_TRUE(ExitProgram(app));
}

TEST(FailedSave, BoxOfASaveMadeByATickLeavesTheTicksRunning)
{
    // The first tick fires the start reminder, whose alert consumes its
    // pending repeat and saves: that save fails.
    PellioApp app("savefail_tick");
    app.WriteFile("pellix.ini", AlertIni());
    app.WriteFile("pellix.xml", RemFile({
        Rem(1, "При запуске", "Ежедневно", "2024-03-01", "at start").Repeat("2024-03-04", "08:00:00"),
        Rem(2, "09:00", "Ежедневно", "2024-03-01", "nine"),
    }));
    SetWritable(app, false);
    ASSERT_TRUE(app.Start("2024-03-04 08:59:52"));
    HWND box = SaveFailedBox(app, 10000);
    ASSERT_TRUE(box);
    ASSERT_TRUE(WaitForAlert(app.Pid(), "at start", 5000));

    // While the box is open the clock goes on, the start reminder stays
    // alone and nine o'clock still fires, once.
    ASSERT_TRUE(WaitForAlert(app.Pid(), "nine", 20000));
    ASSERT_TRUE(WaitForProgramTime(app.StatusBar(), "09:00:03", 10000));
    EXPECT_TRUE(IsWindow(box));
    std::multiset<std::string> texts;
    for (HWND hWnd : Alerts(app.Pid()))
        texts.insert(AlertText(hWnd));
    EXPECT_EQ(texts, (std::multiset<std::string>{ "at start", "nine" }));
    CloseBox(box);
    EXPECT_FALSE(WaitForWindow(app.Pid(), "#32770", kCaption, 1500));

    for (HWND hWnd : Alerts(app.Pid()))
        PostMessageA(hWnd, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitForAlertCount(app.Pid(), 0, 5000));
    SetWritable(app, true);
    ASSERT_TRUE(ExitProgram(app));
}

// A read-only file in another writer's layout, or one whose ids the load
// made unique, would be written differently by the program, yet nothing the
// user did would be lost: the exit asks nothing. A change asks.
TEST(FailedSave, ExitWithoutAChangeAsksNothingWhateverTheFileLooksLike)
{
    const std::string first = Rem(1, "10:00", "Ежедневно", "2024-03-01", "first");
    const std::string second = Rem(1, "11:00", "Ежедневно", "2024-03-01", "second");
    const std::string lf = WithLfLineEnds(RemFile({ first }));
    const std::string sameIds = RemFile({ first, second });
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        { "LF line ends", lf },
        { "single quotes and a comment",
          "<?xml version='1.0' encoding='windows-1251' ?>\r\n<rems>\r\n    <!-- by hand -->\r\n"
          "    <rem id='1' active='1' time='10:00' period='Ежедневно' week_days='' date='2024-03-01' "
          "text='first' sound='' file='' repeat_date='' repeat_time='' />\r\n</rems>\r\n" },
        { "two reminders with one id", sameIds },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PellioApp app("savefail_unchanged");
        app.WriteFile("pellix.ini", AlertIni());
        app.WriteFile("pellix.xml", c.bytes);
        SetWritable(app, false);
        ASSERT_TRUE(app.Start("2024-03-04 08:00:00"));
        EXPECT_SOON_TRUE(ListRowCount(app.List()) > 0);
        ASSERT_NO_FATAL_FAILURE(ExitAsksOnlyIf(app, false));
        EXPECT_EQ(app.ReadFile("pellix.xml"), c.bytes);
        SetWritable(app, true);
    }

    // The same file with a reminder switched off: the change is lost at exit.
    PellioApp app("savefail_changed");
    ASSERT_NO_FATAL_FAILURE(StartWithAChangeThatCannotBeSaved(app, sameIds));
    HWND box = ExitAndItsBox(app);
    ASSERT_TRUE(box);
    EXPECT_TRUE(CancelledExitEnds(app, box));
    EXPECT_EQ(app.ReadFile("pellix.xml"), sameIds);
    SetWritable(app, true);
}

// After a save that succeeded, the exit compares with what that save wrote.
// The file, read-only and rewritten by another program in a layout of its
// own, no longer holds those bytes, yet the exit that would write them has
// nothing to lose and asks nothing. A change after the save asks, also one
// that brings the reminder back to how it was loaded.
TEST(FailedSave, ExitAfterASaveAsksOnlyAboutAChangeSinceIt)
{
    const std::string first = Rem(1, "10:00", "Ежедневно", "2024-03-01", "first");
    const std::string firstOff = Rem(1, "10:00", "Ежедневно", "2024-03-01", "first").Active(false);
    const std::string rewritten = WithLfLineEnds(RemFile({ firstOff }));
    for (bool changedAgain : { false, true }) {
        SCOPED_TRACE(changedAgain ? "switched on again" : "no change since the save");
        PellioApp app("savefail_after_save");
        app.WriteFile("pellix.ini", AlertIni());
        app.WriteFile("pellix.xml", RemFile({ first }));
        ASSERT_TRUE(app.Start("2024-03-04 08:00:00"));
        ASSERT_TRUE(SetListChecked(app.List(), 0, false));
        ASSERT_TRUE(FileBecomes(app, RemFile({ firstOff }), 5000)) << app.ReadFile("pellix.xml");
        app.WriteFile("pellix.xml", rewritten);
        SetWritable(app, false);
        if (changedAgain) {
            ASSERT_TRUE(SetListChecked(app.List(), 0, true));
            HWND told = SaveFailedBox(app, 5000);
            ASSERT_TRUE(told);
            CloseBox(told);
        }
        ASSERT_NO_FATAL_FAILURE(ExitAsksOnlyIf(app, changedAgain));
        EXPECT_EQ(app.ReadFile("pellix.xml"), rewritten);
        SetWritable(app, true);
    }
}

// A save that cannot write the file but finds it holding those bytes
// already loses nothing and counts as one that succeeded: the next failure
// is told again.
TEST(FailedSave, SaveOfWhatTheFileHoldsCountsAsSaved)
{
    PellioApp app("savefail_holds");
    ASSERT_NO_FATAL_FAILURE(StartWithAChangeThatCannotBeSaved(app));

    // Switched on again: the read-only file holds what the program would write.
    ASSERT_TRUE(SetListChecked(app.List(), 0, true));
    EXPECT_FALSE(WaitForWindow(app.Pid(), "#32770", kCaption, 2000));

    // Off again: a failure after a save, told.
    ASSERT_TRUE(SetListChecked(app.List(), 0, false));
    HWND box = SaveFailedBox(app, 5000);
    ASSERT_TRUE(box);
    CloseBox(box);
    EXPECT_EQ(app.ReadFile("pellix.xml"), OneStored());

    ASSERT_NO_FATAL_FAILURE(ExitAsksOnlyIf(app, true));
    EXPECT_EQ(app.ReadFile("pellix.xml"), OneStored());
    SetWritable(app, true);
}

// A file that another program holds open without sharing cannot be read
// nor copied, so the program leaves it as it is. Without a change the exit
// has nothing to lose and asks nothing; a reminder added in the run would
// be lost, and the exit asks.
TEST(FailedSave, FileThatCannotBeReadNorCopiedAsksAtExitOnlyAfterAChange)
{
    for (bool change : { false, true }) {
        SCOPED_TRACE(change ? "a reminder added" : "no change");
        PellioApp app("savefail_held");
        app.WriteFile("pellix.ini", AlertIni());
        app.WriteFile("pellix.xml", OneStored());
        HANDLE held = CreateFileA(ToWindowsPath(app.Path("pellix.xml")).c_str(), GENERIC_READ, 0, NULL,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        ASSERT_TRUE(app.Start("2024-03-04 08:00:00", "", false));
        HWND told = WaitForWindow(app.Pid(), "#32770", "Pellio", kWaitMs);
        ASSERT_TRUE(told);
        EXPECT_NE(Text(GetDlgItem(told, 0xFFFF)).find("Сохранить копию файла не удалось"), std::string::npos)
            << Text(GetDlgItem(told, 0xFFFF));
        PostMessageA(told, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(app.WaitReady());
        ASSERT_EQ(ListRowCount(app.List()), 0);

        if (change) {
            PostMessageA(app.Main(), WM_COMMAND, IDM_NEW, 0);
            HWND editor = WaitForWindow(app.Pid(), "#32770", "Новое напоминание", kWaitMs);
            ASSERT_TRUE(editor);
            ASSERT_TRUE(SetText(GetDlgItem(editor, IDC_REM_TIME), "07:05"));
            ASSERT_TRUE(SetText(GetDlgItem(editor, IDC_REM_TEXT), "added"));
            PostMessageA(editor, WM_COMMAND, IDOK, 0);
            ASSERT_SOON_EQ(ListRowCount(app.List()), 1);
        }
        ASSERT_NO_FATAL_FAILURE(ExitAsksOnlyIf(app, change));
        CloseHandle(held);
        EXPECT_EQ(app.ReadFile("pellix.xml"), OneStored());
    }
}

// While the exit asks, the tray icon opens no menu over the box, and a
// session end that Windows calls off leaves the box to the user, whose
// retry then saves.
TEST(FailedSave, ExitBoxOutlastsTheTrayIconAndACalledOffSessionEnd)
{
    PellioApp app("savefail_exit_holds");
    ASSERT_NO_FATAL_FAILURE(StartWithAChangeThatCannotBeSaved(app));

    // Without the box the tray icon's right button opens the menu.
    PostMessageA(app.Main(), WM_TRAYICON, 0, WM_RBUTTONUP);
    ASSERT_TRUE(Eventually([&] { return MenuOpen(app); }, kWaitMs));
    PostMessageA(app.Main(), WM_CANCELMODE, 0, 0);
    ASSERT_TRUE(Eventually([&] { return !MenuOpen(app); }, kWaitMs));

    PostMessageA(app.Main(), WM_COMMAND, IDM_EXIT, 0);
    HWND box = ExitSaveBox(app, 10000);
    ASSERT_TRUE(box);
    PostMessageA(app.Main(), WM_TRAYICON, 0, WM_RBUTTONUP);
    ASSERT_TRUE(Throughout([&] { return !MenuOpen(app); }, 2000));

    DWORD_PTR answer = 0;
    SendMessageTimeoutA(app.Main(), WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer);
    EXPECT_EQ(answer, (DWORD_PTR)TRUE);
    SendMessageTimeoutA(app.Main(), WM_ENDSESSION, FALSE, 0, SMTO_ABORTIFHUNG, 10000, &answer);
    EXPECT_TRUE(Throughout([&] { return IsWindow(box) && app.Running(); }, 1500));
    EXPECT_EQ(app.ReadFile("pellix.xml"), OneStored());

    RetryOnceWritableSavesTheChange(app, box);
}
