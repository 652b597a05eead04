// Reminders files as other programs read them: expat, a strict XML reader,
// and the C library's iconv for the single-byte encodings, both apart from
// the program's own reading and conversion tables.
#ifndef PELLIO_TEST_STRICT_XML_H
#define PELLIO_TEST_STRICT_XML_H

#include <map>
#include <string>
#include <vector>

#include "remind.h"

struct ExpatReading {
    bool wellFormed = false;
    std::string error;                                         // expat's word, where not well-formed
    std::vector<std::map<std::string, std::string>> rems;      // the attributes of each `rem` of the root `rems`, UTF-8
};

// Reads the bytes of a file with expat: UTF-8 and the encodings it knows,
// and the single-byte ones iconv converts (windows-1251, KOI8-R...). An
// encoding given overrides the file's declaration.
ExpatReading expatRead(const std::string& bytes, const char* encoding = nullptr);

// Where expat's reading of a written file differs from the records it was
// written from: not well-formed, another number of `rem` elements, or the
// first attribute that is not as the record holds it (the numbers as
// written, the texts in UTF-8); "" where it reads them all as held.
std::string expatDifference(const ExpatReading& read, const std::vector<REMIND>& list);

// Bytes of an iconv encoding (such as "WINDOWS-1251") to UTF-8; "" and
// false where iconv refuses a byte.
bool iconvToUtf8(const char* encoding, const std::string& bytes, std::string* utf8);

// A text the program holds in windows-1251 as other programs read it once
// written: iconv's windows-1251 table, and 0x98, which has no character
// there, as U+0098, the code the program writes for it.
std::string heldTextAsUtf8(const std::string& cp1251);

#endif
