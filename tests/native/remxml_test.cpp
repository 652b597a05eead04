// The reminders file as bytes: layout, escaping, round trips, reading rules
// and damaged input.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "remind.h"
#include "remxml.h"

namespace {

const char kDecl[] = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n";

template <size_t N>
void set(char (&field)[N], const char* value)
{
    ASSERT_LT(strlen(value), N);
    strcpy(field, value);
}

REMIND zeroed()
{
    REMIND r;
    memset(&r, 0, sizeof r);
    return r;
}

// A reminder holding every byte the file has to escape.
REMIND tricky()
{
    REMIND r = zeroed();
    r.id = 1709539200;
    r.active = true;
    set(r.time, "09:30");
    set(r.period, "Еженедельно");
    set(r.week_days, ", Пн, Ср");
    set(r.date, "2024-03-04");
    set(r.text, "Строка 1\r\nTab\there \"q\" 'a' <b> &#x41; end Ёё");
    set(r.sound, "C:\\Sounds\\звонок.mp3");
    set(r.file, "C:\\Program Files\\Папка\\отчёт.doc");
    set(r.repeat_date, "2024-03-05");
    set(r.repeat_time, "10:15:00");
    return r;
}

const char kTrickyLine[] =
    "    <rem id=\"1709539200\" active=\"1\" time=\"09:30\" period=\"Еженедельно\""
    " week_days=\", Пн, Ср\" date=\"2024-03-04\""
    " text='Строка 1&#x0D;&#x0A;Tab&#x09;here &quot;q&quot; &apos;a&apos; &lt;b&gt; &amp;#x41; end Ёё'"
    " sound=\"C:\\Sounds\\звонок.mp3\" file=\"C:\\Program Files\\Папка\\отчёт.doc\""
    " repeat_date=\"2024-03-05\" repeat_time=\"10:15:00\" />\r\n";

const char kPlainLine[] =
    "    <rem id=\"0\" active=\"0\" time=\"\" period=\"\" week_days=\"\" date=\"\" text=\"\""
    " sound=\"\" file=\"\" repeat_date=\"\" repeat_time=\"\" />\r\n";

std::string repeat(const char* piece, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// What a save writes for list into a document made from bytes (or a new one).
std::string save(const std::string& bytes, const std::vector<REMIND>& list)
{
    TiXmlDocument doc;
    bool bom = false;
    if (parseRemDoc(doc, bytes.data(), bytes.size(), &bom) != RemParseOk)
        addRemDeclaration(doc);
    writeRems(doc, list, remDocIsUtf8(doc, bom));
    return printRemDoc(doc, bom);
}

std::vector<REMIND> load(const std::string& bytes, RemParse expected = RemParseOk)
{
    TiXmlDocument doc;
    bool bom = false;
    EXPECT_EQ(parseRemDoc(doc, bytes.data(), bytes.size(), &bom), expected);
    std::vector<REMIND> list;
    readRems(doc, list, remDocIsUtf8(doc, bom));
    return list;
}

void expectSame(const REMIND& a, const REMIND& b)
{
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.active, b.active);
    EXPECT_STREQ(a.time, b.time);
    EXPECT_STREQ(a.period, b.period);
    EXPECT_STREQ(a.week_days, b.week_days);
    EXPECT_STREQ(a.date, b.date);
    EXPECT_STREQ(a.text, b.text);
    EXPECT_STREQ(a.sound, b.sound);
    EXPECT_STREQ(a.file, b.file);
    EXPECT_STREQ(a.repeat_date, b.repeat_date);
    EXPECT_STREQ(a.repeat_time, b.repeat_time);
}

TEST(RemFileLayout, EmptyListIsOneEmptyTag)
{
    EXPECT_EQ(save("", {}), std::string(kDecl) + "<rems />\r\n");
}

TEST(RemFileLayout, EveryAttributeInOrderWithEscapes)
{
    std::string bytes = save("", { tricky(), zeroed() });
    EXPECT_EQ(bytes, std::string(kDecl) + "<rems>\r\n" + kTrickyLine + kPlainLine + "</rems>\r\n");
}

TEST(RemFileLayout, NegativeIdAndCp1251Bytes)
{
    REMIND r = zeroed();
    r.id = -5;
    set(r.time, "При закрытии");
    std::string bytes = save("", { r });
    EXPECT_NE(bytes.find(" id=\"-5\" "), std::string::npos);
    // "При закрытии" in windows-1251, byte for byte.
    EXPECT_NE(bytes.find("time=\"\xCF\xF0\xE8 \xE7\xE0\xEA\xF0\xFB\xF2\xE8\xE8\""), std::string::npos);
}

TEST(RemFileRoundTrip, TrickyMessageReadsBackExactly)
{
    std::string bytes = save("", { tricky() });
    std::vector<REMIND> back = load(bytes);
    ASSERT_EQ(back.size(), 1u);
    expectSame(back[0], tricky());
    EXPECT_EQ(back[0].snooze_index, 0);
    EXPECT_EQ(back[0].msg_offset, 0);
}

TEST(RemFileRoundTrip, AmpersandHashXVariantsReadBackAsTyped)
{
    const char* texts[] = { "&#x41;", "&#x41", "a&#x0D;&#x0A;b", "&amp;", "&#65;", "&&#x;" };
    for (const char* t : texts) {
        REMIND r = zeroed();
        set(r.text, t);
        std::vector<REMIND> back = load(save("", { r }));
        ASSERT_EQ(back.size(), 1u) << t;
        EXPECT_STREQ(back[0].text, t);
    }
}

TEST(RemFileRoundTrip, WrittenFileWrittenAgainIsTheSame)
{
    std::string first = save("", { tricky(), zeroed(), tricky() });
    std::vector<REMIND> list = load(first);
    EXPECT_EQ(save(first, list), first);
}

// A hand-edited file: everything but the children of rems survives a save.
TEST(RemFileRoundTrip, KeepsWhatIsNotTheReminders)
{
    std::string file =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
        "<!-- мои напоминания -->\n"
        "<other a=\"1\">x</other>\n"
        "<rems owner=\"me\">\n"
        "  <rem id=\"7\" active=\"yes\" extra=\"dropped\" text=\"hi\"/>\n"
        "  <note>dropped</note>\n"
        "</rems>\n"
        "<!DOCTYPE kept>\n";
    std::vector<REMIND> list = load(file);
    ASSERT_EQ(list.size(), 1u);
    std::string expected =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
        "<!-- мои напоминания -->\r\n"
        "<other a=\"1\">x</other>\r\n"
        "<rems owner=\"me\">\r\n"
        "    <rem id=\"7\" active=\"1\" time=\"\" period=\"\" week_days=\"\" date=\"\" text=\"hi\""
        " sound=\"\" file=\"\" repeat_date=\"\" repeat_time=\"\" />\r\n"
        "</rems>\r\n"
        "<!DOCTYPE kept>\r\n";
    EXPECT_EQ(save(file, list), expected);
}

TEST(RemFileRoundTrip, NoDeclarationStaysWithoutAndMissingRemsIsAppended)
{
    std::string file = "<config x=\"1\" />";
    EXPECT_TRUE(load(file).empty());
    EXPECT_EQ(save(file, { zeroed() }),
              std::string("<config x=\"1\" />\r\n<rems>\r\n") + kPlainLine + "</rems>\r\n");
}

TEST(RemFileReading, ActiveAndIdValues)
{
    struct { const char* attrs; int id; bool active; } cases[] = {
        { "id=\"12\" active=\"1\"", 12, true },
        { "id=\" -3xyz\" active=\"yes\"", -3, true },
        { "id=\"abc\" active=\"TRUE\"", 0, true },
        { "active=\"True story\"", 0, true },
        { "id=\"+4\" active=\"2\"", 4, false },
        { "active=\"\"", 0, false },
        { "active=\"no\"", 0, false },
        { "active=\"0\"", 0, false },
        { "", 0, false },
    };
    for (const auto& c : cases) {
        std::string file = std::string("<rems><rem ") + c.attrs + " /></rems>";
        std::vector<REMIND> list = load(file);
        ASSERT_EQ(list.size(), 1u) << c.attrs;
        EXPECT_EQ(list[0].id, c.id) << c.attrs;
        EXPECT_EQ(list[0].active, c.active) << c.attrs;
    }
}

TEST(RemFileReading, TextsAreCutToTheirFields)
{
    std::string longText(5000, 'x');
    std::string file = "<rems><rem time=\"" + longText + "\" text=\"" + longText + "\" date=\"2024-03-04\" "
                       "file=\"" + std::string(127, 'f') + "\" sound=\"" + std::string(128, 's') + "\" /></rems>";
    std::vector<REMIND> list = load(file);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(std::string(list[0].time), std::string(15, 'x'));
    EXPECT_EQ(std::string(list[0].text), std::string(179, 'x'));
    EXPECT_STREQ(list[0].date, "2024-03-04");
    EXPECT_EQ(std::string(list[0].file), std::string(127, 'f'));
    EXPECT_EQ(std::string(list[0].sound), std::string(127, 's'));
    EXPECT_STREQ(list[0].period, "");
}

TEST(RemFileReading, OnlyRemChildrenOfTheFirstRems)
{
    std::string file =
        "<rems><rem id=\"1\"/><x><rem id=\"2\"/></x><rem id=\"3\"><rem id=\"4\"/></rem><REM id=\"5\"/></rems>"
        "<rems><rem id=\"6\"/></rems>";
    std::vector<REMIND> list = load(file);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, 1);
    EXPECT_EQ(list[1].id, 3);
}

