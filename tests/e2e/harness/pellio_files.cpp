// Reminders and settings files written and read the way the program does.
#include "pellio_files.h"

#include <windows.h>

namespace e2e {

// Every line of a reminders file ends in CR LF, this declaration included, as the program writes
// it.
const char kRemDecl[] = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n";

// The id goes into the file as its decimal text. Every other attribute starts as the header
// describes: active is "1" and the rest are empty.
Rem::Rem(long long id, const std::string& time, const std::string& period, const std::string& date,
         const std::string& text)
    : id(std::to_string(id)), time(time), period(period), date(date), text(text)
{
}

Rem& Rem::Active(bool on)
{
    active = on ? "1" : "0";
    return *this;
}

Rem& Rem::Days(const std::string& weekDays)
{
    this->weekDays = weekDays;
    return *this;
}

Rem& Rem::Sound(const std::string& path)
{
    sound = path;
    return *this;
}

Rem& Rem::File(const std::string& path)
{
    file = path;
    return *this;
}

Rem& Rem::Repeat(const std::string& date, const std::string& time)
{
    repeatDate = date;
    repeatTime = time;
    return *this;
}

std::string Rem::Line() const
{
    // A text that starts with ' or " is taken as already quoted and goes in unchanged, so a test
    // can write a single-quoted attribute. Otherwise it is wrapped in double quotes: Hi becomes
    // "Hi".
    std::string quotedText = !text.empty() && (text[0] == '\'' || text[0] == '"') ? text : "\"" + text + "\"";
    return "    <rem id=\"" + id + "\" active=\"" + active + "\" time=\"" + time + "\" period=\"" + period +
           "\" week_days=\"" + weekDays + "\" date=\"" + date + "\" text=" + quotedText + " sound=\"" + sound +
           "\" file=\"" + file + "\" repeat_date=\"" + repeatDate + "\" repeat_time=\"" + repeatTime + "\" />\r\n";
}

std::string RemFile(const std::vector<std::string>& lines)
{
    // With no lines, the file is the declaration and a self-closing "<rems />".
    if (lines.empty())
        return std::string(kRemDecl) + "<rems />\r\n";
    std::string bytes = std::string(kRemDecl) + "<rems>\r\n";
    for (const std::string& line : lines)
        bytes += line;
    return bytes + "</rems>\r\n";
}

std::string AlertIni(const std::string& more)
{
    // The caller's text is appended after HideOnRun=0 as it stands, so each of its lines needs its
    // own CR LF.
    return "[Pellio]\r\nMsgX=300\r\nMsgY=200\r\nHideOnRun=0\r\n" + more;
}

std::string IniValue(const PellioApp& app, const char* key, const char* section)
{
    // A value longer than the buffer comes back cut short, as GetPrivateProfileStringA truncates
    // it.
    char text[1024] = "";
    GetPrivateProfileStringA(section, key, "<missing>", text, sizeof text,
                             ToWindowsPath(app.Path("pellix.ini")).c_str());
    return text;
}

}  // namespace e2e
