// Typed times and stored dates as the reminder editor reads them.
#include "timeparse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TypedTime {
    const char* typed;
    const char* stored;   // nullptr: refused
};

const TypedTime kTypedTimes[] = {
    // Two numbers with one character between them.
    { "7:5", "07:05" },
    { "07:05", "07:05" },
    { "7.5", "07:05" },
    { "7 5", "07:05" },
    { "7x5", "07:05" },
    { "0:0", "00:00" },
    { "23:59", "23:59" },
    { "  8:30", "08:30" },
    { "8: 30", "08:30" },
    { "8:30abc", "08:30" },
    { "8:30:45", "08:30" },
    { "+8:+30", "08:30" },
    { "-0:05", "00:05" },
    { "008:0030", "08:30" },
    // Refused.
    { "", nullptr },
    { "0805", nullptr },
    { "0805x", nullptr },
    { "8:", nullptr },
    { "8", nullptr },
    { ":30", nullptr },
    { "8 : 30", nullptr },
    { "8::30", nullptr },
    { "24:00", nullptr },
    { "23:60", nullptr },
    { "-1:00", nullptr },
    { "8:-5", nullptr },
    { "abc", nullptr },
    // Too large to be an hour, however the digits would wrap.
    { "4294967303:05", nullptr },
    { "7:4294967301", nullptr },
    { "99999999999999999999:00", nullptr },
    // Items of the time box stay as typed, letter case and all.
    { "08:00", "08:00" },
    { "При запуске", "При запуске" },
    { "При закрытии", "При закрытии" },
    { "при запуске", "при запуске" },
    { "ПРИ ЗАКРЫТИИ", "ПРИ ЗАКРЫТИИ" },
    { "При запуске ", nullptr },
    { "При", nullptr },
};

TEST(EditorTime, TypedTimesTable)
{
    for (const TypedTime& t : kTypedTimes) {
        SCOPED_TRACE(t.typed);
        char time[16] = "unchanged";
        bool ok = editorTime(t.typed, time);
        if (t.stored) {
            ASSERT_TRUE(ok);
            EXPECT_STREQ(time, t.stored);
        } else {
            EXPECT_FALSE(ok);
        }
    }
}

TEST(EditorTime, ItemsAreTheTimeBoxList)
{
    const char* expected[26] = {
        "08:00", "09:00", "10:00", "11:00", "12:00", "13:00", "14:00", "15:00",
        "16:00", "17:00", "18:00", "19:00", "20:00", "21:00", "22:00", "23:00",
        "00:00", "01:00", "02:00", "03:00", "04:00", "05:00", "06:00", "07:00",
        "\xCF\xF0\xE8 \xE7\xE0\xEF\xF3\xF1\xEA\xE5",
        "\xCF\xF0\xE8 \xE7\xE0\xEA\xF0\xFB\xF2\xE8\xE8",
    };
    for (int i = 0; i < 26; ++i)
        EXPECT_STREQ(szCombo1Str[i], expected[i]) << i;
    EXPECT_EQ(szCombo1Str[26], nullptr);
}

TEST(EditorTime, CaseFoldCoversCyrillicAndYo)
{
    // Only letters fold: a digit or a colon never matches another byte.
    EXPECT_TRUE(isTimeItem("\xEF\xD0\xC8 \xC7\xC0\xCF\xD3\xD1\xCA\xC5"));   // пРИ ЗАПУСКЕ
    EXPECT_FALSE(isTimeItem("08;00"));
    EXPECT_FALSE(isTimeItem(""));
}

struct StoredDate {
    const char* date;
    unsigned year, month, day;
};

TEST(EditorDate, PartsOfStoredDates)
{
    const StoredDate dates[] = {
        { "2024-03-04", 2024, 3, 4 },
        { "1999-12-31", 1999, 12, 31 },
        { "", 0, 0, 0 },
        { "2024", 2024, 0, 0 },
        { "2024-03", 2024, 3, 0 },
        { "2024-3-4", 2024, 3, 0 },     // each part from its own places only
        { "24-03-04", 24, 0, 0 },
        { "2024-0x-1y", 2024, 0, 1 },
        { "abcd-ef-gh", 0, 0, 0 },
        { "2024-03-04 extra", 2024, 3, 4 },
    };
    for (const StoredDate& d : dates) {
        SCOPED_TRACE(d.date);
        unsigned y = 99, m = 99, day = 99;
        dateParts(d.date, &y, &m, &day);
        EXPECT_EQ(y, d.year);
        EXPECT_EQ(m, d.month);
        EXPECT_EQ(day, d.day);
    }
}

}  // namespace
