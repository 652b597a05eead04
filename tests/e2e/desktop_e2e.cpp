// The clock and calendar the running program draws onto the desktop, read
// from screenshots on a faked clock.
#include "harness.h"
#include "resource.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>

using namespace e2e;

namespace {

const int kLeft = 600, kTop = 100;   // where the settings put the panel
const int kCalLeft = kLeft + 15, kCalTop = kTop + 162;
const int kWidth = 195, kHeight = 355;

const COLORREF kGrey = RGB(212, 208, 200);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);        // second hand
const COLORREF kWeekend = RGB(250, 0, 0);    // rows "Сб" and "Вс"
const COLORREF kFrame = RGB(0, 92, 185);     // today's frame

std::string PanelIni(bool showClock, int left = kLeft, int top = kTop)
{
    char text[160];
    sprintf(text, "[Pellio]\r\nShowClock=%d\r\nBmpLeft=%d\r\nBmpTop=%d\r\nHideOnRun=1\r\nPlaySound=0\r\n",
            showClock ? 1 : 0, left, top);
    return text;
}

HFONT PanelFont()
{
    return CreateFontA(-11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS | DEFAULT_PITCH, "Verdana");
}

// A screenshot of the panel's place together with the tick it shows: the
// status-bar clock read before and after the shot, kept only when both agree.
struct TickShot {
    std::string clock;   // "HH:MM:SS DD.MM.YYYY"
    ShotArea area;
    int Hour() const { return atoi(clock.c_str()); }
    int Minute() const { return atoi(clock.c_str() + 3); }
    int Second() const { return atoi(clock.c_str() + 6); }
    COLORREF Panel(int x, int y) const { return area.At(kLeft + x, kTop + y); }
};

bool TakeTickShot(PellioApp& app, const std::string& name, TickShot* shot, int left = kLeft, int top = kTop)
{
    std::string before = StatusText(app.StatusBar());
    std::string png = Screenshot(name);
    std::string after = StatusText(app.StatusBar());
    if (before != after || before.size() < 19)
        return false;
    shot->clock = before;
    return shot->area.Read(png, left - 20, top - 20, kWidth + 40, kHeight + 40);
}

// Waits for a shot whose tick satisfies `wanted`, taking one after another.
template <class F> bool WaitTickShot(PellioApp& app, const std::string& name, DWORD timeoutMs, F wanted, TickShot* shot)
{
    return Eventually([&] { return TakeTickShot(app, name, shot) && wanted(*shot); }, timeoutMs, 50);
}

bool PanelShown(const ShotArea& area, int left = kLeft, int top = kTop)
{
    return area.At(left + 150, top + 10) == kGrey && area.At(left + 100, top + 25) == kWhite;
}

}  // namespace

