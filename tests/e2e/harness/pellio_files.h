// Pellio's files as tests write them: reminders files (pellix.xml) and
// settings (pellix.ini).
#ifndef PELLIO_E2E_PELLIO_FILES_H
#define PELLIO_E2E_PELLIO_FILES_H

#include <string>
#include <vector>

namespace e2e {

// Reminders files as the program writes them: the declaration, one line per
// reminder with the 11 attributes, CR LF line ends. Values go in as they
// stand in the file (already escaped); text is quoted with double quotes
// unless it starts with an apostrophe-quoted value.
extern const char kRemDecl[];
std::string RemElement(const std::string& id, const std::string& active, const std::string& time,
                       const std::string& period, const std::string& weekDays, const std::string& date,
                       const std::string& text, const std::string& sound, const std::string& file,
                       const std::string& repeatDate, const std::string& repeatTime);
std::string RemFile(const std::string& remElements);

// A reminder line for RemElement with the arguments tests use most: no
// sound, the file and the pending repeat optional.
std::string Rem(int id, bool active, const std::string& time, const std::string& period,
                const std::string& weekDays, const std::string& date, const std::string& text,
                const std::string& file = "", const std::string& repeatDate = "", const std::string& repeatTime = "");
// A whole file of such lines, "<rems>" and "</rems>" on lines of their own.
std::string RemsFile(const std::vector<std::string>& rems);
// Settings with the alerts' base position at (300, 200).
std::string AlertIni(const std::string& more = "PlaySound=0\r\n");

}  // namespace e2e

#endif
