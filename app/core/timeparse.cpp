#include "timeparse.h"

#include <cstring>

#include "cp1251.h"
#include "remind.h"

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

namespace {

// The item that text names, letter case aside, or null.
const char* itemNamed(const char* const* items, int count, const char* text)
{
    for (int i = 0; i < count && items[i]; ++i)
        if (cp1251SameNoCase(text, items[i]))
            return items[i];
    return nullptr;
}

template <size_t N>
void copyField(char (&field)[N], const char* text)
{
    size_t n = strlen(text);
    if (n >= N)
        n = N - 1;
    memcpy(field, text, n);
    field[n] = 0;
}

}  // namespace

bool isTimeItem(const char* text)
{
    return itemNamed(szCombo1Str, 26, text) != nullptr;
}

bool editorTime(const char* typed, char (&time)[16])
{
    // The scheduler compares the special times byte for byte.
    if (const char* item = itemNamed(szCombo1Str, 26, typed)) {
        copyField(time, item);
        return true;
    }
    return parseTypedTime(typed, time);
}

void editorPeriod(const char* typed, char (&period)[16])
{
    const char* item = itemNamed(szPeriods, 5, typed);
    copyField(period, item ? item : typed);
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
