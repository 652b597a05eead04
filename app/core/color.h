// Colours written in the settings file as six hexadecimal digits.
#ifndef PELLIO_COLOR_H
#define PELLIO_COLOR_H

#include <cstdint>

// "rrggbb" to a COLORREF-compatible value: red in the low byte, then green,
// then blue. Each pair is read up to its first non-hex character, so a
// damaged or short text still gives a colour (missing parts are 0).
uint32_t hexToColor(const char* text);

#endif
