// Cell texts of the reminder list and the order of a column sort.
#include "listtext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Every byte zero makes each char field an empty string and active false, so a case sets only what
// it tests.
REMIND zeroed()
{
    REMIND r;
    memset(&r, 0, sizeof r);
    return r;
}

// N comes from the array's type, so the length check follows each field's own size; the fatal
// ASSERT returns from put only.
template <size_t N>
void put(char (&field)[N], const char* text)
{
    ASSERT_LT(strlen(text), N);
    strcpy(field, text);
}

// formatTimeCell fills a zero-ended text; the std::string holds the bytes up to that zero, so
// whole cells compare with EXPECT_EQ. The two helpers below work alike.
std::string timeCell(const REMIND& r)
{
    char cell[ListCellSize];
    formatTimeCell(r, cell);
    return cell;
}

std::string periodCell(const REMIND& r)
{
    char cell[ListCellSize];
    formatPeriodCell(r, cell);
    return cell;
}

std::string textCell(const REMIND& r)
{
    char cell[ListCellSize];
    formatTextCell(r, cell);
    return cell;
}

}  // namespace

// A repeat time that is set follows the time as a blank and its bracketed text, so an empty time
// still leaves the leading blank; two 15-byte fields give 15 + 2 + 15 + 1 = 33 bytes.
TEST(ListCells, TimeShowsPendingRepeatInBrackets)
{
    struct {
        const char* time;
        const char* repeat_time;
        const char* cell;
    } cases[] = {
        { "08:00", "08:15:00", "08:00 (08:15:00)" },
        { "08:00", "", "08:00" },
        { "При запуске", "", "При запуске" },
        { "", "", "" },
        { "", "23:59:59", " (23:59:59)" },
        { "123456789012345", "123456789012345", "123456789012345 (123456789012345)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.time) + "|" + c.repeat_time);
        REMIND r = zeroed();
        put(r.time, c.time);
        put(r.repeat_time, c.repeat_time);
        put(r.repeat_date, c.repeat_time[0] ? "2024-03-04" : "");
        EXPECT_EQ(timeCell(r), c.cell);
    }
}

// The date is cut by position: year from bytes 0-3, month 5-6, day 8-9, each part shorter where
// the text ends sooner and bytes past 9 ignored; "2024-0" gives year 2024, month "0" and no day,
// so ".0.2024".
TEST(ListCells, PeriodWeekDaysAndDateByPosition)
{
    struct {
        const char* period;
        const char* week_days;
        const char* date;
        const char* cell;
    } cases[] = {
        { "Еженедельно", ", Пн, Ср", "2024-03-05", "Еженедельно, Пн, Ср c 05.03.2024" },
        { "Ежедневно", "", "2024-03-05", "Ежедневно c 05.03.2024" },
        { "", "", "", " c .." },
        // Week days from a hand-edited file show for any period.
        { "Ежемесячно", ", Пт", "2024-12-31", "Ежемесячно, Пт c 31.12.2024" },
        // Shorter dates give shorter parts, by position only.
        { "Однократно", "", "2024-03-5", "Однократно c 5.03.2024" },
        { "Однократно", "", "2024-03", "Однократно c .03.2024" },
        { "Однократно", "", "2024-0", "Однократно c .0.2024" },
        { "Однократно", "", "202", "Однократно c ..202" },
        { "Однократно", "", "2024-03-05x", "Однократно c 05.03.2024" },
        { "Ежегодно", ", Пн, Вт, Ср, Чт, Пт, Сб, Вс", "2024-02-29",
          "Ежегодно, Пн, Вт, Ср, Чт, Пт, Сб, Вс c 29.02.2024" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        REMIND r = zeroed();
        put(r.period, c.period);
        put(r.week_days, c.week_days);
        put(r.date, c.date);
        EXPECT_EQ(periodCell(r), c.cell);
    }
}

TEST(ListCells, TheLetterBetweenPeriodAndDateIsLatin)
{
    REMIND r = zeroed();
    put(r.period, "Ежедневно");
    put(r.date, "2024-03-05");
    std::string cell = periodCell(r);
    // strlen counts the same bytes put stored in period, so at is the offset where the period ends
    // in the cell.
    size_t at = strlen("Ежедневно");
    ASSERT_GT(cell.size(), at + 3);
    EXPECT_EQ(cell[at], ' ');
    // 0x63 is the ASCII 'c'; a look-alike Cyrillic letter would be other bytes here.
    EXPECT_EQ((unsigned char)cell[at + 1], 0x63);
    EXPECT_EQ(cell[at + 2], ' ');
}

// Each CR, LF and tab becomes one blank, so CR LF gives two; other bytes pass as they are, and the
// record keeps its own text unchanged.
TEST(ListCells, MessageOnOneLineStoredTextKept)
{
    struct {
        const char* text;
        const char* cell;
    } cases[] = {
        { "Позвонить\r\nврачу", "Позвонить  врачу" },
        { "a\tb\nc\rd", "a b c d" },
        { "\r\n\t", "   " },
        { "Ёлка ёж", "Ёлка ёж" },
        { "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        REMIND r = zeroed();
        put(r.text, c.text);
        EXPECT_EQ(textCell(r), c.cell);
        EXPECT_STREQ(r.text, c.text);
    }
}

TEST(ListCells, LongestMessageFitsWhole)
{
    REMIND r = zeroed();
    // Fills every byte but the last, which zeroed left 0, so the text has the field's greatest
    // length, which the cell must hold whole.
    memset(r.text, 'x', sizeof r.text - 1);
    r.text[50] = '\n';
    std::string cell = textCell(r);
    EXPECT_EQ(cell.size(), sizeof r.text - 1);
    EXPECT_EQ(cell[50], ' ');
}

namespace {


// Builds one record per value with only field set, reached through a pointer to a REMIND char
// array, sorts them by remindLess for column, and returns that field of each in sorted order.
template <size_t N>
std::vector<std::string> sortField(int column, char (REMIND::*field)[N], const std::vector<const char*>& values)
{
    std::vector<REMIND> list;
    for (const char* v : values) {
        REMIND r = zeroed();
        strcpy(r.*field, v);
        list.push_back(r);
    }
    std::sort(list.begin(), list.end(),
              [column](const REMIND& a, const REMIND& b) { return remindLess(a, b, column); });
    std::vector<std::string> out;
    for (const REMIND& r : list)
        out.push_back(r.*field);
    return out;
}

}  // namespace

TEST(ListSort, PeriodsInByteOrder)
{
    std::vector<std::string> expected = { "Ежегодно", "Ежедневно", "Ежемесячно", "Еженедельно", "Однократно" };
    EXPECT_EQ(sortField(2, &REMIND::period, { "Однократно", "Ежедневно", "Еженедельно", "Ежегодно", "Ежемесячно" }),
              expected);
}

// Column 1: the empty time first, then the digit times, then the Cyrillic texts, whose bytes lie
// above 0x7F.
TEST(ListSort, TimesEmptyFirstSpecialTextsLast)
{
    std::vector<std::string> expected = { "", "00:00", "09:00", "10:00", "23:59", "При закрытии", "При запуске" };
    EXPECT_EQ(sortField(1, &REMIND::time, { "При запуске", "10:00", "", "При закрытии", "23:59", "09:00", "00:00" }),
              expected);
}

// Byte order throughout, so 'C' comes before 'c' and 'Я' before 'я'.
TEST(ListSort, MessagesAsStoredAndFilesByBytes)
{
    // The line break (13) sorts before the blank it shows as.
    std::vector<std::string> texts = { "", "a\r\nb", "a b", "ab", "Я", "я" };
    EXPECT_EQ(sortField(3, &REMIND::text, { "я", "a b", "Я", "ab", "", "a\r\nb" }), texts);
    std::vector<std::string> files = { "", "C:\\a.txt", "C:\\b.txt", "c:\\a.txt" };
    EXPECT_EQ(sortField(4, &REMIND::file, { "c:\\a.txt", "C:\\b.txt", "", "C:\\a.txt" }), files);
}

// Each pair compares false both ways, that is equal: repeat_time, week_days and date play no part
// in these columns.
TEST(ListSort, OnlyTheColumnsOwnFieldCounts)
{
    REMIND a = zeroed(), b = zeroed();
    put(a.time, "09:00");
    put(a.repeat_time, "23:00:00");
    put(b.time, "09:00");
    put(b.repeat_time, "01:00:00");
    EXPECT_FALSE(remindLess(a, b, 1));
    EXPECT_FALSE(remindLess(b, a, 1));

    REMIND c = zeroed(), d = zeroed();
    put(c.period, "Еженедельно");
    put(c.week_days, ", Вс");
    put(c.date, "2025-01-01");
    put(d.period, "Еженедельно");
    put(d.week_days, ", Пн");
    put(d.date, "2024-01-01");
    EXPECT_FALSE(remindLess(c, d, 2));
    EXPECT_FALSE(remindLess(d, c, 2));
}

// Column 0 puts active records first and no record is less than itself; columns outside 0 to 4
// make every pair equal, whatever the times.
TEST(ListSort, ActiveFirstAndNoColumnKeepsAllEqual)
{
    REMIND on = zeroed(), off = zeroed();
    on.active = true;
    EXPECT_TRUE(remindLess(on, off, 0));
    EXPECT_FALSE(remindLess(off, on, 0));
    EXPECT_FALSE(remindLess(on, on, 0));
    EXPECT_FALSE(remindLess(off, off, 0));

    put(on.time, "01:00");
    put(off.time, "02:00");
    for (int column : { -1, 5 }) {
        EXPECT_FALSE(remindLess(on, off, column));
        EXPECT_FALSE(remindLess(off, on, column));
    }
}
