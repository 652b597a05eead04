// The walk over a reminders file's text before TinyXML parses it: the
// limits that keep TinyXML's parser from overflowing its stack or taking
// quadratic time, the places where it would misread a character, and the
// top-level nodes it will build. Pure logic.
#ifndef PELLIO_REMWALK_H
#define PELLIO_REMWALK_H

#include <cstddef>
#include <vector>

// A blank as TinyXML's parser takes one (ASCII blanks and line ends).
bool remIsSpace(char c);

// The deepest nesting of elements TinyXML is let at, and the bytes its
// duplicate-attribute test may compare in all, which grows with the text so
// that the time stays linear in it (a file the program writes needs under 4
// a byte).
enum { RemMaxDepth = 200 };
const long long RemAttributeWorkBase = 20000000;
const long long RemAttributeWorkPerByte = 8;
long long remMaxAttributeWork(size_t textSize);

// The code of a reference past U+10FFFF, however far past.
const unsigned long RemNoCharacter = 0x110000;

// A piece of an attribute value or an element's text that TinyXML would
// misread, by its bytes in the text and the character it stands for: a
// character reference ("&#" decimal digits ";" or "&#x" hex digits ";")
// of any code but 1 to 0x7F, or an '&' that begins no complete reference
// (code '&'), which TinyXML would drop or run on to a ';' far beyond.
struct RemCharFix {
    size_t offset;
    size_t length;
    unsigned long code;   // at most RemNoCharacter
};

// A top-level node by its bytes in the text, from its '<' to just after its end.
struct RemNodeSpan {
    size_t begin;
    size_t end;
};

struct RemWalk {
    int depth = 0;                        // the deepest nesting TinyXML's parser can reach,
                                          // never less than the tree it builds
    long long attributeWork = 0;          // the bytes its attribute comparisons may take
    std::vector<RemCharFix> fixes;        // in text order
    std::vector<RemNodeSpan> topLevel;    // in text order
};

// Walks text (zero-terminated, padded as remParserText makes it) the way
// TinyXML parses it in the given encoding once the fixes found are made
// (remFixCharacters, remtext.h), which change no markup. The walk stops
// early once a limit is passed, and where TinyXML would stop.
void remWalkText(const char* text, bool utf8, RemWalk* walk);

// Whether the walk stayed within the limits, so that TinyXML may parse the text.
bool remWithinParseLimits(const RemWalk& walk, size_t textSize);

#endif
