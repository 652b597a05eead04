// Rules of the settings file and the autostart value that need no Windows.
#ifndef PELLIO_PROFILE_H
#define PELLIO_PROFILE_H

#include <cstddef>
#include <string>

// Origin that centres a window of the given size on a screen of the given
// size. Signed and truncated toward zero, so 799 and 920 give -60, not -61.
int centredOrigin(int screenSize, int windowSize);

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
