#include "color.h"

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads at most two characters, stopping at the end of the text or at the
// first character that is not a hex digit.
uint32_t pairValue(const char* pair)
{
    uint32_t value = 0;
    for (int i = 0; i < 2; ++i) {
        int digit = hexDigit(pair[i]);   // the terminating zero is no digit
        if (digit < 0)
            break;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value;
}

}  // namespace

uint32_t hexToColor(const char* text)
{
    uint32_t parts[3] = {0, 0, 0};
    int length = 0;
    while (length < 6 && text[length] != '\0')
        ++length;
    for (int i = 0; i < 3; ++i) {
        if (2 * i < length)
            parts[i] = pairValue(text + 2 * i);
    }
    return parts[0] + 256u * parts[1] + 65536u * parts[2];
}
