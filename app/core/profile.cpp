/*
 * Clamps positions, sizes and volume through clampTo, and builds and recognises the registry
 * autostart value for an executable path.
 */
#include "profile.h"

#include <cstring>

int centredOrigin(int screenSize, int windowSize)
{
    return (screenSize - windowSize) / 2;
}

static int clampTo(int value, int low, int high)
{
    return value < low ? low : value > high ? high : value;
}

int settingPosition(int value)
{
    return clampTo(value, kPositionMin, kPositionMax);
}

int settingSize(int value)
{
    return clampTo(value, 0, kPositionMax);
}

int playedVolume(int volume)
{
    return clampTo(volume, 0, 255);
}

std::string autostartValue(const char* path)
{
    return std::string("\"") + path + "\"";
}

bool autostartMatches(const char* data, std::size_t size, const char* path)
{
    // memchr looks at no more than size bytes, so data with no terminating zero is still read only
    // within its size.
    const void* zero = std::memchr(data, '\0', size);
    std::size_t length = zero ? static_cast<const char*>(zero) - data : size;
    std::string text(data, length);
    // Data holding "path" or "\"path\"" before its zero both match.
    return text == path || text == autostartValue(path);
}
