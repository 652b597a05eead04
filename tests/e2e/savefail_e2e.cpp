// A reminders file that cannot be written, on the running program: the user
// is told once until a save succeeds, every later save tries again, the
// exit asks until it can save, and the box of a save made by a tick leaves
// the ticks running.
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

// That file, read-only, and its reminder switched off: the save fails and is told.
void StartWithAChangeThatCannotBeSaved(PellioApp& app)
{
    app.WriteFile("pellix.ini", AlertIni());
    app.WriteFile("pellix.xml", OneStored());
    SetWritable(app, false);
    ASSERT_TRUE(app.Start("2024-03-04 08:00:00"));
    ASSERT_TRUE(SetListChecked(app.List(), 0, false));
    HWND box = SaveFailedBox(app, 5000);
    ASSERT_TRUE(box);
    CloseBox(box);
}

bool FileBecomes(PellioApp& app, const std::string& bytes, DWORD timeoutMs)
{
    return Eventually([&] { return app.ReadFile("pellix.xml") == bytes; }, timeoutMs);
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

    SetWritable(app, true);
    PostMessageA(box, WM_COMMAND, IDRETRY, 0);
    DWORD code = 99;
    ASSERT_TRUE(app.WaitExit(15000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(app.ReadFile("pellix.xml"), RemFile({ Rem(1, "10:00", "Ежедневно", "2024-03-01", "first").Active(false) }));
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
