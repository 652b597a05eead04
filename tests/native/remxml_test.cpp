// The reminders file as bytes: layout, escaping, round trips, reading rules
// and damaged input.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "remind.h"
#include "remwalk.h"
#include "remxml.h"
#include "legacy_reading.h"
#include "strict_xml.h"

namespace {

const char kDecl[] = "<?xml version=\"1.0\" encoding=\"windows-1251\" ?>\r\n";
const char kDeclUtf8[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";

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

// Expat, a strict reader, reads the file as well-formed XML, its `rem`
// elements as the records hold them.
void expectExpatReads(const std::string& file, const std::vector<REMIND>& list)
{
    EXPECT_EQ(expatDifference(expatRead(file), list), "") << file;
}

// Whether what others wrote beside `rems` is XML too; where it is not (a
// second root, a declaration further on), the written file is not either.
enum KeptNodes { KeptNodesWellFormed, KeptNodesNotXml };

// What a save writes for list into a document made from bytes (or a new
// one). Expat must read it as the records hold the reminders, and a file in
// windows-1251 TinyXML too, as the program's first form reads it, to the
// records' very bytes.
std::string save(const std::string& bytes, const std::vector<REMIND>& list, KeptNodes kept = KeptNodesWellFormed)
{
    TiXmlDocument doc;
    bool bom = false, utf8 = false;
    if (parseRemDoc(doc, bytes.data(), bytes.size(), &bom, &utf8) != RemParseOk)
        addRemDeclaration(doc);
    writeRems(doc, list, utf8);
    std::string saved = printRemDoc(doc, bom, utf8);
    if (kept == KeptNodesWellFormed)
        expectExpatReads(saved, list);
    if (!utf8) {
        EXPECT_EQ(legacyDifference(saved, list), "") << saved;
    }
    return saved;
}

// The reminders of a file; shortened gets how many had a text cut.
std::vector<REMIND> load(const std::string& bytes, RemParse expected = RemParseOk, size_t* shortened = nullptr)
{
    TiXmlDocument doc;
    bool bom = false, utf8 = false;
    EXPECT_EQ(parseRemDoc(doc, bytes.data(), bytes.size(), &bom, &utf8), expected);
    std::vector<REMIND> list;
    size_t cut = readRems(doc, list, utf8);
    if (shortened)
        *shortened = cut;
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
        u8"<!-- мои напоминания -->\n"
        "<rems owner=\"me\">\n"
        "  <rem id=\"7\" active=\"yes\" extra=\"dropped\" text=\"hi\"/>\n"
        "  <note>dropped</note>\n"
        "</rems>\n"
        u8"<!-- конец -->\n";
    std::vector<REMIND> list = load(file);
    ASSERT_EQ(list.size(), 1u);
    std::string expected =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n"
        u8"<!-- мои напоминания -->\r\n"
        "<rems owner=\"me\">\r\n"
        "    <rem id=\"7\" active=\"1\" time=\"\" period=\"\" week_days=\"\" date=\"\" text=\"hi\""
        " sound=\"\" file=\"\" repeat_date=\"\" repeat_time=\"\" />\r\n"
        "</rems>\r\n"
        u8"<!-- конец -->\r\n";
    EXPECT_EQ(save(file, list), expected);
}

// A file in windows-1251 says so: other readers take a file without a
// declaration for UTF-8.
TEST(RemFileRoundTrip, WithoutDeclarationGetsOneAndMissingRemsIsAppended)
{
    std::string file = "<!-- пока пусто -->";
    EXPECT_TRUE(load(file).empty());
    EXPECT_EQ(save(file, { zeroed() }),
              std::string(kDecl) + "<!-- пока пусто -->\r\n<rems>\r\n" + kPlainLine + "</rems>\r\n");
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
    size_t shortened = 0;
    std::vector<REMIND> list = load(file, RemParseOk, &shortened);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(shortened, 1u);
    EXPECT_EQ(std::string(list[0].time), std::string(15, 'x'));
    EXPECT_EQ(std::string(list[0].text), std::string(179, 'x'));
    EXPECT_STREQ(list[0].date, "2024-03-04");
    EXPECT_EQ(std::string(list[0].file), std::string(127, 'f'));
    EXPECT_EQ(std::string(list[0].sound), std::string(127, 's'));
    EXPECT_STREQ(list[0].period, "");
}

// A script's long texts, in a windows-1251 file and in a UTF-8 one, where a
// letter takes two bytes that are one in the field: each reminder with a
// text cut is counted, so that the user hears of it, and the save writes
// the cut texts, which the next load takes whole.
TEST(RemFileReading, RemindersWithTextsCutAreCounted)
{
    struct Row { std::string attributes; const char* field; std::string held; bool cut; };
    auto rows = [](bool utf8) {
        auto t = [utf8](const char* cp1251, const char* inUtf8) { return std::string(utf8 ? inUtf8 : cp1251); };
        return std::vector<Row>{
            { "text=\"" + repeat("x", 179) + "\"", "text", repeat("x", 179), false },
            { "text=\"" + repeat("x", 180) + "\"", "text", repeat("x", 179), true },
            { "text=\"" + repeat(utf8 ? u8"Я" : "Я", 100000) + "\"", "text", repeat("Я", 179), true },
            { "file=\"C:\\" + repeat("f", 125) + "\"", "file", "C:\\" + repeat("f", 124), true },
            { "sound=\"" + repeat(utf8 ? u8"з" : "з", 127) + "\"", "sound", repeat("з", 127), false },
            { "sound=\"" + repeat(utf8 ? u8"з" : "з", 128) + "\"", "sound", repeat("з", 127), true },
            { "period=\"" + t("Ежедневно и всегда", u8"Ежедневно и всегда") + "\"", "period", "Ежедневно и все", true },
            { "period=\"" + t("Ежедневно и все", u8"Ежедневно и все") + "\"", "period", "Ежедневно и все", false },
        };
    };
    for (bool utf8 : { false, true }) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "windows-1251");
        const std::vector<Row> table = rows(utf8);
        std::string file = utf8 ? "\xEF\xBB\xBF" + std::string(kDeclUtf8) : std::string(kDecl);
        file += "<rems>\r\n";
        for (const Row& row : table)
            file += "    <rem id=\"1\" " + row.attributes + " />\r\n";
        file += "</rems>\r\n";
        size_t shortened = 0;
        std::vector<REMIND> list = load(file, RemParseOk, &shortened);
        ASSERT_EQ(list.size(), table.size());
        EXPECT_EQ(shortened, 5u);
        for (size_t i = 0; i < list.size(); ++i) {
            const Row& row = table[i];
            SCOPED_TRACE(row.attributes.substr(0, 40));
            const REMIND& r = list[i];
            std::string field = row.field == std::string("text") ? r.text : row.field == std::string("file") ? r.file
                              : row.field == std::string("sound") ? r.sound : r.period;
            EXPECT_EQ(field, row.held);
        }
        std::string saved = save(file, list);
        EXPECT_EQ(load(saved, RemParseOk, &shortened).size(), list.size());
        EXPECT_EQ(shortened, 0u);
    }
}

