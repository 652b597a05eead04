#include "remtext.h"

#include <cctype>
#include <cstring>
#include <string>

#include "cp1251.h"
#include "remwalk.h"

namespace {

const char kBom[] = "\xEF\xBB\xBF";

bool startsNoCase(const char* p, const char* word)
{
    for (; *word; ++p, ++word)
        if (tolower(static_cast<unsigned char>(*p)) != *word)
            return false;
    return true;
}

const char* skipAsciiWs(const char* p)
{
    while (*p && remIsSpace(*p))
        ++p;
    return p;
}

bool startsWithBom(const char* p)
{
    return memcmp(p, kBom, 3) == 0;
}

// The declaration at the start of text, read strictly: "<?xml", the
// attributes version, encoding and standalone set apart by blanks, each
// value quoted and plain ASCII without quotes, markup or references (a save
// prints it back between double quotes), then "?>". TinyXML takes whatever
// follows "<?xml" up to the next '>' for the declaration, so one with a
// missing quote or "?>" would swallow the start of the reminders; such a
// declaration is refused. marked tells whether the byte-order mark or one of
// the noncharacters that TinyXML skips in UTF-8 stands before it.
bool readDeclaration(const char* p, bool* declared, std::string* encoding, bool* marked = nullptr)
{
    *declared = false;
    encoding->clear();
    if (marked)
        *marked = false;
    // Blanks before it, and the byte-order mark and the two UTF-8
    // noncharacters that TinyXML takes for blanks as well.
    for (;;) {
        p = skipAsciiWs(p);
        if (!startsWithBom(p) && memcmp(p, "\xEF\xBF\xBE", 3) != 0 && memcmp(p, "\xEF\xBF\xBF", 3) != 0)
            break;
        if (marked)
            *marked = true;
        p += 3;
    }
    // "<?xml-stylesheet" and the like are processing instructions.
    if (!startsNoCase(p, "<?xml") || !(remIsSpace(p[5]) || p[5] == '?'))
        return true;
    *declared = true;
    p += 5;
    for (;;) {
        const char* before = p;
        p = skipAsciiWs(p);
        if (p[0] == '?' && p[1] == '>')
            return true;
        if (p == before)
            return false;
        const char* name = nullptr;
        for (const char* known : { "version", "encoding", "standalone" })
            if (startsNoCase(p, known))
                name = known;
        if (!name)
            return false;
        p = skipAsciiWs(p + strlen(name));
        if (*p != '=')
            return false;
        p = skipAsciiWs(p + 1);
        char quote = *p;
        if (quote != '"' && quote != '\'')
            return false;
        const char* value = ++p;
        for (; *p != quote; ++p) {
            unsigned char c = static_cast<unsigned char>(*p);
            if (c < 0x20 || c > 0x7E || strchr("<>&\"'", c))
                return false;
        }
        if (strcmp(name, "encoding") == 0)
            encoding->assign(value, p);
        ++p;
    }
}

// What a character reference names, in the text's encoding.
std::string characterFor(unsigned long code, bool utf8)
{
    bool scalar = code > 0 && code < RemNoCharacter && !(code >= 0xD800 && code <= 0xDFFF);
    if (!scalar)
        return "?";
    if (utf8)
        return utf8Of(unsigned(code));
    unsigned char c = cp1251ByteOf(unsigned(code));
    return c ? std::string(1, char(c)) : "?";
}

bool isUtf8Name(const char* name)
{
    return cp1251SameNoCase(name, "utf-8") || cp1251SameNoCase(name, "utf8");
}

// The encoding text is read in: UTF-8 (utf8) or windows-1251.
bool readEncoding(const char* text, bool* utf8, bool* declared)
{
    std::string encoding;
    bool marked = false;
    *utf8 = false;
    if (!readDeclaration(text, declared, &encoding, &marked))
        return false;
    if (marked) {
        // Bytes TinyXML skips only in UTF-8: a file saved in UTF-8, whatever
        // its declaration still says.
        *utf8 = true;
    } else if (!encoding.empty()) {
        // Every other name, KOI8-R or ISO-8859-5 among them, stands over
        // windows-1251 bytes: TinyXML takes them so, and so the program
        // wrote them under a declaration it kept.
        *utf8 = isUtf8Name(encoding.c_str());
    } else {
        // Plain ASCII reads the same either way; windows-1251 letters are
        // almost never valid UTF-8.
        size_t size = strlen(text);
        bool high = false;
        for (size_t i = 0; i < size && !high; ++i)
            high = static_cast<unsigned char>(text[i]) > 0x7F;
        *utf8 = high && isValidUtf8(text, size);
    }
    return true;
}

const size_t kPadding = 8;

} // namespace

bool remIsBlank(const char* data, size_t size)
{
    size_t i = size >= 3 && memcmp(data, kBom, 3) == 0 ? 3 : 0;
    for (; i < size; ++i)
        if (!remIsSpace(data[i]))
            return false;
    return true;
}

std::string remParserText(const char* data, size_t size)
{
    // As LoadFile: CR LF and lone CR become LF, and the text ends at the
    // first zero byte. The padding keeps TinyXML, which steps over a UTF-8
    // sequence whole, inside the buffer at a cut sequence at the end.
    std::string text;
    text.reserve(size + kPadding);
    for (size_t i = 0; i < size && data[i]; ++i) {
        if (data[i] == '\r') {
            text += '\n';
            if (i + 1 < size && data[i + 1] == '\n')
                ++i;
        } else {
            text += data[i];
        }
    }
    text.append(kPadding, '\0');
    return text;
}

bool remReadText(const char* data, size_t size, std::string* text, bool* utf8, bool* declared)
{
    *text = remParserText(data, size);
    if (!readEncoding(text->c_str(), utf8, declared))
        return false;
    if (*utf8 && !isValidUtf8(text->c_str(), strlen(text->c_str())))
        *text = remMixedToUtf8(*text);
    return true;
}

bool remDeclarationReads(const char* p)
{
    bool declared;
    std::string encoding;
    return readDeclaration(p, &declared, &encoding);
}

std::string remMixedToUtf8(const std::string& text)
{
    size_t size = strlen(text.c_str());
    std::string out;
    out.reserve(size + size / 2 + kPadding);
    for (size_t begin = 0; begin < size;) {
        size_t end = text.find_first_of("\"'<>", begin);
        if (end == std::string::npos || end > size)
            end = size;
        std::string piece = text.substr(begin, end - begin);
        out += isValidUtf8(piece.data(), piece.size()) ? piece : cp1251ToUtf8(piece);
        if (end < size)
            out += text[end];
        begin = end + 1;
    }
    out.append(kPadding, '\0');
    return out;
}

std::string remFixCharacters(const std::string& text, bool utf8, const RemWalk& walk)
{
    std::string out;
    out.reserve(text.size() + 4 * walk.fixes.size());
    size_t from = 0;
    for (const RemCharFix& fix : walk.fixes) {
        out.append(text, from, fix.offset - from);
        out += fix.code == '&' ? "&amp;" : characterFor(fix.code, utf8);
        from = fix.offset + fix.length;
    }
    out.append(text, from, std::string::npos);
    return out;
}
