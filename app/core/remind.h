// One reminder and the text forms every part of the program shares.
// Pure logic: no windows.h here, so the core also builds natively.
#ifndef PELLIO_REMIND_H
#define PELLIO_REMIND_H

#include <cstdint>
#include <vector>

// A flat record copied by value. Texts are windows-1251, zero-terminated,
// at most one byte less than their field.
struct REMIND {
    int32_t id;             // creation time in seconds since 1970; unique in rems, never 0 there
    bool active;
    char time[16];          // "HH:MM", or one of the special time texts
    char period[16];        // one of the five period texts (or whatever was typed)
    char week_days[32];     // ", Пн, Ср" form; empty unless weekly
    char date[12];          // start date "YYYY-MM-DD"
    char text[180];         // the message; may hold CR LF
    char sound[128];        // MP3 path; empty: the default sound
    char file[128];         // opened with the shell verb "open"; empty: none
    char repeat_date[12];   // pending snooze repeat "YYYY-MM-DD"; empty: none
    char repeat_time[16];   // pending snooze repeat "HH:MM:SS"; empty: none
    int32_t snooze_index;   // not stored
    int32_t msg_offset;     // not stored
};

extern std::vector<REMIND> rems;
extern REMIND msgRem;       // the countdown timer's alert; never stored

// Special time texts.
extern const char szAtStart[];   // "При запуске"
extern const char szAtExit[];    // "При закрытии"

// Period texts, in the order the editor offers them.
extern const char szDaily[];     // "Ежедневно"
extern const char szWeekly[];    // "Еженедельно"
extern const char szMonthly[];   // "Ежемесячно"
extern const char szYearly[];    // "Ежегодно"
extern const char szOnce[];      // "Однократно"
extern const char* const szPeriods[5];

// Two-letter day names indexed by day of week, 0 = Sunday.
extern const char* const szDaysOfWeek[7];

// The order of dates and times: zero-terminated byte strings compared byte
// by byte, each byte unsigned, a beginning before the longer text.
// Negative, zero or positive like strcmp.
int compareText(const char* a, const char* b);

// The week-days form: ", " and the day's name for each chosen day, Monday
// first, Sunday last. chosen is indexed by day of week, 0 = Sunday.
void formatWeekDays(const bool chosen[7], char (&weekDays)[32]);

// A day counts as chosen when its name occurs anywhere in the text.
bool weekDayChosen(const char* weekDays, unsigned dayOfWeek);

// XML cannot hold a control character other than tab, LF and CR, not even
// as a reference, so the record holds a blank in its place, in each of its
// texts, as it is written.
bool isControlXmlCannotHold(unsigned char c);
void blankControlCharacters(REMIND& r);

// Alerts find their reminder by id, so no two reminders in memory share one,
// and 0 stays free for the countdown timer's alert.
// An id for a new reminder: wanted when no reminder holds it and it is not
// 0, otherwise the next such value after it.
int32_t freshRemindId(const std::vector<REMIND>& list, int32_t wanted);

// After a load: every id that is not 0 and not held by an earlier reminder
// is kept; the others get the free values from seed on, in list order.
void giveUniqueIds(std::vector<REMIND>& list, int32_t seed);

#endif
