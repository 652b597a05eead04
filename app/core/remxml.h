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

class TiXmlDocument;

enum RemParse {
    RemParseOk,       // the document holds the file
    RemParseEmpty,    // no bytes, or blanks only: a new file, not an error
    RemParseFailed    // the bytes are no reminders file that can be read whole
};

// Replaces the content of doc with the document in the bytes of a reminders
// file, as TinyXML's LoadFile reads a file (line ends normalised), parsed in
// the encoding remReadEncoding decides (remtext.h), a file that says UTF-8
// but mixes in windows-1251 texts made all UTF-8, character references
// resolved and every '&' that begins no complete reference read as itself.
// A file counts as read only when TinyXML read all of it and its elements
// are one `rems` or none; the other nodes of its top level are kept as the
// bytes they were. Input that would drive TinyXML's recursive parser too
// deep, or its duplicate-attribute test into quadratic time, is refused
// unparsed (remwalk.h). Blanks alone, after a byte-order mark or not, are an
// empty file. On failure doc is left empty. bom tells whether the bytes
// began with the UTF-8 byte-order mark, which a save then writes back; utf8
// whether the texts in doc are UTF-8, as a save then writes them, under a
// declaration that says UTF-8 where the file's own named another encoding.
RemParse parseRemDoc(TiXmlDocument& doc, const char* data, size_t size, bool* bom, bool* utf8);

// Appends the declaration of a new file: version "1.0", encoding "windows-1251".
void addRemDeclaration(TiXmlDocument& doc);

// Appends to list the `rem` children of the first top-level `rems`
// element, each read into a zeroed record, texts cut to their fields.
// utf8: the document's texts are UTF-8 and become windows-1251.
void readRems(const TiXmlDocument& doc, std::vector<REMIND>& list, bool utf8 = false);

// Empties the first top-level `rems` element (or appends a new one) and
// fills it with one `rem` element per reminder, 11 attributes each.
// utf8: the texts go into the document as UTF-8.
void writeRems(TiXmlDocument& doc, const std::vector<REMIND>& list, bool utf8 = false);

// The bytes of the file for doc: TinyXML's printed layout with CR LF line
// ends and every '&' written as "&amp;"; the byte-order mark first when bom.
std::string printRemDoc(const TiXmlDocument& doc, bool bom);

#endif
