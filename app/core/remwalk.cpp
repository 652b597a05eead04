// The walk over a reminders file's text that comes before TinyXML parses
// it. TinyXML parses nested elements by recursion, so a file of a million
// "<a>" overflows the stack, and its duplicate-attribute test compares each
// new attribute's name with every earlier one of its element. This scanner
// walks the bytes the way TinyXML's parser does in the same encoding (same
// tokens, same skips, same places where it gives up) but without recursion,
// measuring the nesting and the attribute work before TinyXML is let at the
// bytes; on the way it notes the characters TinyXML would misread and
// where each top-level node lies.
#include "remwalk.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include <tinyxml.h>

namespace {

bool isAlpha(unsigned char c) { return c < 127 ? isalpha(c) != 0 : true; }
bool isAlnum(unsigned char c) { return c < 127 ? isalnum(c) != 0 : true; }

class TextWalker {
public:
    TextWalker(const char* text, bool utf8Text, RemWalk* result)
        : base(text), utf8(utf8Text), maxAttributeWork(remMaxAttributeWork(strlen(text))), found(result) {}

    void walk();

private:
    const char* base;
    bool utf8;
    long long maxAttributeWork;
    RemWalk* found;   // what the walk measures and notes

    const char* skipWs(const char* p) const;
    bool equal(const char* p, const char* tag, bool ignoreCase) const;
    const char* nextChar(const char* p) const;
    const char* skipEntity(const char* p) const;
    const char* readText(const char* p, const char* endTag, bool trim) const;
    const char* readName(const char* p) const;
    const char* attribute(const char* p, size_t* nameLength = nullptr) const;
    const char* declaration(const char* p) const;
    const char* comment(const char* p) const;
    const char* cdata(const char* p) const;
    const char* unknown(const char* p) const;
    const char* element(const char* p);

    enum Kind { None, Declaration, Comment, Cdata, Unknown, Element };
    Kind identify(const char* p) const;
    const char* node(Kind kind, const char* p);
    bool tooMuch() const
    {
        return found->depth > RemMaxDepth || found->attributeWork > maxAttributeWork;
    }
};

const char* TextWalker::skipWs(const char* p) const
{
    if (!p || !*p)
        return nullptr;
    if (utf8) {
        while (*p) {
            const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
            if (u[0] == 0xEF && ((u[1] == 0xBB && u[2] == 0xBF) ||
                                 (u[1] == 0xBF && (u[2] == 0xBE || u[2] == 0xBF)))) {
                p += 3;
                continue;
            }
            if (!remIsSpace(*p))
                break;
            ++p;
        }
    } else {
        while (*p && remIsSpace(*p))
            ++p;
    }
    return p;
}

bool TextWalker::equal(const char* p, const char* tag, bool ignoreCase) const
{
    if (!p || !*p)
        return false;
    for (; *tag; ++p, ++tag) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (!c)
            return false;
        if (ignoreCase && c < 128)
            c = static_cast<unsigned char>(tolower(c));
        if (c != static_cast<unsigned char>(*tag))
            return false;
    }
    return true;
}

