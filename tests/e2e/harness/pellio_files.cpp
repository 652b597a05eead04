// Reminders and settings files written the way the program writes them.
#include "pellio_files.h"

namespace e2e {

const char kRemDecl[] = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n";

std::string RemElement(const std::string& id, const std::string& active, const std::string& time,
                       const std::string& period, const std::string& weekDays, const std::string& date,
                       const std::string& text, const std::string& sound, const std::string& file,
                       const std::string& repeatDate, const std::string& repeatTime)
{
    std::string quotedText = !text.empty() && (text[0] == '\'' || text[0] == '"') ? text : "\"" + text + "\"";
    return "    <rem id=\"" + id + "\" active=\"" + active + "\" time=\"" + time + "\" period=\"" + period +
           "\" week_days=\"" + weekDays + "\" date=\"" + date + "\" text=" + quotedText + " sound=\"" + sound +
           "\" file=\"" + file + "\" repeat_date=\"" + repeatDate + "\" repeat_time=\"" + repeatTime + "\" />\r\n";
}

std::string RemFile(const std::string& remElements)
{
    if (remElements.empty())
        return std::string(kRemDecl) + "<rems />\r\n";
    return std::string(kRemDecl) + "<rems>\r\n" + remElements + "</rems>\r\n";
}

std::string Rem(int id, bool active, const std::string& time, const std::string& period,
                const std::string& weekDays, const std::string& date, const std::string& text,
                const std::string& file, const std::string& repeatDate, const std::string& repeatTime)
{
    return RemElement(std::to_string(id), active ? "1" : "0", time, period, weekDays, date, text, "", file,
                      repeatDate, repeatTime);
}

std::string RemsFile(const std::vector<std::string>& rems)
{
    std::string bytes = std::string(kRemDecl) + "<rems>\r\n";
    for (const std::string& r : rems)
        bytes += r;
    return bytes + "</rems>\r\n";
}

std::string AlertIni(const std::string& more)
{
    return "[Pellio]\r\nMsgX=300\r\nMsgY=200\r\nHideOnRun=0\r\n" + more;
}

}  // namespace e2e