TEST(RemFileReading, OnlyRemChildrenOfRems)
{
    std::string file =
        "<rems><rem id=\"1\"/><x><rem id=\"2\"/></x><rem id=\"3\"><rem id=\"4\"/></rem><REM id=\"5\"/></rems>";
    std::vector<REMIND> list = load(file);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, 1);
    EXPECT_EQ(list[1].id, 3);
}

TEST(RemFileReading, EntitiesAndLineEnds)
{
    // CR LF inside a value is a line end of the file, read as LF; an
    // entity TinyXML does not know is the text as it stands.
    std::string file = "<rems>\r\n<rem text=\"a&#x0D;&#x0A;b &lt;&unknown; &#x44F;\r\nc\" />\r\n</rems>\r\n";
    std::vector<REMIND> list = load(file);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].text, "a\r\nb <&unknown; я\nc");
}

TEST(RemFileDamaged, RefusedWithoutCrashOrHang)
{
    struct { const char* name; std::string bytes; } cases[] = {
        { "malformed", "<?xml version=\"1.0\"?><rems><rem id=\"1\"></rems>" },
        { "unclosed attribute", "<rems><rem text=\"abc /></rems>" },
        { "garbage", std::string("\x01\xFF<\x00\xEF\xBB>\x80<<&#x", 13) },
        { "cut UTF-8 at the end", "\xEF\xBB\xBF<rems a=\"\xF0" },
        { "zero bytes", std::string(64, '\0') },
        { "deep nesting", repeat("<a>", 1000000) },
    };
    for (const auto& c : cases) {
        std::vector<REMIND> list = load(c.bytes, RemParseFailed);
        EXPECT_TRUE(list.empty()) << c.name;
    }
}

// A file that TinyXML reads only in part, or whose elements are not one
// rems, is no reminders file: its reminders must not vanish without a word.
TEST(RemFileDamaged, FileNotReadWholeIsRefused)
{
    const std::string rems = std::string("<rems>\r\n") + kPlainLine + "</rems>\r\n";
    struct { const char* name; std::string bytes; } cases[] = {
        { "stray line", kDecl + std::string(".\r\n") + rems },
        { "no-break space", kDecl + std::string("\xA0\r\n") + rems },
        { "no-break space in UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n\xC2\xA0" + rems },
        { "DOCTYPE with internal subset",
          kDecl + std::string("<!DOCTYPE rems [\r\n<!ENTITY x \"y\">\r\n]>\r\n") + rems },
        { "declaration without closing quote",
          "<?xml version=\"1.0\" encoding=\"windows-1251 ?>\r\n" + rems },
        { "declaration without ?>", "<?xml version=\"1.0\" encoding=\"windows-1251\"\r\n" + rems },
        { "declaration without ?> before an empty list",
          "<?xml version=\"1.0\" encoding=\"windows-1251\"\r\n<rems />\r\n" },
        { "attributes of the declaration run together", "<?xml version=\"1.0\"encoding=\"UTF-8\"?>" + rems },
        { "foreign root", kDecl + std::string("<reminders>\r\n") + kPlainLine + "</reminders>\r\n" },
        { "root in capitals", kDecl + std::string("<REMS>\r\n") + kPlainLine + "</REMS>\r\n" },
        { "two rems", kDecl + rems + rems },
        { "text after rems", kDecl + rems + "x\r\n" },
        { "comment without its end", kDecl + std::string("<!-- старые\r\n") + rems },
        { "DOCTYPE without its end", kDecl + std::string("<!DOCTYPE rems\r\n") + rems },
        { "processing instruction without its end", kDecl + rems + "<?php echo 1; ?" },
        { "only other elements", kDecl + std::string("<a />\r\n<b />\r\n") },
        // TinyXML takes it for markup it does not know; to XML it is an element.
        { "only an element whose name begins with ':'", kDecl + std::string("<:ems />\r\n") },
        { "a broken later declaration", kDecl + rems + "<?xml version=\"1.0\" broken ?>\r\n" },
        { "a comment that ends where it begins", kDecl + rems + "<!-->" },
        { "a comment of one dash", kDecl + rems + "<!--->" },
        { "zero byte after rems", kDecl + rems + std::string(1, '\0') + rems },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(load(c.bytes, RemParseFailed).empty());
    }
}