TEST(DesktopPanel, ClockAndCalendarOnAFakedAfternoon)
{
    PellioApp app("desktop_panel");
    app.WriteFile("pellix.ini", PanelIni(true));
    // Wednesday 5 March 2025; the month began on a Saturday.
    ASSERT_TRUE(app.Start("2025-03-05 15:30:00"));

    // A tick at second 15 or 45 of 15:30 (the minute hand points down, where
    // a second hand at 30 would cover it). The status bar can show a tick
    // whose picture has not reached the screen yet, so a shot counts once
    // the second hand of its second is there: (152, 91) at 15 seconds,
    // (43, 90) at 45, each reached up to the pixel before its end point.
    TickShot shot;
    ASSERT_TRUE(WaitTickShot(app, "desktop_panel", 60000, [](const TickShot& s) {
        if (s.Minute() != 30)
            return true;
        if (s.Second() == 15)
            return s.Panel(151, 91) == kRed && s.Panel(120, 91) == kRed;
        if (s.Second() == 45)
            return s.Panel(44, 90) == kRed && s.Panel(70, 91) == kRed;
        return false;
    }, &shot));
    ASSERT_EQ(shot.clock.substr(0, 5), "15:30") << "the program started too late for this minute";
    ASSERT_EQ(shot.clock.substr(9), "05.03.2025");

    // Title strip with the product name.
    HFONT font = PanelFont();
    EXPECT_EQ(shot.Panel(150, 10), kGrey);
    EXPECT_EQ(shot.Panel(194, 19), kGrey);
    EXPECT_TRUE(ShowsText(shot.area, kLeft + 5, kTop + 3, "Pellio", font, kBlack, kGrey));
    EXPECT_EQ(shot.Panel(100, 25), kWhite);

    // Hands of 15:30: minute to (97, 139), hour to (127, 98); the first
    // picture's hands at twelve, (98, 42) and (98, 60), are gone.
    EXPECT_EQ(shot.Panel(97, 139), kBlack);
    EXPECT_EQ(shot.Panel(127, 98), kBlack);
    EXPECT_EQ(shot.Panel(98, 42), kWhite);
    EXPECT_EQ(shot.Panel(98, 60), kWhite);
    // The one-pixel second hand is on one side only.
    if (shot.Second() == 15) {
        EXPECT_NE(shot.Panel(60, 91), kRed);
    } else {
        EXPECT_NE(shot.Panel(130, 91), kRed);
    }

    // Calendar: month name, rows Monday to Sunday, weekend in red.
    const ShotArea& a = shot.area;
    EXPECT_TRUE(ShowsText(a, kCalLeft, kCalTop, "Март", font, kBlack, kWhite));
    EXPECT_TRUE(ShowsText(a, kCalLeft, kCalTop + 25, "Пн", font, kBlack, kWhite));
    EXPECT_TRUE(ShowsText(a, kCalLeft, kCalTop + 105, "Пт", font, kBlack, kWhite));
    EXPECT_TRUE(ShowsText(a, kCalLeft, kCalTop + 125, "Сб", font, kWeekend, kWhite));
    EXPECT_TRUE(ShowsText(a, kCalLeft, kCalTop + 145, "Вс", font, kWeekend, kWhite));
    EXPECT_FALSE(ShowsText(a, kCalLeft, kCalTop + 125, "Сб", font, kBlack, kWhite));
    // The 1st is a Saturday (column 0, red), the 3rd a Monday (column 1),
    // the 31st a Monday in column 5; one-digit days have a blank before them.
    EXPECT_TRUE(ShowsText(a, kCalLeft + 25, kCalTop + 125, " 1", font, kWeekend, kWhite));
    EXPECT_TRUE(ShowsText(a, kCalLeft + 50, kCalTop + 25, " 3", font, kBlack, kWhite));
    EXPECT_TRUE(ShowsText(a, kCalLeft + 150, kCalTop + 25, "31", font, kBlack, kWhite));
    EXPECT_TRUE(ShowsText(a, kCalLeft + 125, kCalTop + 145, "30", font, kWeekend, kWhite));
    EXPECT_EQ(a.Count(kCalLeft + 20, kCalTop + 22, kCalLeft + 45, kCalTop + 40, kBlack), 0) << "Monday of week 1 is empty";

    // Today's frame around " 5" (column 1, row "Ср": x 50, y 65), nowhere else.
    EXPECT_TRUE(ShowsText(a, kCalLeft + 50, kCalTop + 65, " 5", font, kBlack, kWhite));
    int frame = a.Count(kCalLeft + 45, kCalTop + 60, kCalLeft + 73, kCalTop + 85, kFrame);
    EXPECT_GT(frame, 80);
    EXPECT_EQ(a.Count(kCalLeft, kCalTop, kCalLeft + 175, kCalTop + 190, kFrame), frame);
    EXPECT_EQ(a.At(kCalLeft + 47, kCalTop + 72), kFrame);

    // Footer: day without a leading zero, two-digit month, two blanks.
    EXPECT_TRUE(ShowsText(a, kCalLeft, kCalTop + 170, "Сегодня:  5.03.2025", font, kBlack, kWhite));
    DeleteObject(font);
    EXPECT_TRUE(ExitProgram(app));
}

