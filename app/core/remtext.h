// The text of a reminders file as TinyXML is given it: line ends as its
// LoadFile makes them, the encoding decided before parsing, a file that
// mixes UTF-8 and windows-1251 made all UTF-8, and the characters TinyXML
// would misread made plain to it. Pure logic.
#ifndef PELLIO_REMTEXT_H
#define PELLIO_REMTEXT_H

#include <cstddef>
#include <string>

struct RemWalk;

// Whether the bytes hold nothing but blanks and line ends, after the UTF-8
// byte-order mark if there is one: an emptied file.
bool remIsBlank(const char* data, size_t size);

// The bytes as TinyXML's LoadFile hands them to its parser: line ends
// normalised, cut at the first zero byte, followed by zero bytes of padding.
std::string remParserText(const char* data, size_t size);

// The text of a file's bytes as TinyXML is to parse it (remParserText), in
// the encoding it is read in. UTF-8 when it begins with the byte-order mark
// (or the two noncharacters TinyXML skips in UTF-8 alone) or declares UTF-8;
// windows-1251 when it declares any other encoding, as TinyXML reads such a
// file and as every earlier save wrote it. Without a declared encoding,
// UTF-8 when the bytes are valid UTF-8 and not all ASCII, else windows-1251.
// A text that is UTF-8 but mixes in windows-1251 texts is made all UTF-8
// (remMixedToUtf8). utf8 tells which of the two the text is; declared
// whether it begins with a declaration ("<?xml" and a blank or "?>";
// "<?xml-..." is a processing instruction). False when it begins with a
// declaration that is not well-formed.
bool remReadText(const char* data, size_t size, std::string* text, bool* utf8, bool* declared);

// Whether the markup at p, which TinyXML takes for a declaration
// ("<?xml..."), is one that remReadText would read at the start of a
// file: a well-formed declaration, or a processing instruction such as
// "<?xml-stylesheet ...?>".
bool remDeclarationReads(const char* p);

// A text that says it is UTF-8 but whose bytes are not, written by a
// program that put windows-1251 texts into a UTF-8 file, made valid UTF-8
// piece by piece: each run of bytes between quotes and angle brackets (an
// attribute's value, an element's text, a comment) that is valid UTF-8
// stays, any other is converted from windows-1251.
std::string remMixedToUtf8(const std::string& text);

// text (from remParserText) with every piece the walk found that TinyXML
// would misread made one it reads right: an '&' that begins no complete
// reference becomes "&amp;", so that it reads as the character itself; a
// character reference TinyXML would not decode right in the given encoding
// becomes the character it names, in UTF-8 that character, in windows-1251
// its byte or '?' where windows-1251 has none; "&#0;", surrogates and codes
// past U+10FFFF become '?'. The walk's node spans stay those of text.
std::string remFixCharacters(const std::string& text, bool utf8, const RemWalk& walk);

#endif