TEST(RemFileReading, EntitiesAndLineEnds)
{
    // CR LF inside a value is a line end of the file, read as LF; an
    // unknown entity loses its '&', as TinyXML reads it.
    std::string file = "<rems>\r\n<rem text=\"a&#x0D;&#x0A;b &lt;&unknown; &#xE2;\r\nc\" />\r\n</rems>\r\n";
    std::vector<REMIND> list = load(file);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].text, "a\r\nb <unknown; \xE2\nc");
}

TEST(RemFileDamaged, RefusedWithoutCrashOrHang)
{
    struct { const char* name; std::string bytes; } cases[] = {
        { "malformed", "<?xml version=\"1.0\"?><rems><rem id=\"1\"></rems>" },
        { "unclosed attribute", "<rems><rem text=\"abc /></rems>" },
        { "garbage", std::string("\x01\xFF<\x00\xEF\xBB>\x80<<&#x", 15) },
        { "cut UTF-8 at the end", "\xEF\xBB\xBF<rems a=\"\xF0" },
        { "only a byte-order mark", "\xEF\xBB\xBF" },
        { "blanks", "  \r\n\t" },
        { "zero bytes", std::string(64, '\0') },
        { "deep nesting", repeat("<a>", 1000000) },
    };
    for (const auto& c : cases) {
        std::vector<REMIND> list = load(c.bytes, RemParseFailed);
        EXPECT_TRUE(list.empty()) << c.name;
    }
}

