// Real input and pictures through the X display (xdotool, ImageMagick).
// Input returns once the X server has it; checks after it wait for its
// effect. Two clicks on one spot are kept further apart than a double click.
#ifndef PELLIO_E2E_INPUT_H
#define PELLIO_E2E_INPUT_H

#include "wait.h"

#include <windows.h>
#include <string>
#include <vector>

namespace e2e {

bool Click(int x, int y, int button = 1, int count = 1);
bool ClickWindow(HWND hWnd, int clientX, int clientY, int button = 1, int count = 1);
bool Drag(int fromX, int fromY, int toX, int toY);   // button 1, screen coordinates
bool Keys(const std::string& keys);          // xdotool key names: "Return", "alt+F4"
bool TypeText(const std::string& text, int delayMs = 60);   // plain ASCII text
bool MouseMove(int x, int y);                // screen coordinates, no button
bool MouseUp(int button = 1);                // a press and release where the mouse is
bool MousePress(int button = 1);             // pressed where the mouse is, and held
bool MouseRelease(int button = 1);           // a held button released

// A toolbar button clicked with the mouse, by its position on the bar.
void ClickToolButton(HWND toolBar, int index);
// A list row clicked in its middle, away from its check box.
void ClickListRow(HWND list, int row);
// A dialog control clicked in its middle.
void ClickControl(HWND dialog, int id);

std::string Screenshot(const std::string& name);   // PNG in the work root; returns its path
// Takes screenshots until the pixel, at Windows screen coordinates, shows
// the colour; the last colour seen goes to *seen.
bool WaitForPixel(int x, int y, COLORREF expected, COLORREF* seen, DWORD timeoutMs = kWaitMs);

// A rectangle of a screenshot, read once; pixels at Windows screen coordinates.
struct ShotArea {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<COLORREF> px;
    bool Read(const std::string& png, int x, int y, int w, int h);
    bool Inside(int x, int y) const { return x >= left && y >= top && x < left + width && y < top + height; }
    COLORREF At(int x, int y) const { return Inside(x, y) ? px[(y - top) * width + (x - left)] : CLR_INVALID; }
    // Pixels of one colour in the rectangle [x0, x1) x [y0, y1).
    int Count(int x0, int y0, int x1, int y1, COLORREF color) const;
};

// Whether the area shows `text` drawn at (x, y) as GDI draws it with `font`,
// opaque in `ink` on `paper`: every pixel of the text's box must match.
bool ShowsText(const ShotArea& area, int x, int y, const char* text, HFONT font, COLORREF ink, COLORREF paper);

// The notification area of the virtual desktop.
bool FindTrayIcon(POINT* where);             // the tray window of the virtual desktop
// The tooltip texts of the notification icons, as the shell holds them.
std::vector<std::string> TrayTips();

}  // namespace e2e

#endif
