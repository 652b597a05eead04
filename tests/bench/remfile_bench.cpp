// Load and save of the reminders file for 100, 1,000 and 10,000 reminders
// with ordinary texts: Russian messages, Windows paths, weekly days, pending
// repeats. Load is read + parse + reading the records; save is rebuilding
// the document + printing + writing a temporary file, flushing it to disk
// and renaming it over the file, as the program does on Windows.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <tinyxml.h>

#include "remind.h"
#include "remxml.h"

namespace {

const char* const kMessages[] = {
    "Позвонить маме и поздравить с днём рождения",
    "Оплатить счёт за электричество до 25-го числа\r\nКвитанция в ящике стола",
    "Совещание в переговорной \"Байкал\", взять отчёт за квартал",
    "Принять таблетку <после еды> & запить водой",
    "Забрать ребёнка из школы, в пятницу раньше — в 13:30",
};
const char* const kSounds[] = { "", "C:\\Users\\Иван\\Music\\Звонки\\будильник.mp3",
                                "D:\\Звуки\\колокольчик.mp3" };
const char* const kFiles[] = { "", "C:\\Program Files\\Microsoft Office\\Office16\\WINWORD.EXE",
                               "C:\\Users\\Иван\\Documents\\Отчёты\\Квартальный отчёт 2024.xlsx" };

std::vector<REMIND> makeReminders(int count)
{
    std::vector<REMIND> list;
    for (int i = 0; i < count; ++i) {
        REMIND r;
        memset(&r, 0, sizeof r);
        r.id = 1700000000 + i * 37;
        r.active = i % 4 != 0;
        snprintf(r.time, sizeof r.time, "%02d:%02d", i % 24, (i * 7) % 60);
        strcpy(r.period, szPeriods[i % 5]);
        if (r.period == std::string(szWeekly))
            strcpy(r.week_days, ", Пн, Ср, Пт");
        snprintf(r.date, sizeof r.date, "%04d-%02d-%02d", 2020 + i % 5, 1 + i % 12, 1 + i % 28);
        snprintf(r.text, sizeof r.text, "%s (№%d)", kMessages[i % 5], i);
        strcpy(r.sound, kSounds[i % 3]);
        strcpy(r.file, kFiles[(i / 3) % 3]);
        if (i % 10 == 0) {
            strcpy(r.repeat_date, r.date);
            strcpy(r.repeat_time, "12:34:56");
        }
        list.push_back(r);
    }
    return list;
}

bool writeReplacing(const std::string& path, const std::string& bytes)
{
    std::string temp = path + ".tmp";
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    bool ok = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    return ok && rename(temp.c_str(), path.c_str()) == 0;
}

std::string readAll(const std::string& path)
{
    std::string bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    fseek(f, 0, SEEK_END);
    bytes.resize(size_t(ftell(f)));
    fseek(f, 0, SEEK_SET);
    size_t got = fread(&bytes[0], 1, bytes.size(), f);
    fclose(f);
    bytes.resize(got);
    return bytes;
}

double ms(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main()
{
    char dirTemplate[] = "/tmp/pellio-bench-XXXXXX";
    if (!mkdtemp(dirTemplate)) {
        perror("mkdtemp");
        return 1;
    }
    std::string path = std::string(dirTemplate) + "/pellix.xml";
    printf("%10s %12s %12s %12s %14s %14s\n", "reminders", "file bytes", "load ms", "save ms",
           "load us/rem", "save us/rem");
    for (int count : { 100, 1000, 10000 }) {
        const int runs = count >= 10000 ? 7 : 21;
        std::vector<REMIND> list = makeReminders(count);
        TiXmlDocument doc;
        addRemDeclaration(doc);
        bool bom = false, utf8 = false;
        std::vector<double> loads, saves;
        size_t size = 0;
        for (int run = 0; run < runs; ++run) {
            auto t0 = std::chrono::steady_clock::now();
            rems = list;
            writeRems(doc, rems);
            std::string bytes = printRemDoc(doc, bom);
            if (!writeReplacing(path, bytes)) {
                perror("save");
                return 1;
            }
            auto t1 = std::chrono::steady_clock::now();
            size = bytes.size();

            rems.clear();
            std::string in = readAll(path);
            TiXmlDocument loaded;
            if (parseRemDoc(loaded, in.data(), in.size(), &bom, &utf8) != RemParseOk)
                return 1;
            readRems(loaded, rems);
            auto t2 = std::chrono::steady_clock::now();
            if (int(rems.size()) != count)
                return 1;
            saves.push_back(ms(t1 - t0));
            loads.push_back(ms(t2 - t1));
        }
        double load = median(loads), save = median(saves);
        printf("%10d %12zu %12.2f %12.2f %14.2f %14.2f\n", count, size, load, save,
               1000 * load / count, 1000 * save / count);
    }
    unlink(path.c_str());
    rmdir(dirTemplate);
    return 0;
}