TEST(RemFileDamaged, NestingAndAttributeLimits)
{
    auto nested = [](int depth, const char* inner) {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += "<a>";
        s += inner;
        for (int i = 0; i < depth; ++i)
            s += "</a>";
        return s;
    };
    load(nested(RemMaxDepth, ""), RemParseOk);
    load(nested(RemMaxDepth + 1, ""), RemParseFailed);
    // Tags hidden in comments, quoted values and CDATA do not count.
    load(nested(RemMaxDepth - 1, "<!--<b><b>--><b x='<b>'/><![CDATA[<b><b>]]>"), RemParseOk);
    load(std::string("<rems><rem text=\"") + repeat("<a>", 100000) + "\"/></rems>", RemParseOk);

    std::string many = "<rems><rem";
    for (int i = 0; i < 20000; ++i)
        many += " a" + std::to_string(i) + "=\"\"";
    many += " /></rems>";
    auto start = std::chrono::steady_clock::now();
    load(many, RemParseFailed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(RemFileDamaged, LargeFileOfRemindersLoads)
{
    std::string file = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\n<rems>\n";
    std::string line = std::string(kTrickyLine);
    while (file.size() < 10 * 1024 * 1024)
        file += line;
    file += "</rems>\n";
    std::vector<REMIND> list = load(file);
    ASSERT_GT(list.size(), 10000u);
    expectSame(list.back(), tricky());
}

// Files as a text editor saves them in UTF-8: u8 literals are UTF-8 bytes,
// plain ones windows-1251.
const char kUtf8Rems[] =
    u8"<rems>\r\n"
    u8"    <rem id=\"7\" active=\"1\" time=\"При запуске\" period=\"Ежедневно\" week_days=\"\""
    u8" date=\"2024-03-04\" text=\"Позвонить маме №5 — «срочно»\" sound=\"\" file=\"C:\\Папка\\отчёт.doc\""
    u8" repeat_date=\"\" repeat_time=\"\" />\r\n"
    u8"</rems>\r\n";

void expectUtf8Reminder(const std::vector<REMIND>& list)
{
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].time, "\xCF\xF0\xE8 \xE7\xE0\xEF\xF3\xF1\xEA\xE5");   // При запуске
    EXPECT_STREQ(list[0].period, "\xC5\xE6\xE5\xE4\xED\xE5\xE2\xED\xEE");       // Ежедневно
    EXPECT_STREQ(list[0].text, "Позвонить маме №5 — «срочно»");
    EXPECT_STREQ(list[0].file, "C:\\Папка\\отчёт.doc");
}

