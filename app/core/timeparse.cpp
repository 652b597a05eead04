#include "timeparse.h"

#include <cstring>

const char* const szCombo1Str[27] = {
    "08:00", "09:00", "10:00", "11:00", "12:00", "13:00", "14:00", "15:00",
    "16:00", "17:00", "18:00", "19:00", "20:00", "21:00", "22:00", "23:00",
    "00:00", "01:00", "02:00", "03:00", "04:00", "05:00", "06:00", "07:00",
    "При запуске", "При закрытии", nullptr,
};

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One "%u" conversion. The value is kept exactly up to a cap above every
// valid hour and minute, so a long digit run cannot wrap into range.
bool readUnsigned(const char*& p, unsigned long long* value)
{
    while (isBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (*p < '0' || *p > '9')
        return false;
    unsigned long long v = 0;
    const unsigned long long cap = 1000000;
    while (*p >= '0' && *p <= '9') {
        if (v < cap)
            v = v * 10 + unsigned(*p - '0');
        ++p;
    }
    // A negative number is never a valid hour or minute; minus zero is zero.
    *value = negative && v != 0 ? cap : v;
    return true;
}

// Lower case of a windows-1251 byte: Latin A-Z, Cyrillic А-Я and Ё.
unsigned char lowerCase(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDF)
        return c + 32;
    if (c == 0xA8)
        return 0xB8;
    return c;
}

bool sameNoCase(const char* a, const char* b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    while (*x && lowerCase(*x) == lowerCase(*y)) {
        ++x;
        ++y;
    }
    return *x == 0 && *y == 0;
}

void put2(char* out, unsigned v)
{
    out[0] = char('0' + v / 10);
    out[1] = char('0' + v % 10);
}

}  // namespace

bool parseTypedTime(const char* text, char (&time)[16])
{
    const char* p = text;
    unsigned long long hours, minutes;
    if (!readUnsigned(p, &hours))
        return false;
    if (*p == 0)   // "%*c" needs one character
        return false;
    ++p;
    if (!readUnsigned(p, &minutes))
        return false;
    if (hours > 23 || minutes > 59)
        return false;
    put2(time, unsigned(hours));
    time[2] = ':';
    put2(time + 3, unsigned(minutes));
    time[5] = 0;
    return true;
}

bool isTimeItem(const char* text)
{
    for (int i = 0; szCombo1Str[i]; ++i)
        if (sameNoCase(text, szCombo1Str[i]))
            return true;
    return false;
}

bool editorTime(const char* typed, char (&time)[16])
{
    if (isTimeItem(typed)) {
        size_t n = strlen(typed);
        if (n >= sizeof time)
            n = sizeof time - 1;
        memcpy(time, typed, n);
        time[n] = 0;
        return true;
    }
    return parseTypedTime(typed, time);
}

void dateParts(const char* date, unsigned* year, unsigned* month, unsigned* day)
{
    size_t length = strlen(date);
    auto part = [&](size_t from, size_t count) {
        unsigned v = 0;
        for (size_t i = from; i < from + count && i < length; ++i) {
            if (date[i] < '0' || date[i] > '9')
                break;
            v = v * 10 + unsigned(date[i] - '0');
        }
        return v;
    };
    *year = part(0, 4);
    *month = part(5, 2);
    *day = part(8, 2);
}