// An '&' in a value or an element's text. TinyXML takes "&#" for a
// character reference that runs to the next ';' anywhere after it, its
// digits back from there to the nearest 'x' (or '#'), and drops an '&' that
// begins no entity it knows. Only a complete reference, "&#" decimal digits
// ";" or "&#x" hex digits ";" with at least one digit (none of which can end
// a value), is left as a reference; any other '&' is the character itself.
const char* TextWalker::skipEntity(const char* p) const
{
    static const char* const named[] = { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" };
    for (const char* e : named)
        if (strncmp(e, p, strlen(e)) == 0)
            return p + strlen(e);
    size_t at = size_t(p - base);
    if (p[1] == '#') {
        bool hex = p[2] == 'x';
        const char* digits = p + (hex ? 3 : 2);
        const char* q = digits;
        while (hex ? isxdigit(static_cast<unsigned char>(*q)) != 0 : (*q >= '0' && *q <= '9'))
            ++q;
        if (*q == ';' && q > digits) {
            unsigned long code = 0;
            for (const char* d = digits; d < q && code < RemNoCharacter; ++d) {
                unsigned digit = *d <= '9' ? unsigned(*d - '0') : unsigned((*d | 0x20) - 'a' + 10);
                code = code * (hex ? 16 : 10) + digit;
            }
            if (code > RemNoCharacter)
                code = RemNoCharacter;
            // TinyXML reads an ASCII character right in either encoding.
            if (code == 0 || code >= 0x80)
                found->fixes.push_back({ at, size_t(q + 1 - p), code });
            return q + 1;
        }
    }
    found->fixes.push_back({ at, 1, '&' });
    return p + 1;
}

const char* TextWalker::nextChar(const char* p) const
{
    int length = 1;
    if (utf8)
        length = TiXmlBase::utf8ByteTable[static_cast<unsigned char>(*p)];
    if (length == 1)
        return *p == '&' ? skipEntity(p) : p + 1;
    if (length == 0)
        return nullptr;
    return p + length;   // TinyXML steps over the whole sequence, whatever it holds
}

const char* TextWalker::readText(const char* p, const char* endTag, bool trim) const
{
    if (trim)
        p = skipWs(p);
    while (p && *p && !equal(p, endTag, false))
        p = (trim && remIsSpace(*p)) ? p + 1 : nextChar(p);
    if (p && *p)
        p += strlen(endTag);
    return (p && *p) ? p : nullptr;
}

const char* TextWalker::readName(const char* p) const
{
    if (!p || !*p || !(isAlpha(static_cast<unsigned char>(*p)) || *p == '_'))
        return nullptr;
    while (*p && (isAlnum(static_cast<unsigned char>(*p)) || strchr("_-.:", *p)))
        ++p;
    return p;
}

const char* TextWalker::attribute(const char* p, size_t* nameLength) const
{
    p = skipWs(p);
    if (!p || !*p)
        return nullptr;
    const char* name = p;
    p = readName(p);
    if (!p || !*p)
        return nullptr;
    if (nameLength)
        *nameLength = size_t(p - name);
    p = skipWs(p);
    if (!p || *p != '=')
        return nullptr;
    p = skipWs(p + 1);
    if (!p || !*p)
        return nullptr;
    if (*p == '\'')
        return readText(p + 1, "'", false);
    if (*p == '"')
        return readText(p + 1, "\"", false);
    while (*p && !remIsSpace(*p) && *p != '/' && *p != '>') {
        if (*p == '\'' || *p == '"')
            return nullptr;
        ++p;
    }
    return p;
}

const char* TextWalker::declaration(const char* p) const
{
    p = skipWs(p);
    if (!p || !equal(p, "<?xml", true))
        return nullptr;
    p += 5;
    while (p && *p) {
        if (*p == '>')
            return p + 1;
        p = skipWs(p);
        if (!p || !*p)
            break;
        if (equal(p, "version", true) || equal(p, "encoding", true) || equal(p, "standalone", true))
            p = attribute(p);
        else
            while (*p && *p != '>' && !remIsSpace(*p))
                ++p;
    }
    return nullptr;
}

const char* TextWalker::comment(const char* p) const
{
    p = skipWs(p);
    if (!p || !equal(p, "<!--", false))
        return nullptr;
    for (p += 4; *p && !equal(p, "-->", false); ++p) {
    }
    return *p ? p + 3 : p;
}

const char* TextWalker::cdata(const char* p) const
{
    if (!equal(p, "<![CDATA[", false))
        return nullptr;
    for (p += 9; *p && !equal(p, "]]>", false); ++p) {
    }
    return readText(p, "]]>", false);
}

const char* TextWalker::unknown(const char* p) const
{
    p = skipWs(p);
    if (!p || *p != '<')
        return nullptr;
    for (++p; *p && *p != '>'; ++p) {
    }
    return *p == '>' ? p + 1 : p;
}

TextWalker::Kind TextWalker::identify(const char* p) const
{
    p = skipWs(p);
    if (!p || *p != '<')
        return None;
    if (equal(p, "<?xml", true))
        return Declaration;
    if (equal(p, "<!--", false))
        return Comment;
    if (equal(p, "<![CDATA[", false))
        return Cdata;
    if (equal(p, "<!", false))
        return Unknown;
    if (isAlpha(static_cast<unsigned char>(p[1])) || p[1] == '_')
        return Element;
    return Unknown;
}

const char* TextWalker::node(Kind kind, const char* p)
{
    switch (kind) {
    case Declaration: return declaration(p);
    case Comment: return comment(p);
    case Cdata: return cdata(p);
    case Unknown: return unknown(p);
    case Element: return element(p);
    default: return nullptr;
    }
}

// One element with all it contains; the open elements live on a stack of
// their end tags instead of the call stack.
const char* TextWalker::element(const char* p)
{
    std::vector<std::string> open;
    for (;;) {
        // The start tag of an element, p at its '<'.
        p = skipWs(p);
        if (!p || *p != '<')
            return nullptr;
        // TinyXML links the element into the tree even when its name or
        // anything after it fails to parse, so it counts from here.
        if (int(open.size()) + 1 > found->depth)
            found->depth = int(open.size()) + 1;
        p = skipWs(p + 1);
        const char* name = p;
        p = readName(p);
        if (!p || !*p)
            return nullptr;
        std::string endTag = "</" + std::string(name, p);
        long long attributes = 0;
        bool empty = false;
        for (;;) {
            p = skipWs(p);
            if (!p || !*p)
                return nullptr;
            if (*p == '/') {
                if (p[1] != '>')
                    return nullptr;
                p += 2;
                empty = true;
                break;
            }
            if (*p == '>') {
                ++p;
                break;
            }
            size_t nameLength = 0;
            p = attribute(p, &nameLength);
            if (!p || !*p)
                return nullptr;
            // The new name is compared with each earlier one, at most all
            // of its bytes and its end each time.
            found->attributeWork += attributes++ * (static_cast<long long>(nameLength) + 1);
            if (tooMuch())
                return nullptr;
        }
        if (tooMuch())
            return nullptr;
        if (!empty)
            open.push_back(endTag);

        // The content of the innermost open element, up to the next start tag.
        for (;;) {
            if (open.empty())
                return p;
            p = skipWs(p);
            if (!p || !*p)
                return nullptr;
            if (*p != '<') {
                p = readText(p, "<", true);   // text up to the next '<'
                if (!p)
                    return nullptr;
                --p;
                continue;
            }
            if (equal(p, "</", false)) {
                if (!equal(p, open.back().c_str(), false))
                    return nullptr;
                p = skipWs(p + open.back().size());
                if (!p || *p != '>')
                    return nullptr;
                ++p;
                open.pop_back();
                continue;
            }
            Kind kind = identify(p);
            if (kind == Element)
                break;
            p = node(kind, p);
        }
    }
}

void TextWalker::walk()
{
    const char* p = skipWs(base);
    while (p && *p && !tooMuch()) {
        Kind kind = identify(p);
        if (kind == None)
            break;
        const char* begin = p;
        p = node(kind, p);
        if (p)
            found->topLevel.push_back({ size_t(begin - base), size_t(p - base) });
        p = skipWs(p);
    }
}

} // namespace

bool remIsSpace(char c)
{
    return isspace(static_cast<unsigned char>(c)) || c == '\n' || c == '\r';
}

long long remMaxAttributeWork(size_t textSize)
{
    return RemAttributeWorkBase + RemAttributeWorkPerByte * static_cast<long long>(textSize);
}

void remWalkText(const char* text, bool utf8, RemWalk* walk)
{
    *walk = RemWalk();
    TextWalker(text, utf8, walk).walk();
}

bool remWithinParseLimits(const RemWalk& walk, size_t textSize)
{
    return walk.depth <= RemMaxDepth && walk.attributeWork <= remMaxAttributeWork(textSize);
}
