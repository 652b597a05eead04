#include "cp1251.h"

namespace {

// The characters of bytes 0x80 to 0xBF; 0xC0 to 0xFF are U+0410 to U+044F
// in order. 0x98 has no character of its own and keeps the code U+0098, so
// that every byte goes to UTF-8 and back unchanged.
const unsigned short kHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,   // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,   // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,   // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,   // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,   // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,   // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,   // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,   // B8
};

unsigned codeOf(unsigned char c)
{
    if (c < 0x80)
        return c;
    if (c >= 0xC0)
        return 0x0410 + (c - 0xC0);
    return kHigh[c - 0x80];
}

// The length of the UTF-8 sequence at p, with its code in *code; 0 for a
// broken one: a stray or missing follower, a cut end, an over-long form, a
// surrogate or a code past U+10FFFF.
int utf8Sequence(const unsigned char* p, const unsigned char* end, unsigned* code)
{
    unsigned char lead = *p;
    int length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2
               : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || end - p < length)
        return 0;
    unsigned c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
    }
    if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    *code = c;
    return length;
}

} // namespace

bool isValidUtf8(const char* text, size_t size)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = p + size;
    unsigned code;
    while (p < end) {
        int length = utf8Sequence(p, end, &code);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

unsigned char cp1251ByteOf(unsigned code)
{
    if (code < 0x80)
        return static_cast<unsigned char>(code);
    if (code >= 0x0410 && code <= 0x044F)
        return static_cast<unsigned char>(0xC0 + (code - 0x0410));
    for (int i = 0; i < 64; ++i)
        if (kHigh[i] == code)
            return static_cast<unsigned char>(0x80 + i);
    return 0;
}

unsigned char cp1251Lower(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDF))
        return static_cast<unsigned char>(c + 32);
    switch (c) {
    case 0x80: return 0x90;   // Ђ ђ
    case 0x81: return 0x83;   // Ѓ ѓ
    case 0x8A: return 0x9A;   // Љ љ
    case 0x8C: return 0x9C;   // Њ њ
    case 0x8D: return 0x9D;   // Ќ ќ
    case 0x8E: return 0x9E;   // Ћ ћ
    case 0x8F: return 0x9F;   // Џ џ
    case 0xA1: return 0xA2;   // Ў ў
    case 0xA3: return 0xBC;   // Ј ј
    case 0xA5: return 0xB4;   // Ґ ґ
    case 0xA8: return 0xB8;   // Ё ё
    case 0xAA: return 0xBA;   // Є є
    case 0xAF: return 0xBF;   // Ї ї
    case 0xB2: return 0xB3;   // І і
    case 0xBD: return 0xBE;   // Ѕ ѕ
    default: return c;
    }
}

bool cp1251SameNoCase(const char* a, const char* b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    while (*x && cp1251Lower(*x) == cp1251Lower(*y)) {
        ++x;
        ++y;
    }
    return *x == 0 && *y == 0;
}

std::string utf8ToCp1251(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const unsigned char* end = p + utf8.size();
    while (p < end) {
        unsigned code = 0;
        int length = utf8Sequence(p, end, &code);
        if (length == 0) {
            out += '?';
            ++p;
            continue;
        }
        unsigned char c = cp1251ByteOf(code);
        out += c ? static_cast<char>(c) : '?';
        p += length;
    }
    return out;
}

std::string cp1251ToUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (char ch : text)
        out += utf8Of(codeOf(static_cast<unsigned char>(ch)));
    return out;
}

std::string utf8Of(unsigned code)
{
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}