// The same rules leave every file of the program's own forms readable.
TEST(RemFileDamaged, FilesThatStillRead)
{
    const std::string rems = std::string("<rems>\r\n") + kPlainLine + "</rems>\r\n";
    struct { const char* name; std::string bytes; size_t reminders; } cases[] = {
        { "as the program writes it", kDecl + rems, 1 },
        { "no declaration", rems, 1 },
        { "byte-order mark", "\xEF\xBB\xBF" + rems, 1 },
        { "declared windows-1251, quoted with apostrophes",
          "<?xml version='1.0' encoding='windows-1251' standalone='yes'?>" + rems, 1 },
        { "declaration without encoding", "<?xml version=\"1.0\" ?>\r\n" + rems, 1 },
        { "blanks before and after", " \r\n\t" + std::string(kDecl) + "\r\n" + rems + "\r\n  \t\r\n\r\n", 1 },
        { "comments before and after the root",
          kDecl + std::string("<!-- мои -->\r\n<!---->") + rems + "<!-- конец -->", 1 },
        { "only a declaration and a comment", kDecl + std::string("<!-- пусто -->\r\n"), 0 },
        { "an empty list", kDecl + std::string("<rems />"), 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(load(c.bytes).size(), c.reminders);
    }
}

TEST(RemFileDamaged, NestingAndAttributeLimits)
{
    // Elements nested depth deep, rems outermost.
    auto nested = [](int depth, const char* inner) {
        return "<rems>" + repeat("<a>", depth - 1) + inner + repeat("</a>", depth - 1) + "</rems>";
    };
    load(nested(RemMaxDepth, ""), RemParseOk);
    load(nested(RemMaxDepth + 1, ""), RemParseFailed);
    // Tags hidden in comments, quoted values and CDATA do not count.
    load(nested(RemMaxDepth - 1, "<!--<b><b>--><b x='<b>'/><![CDATA[<b><b>]]>"), RemParseOk);
    load(std::string("<rems><rem text=\"") + repeat("<a>", 100000) + "\"/></rems>", RemParseOk);
    // The deepest element counts from its '<': TinyXML has linked it into
    // the tree before it finds its start tag unfinished.
    for (int depth : { int(RemMaxDepth), RemMaxDepth + 1 }) {
        std::string text = "<rems>" + repeat("<a>", depth - 2) + "<a";
        RemWalk walk;
        remWalkText(text.c_str(), false, &walk);
        EXPECT_EQ(walk.depth, depth);
        EXPECT_EQ(remWithinParseLimits(walk, text.size()), depth <= RemMaxDepth);
    }

    // One element with many attributes: TinyXML compares each new name with
    // every earlier one, so the cost grows with their number and length.
    auto manyAttributes = [](int count, const std::string& prefix) {
        std::string s = "<rems><rem";
        for (int i = 0; i < count; ++i)
            s += " " + prefix + std::to_string(100000 + i) + "=\"\"";
        return s + " /></rems>";
    };
    EXPECT_EQ(load(manyAttributes(1000, "a")).size(), 1u);
    load(manyAttributes(20000, "a"), RemParseFailed);
    // 10 MB of 10,000 names that share their first thousand bytes.
    std::string longNames = manyAttributes(10000, std::string(1000, 'n'));
    ASSERT_GT(longNames.size(), 10000000u);
    load(longNames, RemParseFailed);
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
        // An editor that kept the program's declaration but saved UTF-8 with
        // the mark: written back in UTF-8, which the declaration then says.
        { bom + kDecl + kUtf8Rems,
          bom + "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n" + kUtf8Rems },
        { bom + kUtf8Rems, bom + kUtf8Rems },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + std::string(kUtf8Rems),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n" + std::string(kUtf8Rems) },
        { "<?xml version='1.0' encoding='utf-8' ?>\r\n" + std::string(kUtf8Rems),
          "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n" + std::string(kUtf8Rems) },
        // Not a name that strict readers know.
        { "<?xml version=\"1.0\" encoding=\"UTF8\" ?>\r\n" + std::string(kUtf8Rems),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n" + std::string(kUtf8Rems) },
        { "<?xml version=\"1.0\" encoding=\"utf8\" standalone='yes'?>\r\n" + std::string(kUtf8Rems),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r\n" + std::string(kUtf8Rems) },
        // TinyXML takes U+FFFF and U+FFFE for blanks: the declaration after
        // them is the file's own.
        { "\xEF\xBF\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + std::string(kUtf8Rems),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n" + std::string(kUtf8Rems) },
        { "\xEF\xBF\xBE<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + std::string(kUtf8Rems),
          "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n" + std::string(kUtf8Rems) },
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
    // Declared windows-1251, or without a declaration: the bytes are taken
    // as they are, under the declaration that says so.
    const char line[] =
        "<rems>\r\n    <rem id=\"1\" active=\"1\" time=\"При запуске\" period=\"Ежедневно\" week_days=\"\""
        " date=\"2024-03-04\" text=\"Ёлка №1\" sound=\"\" file=\"\" repeat_date=\"\" repeat_time=\"\" />\r\n</rems>\r\n";
    for (std::string decl : { std::string(kDecl), std::string() }) {
        SCOPED_TRACE(decl);
        std::string file = decl + line;
        std::vector<REMIND> list = load(file);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_STREQ(list[0].text, "\xA8\xEB\xEA\xE0 \xB9\x31");
        EXPECT_EQ(save(file, list), kDecl + std::string(line));
    }
}

// Without a declared encoding the bytes decide: UTF-8 when they are valid
// UTF-8 and not all ASCII, else windows-1251; a declared encoding other than
// UTF-8 that windows-1251 texts do not fit is windows-1251 whatever the
// bytes. A save writes the texts back in the encoding read, under a
// declaration that names it where the file is windows-1251.
TEST(RemFileUtf8, EncodingFromTheBytesWhenNoneIsDeclared)
{
    auto file = [](const std::string& decl, const std::string& text) {
        return decl + "<rems>\r\n    <rem id=\"1\" active=\"1\" time=\"09:00\" period=\"\" week_days=\"\""
                      " date=\"2024-03-04\" text=\"" + text + "\" sound=\"\" file=\"\" repeat_date=\"\""
                      " repeat_time=\"\" />\r\n</rems>\r\n";
    };
    const std::string noEncoding = "<?xml version=\"1.0\" ?>\r\n";
    const char cp1251[] = "\xA8\xEB\xEA\xE0 \xB9\x31";                            // Ёлка №1
    const char utf8[] = "\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0 \xE2\x84\x96\x31";       // the same in UTF-8
    struct { const char* name; std::string bytes; std::string text; std::string saved; } cases[] = {
        { "no declaration, windows-1251", file("", cp1251), cp1251, file(kDecl, cp1251) },
        { "no declaration, UTF-8", file("", utf8), cp1251, file("", utf8) },
        { "declaration without encoding, windows-1251", file(noEncoding, cp1251), cp1251, file(kDecl, cp1251) },
        { "declaration without encoding, UTF-8", file(noEncoding, utf8), cp1251, file(noEncoding, utf8) },
        { "UTF-8 but for one byte", file(noEncoding, std::string(utf8) + "\xB9"), std::string(utf8) + "\xB9",
          file(kDecl, std::string(utf8) + "\xB9") },
        { "another encoding declared, UTF-8 bytes",
          file("<?xml version=\"1.0\" encoding=\"koi8-r\" ?>\r\n", utf8), utf8, file(kDecl, utf8) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<REMIND> list = load(c.bytes);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(std::string(list[0].text), c.text);
        EXPECT_EQ(save(c.bytes, list), c.saved);
    }

    // A file of ASCII only is windows-1251: a Russian text is saved so.
    REMIND r = zeroed();
    set(r.text, "Ёлка");
    EXPECT_NE(save("<rems />", { r }).find("text=\"\xA8\xEB\xEA\xE0\""), std::string::npos);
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

// A file that says UTF-8 and holds windows-1251 texts too, as a program
// leaves it that wrote its own texts into a file an editor had saved in
// UTF-8: each text is read in the encoding it is in, and the file is
// written back all UTF-8. u8 literals are UTF-8, plain ones windows-1251.
std::string remLine(const std::string& id, const std::string& period, const std::string& text,
                    const std::string& file)
{
    return "    <rem id=\"" + id + "\" active=\"1\" time=\"09:00\" period=\"" + period +
           "\" week_days=\"\" date=\"2024-03-04\" text=\"" + text + "\" sound=\"\" file=\"" + file +
           "\" repeat_date=\"\" repeat_time=\"\" />\r\n";
}

TEST(RemFileUtf8, MixedFileIsReadTextByTextAndWrittenBackAsUtf8)
{
    const std::string bom = "\xEF\xBB\xBF";
    const std::string declUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";
    const std::string utf8Line = remLine("1", u8"Ежедневно", u8"Позвонить маме", u8"C:\\Папка\\а.doc");
    const std::string cp1251Line = remLine("2", "Ежедневно", "Ёлка 1", "C:\\Папка\\б.doc");
    const std::string cp1251AsUtf8 = remLine("2", u8"Ежедневно", u8"Ёлка 1", u8"C:\\Папка\\б.doc");
    auto rems = [](const std::string& lines) { return "<rems>\r\n" + lines + "</rems>\r\n"; };
    struct { const char* name; std::string file; std::string saved; } cases[] = {
        { "byte-order mark, declared UTF-8, texts of both",
          bom + declUtf8 + rems(utf8Line + cp1251Line), bom + declUtf8 + rems(utf8Line + cp1251AsUtf8) },
        { "declared UTF-8, windows-1251 texts",
          declUtf8 + rems(cp1251Line), declUtf8 + rems(cp1251AsUtf8) },
        { "byte-order mark and declared windows-1251, windows-1251 texts",
          bom + kDecl + rems(cp1251Line), bom + declUtf8 + rems(cp1251AsUtf8) },
        { "declared UTF-8, one reminder's text in UTF-8 and its file in windows-1251",
          declUtf8 + rems(remLine("2", u8"Ежедневно", u8"Ёлка 1", "C:\\Папка\\б.doc")),
          declUtf8 + rems(cp1251AsUtf8) },
        { "byte-order mark, windows-1251 comment and texts",
          bom + "<!-- мои -->\r\n" + rems(cp1251Line), bom + u8"<!-- мои -->\r\n" + rems(cp1251AsUtf8) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<REMIND> list = load(c.file);
        ASSERT_FALSE(list.empty());
        const REMIND& last = list.back();
        EXPECT_STREQ(last.period, "Ежедневно");
        EXPECT_STREQ(last.text, "Ёлка 1");
        EXPECT_STREQ(last.file, "C:\\Папка\\б.doc");
        if (list.size() == 2) {
            EXPECT_STREQ(list[0].text, "Позвонить маме");
            EXPECT_STREQ(list[0].file, "C:\\Папка\\а.doc");
        }
        std::string saved = save(c.file, list);
        EXPECT_EQ(saved, c.saved);
        std::vector<REMIND> again = load(saved);
        ASSERT_EQ(again.size(), list.size());
        for (size_t i = 0; i < list.size(); ++i)
            expectSame(again[i], list[i]);
        EXPECT_EQ(save(saved, again), saved);
    }
}

// A reference names a character, whatever the file's encoding; the program
// holds it in windows-1251 or, where windows-1251 has none, as '?'.
TEST(RemFileReading, CharacterReferencesBecomeTheirCharacters)
{
    struct { const char* value; const char* text; } cases[] = {
        { "A&#1040;B&#8364;C&#x1F600;D", "A\xC0" "B\x88" "C?D" },
        { "&#65;&#x42;&#x44F;&#1103;", "AB\xFF\xFF" },
        { "&#0;x", "?x" },
        { "&#xD800;x&#xDFFF;", "?x?" },
        { "&#x110000;x&#99999999999999999999;y&#xFFFFFFFFFF;", "?x?y?" },
        { "&#x10FFFF;&#xE2;&#160;", "??\xA0" },
    };
    const std::string bom = "\xEF\xBB\xBF";
    for (const std::string& start : { std::string(kDecl), bom, std::string() }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(start + c.value);
            std::string file = start + "<rems><rem text=\"" + c.value + "\" /></rems>";
            std::vector<REMIND> list = load(file);
            ASSERT_EQ(list.size(), 1u);
            EXPECT_STREQ(list[0].text, c.text);
        }
    }
    // Written back as the characters: windows-1251 bytes, or UTF-8 in a
    // UTF-8 file, whose other nodes keep every character they name.
    std::string file = std::string(kDecl) + "<rems><rem text=\"A&#1040;B&#8364;C&#x1F600;D\" /></rems>";
    EXPECT_NE(save(file, load(file)).find("text=\"A\xC0" "B\x88" "C?D\""), std::string::npos);
    file = bom + "<rems note=\"&#x1F600;&#0;&#x416;\"><rem text=\"A&#1040;B&#8364;C&#x1F600;D\" /></rems>";
    std::string saved = save(file, load(file));
    EXPECT_NE(saved.find(u8"<rems note=\"\U0001F600?Ж\">"), std::string::npos) << saved;
    EXPECT_NE(saved.find(u8"text=\"AАB€C?D\""), std::string::npos) << saved;
}

// An '&' that begins no complete reference inside its own value is the
// character itself, as another program's file may hold it: read so, saved
// as "&amp;", and never a reference that reaches into the next value.
TEST(RemFileReading, AmpersandsThatBeginNoReferenceAreThemselves)
{
    // u8 literals are UTF-8, plain ones windows-1251.
    struct { std::string start; const char* value; const char* text; const char* written; } cases[] = {
        { kDecl, "Том & Джерри, R&D", "Том & Джерри, R&D", "Том &amp; Джерри, R&amp;D" },
        { kDecl, "&laquo;Цитата&raquo;", "&laquo;Цитата&raquo;", "&amp;laquo;Цитата&amp;raquo;" },
        { kDecl, "a&", "a&", "a&amp;" },
        { kDecl, "&#1040 b", "&#1040 b", "&amp;#1040 b" },
        { kDecl, "&#; &#x;", "&#; &#x;", "&amp;#; &amp;#x;" },
        { kDecl, "&AMP; &Lt;", "&AMP; &Lt;", "&amp;AMP; &amp;Lt;" },
        { kDecl, "&#x b", "&#x b", "&amp;#x b" },
        { kDecl, "&#X41; &#x4G; &#12a;", "&#X41; &#x4G; &#12a;", "&amp;#X41; &amp;#x4G; &amp;#12a;" },
        { kDecl, "&amp;#1040; &#1040;&#x41;&lt;&#38;", "&#1040; \xC0" "A<&", "&amp;#1040; \xC0" "A&lt;&amp;" },
        { "\xEF\xBB\xBF", u8"Том & Джерри, R&D", "Том & Джерри, R&D", u8"Том &amp; Джерри, R&amp;D" },
        { "\xEF\xBB\xBF", u8"&laquo;Ё&raquo; &#1040 &#1040;", "&laquo;Ё&raquo; &#1040 \xC0",
          u8"&amp;laquo;Ё&amp;raquo; &amp;#1040 А" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start + c.value);
        std::string file = c.start + "<rems><rem text=\"" + c.value + "\" file=\"C:\\Music & Video\\a.mp3\" /></rems>";
        std::vector<REMIND> list = load(file);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_STREQ(list[0].text, c.text);
        EXPECT_STREQ(list[0].file, "C:\\Music & Video\\a.mp3");
        std::string saved = save(file, list);
        EXPECT_NE(saved.find(std::string(" text=\"") + c.written + "\" "), std::string::npos) << saved;
        EXPECT_NE(saved.find(" file=\"C:\\Music &amp; Video\\a.mp3\" "), std::string::npos) << saved;
        std::vector<REMIND> again = load(saved);
        ASSERT_EQ(again.size(), 1u);
        expectSame(again[0], list[0]);
    }
}

// A reference without its ';' took everything up to the next "x;" or "#;"
// for itself, reminders between included.
TEST(RemFileReading, ReferenceWithoutItsSemicolonEatsNoReminders)
{
    struct { const char* name; std::vector<const char*> texts; const char* firstWritten; } cases[] = {
        { "hex", { "см. &#x", "Звонок маме", "Обновить Linux; потом", "Четвёртое" }, "см. &amp;#x" },
        { "decimal", { "Канал &#5", "Звонок маме", "Нота C#; потом", "Четвёртое" }, "Канал &amp;#5" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = std::string(kDecl) + "<rems>\r\n";
        for (size_t i = 0; i < c.texts.size(); ++i)
            file += remLine(std::to_string(i + 1), "Ежедневно", c.texts[i], "");
        file += "</rems>\r\n";
        std::vector<REMIND> list = load(file);
        ASSERT_EQ(list.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_STREQ(list[i].text, c.texts[i]);
        std::string saved = save(file, list);
        EXPECT_NE(saved.find(std::string(" text=\"") + c.firstWritten + "\" "), std::string::npos) << saved;
        std::vector<REMIND> again = load(saved);
        ASSERT_EQ(again.size(), 4u);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_STREQ(again[i].text, c.texts[i]);
    }
    // Within one reminder, the next value keeps what is its own.
    std::vector<REMIND> list = load("<rems><rem text=\"a &#x b\" file=\"C:\\fix;\" /></rems>");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].text, "a &#x b");
    EXPECT_STREQ(list[0].file, "C:\\fix;");
}

// Beside its one rems, a file keeps what other writers put at its top
// level, and a save writes it back as it was.
TEST(RemFileTopLevel, OtherNodesAreKeptByteForByte)
{
    const std::string rems = std::string("<rems>\r\n") + kPlainLine + "</rems>\r\n";
    struct { const char* name; std::string file; KeptNodes kept; std::string declAdded; } cases[] = {
        { "DOCTYPE", kDecl + std::string("<!DOCTYPE rems>\r\n") + rems, KeptNodesWellFormed, "" },
        { "processing instructions",
          kDecl + std::string("<?xml-stylesheet href=\"a.css\" type=\"text/css\"?>\r\n<?php echo 1; ?>\r\n") + rems,
          KeptNodesWellFormed, "" },
        // A windows-1251 file without a declaration gets one, first.
        { "a processing instruction first", "<?xml-stylesheet href=\"a.css\"?>\r\n" + rems, KeptNodesWellFormed,
          kDecl },
        { "an element of another name before rems", kDecl + std::string("<reminders />\r\n") + rems, KeptNodesNotXml,
          "" },
        { "an element whose name begins with ':'", kDecl + std::string("<:ems />\r\n") + rems, KeptNodesNotXml, "" },
        { "elements and comments around rems",
          kDecl + std::string("<!-- мои -->\r\n<other a=\"1\">\r\n    <x>text</x>\r\n</other>\r\n") + rems +
              "<!-- конец -->\r\n<more />\r\n", KeptNodesNotXml, "" },
        { "a declaration after rems", rems + kDecl, KeptNodesNotXml, kDecl },
        { "a second declaration", kDecl + rems + "<?xml version=\"1.1\" encoding=\"koi8-r\"?>\r\n",
          KeptNodesNotXml, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<REMIND> list = load(c.file);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(save(c.file, list, c.kept), c.declAdded + c.file);
    }
    // Without any element the file is the program's, with no reminders yet.
    std::string file = kDecl + std::string("<!DOCTYPE rems>\r\n<!-- пусто -->\r\n");
    EXPECT_TRUE(load(file).empty());
    EXPECT_EQ(save(file, { zeroed() }), file + rems);
}

// What other writers put beside rems is theirs: a save after a change of
// the reminders writes it back as the bytes it was, its blanks, CDATA and
// references included, only the rems element being the program's.
TEST(RemFileTopLevel, OtherWritersNodesStayAsTheirBytesWhenAReminderChanges)
{
    const std::string bom = "\xEF\xBB\xBF";
    const std::string declUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n";
    auto rems = [](const char* text) {
        return "<rems>\r\n" + remLine("1", "Ежедневно", text, "") + "</rems>\r\n";
    };
    auto remsUtf8 = [](const char* text) {
        return "<rems>\r\n" + remLine("1", u8"Ежедневно", text, "") + "</rems>\r\n";
    };
    struct {
        const char* name;
        std::string before, after;   // the file: before + rems + after
        const char* text;            // the reminder's text in the file
        std::string saved;           // what a save of the changed reminder writes
        KeptNodes kept;
    } cases[] = {
        { "an element with blanks", kDecl, "<note a='1'>  два   пробела\r\n  строка  </note>\r\n", "Звонок",
          kDecl + rems("другой") + "<note a='1'>  два   пробела\r\n  строка  </note>\r\n", KeptNodesNotXml },
        { "CDATA in an element", kDecl, "<code><![CDATA[x < y & z]]></code>\r\n", "Звонок",
          kDecl + rems("другой") + "<code><![CDATA[x < y & z]]></code>\r\n", KeptNodesNotXml },
        { "CDATA at the top", kDecl, "<![CDATA[  x < y  ]]>\r\n", "Звонок",
          kDecl + rems("другой") + "<![CDATA[  x < y  ]]>\r\n", KeptNodesNotXml },
        { "references in an element", kDecl, "<meta v=\"&#x1F600;\">&#x1F600; &#x263A; &amp; &</meta>\r\n", "Звонок",
          kDecl + rems("другой") + "<meta v=\"&#x1F600;\">&#x1F600; &#x263A; &amp; &</meta>\r\n", KeptNodesNotXml },
        { "a processing instruction with a reference before rems",
          kDecl + std::string("<?xml-stylesheet href=\"&#1040;.xsl\" type=\"text/xsl\"?>\r\n"), "", "Звонок",
          kDecl + std::string("<?xml-stylesheet href=\"&#1040;.xsl\" type=\"text/xsl\"?>\r\n") + rems("другой"),
          KeptNodesWellFormed },
        { "a DOCTYPE, a comment and a later declaration", kDecl + std::string("<!DOCTYPE  rems >\r\n"),
          "<!--  мои\r\n  -->\r\n<?xml version='1.1' encoding='koi8-r'?>\r\n", "Звонок",
          kDecl + std::string("<!DOCTYPE  rems >\r\n") + rems("другой") +
              "<!--  мои\r\n  -->\r\n<?xml version='1.1' encoding='koi8-r'?>\r\n", KeptNodesNotXml },
        { "references in rems before a kept comment", kDecl, "<!-- конец -->\r\n", "&#1040;&#1041;&#x1F600;",
          kDecl + rems("другой") + "<!-- конец -->\r\n", KeptNodesWellFormed },
        { "a windows-1251 element in a UTF-8 file", bom + declUtf8, "<note>Ёлка  &#1040;</note>\r\n", u8"Звонок",
          bom + declUtf8 + remsUtf8(u8"другой") + u8"<note>Ёлка  &#1040;</note>\r\n", KeptNodesNotXml },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = c.before + (c.before.compare(0, 3, bom) == 0 ? remsUtf8(c.text) : rems(c.text)) + c.after;
        std::vector<REMIND> list = load(file);
        ASSERT_EQ(list.size(), 1u);
        set(list[0].text, "другой");
        std::string saved = save(file, list, c.kept);
        EXPECT_EQ(saved, c.saved);
        EXPECT_EQ(save(saved, load(saved), c.kept), saved);
    }
}

// Files other programs wrote, in the encodings they use: each is read as it
// says, and written so that strict readers read the texts as the program
// shows them. u8 literals are UTF-8, plain ones windows-1251, escapes the
// bytes of the other encodings.
std::string oneRem(const std::string& text)
{
    return "<rems>\r\n" + remLine("1", "", text, "") + "</rems>\r\n";
}

// The record of that reminder, as the editor makes it.
REMIND callReminder()
{
    REMIND r = zeroed();
    r.id = 1;
    r.active = true;
    set(r.time, "09:00");
    set(r.date, "2024-03-04");
    set(r.text, "Звонок");
    return r;
}

TEST(RemFileEncodings, TheDeclarationWrittenNamesTheEncodingOfTheBytes)
{
    struct { const char* name; std::string file; std::string saved; } cases[] = {
        { "ElementTree's output: no declaration, Cyrillic as references",
          "<rems><rem id=\"1\" active=\"1\" time=\"09:00\" date=\"2024-03-04\""
          " text=\"&#1047;&#1074;&#1086;&#1085;&#1086;&#1082;\" /></rems>",
          kDecl + oneRem("Звонок") },
        { "ASCII without a declaration", "<rems />", kDecl + oneRem("Звонок") },
        { "ASCII under a declaration without encoding", "<?xml version=\"1.0\"?>\n<rems />", kDecl + oneRem("Звонок") },
        { "US-ASCII", "<?xml version=\"1.0\" encoding=\"us-ascii\"?><rems />", kDecl + oneRem("Звонок") },
        { "version and standalone kept", "<?xml version='1.1' encoding='ASCII' standalone='no'?><rems/>",
          "<?xml version=\"1.1\" encoding=\"windows-1251\" standalone=\"no\" ?>\r\n" + oneRem("Звонок") },
        { "no version, and a standalone value strict readers refuse",
          "<?xml standalone=\"maybe\" encoding=\"windows-1251\"?><rems/>", kDecl + oneRem("Звонок") },
        { "a version strict readers refuse", "<?xml version=\"2.0\"?><rems/>", kDecl + oneRem("Звонок") },
        { "ISO-8859-1, all ASCII", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><rems />",
          kDecl + oneRem("Звонок") },
        { "ISO-8859-1, all ASCII, Cyrillic as references",
          "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><rems><rem id=\"1\" active=\"1\" time=\"09:00\""
          " date=\"2024-03-04\" text=\"&#1047;&#1074;&#1086;&#1085;&#1086;&#1082;\" /></rems>",
          kDecl + oneRem("Звонок") },
        { "UTF8, a name strict readers refuse", "<?xml version=\"1.0\" encoding=\"UTF8\"?><rems />",
          kDeclUtf8 + oneRem(u8"Звонок") },
        { "UTF-8 without a declaration", u8"<!-- Ёлка --><rems />", u8"<!-- Ёлка -->\r\n" + oneRem(u8"Звонок") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<REMIND> list = load(c.file);
        if (list.empty()) {
            list.push_back(callReminder());   // added in the editor
        } else {
            ASSERT_EQ(list.size(), 1u);
            EXPECT_STREQ(list[0].text, "Звонок");
        }
        std::string saved = save(c.file, list);
        EXPECT_EQ(saved, c.saved);
        ExpatReading read = expatRead(saved);
        ASSERT_EQ(read.rems.size(), 1u);
        EXPECT_EQ(read.rems[0]["text"], u8"Звонок");
        EXPECT_EQ(save(saved, load(saved)), saved);
    }
}

// Under a declared single-byte encoding other than windows-1251 stand the
// windows-1251 bytes that every earlier save wrote under the declaration it
// kept, and TinyXML reads them so: the file is read as windows-1251 and
// written under the declaration that says so, whatever the bytes would
// mean in the encoding named. Bytes a script wrote in KOI8-R's own read as
// those bytes in windows-1251, as the program has always shown them.
TEST(RemFileEncodings, DeclaredSingleByteEncodingsAreReadAsWindows1251)
{
    auto declared = [](const char* encoding) {
        return "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\" ?>\r\n";
    };
    // "Звонок маме", every day at start, as an earlier save wrote it.
    auto file = [](const std::string& decl, const char* time, const char* period, const char* text) {
        return decl + "<!-- Список -->\r\n<rems>\r\n    <rem id=\"1\" active=\"1\" time=\"" + time + "\" period=\"" +
               period + "\" week_days=\"\" date=\"2024-03-04\" text=\"" + text +
               "\" sound=\"\" file=\"\" repeat_date=\"\" repeat_time=\"\" />\r\n</rems>\r\n";
    };
    for (const char* encoding : { "koi8-r", "KOI8-U", "ISO-8859-5", "cp866", "ISO-8859-1", "windows-1252" }) {
        SCOPED_TRACE(encoding);
        std::string bytes = file(declared(encoding), "При запуске", "Ежедневно", "Звонок маме");
        std::vector<REMIND> list = load(bytes);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_STREQ(list[0].time, "\xCF\xF0\xE8 \xE7\xE0\xEF\xF3\xF1\xEA\xE5");       // При запуске
        EXPECT_STREQ(list[0].period, "\xC5\xE6\xE5\xE4\xED\xE5\xE2\xED\xEE");           // Ежедневно
        EXPECT_STREQ(list[0].text, "\xC7\xE2\xEE\xED\xEE\xEA \xEC\xE0\xEC\xE5");       // Звонок маме
        std::string saved = save(bytes, list);
        EXPECT_EQ(saved, file(kDecl, "При запуске", "Ежедневно", "Звонок маме"));
        ExpatReading read = expatRead(saved);
        ASSERT_EQ(read.rems.size(), 1u);
        EXPECT_EQ(read.rems[0]["text"], u8"Звонок маме");
        EXPECT_EQ(read.rems[0]["period"], u8"Ежедневно");
        EXPECT_EQ(read.rems[0]["time"], u8"При запуске");
    }
    // KOI8-R's own "Звонок маме" is the windows-1251 "ъЧПОПЛ НБНЕ", taken and
    // kept as those bytes.
    const char koi8[] = "\xFA\xD7\xCF\xCE\xCF\xCB \xCD\xC1\xCD\xC5";
    std::string bytes = file(declared("KOI8-R"), "09:00", "", koi8);
    std::vector<REMIND> list = load(bytes);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].text, koi8);
    EXPECT_EQ(save(bytes, list), file(kDecl, "09:00", "", koi8));
}

// XML 1.0 has no place for the control characters but tab, LF and CR, not
// even as references: the program holds and writes a blank for each.
TEST(RemFileEncodings, ControlCharactersXmlCannotHoldAreBlanks)
{
    std::string file = kDecl + std::string("<rems note=\"a&#x0B;b\">\r\n") +
                       remLine("1", "", "a&#1;b&#x0C;c&#x1B;d\x0B" "e&#x09;f&#x0D;&#x0A;g", "C:\\a\x1F.doc") +
                       "</rems>\r\n";
    std::vector<REMIND> list = load(file);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].text, "a b c d e\tf\r\ng");
    EXPECT_STREQ(list[0].file, "C:\\a .doc");
    std::string saved = save(file, list);
    EXPECT_EQ(saved, kDecl + std::string("<rems note=\"a b\">\r\n") +
                         remLine("1", "", "a b c d e&#x09;f&#x0D;&#x0A;g", "C:\\a .doc") + "</rems>\r\n");

    // A record that still holds them, as pasted, before they are made blanks.
    REMIND r = callReminder();
    set(r.text, "\x01\x08\x0B\x0C\x0E\x1F|\t\r\n|\x7F");
    TiXmlDocument doc;
    addRemDeclaration(doc);
    writeRems(doc, { r });
    EXPECT_NE(printRemDoc(doc, false, false).find(" text=\"      |&#x09;&#x0D;&#x0A;|\x7F\" "), std::string::npos);
    blankControlCharacters(r);
    EXPECT_STREQ(r.text, "      |\t\r\n|\x7F");
}

// In every text of a reminder, and in a file of either encoding, a control
// character is a blank in its field, written or referred to.
TEST(RemFileEncodings, ControlCharactersAreBlanksInEveryField)
{
    const char* const names[] = { "time", "period", "week_days", "date", "text", "sound", "file", "repeat_date",
                                  "repeat_time" };
    for (bool utf8 : { false, true }) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "windows-1251");
        std::string file = utf8 ? "\xEF\xBB\xBF" + std::string(kDeclUtf8) : std::string(kDecl);
        file += "<rems>\r\n    <rem id=\"1\" active=\"1\"";
        for (const char* name : names)
            file += std::string(" ") + name + "=\"a\x01" "b&#x1F;c\"";
        file += " />\r\n</rems>\r\n";
        std::vector<REMIND> list = load(file);
        ASSERT_EQ(list.size(), 1u);
        const REMIND& r = list[0];
        for (const char* field : { r.time, r.period, r.week_days, r.date, r.text, r.sound, r.file, r.repeat_date,
                                   r.repeat_time })
            EXPECT_STREQ(field, "a b c");
        save(file, list);
    }
}

// Byte 0x98 has no character in windows-1251 for other readers: a file in
// windows-1251 names it by its code, U+0098, as the program reads it.
TEST(RemFileEncodings, TheByteWithoutACharacterInWindows1251IsWrittenAsItsCode)
{
    std::string file = kDecl + oneRem("a\x98" "b");
    std::vector<REMIND> list = load(file);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0].text, "a\x98" "b");
    std::string saved = save(file, list);
    EXPECT_EQ(saved, kDecl + oneRem("a&#x98;b"));
    ExpatReading read = expatRead(saved);
    ASSERT_EQ(read.rems.size(), 1u);
    EXPECT_EQ(read.rems[0]["text"], "a\xC2\x98" "b");
    std::vector<REMIND> again = load(saved);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_STREQ(again[0].text, "a\x98" "b");
    // In UTF-8 the byte is part of a letter: ј is D1 98.
    EXPECT_NE(save("\xEF\xBB\xBF" + oneRem(u8"ј"), load("\xEF\xBB\xBF" + oneRem(u8"ј"))).find(u8"text=\"ј\""),
              std::string::npos);
}

