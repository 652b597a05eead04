// The reminders file as a TinyXML document: reading the reminders out of a
// loaded document, rebuilding its `rems` element from the list, and the
// exact bytes the file is written with. Pure logic: the file itself is read
// and replaced by the application (remfile.cpp).
#ifndef PELLIO_REMXML_H
#define PELLIO_REMXML_H

#include <cstddef>
#include <string>
#include <vector>

#include "remind.h"
#include "remtext.h"

class TiXmlDocument;

enum RemParse {
    RemParseOk,       // the document holds the file
    RemParseEmpty,    // no bytes, or blanks only: a new file, not an error
    RemParseFailed    // the bytes are no reminders file that can be read whole
};

// Replaces the content of doc with the document in the bytes of a reminders
// file, as TinyXML's LoadFile reads a file (line ends normalised), parsed in
// the encoding remReadText decides (remtext.h): UTF-8 or windows-1251, a
// file that says UTF-8 but mixes in windows-1251 texts made all UTF-8;
// character references resolved and every '&' that begins no complete
// reference read as itself.
// A file counts as read only when TinyXML read all of it and its elements
// are one `rems` or none; the other nodes of its top level are kept as the
// bytes they were. Input that would drive TinyXML's recursive parser too
// deep, or its duplicate-attribute test into quadratic time, is refused
// unparsed (remwalk.h). Blanks alone, after a byte-order mark or not, are an
// empty file. On failure doc is left empty. bom tells whether the bytes
// began with the UTF-8 byte-order mark, which a save then writes back; utf8
// whether the texts in doc are UTF-8, as a save then writes them. The
// document's declaration names the encoding a save writes, UTF-8 or
// windows-1251 (a windows-1251 file without one gets a new file's), so that
// other programs read the file as the program does.
RemParse parseRemDoc(TiXmlDocument& doc, const char* data, size_t size, bool* bom, bool* utf8);

// Appends the declaration of a new file: version "1.0", encoding "windows-1251".
void addRemDeclaration(TiXmlDocument& doc);

// Appends to list the `rem` children of the first top-level `rems`
// element, each read into a zeroed record, texts cut to their fields, with
// the control characters XML cannot hold as blanks. Returns how many of
// them had a text cut, which the file then holds whole alone.
// utf8: the document's texts are UTF-8 and become windows-1251.
size_t readRems(const TiXmlDocument& doc, std::vector<REMIND>& list, bool utf8 = false);

// Empties the first top-level `rems` element (or appends a new one) and
// fills it with one `rem` element per reminder, 11 attributes each.
// utf8: the texts go into the document as UTF-8.
void writeRems(TiXmlDocument& doc, const std::vector<REMIND>& list, bool utf8 = false);

// The bytes of the file for doc: TinyXML's printed layout with CR LF line
// ends; in values every '&' written as "&amp;", a control character other
// than tab, LF and CR as a blank; names as the bytes they were read from;
// the byte-order mark first when bom. utf8: the texts are UTF-8; in
// windows-1251, the byte 0x98 that has no character there is written in a
// value as the reference "&#x98;".
std::string printRemDoc(const TiXmlDocument& doc, bool bom, bool utf8);

#endif
