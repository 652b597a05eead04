// Pellio's files as tests write and read them: reminders files (pellix.xml)
// and settings (pellix.ini).
#ifndef PELLIO_E2E_PELLIO_FILES_H
#define PELLIO_E2E_PELLIO_FILES_H

#include "program.h"

#include <string>
#include <vector>

namespace e2e {

// One reminder line of a reminders file as the program writes it: the 11
// attributes in their order, a CR LF line end. Values go in as they stand
// in the file (already escaped); the text is quoted with double quotes
// unless it starts with a quote of its own. Left alone, a reminder is
// active, on no week days, with no sound, no file and no pending repeat:
//     Rem(1, "09:00", "Еженедельно", "2024-03-01", "Совещание").Days(", Пн, Ср").Active(false)
struct Rem {
    Rem(long long id, const std::string& time, const std::string& period, const std::string& date,
        const std::string& text);
    Rem& Active(bool on);
    Rem& Days(const std::string& weekDays);      // ", Пн, Ср"
    Rem& Sound(const std::string& path);
    Rem& File(const std::string& path);
    Rem& Repeat(const std::string& date, const std::string& time);
    std::string Line() const;
    operator std::string() const { return Line(); }

    std::string id, active = "1", time, period, weekDays, date, text, sound, file, repeatDate, repeatTime;
};

// The declaration the program writes at the top of a reminders file.
extern const char kRemDecl[];
// A whole reminders file: the declaration, then the lines between "<rems>"
// and "</rems>" on lines of their own, or "<rems />" when there are none.
// A line may be a Rem or one written out by hand.
std::string RemFile(const std::vector<std::string>& lines);

// Settings with the alerts' base position at (300, 200).
std::string AlertIni(const std::string& more = "PlaySound=0\r\n");
// A value of the run's pellix.ini as Windows reads it; "<missing>" for a
// key that is not there.
std::string IniValue(const PellioApp& app, const char* key, const char* section = "Pellio");

}  // namespace e2e

#endif
