#include "remxml.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <tinyxml.h>

#include "cp1251.h"
#include "remwalk.h"
#include "remtext.h"

namespace {

const char szRems[] = "rems";
const char szRem[] = "rem";

// Whether the markup of a node of the top level ends as it must: a comment
// in "-->", anything else in '>'. TinyXML lets a comment or other markup
// without its end run to the end of the text, taking whatever follows it.
bool endsWhole(const TiXmlNode& node, const std::string& text, const RemNodeSpan& span)
{
    size_t length = span.end - span.begin;
    if (node.ToComment())
        return length >= 7 && text.compare(span.end - 3, 3, "-->") == 0;
    return length >= 2 && text[span.end - 1] == '>';
}

// The top level of a reminders file as TinyXML read it, which is the
// program's when its elements are one `rems`, or none at all (a file of a
// declaration and comments); an element whose name begins with ':', which
// TinyXML takes for markup it does not know, counts as one. Whatever else
// stands beside it was written by others and stays as the bytes it was in
// text (the file's text before its characters were fixed for TinyXML):
// comments, processing instructions, DOCTYPEs, other elements, CDATA.
// TinyXML takes any "<?xml..." for a declaration, so every declaration but
// the file's own first one is kept so too, and must be as well-formed as
// the first one.
bool keepTopLevel(TiXmlDocument& doc, bool declared, const std::string& text, const RemWalk& walk)
{
    int rems = 0, others = 0;
    size_t index = 0;
    for (TiXmlNode* node = doc.FirstChild(); node; node = node->NextSibling(), ++index) {
        // The walk found the same nodes; where it did not, trust neither.
        if (index >= walk.topLevel.size())
            return false;
        const RemNodeSpan& span = walk.topLevel[index];
        if (text[span.begin] != '<')
            return false;
        const TiXmlElement* e = node->ToElement();
        if (e)
            ++(e->ValueStr() == szRems ? rems : others);
        else if (node->ToUnknown() && text[span.begin + 1] == ':')
            ++others;   // an XML name may begin with ':', TinyXML's may not
        if ((e && e->ValueStr() == szRems) || (declared && index == 0 && node->ToDeclaration()))
            continue;
        if (!endsWhole(*node, text, span))
            return false;
        // Written first in a file, it must still read as it did.
        if (node->ToDeclaration() && !remDeclarationReads(text.c_str() + span.begin))
            return false;
        TiXmlUnknown kept;
        kept.SetValue(text.substr(span.begin + 1, span.end - span.begin - 2));
        node = doc.ReplaceChild(node, kept);
        if (!node)
            return false;
    }
    if (index != walk.topLevel.size())
        return false;
    return rems == 1 || (rems == 0 && others == 0);
}

// A version strict readers take: "1." and digits.
bool knownVersion(const char* version)
{
    if (strncmp(version, "1.", 2) != 0 || !version[2])
        return false;
    for (const char* p = version + 2; *p; ++p)
        if (*p < '0' || *p > '9')
            return false;
    return true;
}

// The file's declaration names the encoding it is written in. A file
// written in windows-1251 declares windows-1251, one that had no
// declaration getting that of a new file; one written in UTF-8 declares
// UTF-8 where its declaration names an encoding, and stays without one, or
// without a declaration, where it was (UTF-8 is XML's default). A version
// strict readers do not know becomes "1.0", and a standalone value other
// than yes or no goes, so that they take the declaration.
void declareEncoding(TiXmlDocument& doc, bool declared, bool utf8)
{
    TiXmlDeclaration* d = declared && doc.FirstChild() ? doc.FirstChild()->ToDeclaration() : nullptr;
    if (!d) {
        if (utf8)
            return;
        TiXmlDeclaration fresh("1.0", "windows-1251", "");
        if (doc.FirstChild())
            doc.InsertBeforeChild(doc.FirstChild(), fresh);
        else
            doc.InsertEndChild(fresh);
        return;
    }
    std::string encoding = d->Encoding();
    if (utf8 && !encoding.empty() && !cp1251SameNoCase(encoding.c_str(), "utf-8"))
        encoding = "UTF-8";
    else if (!utf8 && !cp1251SameNoCase(encoding.c_str(), "windows-1251"))
        encoding = "windows-1251";
    std::string version = knownVersion(d->Version()) ? d->Version() : "1.0";
    std::string standalone = cp1251SameNoCase(d->Standalone(), "yes") ? "yes"
                           : cp1251SameNoCase(d->Standalone(), "no")  ? "no" : "";
    if (encoding != d->Encoding() || version != d->Version() || standalone != d->Standalone())
        doc.ReplaceChild(d, TiXmlDeclaration(version, encoding, standalone));
}

// TinyXML's escaping of a value, except that "&#x" gets no pass: every '&'
// is "&amp;"; and a control character XML cannot hold is written as a
// blank. In windows-1251, byte 0x98 has no character that other readers
// know, so its code is written as a reference.
void encode(const std::string& in, std::string& out, bool utf8)
{
    for (unsigned char c : in) {
        if (c == 0x98 && !utf8) {
            out += "&#x98;";
            continue;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            if (isControlXmlCannotHold(c)) {
                out += ' ';
            } else if (c < 32) {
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

void printAttribute(const TiXmlAttribute& a, bool utf8, std::string& out)
{
    const std::string& value = a.ValueStr();
    char quote = value.find('"') == std::string::npos ? '"' : '\'';
    // A name holds no markup, reference or control character, and is read
    // back only as the bytes it was: a reference in a name is no XML.
    out += a.NameTStr();
    out += '=';
    out += quote;
    encode(value, out, utf8);
    out += quote;
}

// Prints the nodes a document holds once loaded and rebuilt, as
// TiXmlNode::Print(FILE*, depth) lays them out: the declaration, `rems`
// with its `rem` elements, and the raw nodes kept as they were read;
// "\n" becomes CR LF later.
void printNode(const TiXmlNode& node, int depth, bool utf8, std::string& out)
{
    if (const TiXmlElement* e = node.ToElement()) {
        indent(out, depth);
        out += '<';
        out += e->ValueStr();
        for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
            out += ' ';
            printAttribute(*a, utf8, out);
        }
        if (!e->FirstChildElement()) {
            out += " />";
            return;
        }
        out += '>';
        for (const TiXmlElement* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
            out += '\n';
            printNode(*child, depth + 1, utf8, out);
        }
        out += '\n';
        indent(out, depth);
        out += "</" + e->ValueStr() + ">";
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
        out += "<" + std::string(u->Value()) + ">";
    }
}

// A text of the document into its field: converted first, then cut, so
// that a cut falls between two characters. False where it was cut.
template <size_t N>
bool copyText(char (&field)[N], const char* value, bool utf8)
{
    if (!value)
        return true;
    std::string converted;
    if (utf8) {
        converted = utf8ToCp1251(value);
        value = converted.c_str();
    }
    size_t n = strlen(value);
    bool whole = n <= N - 1;
    if (!whole)
        n = N - 1;
    memcpy(field, value, n);
    field[n] = 0;
    return whole;
}

} // namespace

RemParse parseRemDoc(TiXmlDocument& doc, const char* data, size_t size, bool* bom, bool* utf8)
{
    doc.Clear();
    *bom = false;
    *utf8 = false;
    if (remIsBlank(data, size))
        return RemParseEmpty;
    // A text file holds no zero byte; TinyXML would end the text at it.
    if (memchr(data, 0, size))
        return RemParseFailed;
    std::string text;
    bool textUtf8 = false, declared = false;
    if (!remReadText(data, size, &text, &textUtf8, &declared))
        return RemParseFailed;
    RemWalk walk;
    remWalkText(text.c_str(), textUtf8, &walk);
    if (!remWithinParseLimits(walk, strlen(text.c_str())))
        return RemParseFailed;
    std::string fixed = remFixCharacters(text, textUtf8, walk);
    // The document ends where TinyXML stopped: at the end of the text, or at
    // a byte of the top level that begins no node, which is no error to it.
    const char* stop = doc.Parse(fixed.c_str(), nullptr, textUtf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY);
    if (doc.Error() || (stop && *stop) || !keepTopLevel(doc, declared, text, walk)) {
        doc.Clear();
        return RemParseFailed;
    }
    declareEncoding(doc, declared, textUtf8);
    *bom = size >= 3 && memcmp(data, "\xEF\xBB\xBF", 3) == 0;
    *utf8 = textUtf8;
    return RemParseOk;
}

void addRemDeclaration(TiXmlDocument& doc)
{
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "windows-1251", ""));
}

size_t readRems(const TiXmlDocument& doc, std::vector<REMIND>& list, bool utf8)
{
    size_t shortened = 0;
    const TiXmlElement* root = doc.FirstChildElement(szRems);
    if (!root)
        return shortened;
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
        bool whole = copyText(r.time, e->Attribute("time"), utf8);
        whole &= copyText(r.period, e->Attribute("period"), utf8);
        whole &= copyText(r.week_days, e->Attribute("week_days"), utf8);
        whole &= copyText(r.date, e->Attribute("date"), utf8);
        whole &= copyText(r.text, e->Attribute("text"), utf8);
        whole &= copyText(r.sound, e->Attribute("sound"), utf8);
        whole &= copyText(r.file, e->Attribute("file"), utf8);
        whole &= copyText(r.repeat_date, e->Attribute("repeat_date"), utf8);
        whole &= copyText(r.repeat_time, e->Attribute("repeat_time"), utf8);
        blankControlCharacters(r);
        list.push_back(r);
        if (!whole)
            ++shortened;
    }
    return shortened;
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

std::string printRemDoc(const TiXmlDocument& doc, bool bom, bool utf8)
{
    std::string lf;
    for (const TiXmlNode* node = doc.FirstChild(); node; node = node->NextSibling()) {
        printNode(*node, 0, utf8, lf);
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
