#include "remxml.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include <tinyxml.h>

#include "cp1251.h"

namespace {

const char szRems[] = "rems";
const char szRem[] = "rem";

// ---- Guard against input that TinyXML's parser cannot survive ----
//
// TinyXML parses nested elements by recursion, so a file of a million
// "<a>" overflows the stack, and its duplicate-attribute test compares each
// new attribute's name with every earlier one of its element. This scanner
// walks the bytes the way TinyXML's parser does in the same encoding (same
// tokens, same skips, same places where it gives up) but without recursion,
// measuring the nesting and the attribute work before TinyXML is let at the
// bytes.

bool isWs(char c)
{
    return isspace(static_cast<unsigned char>(c)) || c == '\n' || c == '\r';
}

bool isAlpha(unsigned char c) { return c < 127 ? isalpha(c) != 0 : true; }
bool isAlnum(unsigned char c) { return c < 127 ? isalnum(c) != 0 : true; }

class ParseGuard {
public:
    ParseGuard(bool utf8Text, long long maxWork) : utf8(utf8Text), maxAttributeWork(maxWork) {}

    void walk(const char* p);

    int maxDepth = 0;
    long long attributeWork = 0;

private:
    bool utf8;
    long long maxAttributeWork;

    const char* skipWs(const char* p) const;
    bool equal(const char* p, const char* tag, bool ignoreCase) const;
    const char* nextChar(const char* p) const;
    static const char* skipEntity(const char* p);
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
        return maxDepth > RemMaxDepth || attributeWork > maxAttributeWork;
    }
};

const char* ParseGuard::skipWs(const char* p) const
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
            if (!isWs(*p))
                break;
            ++p;
        }
    } else {
        while (*p && isWs(*p))
            ++p;
    }
    return p;
}

bool ParseGuard::equal(const char* p, const char* tag, bool ignoreCase) const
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

const char* ParseGuard::skipEntity(const char* p)
{
    if (p[1] == '#' && p[2]) {
        bool hex = p[2] == 'x';
        if (hex && !p[3])
            return nullptr;
        const char* q = strchr(p + (hex ? 3 : 2), ';');
        if (!q)
            return nullptr;
        const char* end = q;
        char stop = hex ? 'x' : '#';
        for (--q; *q != stop; --q) {
            bool digit = *q >= '0' && *q <= '9';
            if (hex)
                digit = digit || (*q >= 'a' && *q <= 'f') || (*q >= 'A' && *q <= 'F');
            if (!digit)
                return nullptr;
        }
        return end + 1;
    }
    static const char* const named[] = { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" };
    for (const char* e : named)
        if (strncmp(e, p, strlen(e)) == 0)
            return p + strlen(e);
    return p + 1;
}

const char* ParseGuard::nextChar(const char* p) const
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

const char* ParseGuard::readText(const char* p, const char* endTag, bool trim) const
{
    if (trim)
        p = skipWs(p);
    while (p && *p && !equal(p, endTag, false))
        p = (trim && isWs(*p)) ? p + 1 : nextChar(p);
    if (p && *p)
        p += strlen(endTag);
    return (p && *p) ? p : nullptr;
}

const char* ParseGuard::readName(const char* p) const
{
    if (!p || !*p || !(isAlpha(static_cast<unsigned char>(*p)) || *p == '_'))
        return nullptr;
    while (*p && (isAlnum(static_cast<unsigned char>(*p)) || strchr("_-.:", *p)))
        ++p;
    return p;
}

const char* ParseGuard::attribute(const char* p, size_t* nameLength) const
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
    while (*p && !isWs(*p) && *p != '/' && *p != '>') {
        if (*p == '\'' || *p == '"')
            return nullptr;
        ++p;
    }
    return p;
}

const char* ParseGuard::declaration(const char* p) const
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
            while (*p && *p != '>' && !isWs(*p))
                ++p;
    }
    return nullptr;
}

const char* ParseGuard::comment(const char* p) const
{
    p = skipWs(p);
    if (!p || !equal(p, "<!--", false))
        return nullptr;
    for (p += 4; *p && !equal(p, "-->", false); ++p) {
    }
    return *p ? p + 3 : p;
}

const char* ParseGuard::cdata(const char* p) const
{
    if (!equal(p, "<![CDATA[", false))
        return nullptr;
    for (p += 9; *p && !equal(p, "]]>", false); ++p) {
    }
    return readText(p, "]]>", false);
}

