// windows-1251 text: letter case and the conversion to and from UTF-8.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cp1251.h"

namespace {

// u8 literals stay UTF-8 whatever the execution character set; plain ones
// are windows-1251.
struct Conversion {
    const char* utf8;
    const char* cp1251;
};

const Conversion kBothWays[] = {
    { u8"plain ASCII 09:00", "plain ASCII 09:00" },
    { u8"Позвонить маме", "\xCF\xEE\xE7\xE2\xEE\xED\xE8\xF2\xFC \xEC\xE0\xEC\xE5" },
    { u8"АЯаяЁё", "\xC0\xDF\xE0\xFF\xA8\xB8" },
    { u8"€ № « » — …", "\x88 \xB9 \xAB \xBB \x97 \x85" },
    { u8"ЂЉЊЋЏђљњћџЎўЈҐґЄєЇїІіЅѕ", "\x80\x8A\x8C\x8E\x8F\x90\x9A\x9C\x9E\x9F\xA1\xA2\xA3\xA5\xB4\xAA\xBA\xAF\xBF\xB2\xB3\xBD\xBE" },
    { "\xC2\xA0\xC2\xA9\xC2\xB0", "\xA0\xA9\xB0" },   // no-break space, copyright, degree
    { "\xC2\x98", "\x98" },                           // the one byte without a letter keeps its code
};

TEST(Cp1251, ConvertsBothWays)
{
    for (const Conversion& c : kBothWays) {
        SCOPED_TRACE(c.cp1251);
        EXPECT_EQ(utf8ToCp1251(c.utf8), c.cp1251);
        EXPECT_EQ(cp1251ToUtf8(c.cp1251), c.utf8);
    }
}

TEST(Cp1251, EveryByteGoesToUtf8AndBack)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(all)), all);
}

TEST(Cp1251, WhatWindows1251CannotHoldBecomesAQuestionMark)
{
    const Conversion cases[] = {
        { u8"ä ß", "? ?" },                                 // Latin letters outside the code page
        { u8"日本", "??" },
        { "\xF0\x9F\x98\x80!", "?!" },                      // a four-byte character is one '?'
        { "\xD0", "?" },                                    // cut at the end
        { "\xD0Z", "?Z" },                                  // lead byte without its follower
        { "\x9F\xD0\x90", "?\xC0" },                        // stray follower, then А
        { "\xC0\x80\xE0\x80\x80", "?????" },                // over-long forms
        { "\xED\xA0\x80", "???" },                          // a surrogate
        { "\xF4\x90\x80\x80", "????" },                     // past U+10FFFF
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(c.cp1251);
        EXPECT_EQ(utf8ToCp1251(c.utf8), c.cp1251);
    }
}

TEST(Cp1251, ValidUtf8)
{
    for (const Conversion& c : kBothWays)
        EXPECT_TRUE(isValidUtf8(c.utf8, strlen(c.utf8))) << c.cp1251;
    EXPECT_TRUE(isValidUtf8("\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", 9));   // four-byte characters up to U+10FFFF
    const char* broken[] = {
        "\xD0", "\xD0Z", "\x9F", "\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF",
        "\xCF\xF0\xE8",   // При in windows-1251
    };
    for (const char* b : broken)
        EXPECT_FALSE(isValidUtf8(b, strlen(b))) << b;
}

TEST(Cp1251, LetterCase)
{
    EXPECT_TRUE(cp1251SameNoCase("\xCF\xD0\xC8 \xC7\xC0\xCF\xD3\xD1\xCA\xC5", "\xEF\xF0\xE8 \xE7\xE0\xEF\xF3\xF1\xEA\xE5"));
    EXPECT_TRUE(cp1251SameNoCase("\xA8\xEB\xEA\xE0", "\xB8\xCB\xCA\xC0"));   // Ёлка, ёЛКА
    EXPECT_TRUE(cp1251SameNoCase("Daily", "dAILY"));
    EXPECT_FALSE(cp1251SameNoCase("\xC5", "\xA8"));                          // Е is not Ё
    EXPECT_FALSE(cp1251SameNoCase("08:00", "08;00"));
    EXPECT_FALSE(cp1251SameNoCase("\xC0", "\xC0\xC0"));
    EXPECT_FALSE(cp1251SameNoCase("", "\xC0"));
    EXPECT_TRUE(cp1251SameNoCase("", ""));

    // Every capital of the code page and its small letter.
    const unsigned char pairs[][2] = {
        { 'A', 'a' }, { 'Z', 'z' }, { 0xC0, 0xE0 }, { 0xDF, 0xFF }, { 0xA8, 0xB8 }, { 0x80, 0x90 },
        { 0x81, 0x83 }, { 0x8A, 0x9A }, { 0x8C, 0x9C }, { 0x8D, 0x9D }, { 0x8E, 0x9E }, { 0x8F, 0x9F },
        { 0xA1, 0xA2 }, { 0xA3, 0xBC }, { 0xA5, 0xB4 }, { 0xAA, 0xBA }, { 0xAF, 0xBF }, { 0xB2, 0xB3 },
        { 0xBD, 0xBE },
    };
    for (const auto& p : pairs) {
        EXPECT_EQ(cp1251Lower(p[0]), p[1]) << int(p[0]);
        EXPECT_EQ(cp1251Lower(p[1]), p[1]) << int(p[1]);
    }
    for (unsigned char c : { 0x30, 0x3A, 0x40, 0x5B, 0x98, 0xB9, 0xA0 })   // 0 : @ [ and three signs
        EXPECT_EQ(cp1251Lower(c), c) << int(c);
}

} // namespace
