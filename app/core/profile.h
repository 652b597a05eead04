// Rules of the settings file and the autostart value that need no Windows.
#ifndef PELLIO_PROFILE_H
#define PELLIO_PROFILE_H

#include <cstddef>
#include <string>

// Origin that centres a window of the given size on a screen of the given
// size. Signed and truncated toward zero, so 799 and 920 give -60, not -61.
int centredOrigin(int screenSize, int windowSize);

// The window system keeps screen coordinates and window sizes in 16 bits.
// Positions and sizes read from the settings file are brought into that
// range before they are used, so that no sum or difference of them (a
// window's right edge, the desktop panel's rectangle, an alert's cascade
// offset, the distance to a monitor) can overflow.
const int kPositionMin = -32768;
const int kPositionMax = 32767;

// A position (WndX, WndY, MsgX, MsgY, BmpLeft, BmpTop) at the nearer end of
// [kPositionMin, kPositionMax] when it lies outside.
int settingPosition(int value);

// A size (Wndcx, Wndcy) at the nearer end of [0, kPositionMax].
int settingSize(int value);

// The volume a sound plays at: the settings file may hold any Volume, the
// audio library takes 0 to 255 and refuses a sample's defaults beyond them,
// which would leave it at full. The setting itself is kept as written.
int playedVolume(int volume);

// Registry data read for the autostart value: room for a 259-character path
// in quotes and its terminating zero.
const std::size_t AutostartDataSize = 262;

// The autostart data for an executable path: the path in double quotes, so
// that a path with blanks cannot be taken for a shorter program's path.
std::string autostartValue(const char* path);

// Whether autostart data (size bytes, read up to its first zero byte) names
// this executable: the quoted path, or the bare path an older value held.
// Letter case counts.
bool autostartMatches(const char* data, std::size_t size, const char* path);

#endif
