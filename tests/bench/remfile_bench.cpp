// Load and save of the reminders file for 100, 1,000 and 10,000 reminders
// with ordinary texts: Russian messages, Windows paths, weekly days, pending
// repeats. Load is read + parse + reading the records; save is rebuilding
// the document + printing + writing a temporary file, flushing it to disk
// and renaming it over the file, as the program does on Windows. Then the
// load of two hand-made 10 MB files that make TinyXML's duplicate-attribute
// test work hard, one the walk before parsing refuses and one just inside its limit, beside
// a 10 MB file of one long text, which TinyXML reads at its plain pace.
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
#include "remwalk.h"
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

// One element with count attributes named prefix + a six-digit number.
std::string manyAttributes(int count, const std::string& prefix)
{
    std::string s = "<rem";
    for (int i = 0; i < count; ++i)
        s += " " + prefix + std::to_string(100000 + i) + "=\"\"";
    return s + " />";
}

// Parses bytes as the program loads them; the median time of runs, and
// whether the file loaded.
double timeLoad(const std::string& bytes, int runs, bool* loaded)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        auto t0 = std::chrono::steady_clock::now();
        TiXmlDocument doc;
        bool bom = false, utf8 = false;
        *loaded = parseRemDoc(doc, bytes.data(), bytes.size(), &bom, &utf8) == RemParseOk;
        std::vector<REMIND> list;
        readRems(doc, list, utf8);
        times.push_back(ms(std::chrono::steady_clock::now() - t0));
    }
    return median(times);
}

void benchHandMadeFiles()
{
    const size_t size = 10 * 1024 * 1024;
    // 10,000 names of 1,006 bytes that differ only in their last six.
    std::string sharedPrefix = "<rems>" + manyAttributes(10000, std::string(1000, 'n')) + "</rems>";
    // Names of seven bytes, as many as the limit lets through, and a long
    // text that brings the file to 10 MB.
    long long budget = remMaxAttributeWork(size);
    int count = 1;
    while (4LL * (count + 1) * count <= budget * 99 / 100)   // sum of 8 j for j < count + 1
        ++count;
    std::string atLimit = manyAttributes(count, "a");
    atLimit = "<rems><rem text=\"" + std::string(size - atLimit.size() - 30, 'x') + "\" />" + atLimit + "</rems>";

    printf("\n%-58s %12s %10s %10s\n", "hand-made file", "file bytes", "load ms", "result");
    // TinyXML's own pace on 10 MB, for comparison: one long text.
    std::string oneText = "<rems><rem text=\"" + std::string(size - 30, 'x') + "\" /></rems>";
    struct { const char* name; const std::string* bytes; } files[] = {
        { "10,000 attribute names sharing their first 1,000 bytes", &sharedPrefix },
        { "attributes of 7-byte names at 99% of the walk's limit", &atLimit },
        { "one text of 10 MB", &oneText },
    };
    for (const auto& f : files) {
        bool loaded = false;
        double load = timeLoad(*f.bytes, 5, &loaded);
        printf("%-58s %12zu %10.1f %10s\n", f.name, f.bytes->size(), load, loaded ? "loaded" : "refused");
    }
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
            std::string bytes = printRemDoc(doc, bom, utf8);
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
    benchHandMadeFiles();
    return 0;
}
