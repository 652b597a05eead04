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
    RemParseEmpty,    // no bytes at all: a new file, not an error
    RemParseFailed    // the bytes are no reminders file that can be read whole
};

// Replaces the content of doc with the document in the bytes of a reminders
// file, as TinyXML's LoadFile reads a file (line ends normalised), parsed in
// the encoding remReadEncoding decides. A file counts as read only when
// TinyXML read all of it and its top level holds, beside the declaration,
// comments and blanks, the element `rems` or nothing; input that would
// drive TinyXML's recursive parser too deep, or its duplicate-attribute test
// into quadratic time, is refused unparsed. On failure doc is left empty.
// bom tells whether the bytes began with the UTF-8 byte-order mark, which a
// save then writes back; utf8 whether the texts are UTF-8.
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

// Limits of parseRemDoc's guard, exposed for the tests: the deepest nesting
// of elements, and the bytes TinyXML's duplicate-attribute test may compare
// in all, which grows with the text so that the time stays linear in it (a
// file the program writes needs under 4 a byte).
enum { RemMaxDepth = 200 };
const long long RemAttributeWorkBase = 20000000;
const long long RemAttributeWorkPerByte = 8;
long long remMaxAttributeWork(size_t textSize);

// The bytes as parseRemDoc hands them to TinyXML: line ends normalised, cut
// at the first zero byte, followed by zero bytes of padding.
std::string remParserText(const char* data, size_t size);

// The encoding of text (from remParserText): UTF-8 when it begins with the
// byte-order mark or declares UTF-8, windows-1251 when it declares another
// encoding; without a declared encoding, UTF-8 when the bytes are valid
// UTF-8 and not all ASCII, else windows-1251. declared tells whether it
// begins with a declaration. False when it begins with a declaration that
// is not well-formed.
bool remReadEncoding(const char* text, bool* utf8, bool* declared);

// What parseRemDoc's guard measures in text (from remParserText) parsed
// in the given encoding: the deepest nesting TinyXML's parser can reach,
// never less than the depth of the tree it builds, and the bytes its
// attribute comparisons may take. The walk stops early once a limit is
// passed.
void remMeasureParse(const char* text, bool utf8, int* depth, long long* attributeWork);

// Whether parseRemDoc's guard lets TinyXML at text (from remParserText).
bool remWithinParseLimits(const char* text, bool utf8);

#endif
