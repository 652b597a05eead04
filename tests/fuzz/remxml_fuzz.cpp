// Fuzzes the reminders-file loader: any bytes must load or be refused
// without a crash, an assertion, unbounded recursion or a hang, and what
// the program writes must read back to the same reminders and bytes, in
// the program and in the readers of others.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <tinyxml.h>

#include "remind.h"
#include "remwalk.h"
#include "remtext.h"
#include "remxml.h"
#include "legacy_reading.h"
#include "strict_xml.h"

namespace {

int treeDepth(const TiXmlNode& root)
{
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> todo;
    for (const TiXmlNode* n = root.FirstChild(); n; n = n->NextSibling())
        todo.push_back({ n, 1 });
    while (!todo.empty()) {
        auto [node, depth] = todo.back();
        todo.pop_back();
        if (node->ToElement() && depth > deepest)
            deepest = depth;
        for (const TiXmlNode* n = node->FirstChild(); n; n = n->NextSibling())
            todo.push_back({ n, depth + 1 });
    }
    return deepest;
}

template <size_t N>
void checkTerminated(const char (&field)[N])
{
    if (memchr(field, 0, N) == nullptr)
        abort();
}

bool same(const REMIND& a, const REMIND& b)
{
    return a.id == b.id && a.active == b.active && !strcmp(a.time, b.time) &&
           !strcmp(a.period, b.period) && !strcmp(a.week_days, b.week_days) &&
           !strcmp(a.date, b.date) && !strcmp(a.text, b.text) && !strcmp(a.sound, b.sound) &&
           !strcmp(a.file, b.file) && !strcmp(a.repeat_date, b.repeat_date) &&
           !strcmp(a.repeat_time, b.repeat_time);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);

    // The walk must never measure less nesting than TinyXML builds from the
    // text it is given, so that it refuses whatever TinyXML would nest
    // deeper than allowed; small inputs can be parsed without the limit, in
    // the encoding the loader decides, to see how deep they go.
    std::string text;
    bool textUtf8 = false, declared = false;
    if (size <= 4096 && remReadText(bytes, size, &text, &textUtf8, &declared)) {
        RemWalk walk;
        remWalkText(text.c_str(), textUtf8, &walk);
        if (remWithinParseLimits(walk, strlen(text.c_str()))) {
            std::string fixed = remFixCharacters(text, textUtf8, walk);
            TiXmlDocument direct;
            direct.Parse(fixed.c_str(), nullptr, textUtf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY);
            if (treeDepth(direct) > walk.depth)
                abort();
        }
    }

    TiXmlDocument doc;
    bool bom = false, utf8 = false;
    RemParse result = parseRemDoc(doc, bytes, size, &bom, &utf8);
    // Whatever the loader made of the text before parsing it, the tree it
    // let TinyXML build keeps within the limit.
    if (result == RemParseOk && treeDepth(doc) > RemMaxDepth)
        abort();
    if (result != RemParseOk) {
        if (doc.FirstChild() || bom || utf8)
            abort();   // a failed load leaves nothing behind
        addRemDeclaration(doc);
    }
    std::vector<REMIND> list;
    readRems(doc, list, utf8);
    for (const REMIND& r : list) {
        checkTerminated(r.time);
        checkTerminated(r.period);
        checkTerminated(r.week_days);
        checkTerminated(r.date);
        checkTerminated(r.text);
        checkTerminated(r.sound);
        checkTerminated(r.file);
        checkTerminated(r.repeat_date);
        checkTerminated(r.repeat_time);
    }
    writeRems(doc, list, utf8);
    std::string saved = printRemDoc(doc, bom, utf8);

    // A file that expat, a strict reader, reads as the program does and the
    // program loads is saved as one that expat reads too, to the reminders
    // the program shows; in windows-1251, TinyXML reads it to the records'
    // bytes as well, as the program's first form reads it. The program reads
    // a file that declares another single-byte encoding as windows-1251, so
    // expat reads it so too: what others wrote beside rems stays the bytes it
    // was, and in windows-1251 those may be no XML (the byte 0x98 has no
    // character there). Where expat refuses the input, TinyXML may also run a
    // reference in such nodes on into the reminders.
    std::string input(bytes, size);
    if (result == RemParseOk && expatRead(input, utf8 ? nullptr : "windows-1251").wellFormed) {
        if (!expatDifference(expatRead(saved), list).empty())
            abort();
        if (!utf8 && !legacyDifference(saved, list).empty())
            abort();
    }

    // A file that loaded is saved as one that loads again, with the same
    // number of reminders, and in the same encoding is saved again byte for
    // byte: what others wrote beside the reminders stays as it was.
    if (result == RemParseOk) {
        TiXmlDocument again;
        bool againBom = false, againUtf8 = false;
        if (parseRemDoc(again, saved.data(), saved.size(), &againBom, &againUtf8) != RemParseOk ||
            againBom != bom)
            abort();
        std::vector<REMIND> back;
        readRems(again, back, againUtf8);
        if (back.size() != list.size())
            abort();
        for (size_t i = 0; i < list.size(); ++i)
            if (!same(back[i], list[i]))
                abort();
        // (A file that names no encoding is read by its bytes, which the save
        // may change: windows-1251 texts that happen to be valid UTF-8 once
        // the rest is gone read as UTF-8 the next time.)
        writeRems(again, back, againUtf8);
        if (againUtf8 == utf8 && printRemDoc(again, againBom, againUtf8) != saved)
            abort();
    }

    // What the program writes for these reminders reads back the same, in
    // windows-1251 and in a UTF-8 file with the byte-order mark.
    for (bool inUtf8 : { false, true }) {
        TiXmlDocument fresh;
        if (inUtf8)
            fresh.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
        else
            addRemDeclaration(fresh);
        writeRems(fresh, list, inUtf8);
        std::string written = printRemDoc(fresh, inUtf8, inUtf8);
        if (!expatDifference(expatRead(written), list).empty())
            abort();
        if (!inUtf8 && !legacyDifference(written, list).empty())
            abort();
        TiXmlDocument again;
        bool againBom = !inUtf8, againUtf8 = !inUtf8;
        if (parseRemDoc(again, written.data(), written.size(), &againBom, &againUtf8) != RemParseOk ||
            againBom != inUtf8 || againUtf8 != inUtf8)
            abort();
        std::vector<REMIND> back;
        readRems(again, back, inUtf8);
        if (back.size() != list.size())
            abort();
        for (size_t i = 0; i < list.size(); ++i)
            if (!same(back[i], list[i]))
                abort();
        writeRems(again, back, inUtf8);
        if (printRemDoc(again, inUtf8, inUtf8) != written)
            abort();
    }
    return 0;
}