TEST(DesktopPanel, MidnightMovesTodaysFrameIntoTheNextMonth)
{
    PellioApp app("desktop_midnight");
    app.WriteFile("pellix.ini", PanelIni(true));
    // Monday 31 March 2025; 1 April is a Tuesday.
    ASSERT_TRUE(app.Start("2025-03-31 23:59:52"));
    HFONT font = PanelFont();

    TickShot before;
    ASSERT_TRUE(WaitTickShot(app, "desktop_before_midnight", 30000, [](const TickShot& s) {
        return PanelShown(s.area);
    }, &before));
    if (before.Hour() == 23) {
        EXPECT_TRUE(ShowsText(before.area, kCalLeft, kCalTop, "Март", font, kBlack, kWhite));
        // The 31st: column 5, row "Пн".
        EXPECT_GT(before.area.Count(kCalLeft + 145, kCalTop + 20, kCalLeft + 173, kCalTop + 45, kFrame), 80);
        EXPECT_TRUE(ShowsText(before.area, kCalLeft, kCalTop + 170, "Сегодня:  31.03.2025", font, kBlack, kWhite));
    }

    TickShot after;
    // Past the first seconds, so the second hand lies clear of the others.
    ASSERT_TRUE(WaitTickShot(app, "desktop_after_midnight", 60000, [](const TickShot& s) {
        return s.Hour() == 0 && s.Second() >= 5;
    }, &after));
    ASSERT_EQ(after.clock.substr(9), "01.04.2025");
    const ShotArea& a = after.area;
    EXPECT_TRUE(ShowsText(a, kCalLeft, kCalTop, "Апрель", font, kBlack, kWhite));
    // The 1st: column 0, row "Вт" (x 25, y 45), framed; the 31st is gone.
    int frame = a.Count(kCalLeft + 20, kCalTop + 40, kCalLeft + 48, kCalTop + 65, kFrame);
    EXPECT_GT(frame, 80);
    EXPECT_EQ(a.Count(kCalLeft, kCalTop, kCalLeft + 175, kCalTop + 190, kFrame), frame);
    EXPECT_TRUE(ShowsText(a, kCalLeft + 25, kCalTop + 45, " 1", font, kBlack, kWhite));
    EXPECT_TRUE(ShowsText(a, kCalLeft + 125, kCalTop + 65, "30", font, kBlack, kWhite));
    EXPECT_EQ(a.Count(kCalLeft + 150, kCalTop + 20, kCalLeft + 175, kCalTop + 40, kBlack), 0);
    EXPECT_TRUE(ShowsText(a, kCalLeft, kCalTop + 170, "Сегодня:  1.04.2025", font, kBlack, kWhite));
    // Minute and hour hands at twelve again.
    EXPECT_EQ(after.Panel(98, 42), kBlack);
    EXPECT_EQ(after.Panel(98, 60), kBlack);
    DeleteObject(font);
    EXPECT_TRUE(ExitProgram(app));
}

TEST(DesktopPanel, ClockOffDrawsNothing)
{
    PellioApp app("desktop_off");
    app.WriteFile("pellix.ini", PanelIni(false));
    ASSERT_TRUE(app.Start("2025-03-05 15:30:00"));
    // Three ticks go by, each with the same empty desktop.
    std::string first = StatusText(app.StatusBar());
    for (int i = 0; i < 3; i++) {
        TickShot shot;
        ASSERT_TRUE(WaitTickShot(app, "desktop_off", 20000, [&](const TickShot& s) {
            return s.clock != first;
        }, &shot));
        first = shot.clock;
        COLORREF desktop = shot.area.At(kLeft - 10, kTop - 10);
        EXPECT_EQ(shot.area.Count(kLeft, kTop, kLeft + kWidth, kTop + kHeight, desktop), kWidth * kHeight)
            << "tick " << shot.clock;
    }
    EXPECT_TRUE(ExitProgram(app));
}

namespace {

const COLORREF kCover = RGB(0, 200, 0);

LRESULT CALLBACK CoverProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

void PumpFor(DWORD ms)
{
    DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        MSG msg;
        while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(20);
    }
}

