#include "profile.h"

#include <cstring>

int centredOrigin(int screenSize, int windowSize)
{
    return (screenSize - windowSize) / 2;
}

std::string autostartValue(const char* path)
{
    return std::string("\"") + path + "\"";
}

bool autostartMatches(const char* data, std::size_t size, const char* path)
{
    const void* zero = std::memchr(data, '\0', size);
    std::size_t length = zero ? static_cast<const char*>(zero) - data : size;
    std::string text(data, length);
    return text == path || text == autostartValue(path);
}
