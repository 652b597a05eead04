// Reminders files as the program's first form reads them: TinyXML's own
// LoadFile in its default encoding, which takes every file that does not
// say UTF-8 as single bytes, the texts as windows-1251 bytes. A file saved
// in windows-1251 must read so to the very bytes the records hold, since
// that program and its users' copies of it read the same pellix.xml.
#ifndef PELLIO_TEST_LEGACY_READING_H
#define PELLIO_TEST_LEGACY_READING_H

#include <string>
#include <vector>

#include "remind.h"

// Where TinyXML's LoadFile of the bytes differs from the records: a file it
// refuses, no `rems` element, another number of `rem` elements under the
// first one, or the first attribute whose value is not the record's (id and
// active as TinyXML's queries read them, the texts byte for byte); "" where
// it reads them all as held.
std::string legacyDifference(const std::string& bytes, const std::vector<REMIND>& list);

#endif
