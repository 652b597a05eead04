/*
 * Defines the shared reminder list, the period and day texts, and helpers used across the program.
 * These are byte-order comparison, blanking of control characters, the week-days form and id
 * allocation. freshRemindId and giveUniqueIds both gather the ids in use into a set and probe
 * upward through firstFree. That probe wraps from the largest int32_t to the smallest and skips 0.
 */
#include "remind.h"

#include <cstring>
#include <set>

std::vector<REMIND> rems;
REMIND msgRem;

const char szAtStart[] = "При запуске";
const char szAtExit[] = "При закрытии";

const char szDaily[] = "Ежедневно";
const char szWeekly[] = "Еженедельно";
const char szMonthly[] = "Ежемесячно";
const char szYearly[] = "Ежегодно";
const char szOnce[] = "Однократно";
const char* const szPeriods[5] = { szDaily, szWeekly, szMonthly, szYearly, szOnce };

const char* const szDaysOfWeek[7] = { "Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб" };

int compareText(const char* a, const char* b)
{
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    // Stops at a's end or the first differing byte. "12:00" against "12:005" compares 0 with '5',
    // so the shorter one comes first.
    while (*x && *x == *y) {
        ++x;
        ++y;
    }
    return int(*x) - int(*y);
}

bool isControlXmlCannotHold(unsigned char c)
{
    return c < 32 && c != '\t' && c != '\n' && c != '\r';
}

namespace {

template <size_t N>
void blankControls(char (&field)[N])
{
    // Stops at the first zero, so bytes after the terminator stay as they are, and at N when there
    // is none.
    for (size_t i = 0; i < N && field[i]; ++i)
        if (isControlXmlCannotHold(static_cast<unsigned char>(field[i])))
            field[i] = ' ';
}

} // namespace

void blankControlCharacters(REMIND& r)
{
    blankControls(r.time);
    blankControls(r.period);
    blankControls(r.week_days);
    blankControls(r.date);
    blankControls(r.text);
    blankControls(r.sound);
    blankControls(r.file);
    blankControls(r.repeat_date);
    blankControls(r.repeat_time);
}

void formatWeekDays(const bool chosen[7], char (&weekDays)[32])
{
    weekDays[0] = 0;
    for (int i = 1; i <= 7; ++i) {
        int day = i % 7;   // Monday 1 ... Saturday 6, then Sunday 0
        if (chosen[day]) {
            strcat(weekDays, ", ");
            strcat(weekDays, szDaysOfWeek[day]);
        }
    }
}

bool weekDayChosen(const char* weekDays, unsigned dayOfWeek)
{
    // Any out-of-range day gives false.
    return dayOfWeek < 7 && strstr(weekDays, szDaysOfWeek[dayOfWeek]) != nullptr;
}

// The next value after id in the order of int32_t that wraps round, 0 left out.
static int32_t nextId(int32_t id)
{
    // Unsigned arithmetic makes the step past the largest value wrap. -1 gives 0, which is skipped
    // to 1.
    uint32_t next = uint32_t(id) + 1;
    if (next == 0)
        next = 1;
    return int32_t(next);
}

static int32_t firstFree(const std::set<int32_t>& taken, int32_t wanted)
{
    // A wanted 0 starts the search at 1.
    int32_t id = wanted == 0 ? 1 : wanted;
    while (taken.count(id))
        id = nextId(id);
    return id;
}

int32_t freshRemindId(const std::vector<REMIND>& list, int32_t wanted)
{
    std::set<int32_t> taken;
    for (const REMIND& r : list)
        taken.insert(r.id);
    return firstFree(taken, wanted);
}

void giveUniqueIds(std::vector<REMIND>& list, int32_t seed)
{
    std::set<int32_t> taken;
    std::vector<size_t> without;
    for (size_t i = 0; i < list.size(); ++i) {
        // The first reminder with each non-zero id keeps it. Zeros and later duplicates are
        // queued. Ids {5, 5, 0} with seed 5 become {5, 6, 7}.
        if (list[i].id != 0 && taken.insert(list[i].id).second)
            continue;
        without.push_back(i);
    }
    int32_t next = seed;
    for (size_t i : without) {
        // Each search starts from the last id handed out, so earlier free values are not searched
        // again.
        next = firstFree(taken, next);
        list[i].id = next;
        taken.insert(next);
    }
}