// A plain green window of the test's own, gone with the object.
struct CoverWindow {
    HWND hWnd;
    CoverWindow(int x, int y, int w, int h)
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = CoverProc;
        wc.hInstance = GetModuleHandleA(NULL);
        wc.hbrBackground = CreateSolidBrush(kCover);
        wc.lpszClassName = "PanelCover";
        RegisterClassA(&wc);
        hWnd = CreateWindowExA(WS_EX_TOOLWINDOW, "PanelCover", "", WS_POPUP | WS_VISIBLE, x, y, w, h, NULL, NULL,
                               wc.hInstance, NULL);
        PumpFor(500);
    }
    ~CoverWindow()
    {
        DestroyWindow(hWnd);
        PumpFor(300);
    }
};

}  // namespace

TEST(DesktopPanel, AWindowOverThePanelsPlaceStaysWhole)
{
    // Over the clock's middle and half of the title strip.
    const int coverLeft = kLeft + 60, coverTop = kTop - 10, coverWidth = 100, coverHeight = 150;
    CoverWindow cover(coverLeft, coverTop, coverWidth, coverHeight);
    ASSERT_TRUE(cover.hWnd != NULL);

    PellioApp app("desktop_cover");
    app.WriteFile("pellix.ini", PanelIni(true));
    ASSERT_TRUE(app.Start("2025-03-05 15:30:00"));
    // The test's own window is kept answering while it waits.
    TickShot shot;
    ASSERT_TRUE(Eventually([&] {
        PumpFor(200);
        return TakeTickShot(app, "desktop_cover", &shot) && shot.area.At(kLeft + 52, kTop + 10) == kGrey;
    }, 30000, 0));
    // Two more ticks, so the panel has been drawn over and over.
    for (int i = 0; i < 2; i++) {
        std::string last = shot.clock;
        Eventually([&] {
            if (TakeTickShot(app, "desktop_cover", &shot) && shot.clock != last)
                return true;
            PumpFor(100);
            return false;
        }, 15000, 0);
    }
    EXPECT_EQ(shot.area.Count(coverLeft, coverTop, coverLeft + coverWidth, coverTop + coverHeight, kCover),
              coverWidth * coverHeight);
    // Around the window the panel is there: title strip left and right of it,
    // the calendar below it.
    EXPECT_EQ(shot.Panel(52, 10), kGrey);
    EXPECT_EQ(shot.Panel(180, 10), kGrey);
    HFONT font = PanelFont();
    EXPECT_TRUE(ShowsText(shot.area, kCalLeft, kCalTop, "Март", font, kBlack, kWhite));
    DeleteObject(font);
    EXPECT_TRUE(ExitProgram(app));
}

TEST(DesktopPanel, StopsWhileTheExitWaitsForAnAlert)
{
    PellioApp app("desktop_exit");
    app.WriteFile("pellix.ini", PanelIni(true) + "MsgX=100\r\nMsgY=500\r\n");
    app.WriteFile("pellix.xml", RemFile({Rem(1, "При закрытии", "Ежедневно", "2025-03-01", "bye")}));
    ASSERT_TRUE(app.Start("2025-03-05 15:30:00"));
    TickShot shot;
    ASSERT_TRUE(WaitTickShot(app, "desktop_exit", 30000, [](const TickShot& s) { return PanelShown(s.area); }, &shot));

    PostMessageA(app.Main(), WM_COMMAND, IDM_EXIT, 0);
    ASSERT_TRUE(Eventually([&] { return !Alerts(app.Pid()).empty(); }, 20000));
    // A window shown over the panel and closed again makes the desktop repaint
    // that place; no tick brings the picture back.
    { CoverWindow cover(kLeft - 5, kTop - 5, kWidth + 10, kHeight + 10); }
    Sleep(2500);   // more than two tick periods: a tick would have drawn again
    ShotArea area;
    ASSERT_TRUE(area.Read(Screenshot("desktop_exit_waiting"), kLeft, kTop, kWidth, kHeight));
    EXPECT_EQ(area.Count(kLeft, kTop, kLeft + kWidth, kTop + 30, kGrey), 0);

    std::vector<HWND> alerts = Alerts(app.Pid());
    ASSERT_EQ(alerts.size(), 1u);
    PostMessageA(alerts[0], WM_COMMAND, IDOK, 0);
    DWORD code = 99;
    ASSERT_TRUE(app.WaitExit(20000, &code));
    EXPECT_EQ(code, 0u);
}
