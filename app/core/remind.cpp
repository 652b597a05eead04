#include "remind.h"

#include <cstring>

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
    while (*x && *x == *y) {
        ++x;
        ++y;
    }
    return int(*x) - int(*y);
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
    return dayOfWeek < 7 && strstr(weekDays, szDaysOfWeek[dayOfWeek]) != nullptr;
}
