// windows-1251 text, the program's own code page: letter case, and the way
// to and from UTF-8 for files that a text editor saved in UTF-8.
// Pure logic: no windows.h here, so the core also builds natively.
#ifndef PELLIO_CP1251_H
#define PELLIO_CP1251_H

#include <cstddef>
#include <string>

// The lower-case letter of a byte: Latin A-Z and every capital letter of
// windows-1251 (А-Я, Ё and the other Cyrillic capitals); any other byte as it is.
unsigned char cp1251Lower(unsigned char c);

// The two texts are equal, letter case aside.
bool cp1251SameNoCase(const char* a, const char* b);

// UTF-8 to windows-1251. A character that windows-1251 cannot hold, and
// each byte of a broken UTF-8 sequence, becomes '?'.
std::string utf8ToCp1251(const std::string& utf8);

// Whether the size bytes at text are UTF-8 throughout: no broken sequence,
// over-long form, surrogate or code past U+10FFFF.
bool isValidUtf8(const char* text, size_t size);

// windows-1251 to UTF-8; every byte has a character.
std::string cp1251ToUtf8(const std::string& text);

// The windows-1251 byte of a Unicode character, or 0 where windows-1251 has none.
unsigned char cp1251ByteOf(unsigned code);

// The UTF-8 bytes of a Unicode character (at most U+10FFFF).
std::string utf8Of(unsigned code);

#endif
