/*
 * Reads a reminders file with expat and compares what it finds with the records. expatRead runs
 * one whole-buffer parse whose element callbacks share a Reading, which collects each `rem`
 * directly under a `rems` root into an attribute map. A declared encoding that expat lacks is
 * filled in from iconv one byte at a time. expatDifference then builds the expected map for each
 * record, turning the held windows-1251 texts into UTF-8 with heldTextAsUtf8, and reports the
 * first mismatch.
 */
#include "strict_xml.h"

#include <expat.h>
#include <iconv.h>

#include <cstdio>
#include <cstring>

namespace {

// Shared with the callbacks through expat's user data. depth counts the open elements, so depth 2
// means a child of the root.
struct Reading {
    ExpatReading* out;
    int depth = 0;
    // Set once at depth 1 and kept for all of the root's children.
    bool remsRoot = false;
};

void XMLCALL startElement(void* data, const XML_Char* name, const XML_Char** attributes)
{
    Reading* r = static_cast<Reading*>(data);
    ++r->depth;
    if (r->depth == 1)
        r->remsRoot = strcmp(name, "rems") == 0;
    if (r->depth == 2 && r->remsRoot && strcmp(name, "rem") == 0) {
        std::map<std::string, std::string> rem;
        // expat passes attributes as a null-terminated run of name, value pairs.
        for (int i = 0; attributes[i]; i += 2)
            rem[attributes[i]] = attributes[i + 1];
        r->out->rems.push_back(rem);
    }
}

void XMLCALL endElement(void* data, const XML_Char*)
{
    --static_cast<Reading*>(data)->depth;
}

// A single-byte encoding expat does not know itself, by iconv's table.
int XMLCALL unknownEncoding(void*, const XML_Char* name, XML_Encoding* info)
{
    // expat asks for a table from each byte to its code point. Converting each byte alone to
    // UTF-32LE gives that point as four little-endian bytes.
    iconv_t cd = iconv_open("UTF-32LE", name);
    if (cd == (iconv_t)-1)
        return XML_STATUS_ERROR;
    for (int b = 0; b < 256; ++b) {
        char in = char(b);
        unsigned char outBytes[8] = {};
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(outBytes);
        size_t inLeft = 1, outLeft = sizeof outBytes;
        // Resets the converter's state so that a failed byte does not carry into the next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // A byte with no character, or one giving anything but a single code point, is marked -1,
        // which expat treats as invalid input.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == (size_t)-1 || outLeft != 4)
            info->map[b] = -1;
        else
            info->map[b] = int(outBytes[0] | outBytes[1] << 8 | outBytes[2] << 16 | outBytes[3] << 24);
    }
    iconv_close(cd);
    info->data = nullptr;
    // No convert function, because every byte maps on its own and the table alone serves.
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

} // namespace

ExpatReading expatRead(const std::string& bytes, const char* encoding)
{
    ExpatReading out;
    Reading reading;
    reading.out = &out;
    // With a null encoding, expat follows the file's own declaration.
    XML_Parser parser = XML_ParserCreate(encoding);
    XML_SetUserData(parser, &reading);
    XML_SetElementHandler(parser, startElement, endElement);
    XML_SetUnknownEncodingHandler(parser, unknownEncoding, nullptr);
    // The whole file goes in one call marked final, so an unclosed root is reported here too.
    out.wellFormed = XML_Parse(parser, bytes.data(), int(bytes.size()), 1) == XML_STATUS_OK;
    if (!out.wellFormed) {
        char where[64];
        snprintf(where, sizeof where, " (line %lu, column %lu)", (unsigned long)XML_GetCurrentLineNumber(parser),
                 (unsigned long)XML_GetCurrentColumnNumber(parser));
        out.error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + where;
    }
    XML_ParserFree(parser);
    return out;
}

bool iconvToUtf8(const char* encoding, const std::string& bytes, std::string* utf8)
{
    utf8->clear();
    iconv_t cd = iconv_open("UTF-8", encoding);
    if (cd == (iconv_t)-1)
        return false;
    // Leaves room for four UTF-8 bytes per input byte, the most one code point takes, plus four
    // spare.
    std::string out(bytes.size() * 4 + 4, '\0');
    char* in = const_cast<char*>(bytes.data());
    char* to = &out[0];
    size_t inLeft = bytes.size(), outLeft = out.size();
    // One call converts everything; on a refused byte iconv returns -1 and utf8 stays cleared.
    bool ok = iconv(cd, &in, &inLeft, &to, &outLeft) != (size_t)-1;
    iconv_close(cd);
    if (ok)
        *utf8 = out.substr(0, out.size() - outLeft);
    return ok;
}

std::string heldTextAsUtf8(const std::string& cp1251)
{
    std::string out, piece;
    // Cuts the text at each 0x98 and converts the pieces in between. For "a\x98b", "a" is
    // converted and followed by U+0098, then "b" is converted. An empty text converts one empty
    // piece, and a trailing 0x98 leaves an empty last piece.
    for (size_t begin = 0; begin <= cp1251.size();) {
        size_t end = cp1251.find('\x98', begin);
        if (end == std::string::npos)
            end = cp1251.size();
        if (!iconvToUtf8("WINDOWS-1251", cp1251.substr(begin, end - begin), &piece))
            return "(iconv refused it)";
        out += piece;
        // Each cut stands for a 0x98 byte; only the text's own end gets none.
        if (end < cp1251.size())
            out += "\xC2\x98";
        begin = end + 1;
    }
    return out;
}

std::string expatDifference(const ExpatReading& read, const std::vector<REMIND>& list)
{
    if (!read.wellFormed)
        return "not well-formed: " + read.error;
    if (read.rems.size() != list.size())
        return std::to_string(read.rems.size()) + " rem elements for " + std::to_string(list.size()) + " reminders";
    for (size_t i = 0; i < list.size(); ++i) {
        const REMIND& r = list[i];
        std::map<std::string, std::string> held = {
            { "id", std::to_string(r.id) }, { "active", r.active ? "1" : "0" },
            { "time", heldTextAsUtf8(r.time) }, { "period", heldTextAsUtf8(r.period) },
            { "week_days", heldTextAsUtf8(r.week_days) }, { "date", heldTextAsUtf8(r.date) },
            { "text", heldTextAsUtf8(r.text) }, { "sound", heldTextAsUtf8(r.sound) },
            { "file", heldTextAsUtf8(r.file) }, { "repeat_date", heldTextAsUtf8(r.repeat_date) },
            { "repeat_time", heldTextAsUtf8(r.repeat_time) },
        };
        // Maps compare by both key and value. On a mismatch, the loop names the first held
        // attribute in name order that is missing or differs.
        if (read.rems[i] != held) {
            for (const auto& [name, value] : held) {
                auto found = read.rems[i].find(name);
                if (found == read.rems[i].end() || found->second != value)
                    return "rem " + std::to_string(i) + " " + name + ": read \"" +
                           (found == read.rems[i].end() ? "(missing)" : found->second) + "\", held \"" + value + "\"";
            }
            // Every held attribute matched, so the difference can only be extra attributes.
            return "rem " + std::to_string(i) + ": attributes beside the 11";
        }
    }
    return "";
}