const char* ParseGuard::unknown(const char* p) const
{
    p = skipWs(p);
    if (!p || *p != '<')
        return nullptr;
    for (++p; *p && *p != '>'; ++p) {
    }
    return *p == '>' ? p + 1 : p;
}

ParseGuard::Kind ParseGuard::identify(const char* p) const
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

const char* ParseGuard::node(Kind kind, const char* p)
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
const char* ParseGuard::element(const char* p)
{
    std::vector<std::string> open;
    for (;;) {
        // The start tag of an element, p at its '<'.
        p = skipWs(p);
        if (!p || *p != '<')
            return nullptr;
        // TinyXML links the element into the tree even when its name or
        // anything after it fails to parse, so it counts from here.
        if (int(open.size()) + 1 > maxDepth)
            maxDepth = int(open.size()) + 1;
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
            attributeWork += attributes++ * (static_cast<long long>(nameLength) + 1);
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

void ParseGuard::walk(const char* p)
{
    p = skipWs(p);
    while (p && *p && !tooMuch()) {
        Kind kind = identify(p);
        if (kind == None)
            break;
        p = node(kind, p);
        p = skipWs(p);
    }
}

// ---- The encoding, decided before TinyXML parses ----

bool startsNoCase(const char* p, const char* word)
{
    for (; *word; ++p, ++word)
        if (tolower(static_cast<unsigned char>(*p)) != *word)
            return false;
    return true;
}

const char* skipAsciiWs(const char* p)
{
    while (*p && isWs(*p))
        ++p;
    return p;
}

bool startsWithBom(const char* p)
{
    return memcmp(p, "\xEF\xBB\xBF", 3) == 0;
}

// The declaration at the start of text, read strictly: "<?xml", the
// attributes version, encoding and standalone set apart by blanks, each
// value quoted and plain ASCII without quotes, markup or references (a save
// prints it back between double quotes), then "?>". TinyXML takes whatever
// follows "<?xml" up to the next '>' for the declaration, so one with a
// missing quote or "?>" would swallow the start of the reminders; such a
// declaration is refused.
bool readDeclaration(const char* p, bool* declared, std::string* encoding)
{
    *declared = false;
    encoding->clear();
    if (startsWithBom(p))
        p += 3;
    p = skipAsciiWs(p);
    if (!startsNoCase(p, "<?xml"))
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

// The top level of a reminders file: the declaration first when there is
// one, comments, and at most one element, `rems`. TinyXML keeps reading
// after a node only while the next byte begins one, so anything else would
// leave the rest of the file unread; and a comment without its end runs to
// the end of the text, taking whatever follows it.
bool holdsOnlyRems(const TiXmlDocument& doc, bool declared, const std::string& text)
{
    int elements = 0;
    const TiXmlNode* last = nullptr;
    for (const TiXmlNode* node = doc.FirstChild(); node; node = node->NextSibling()) {
        last = node;
        if (node->ToDeclaration() && declared && node == doc.FirstChild())
            continue;
        if (node->ToComment())
            continue;
        const TiXmlElement* e = node->ToElement();
        if (!e || e->ValueStr() != szRems || ++elements > 1)
            return false;
    }
    if (const TiXmlComment* c = last ? last->ToComment() : nullptr) {
        size_t end = text.find_last_not_of(std::string(" \t\n\v\f\r\0", 7));
        std::string whole = "<!--" + c->ValueStr() + "-->";
        if (end == std::string::npos || end + 1 < whole.size() ||
            text.compare(end + 1 - whole.size(), whole.size(), whole) != 0)
            return false;
    }
    return true;
}

} // namespace

long long remMaxAttributeWork(size_t textSize)
{
    return RemAttributeWorkBase + RemAttributeWorkPerByte * static_cast<long long>(textSize);
}

void remMeasureParse(const char* text, bool utf8, int* depth, long long* attributeWork)
{
    ParseGuard guard(utf8, remMaxAttributeWork(strlen(text)));
    guard.walk(text);
    *depth = guard.maxDepth;
    *attributeWork = guard.attributeWork;
}

bool remWithinParseLimits(const char* text, bool utf8)
{
    int depth;
    long long attributeWork;
    remMeasureParse(text, utf8, &depth, &attributeWork);
    return depth <= RemMaxDepth && attributeWork <= remMaxAttributeWork(strlen(text));
}

bool remReadEncoding(const char* text, bool* utf8, bool* declared)
{
    std::string encoding;
    if (!readDeclaration(text, declared, &encoding))
        return false;
    if (startsWithBom(text)) {
        *utf8 = true;
    } else if (!encoding.empty()) {
        *utf8 = cp1251SameNoCase(encoding.c_str(), "utf-8") || cp1251SameNoCase(encoding.c_str(), "utf8");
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

namespace {

// ---- Printing ----

// TinyXML's escaping, except that "&#x" gets no pass: every '&' is "&amp;".
void encode(const std::string& in, std::string& out)
{
    for (unsigned char c : in) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            if (c < 32) {
                char buf[8];
                snprintf(buf, sizeof buf, "&#x%02X;", unsigned(c));
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
}

void indent(std::string& out, int depth)
{
    for (int i = 0; i < depth; ++i)
        out += "    ";
}

void printAttribute(const TiXmlAttribute& a, std::string& out)
{
    const std::string& value = a.ValueStr();
    char quote = value.find('"') == std::string::npos ? '"' : '\'';
    encode(a.NameTStr(), out);
    out += '=';
    out += quote;
    encode(value, out);
    out += quote;
}

// Mirrors TiXmlNode::Print(FILE*, depth) node by node; "\n" becomes CR LF later.
void printNode(const TiXmlNode& node, int depth, std::string& out)
{
    if (const TiXmlElement* e = node.ToElement()) {
        indent(out, depth);
        out += '<';
        out += e->ValueStr();
        for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
            out += ' ';
            printAttribute(*a, out);
        }
        const TiXmlNode* first = e->FirstChild();
        if (!first) {
            out += " />";
        } else if (first == e->LastChild() && first->ToText()) {
            out += '>';
            printNode(*first, depth + 1, out);
            out += "</" + e->ValueStr() + ">";
        } else {
            out += '>';
            for (const TiXmlNode* child = first; child; child = child->NextSibling()) {
                if (!child->ToText())
                    out += '\n';
                printNode(*child, depth + 1, out);
            }
            out += '\n';
            indent(out, depth);
            out += "</" + e->ValueStr() + ">";
        }
    } else if (const TiXmlText* t = node.ToText()) {
        if (t->CDATA()) {
            out += '\n';
            indent(out, depth);
            out += "<![CDATA[" + std::string(t->Value()) + "]]>\n";
        } else {
            encode(t->ValueStr(), out);
        }
    } else if (const TiXmlComment* c = node.ToComment()) {
        indent(out, depth);
        out += "<!--" + std::string(c->Value()) + "-->";
    } else if (const TiXmlDeclaration* d = node.ToDeclaration()) {
        out += "<?xml ";
        if (*d->Version())
            out += "version=\"" + std::string(d->Version()) + "\" ";
        if (*d->Encoding())
            out += "encoding=\"" + std::string(d->Encoding()) + "\" ";
        if (*d->Standalone())
            out += "standalone=\"" + std::string(d->Standalone()) + "\" ";
        out += "?>";
    } else if (const TiXmlUnknown* u = node.ToUnknown()) {
        indent(out, depth);
        out += "<" + std::string(u->Value()) + ">";
    }
}

// A text of the document into its field: converted first, then cut, so
// that a cut never splits a UTF-8 sequence.
template <size_t N>
void copyText(char (&field)[N], const char* value, bool utf8)
{
    if (!value)
        return;
    std::string converted;
    if (utf8) {
        converted = utf8ToCp1251(value);
        value = converted.c_str();
    }
    size_t n = strlen(value);
    if (n > N - 1)
        n = N - 1;
    memcpy(field, value, n);
    field[n] = 0;
}

} // namespace

std::string remParserText(const char* data, size_t size)
{
    // As LoadFile: CR LF and lone CR become LF, and the text ends at the
    // first zero byte. The padding keeps TinyXML, which steps over a UTF-8
    // sequence whole, inside the buffer at a cut sequence at the end.
    std::string text;
    text.reserve(size + 8);
    for (size_t i = 0; i < size && data[i]; ++i) {
        if (data[i] == '\r') {
            text += '\n';
            if (i + 1 < size && data[i + 1] == '\n')
                ++i;
        } else {
            text += data[i];
        }
    }
    text.append(8, '\0');
    return text;
}

RemParse parseRemDoc(TiXmlDocument& doc, const char* data, size_t size, bool* bom, bool* utf8)
{
    doc.Clear();
    *bom = false;
    *utf8 = false;
    if (size == 0)
        return RemParseEmpty;
    // A text file holds no zero byte; TinyXML would end the text at it.
    if (memchr(data, 0, size))
        return RemParseFailed;
    std::string text = remParserText(data, size);
    bool textUtf8 = false, declared = false;
    if (!remReadEncoding(text.c_str(), &textUtf8, &declared) || !remWithinParseLimits(text.c_str(), textUtf8))
        return RemParseFailed;
    // The document ends where TinyXML stopped: at the end of the text, or at
    // a byte of the top level that begins no node, which is no error to it.
    const char* stop = doc.Parse(text.c_str(), nullptr, textUtf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY);
    if (doc.Error() || (stop && *stop) || !holdsOnlyRems(doc, declared, text)) {
        doc.Clear();
        return RemParseFailed;
    }
    *bom = size >= 3 && startsWithBom(data);
    *utf8 = textUtf8;
    return RemParseOk;
}

void addRemDeclaration(TiXmlDocument& doc)
{
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "windows-1251", ""));
}

void readRems(const TiXmlDocument& doc, std::vector<REMIND>& list, bool utf8)
{
    const TiXmlElement* root = doc.FirstChildElement(szRems);
    if (!root)
        return;
    for (const TiXmlElement* e = root->FirstChildElement(szRem); e; e = e->NextSiblingElement(szRem)) {
        REMIND r;
        memset(&r, 0, sizeof r);
        int id = 0;
        if (e->QueryIntAttribute("id", &id) == TIXML_SUCCESS)
            r.id = id;
        // TinyXML asserts on an empty value here; empty reads as inactive anyway.
        const char* active = e->Attribute("active");
        if (active && *active)
            e->QueryBoolAttribute("active", &r.active);
        copyText(r.time, e->Attribute("time"), utf8);
        copyText(r.period, e->Attribute("period"), utf8);
        copyText(r.week_days, e->Attribute("week_days"), utf8);
        copyText(r.date, e->Attribute("date"), utf8);
        copyText(r.text, e->Attribute("text"), utf8);
        copyText(r.sound, e->Attribute("sound"), utf8);
        copyText(r.file, e->Attribute("file"), utf8);
        copyText(r.repeat_date, e->Attribute("repeat_date"), utf8);
        copyText(r.repeat_time, e->Attribute("repeat_time"), utf8);
        list.push_back(r);
    }
}

void writeRems(TiXmlDocument& doc, const std::vector<REMIND>& list, bool utf8)
{
    auto text = [utf8](const char* value) { return utf8 ? cp1251ToUtf8(value) : std::string(value); };
    TiXmlElement* root = doc.FirstChildElement(szRems);
    if (root) {
        root->Clear();
    } else {
        root = new TiXmlElement(szRems);
        doc.LinkEndChild(root);
    }
    for (const REMIND& r : list) {
        TiXmlElement* e = new TiXmlElement(szRem);
        root->LinkEndChild(e);
        e->SetAttribute("id", r.id);
        e->SetAttribute("active", r.active ? 1 : 0);
        e->SetAttribute("time", text(r.time).c_str());
        e->SetAttribute("period", text(r.period).c_str());
        e->SetAttribute("week_days", text(r.week_days).c_str());
        e->SetAttribute("date", text(r.date).c_str());
        e->SetAttribute("text", text(r.text).c_str());
        e->SetAttribute("sound", text(r.sound).c_str());
        e->SetAttribute("file", text(r.file).c_str());
        e->SetAttribute("repeat_date", text(r.repeat_date).c_str());
        e->SetAttribute("repeat_time", text(r.repeat_time).c_str());
    }
}

std::string printRemDoc(const TiXmlDocument& doc, bool bom)
{
    std::string lf;
    for (const TiXmlNode* node = doc.FirstChild(); node; node = node->NextSibling()) {
        printNode(*node, 0, lf);
        lf += '\n';
    }
    // The file is a Windows text file.
    std::string out;
    out.reserve(lf.size() + lf.size() / 16 + 3);
    if (bom)
        out += "\xEF\xBB\xBF";
    for (char c : lf) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}
