#include "remind.h"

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
