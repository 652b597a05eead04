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
    // Items of the time box are stored in the item's own letters, so that
    // the scheduler, which compares them byte for byte, finds them.
    { "08:00", "08:00" },
    { "При запуске", "\xCF\xF0\xE8 \xE7\xE0\xEF\xF3\xF1\xEA\xE5" },
    { "При закрытии", "\xCF\xF0\xE8 \xE7\xE0\xEA\xF0\xFB\xF2\xE8\xE8" },
    { "при запуске", "\xCF\xF0\xE8 \xE7\xE0\xEF\xF3\xF1\xEA\xE5" },
    { "ПРИ ЗАКРЫТИИ", "\xCF\xF0\xE8 \xE7\xE0\xEA\xF0\xFB\xF2\xE8\xE8" },
    { "пРИ ЗаПуСкЕ", "\xCF\xF0\xE8 \xE7\xE0\xEF\xF3\xF1\xEA\xE5" },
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

TEST(EditorPeriod, ListTextsInAnyCaseBecomeTheListText)
{
    struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        { "Ежедневно", "\xC5\xE6\xE5\xE4\xED\xE5\xE2\xED\xEE" },
        { "ежедневно", "\xC5\xE6\xE5\xE4\xED\xE5\xE2\xED\xEE" },
        { "ЕЖЕНЕДЕЛЬНО", "\xC5\xE6\xE5\xED\xE5\xE4\xE5\xEB\xFC\xED\xEE" },
        { "ежеМесячно", "\xC5\xE6\xE5\xEC\xE5\xF1\xFF\xF7\xED\xEE" },
        { "ежегодно", "\xC5\xE6\xE5\xE3\xEE\xE4\xED\xEE" },
        { "однократно", "\xCE\xE4\xED\xEE\xEA\xF0\xE0\xF2\xED\xEE" },
        // Anything else is stored as typed.
        { "ежедневно ", "\xE5\xE6\xE5\xE4\xED\xE5\xE2\xED\xEE " },
        { "по средам", "\xEF\xEE \xF1\xF0\xE5\xE4\xE0\xEC" },
        { "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        char period[16] = "unchanged";
        editorPeriod(c.typed, period);
        EXPECT_STREQ(period, c.stored);
    }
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
