// The time and date texts of the reminder editor.
// Pure logic: no windows.h here, so the core also builds natively.
#ifndef PELLIO_TIMEPARSE_H
#define PELLIO_TIMEPARSE_H

// Items of the editor's time box, ended by a null entry.
extern const char* const szCombo1Str[27];

// A typed time read like "%u%*c%u": an unsigned number (blanks before it and
// a sign allowed), exactly one character of any kind, a second such number;
// whatever follows is ignored. Hours 0-23 and minutes 0-59 give "HH:MM".
bool parseTypedTime(const char* text, char (&time)[16]);

// The text equals one of the time box's items, letter case aside
// (windows-1251 letters).
bool isTimeItem(const char* text);

// What the editor stores for a typed time: the item that the text names,
// letter case aside, in the item's own letters; else the parsed time.
// False: neither, the input is refused.
bool editorTime(const char* typed, char (&time)[16]);

// What the editor stores for a typed period: the period text that it names,
// letter case aside, in that text's own letters; any other text as typed.
void editorPeriod(const char* typed, char (&period)[16]);

// The parts of a stored "YYYY-MM-DD" date, each read as a decimal number
// from exactly its characters; reading stops at the first non-digit, and a
// part with no digits or beyond the end of the text is 0.
void dateParts(const char* date, unsigned* year, unsigned* month, unsigned* day);

#endif