// A name is no value: it is written as the bytes it was read from, which
// TinyXML reads again, where a reference would be no name at all.
TEST(RemFileEncodings, NamesAreWrittenAsTheirBytes)
{
    struct { const char* name; std::string file; } cases[] = {
        { "0x98 in windows-1251", kDecl + std::string("<rems a\x98=\"1\" \xC8\xEC\xFF=\"x\x98y\">\r\n") +
                                      remLine("1", "", "Звонок", "") + "</rems>\r\n" },
        { "Cyrillic in UTF-8", "\xEF\xBB\xBF" + std::string(kDeclUtf8) + u8"<rems Имя=\"Иван\">\r\n" +
                                   remLine("1", "", u8"Звонок", "") + "</rems>\r\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<REMIND> list = load(c.file);
        ASSERT_EQ(list.size(), 1u);
        std::string saved = save(c.file, list, KeptNodesNotXml);
        std::string expected = c.file;
        size_t value = expected.find("x\x98y");
        if (value != std::string::npos)
            expected.replace(value, 3, "x&#x98;y");   // in a value, the reference
        EXPECT_EQ(saved, expected);
        std::vector<REMIND> again = load(saved);
        ASSERT_EQ(again.size(), 1u);
        expectSame(again[0], list[0]);
        EXPECT_EQ(save(saved, again, KeptNodesNotXml), saved);
    }
}

// The noncharacters U+FFFF and U+FFFE before the declaration are bytes
// TinyXML skips in UTF-8 only: such a file was saved in UTF-8, whatever
// its declaration says, and is written back so.
TEST(RemFileEncodings, NoncharactersBeforeTheDeclarationMeanUtf8)
{
    for (const char* lead : { "\xEF\xBF\xBF", "\xEF\xBF\xBE" }) {
        for (const std::string& text : { std::string(u8"Звонок"), std::string("Звонок") }) {
            SCOPED_TRACE(std::string(lead) + text);
            std::string file = lead + std::string("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n") + oneRem(text);
            std::vector<REMIND> list = load(file);
            ASSERT_EQ(list.size(), 1u);
            EXPECT_STREQ(list[0].text, "Звонок");
            EXPECT_EQ(save(file, list), kDeclUtf8 + oneRem(u8"Звонок"));
        }
    }
}

// An emptied file, as an editor saves it, is a new file.
TEST(RemFileEmpty, NoBytesOrOnlyBlanksIsNotAnError)
{
    struct { const char* name; std::string bytes; RemParse result; } cases[] = {
        { "no bytes", "", RemParseEmpty },
        { "blanks and line ends", "  \r\n\t\n", RemParseEmpty },
        { "only a byte-order mark", "\xEF\xBB\xBF", RemParseEmpty },
        { "a byte-order mark and blanks", "\xEF\xBB\xBF \r\n", RemParseEmpty },
        { "half a byte-order mark", "\xEF\xBB", RemParseFailed },
        { "a byte-order mark and a letter", "\xEF\xBB\xBF \xE0", RemParseFailed },
        { "a blank and a zero byte", std::string(" \0", 2), RemParseFailed },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(load(c.bytes, c.result).empty());
    }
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