TEST(RemFileUtf8, ByteOrderMarkOrDeclarationMeansUtf8AndIsWrittenBackSo)
{
    const std::string bom = "\xEF\xBB\xBF";
    struct {
        std::string file;
        std::string saved;   // the declaration as TinyXML prints it
    } cases[] = {
        // An editor that kept the program's declaration but saved UTF-8 with the mark.
        { bom + kDecl + kUtf8Rems, bom + kDecl + kUtf8Rems },
        { bom + kUtf8Rems, bom + kUtf8Rems },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + std::string(kUtf8Rems),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n" + std::string(kUtf8Rems) },
        { "<?xml version='1.0' encoding='utf-8' ?>\r\n" + std::string(kUtf8Rems),
          "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n" + std::string(kUtf8Rems) },
        { "<?xml version=\"1.0\" encoding=\"UTF8\" ?>\r\n" + std::string(kUtf8Rems),
          "<?xml version=\"1.0\" encoding=\"UTF8\" ?>\r\n" + std::string(kUtf8Rems) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<REMIND> list = load(c.file);
        expectUtf8Reminder(list);
        std::string saved = save(c.file, list);
        EXPECT_EQ(saved, c.saved);
        expectUtf8Reminder(load(saved));
    }
}

TEST(RemFileUtf8, Windows1251FilesStayByteForByte)
{
    // Declared windows-1251, or without a declaration: the bytes are taken as they are.
    const char line[] =
        "<rems>\r\n    <rem id=\"1\" active=\"1\" time=\"При запуске\" period=\"Ежедневно\" week_days=\"\""
        " date=\"2024-03-04\" text=\"Ёлка №1\" sound=\"\" file=\"\" repeat_date=\"\" repeat_time=\"\" />\r\n</rems>\r\n";
    for (std::string decl : { std::string(kDecl), std::string() }) {
        SCOPED_TRACE(decl);
        std::string file = decl + line;
        std::vector<REMIND> list = load(file);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_STREQ(list[0].text, "\xA8\xEB\xEA\xE0 \xB9\x31");
        EXPECT_EQ(save(file, list), file);
    }
}

TEST(RemFileUtf8, UnheldCharactersBecomeQuestionMarksAndLongTextsAreCutByLetters)
{
    std::string file = std::string("\xEF\xBB\xBF") +
                       u8"<rems><rem id=\"1\" active=\"1\" time=\"Ü☺\" text=\"" + repeat(u8"Я", 200) +
                       u8"\" period=\"&#x44F;&#x42F;\" /></rems>";
    std::vector<REMIND> list = load(file);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].time, "??");
    EXPECT_EQ(std::string(list[0].text), repeat("\xDF", 179));
    EXPECT_STREQ(list[0].period, "\xFF\xDF");   // character references are letters too
    std::string saved = save(file, list);
    EXPECT_NE(saved.find(u8"time=\"??\""), std::string::npos);
    EXPECT_NE(saved.find(u8"period=\"яЯ\""), std::string::npos);
    EXPECT_NE(saved.find(u8"text=\"" + repeat(u8"Я", 179) + "\""), std::string::npos);
}

TEST(RemFileEmpty, NoBytesIsNotAnError)
{
    load("", RemParseEmpty);
}

TEST(ReminderTexts, ByteOrder)
{
    EXPECT_LT(compareText("2024-03-31", "2024-10-01"), 0);
    EXPECT_LT(compareText("09:00", "10:00"), 0);
    EXPECT_LT(compareText("23:59", szAtStart), 0);   // letters are bytes above 0x7F
    EXPECT_LT(compareText("10:00", "10:00:00"), 0);
    EXPECT_EQ(compareText("Ёлка", "Ёлка"), 0);
    EXPECT_GT(compareText("\xFF", "\x01"), 0);
}

TEST(ReminderTexts, WeekDaysForm)
{
    bool monWed[7] = { false, true, false, true, false, false, false };
    char days[32];
    formatWeekDays(monWed, days);
    EXPECT_STREQ(days, ", Пн, Ср");
    EXPECT_EQ(strlen(days), 8u);

    bool all[7] = { true, true, true, true, true, true, true };
    formatWeekDays(all, days);
    EXPECT_STREQ(days, ", Пн, Вт, Ср, Чт, Пт, Сб, Вс");
    EXPECT_EQ(strlen(days), 28u);

    EXPECT_TRUE(weekDayChosen(", Пн", 1));
    EXPECT_FALSE(weekDayChosen(", Пн", 0));
    EXPECT_TRUE(weekDayChosen("Сб", 6));
    EXPECT_FALSE(weekDayChosen("", 3));
}

} // namespace
