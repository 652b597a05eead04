/*
 * Loads the bytes with TinyXML's own LoadFile through an in-memory stream and walks the `rem`
 * elements of the first `rems` element in step with the records by index, checking id and active
 * first and then the nine texts byte for byte. The first difference comes back as a message for
 * the test output, and "" means every element matched its record.
 */
#include "legacy_reading.h"

#include <cstdio>
#include <cstring>

#include <tinyxml.h>

std::string legacyDifference(const std::string& bytes, const std::vector<REMIND>& list)
{
    // LoadFile from a stream, as from the file itself: its own line-end
    // handling and its reading of the declaration included.
    FILE* f = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
    if (!f)
        return "fmemopen failed";
    TiXmlDocument doc;
    bool loaded = doc.LoadFile(f, TIXML_DEFAULT_ENCODING);
    fclose(f);
    if (!loaded)
        return std::string("TinyXML refused it: ") + doc.ErrorDesc();
    const TiXmlElement* root = doc.FirstChildElement("rems");
    if (!root)
        return "no rems element";
    size_t i = 0;
    for (const TiXmlElement* e = root->FirstChildElement("rem"); e; e = e->NextSiblingElement("rem"), ++i) {
        // Checked before indexing, so the walk stops at the first element past the end of the
        // list.
        if (i >= list.size())
            return "more rem elements than the " + std::to_string(list.size()) + " reminders";
        const REMIND& r = list[i];
        std::string at = "rem " + std::to_string(i) + " ";
        int id = 0;
        bool active = false;
        if (e->QueryIntAttribute("id", &id) != TIXML_SUCCESS || id != r.id)
            return at + "id";
        if (e->QueryBoolAttribute("active", &active) != TIXML_SUCCESS || active != r.active)
            return at + "active";
        const struct { const char* name; const char* held; } texts[] = {
            { "time", r.time }, { "period", r.period }, { "week_days", r.week_days }, { "date", r.date },
            { "text", r.text }, { "sound", r.sound }, { "file", r.file }, { "repeat_date", r.repeat_date },
            { "repeat_time", r.repeat_time },
        };
        for (const auto& t : texts) {
            const char* value = e->Attribute(t.name);
            if (!value)
                return at + t.name + ": missing";
            // strcmp rather than any decoding, because the test needs the very bytes the record
            // holds.
            if (strcmp(value, t.held) != 0)
                return at + t.name + ": read \"" + value + "\", held \"" + t.held + "\"";
        }
    }
    // Fewer elements than records only show once the walk ends: with 3 records and 2 elements, i
    // stops at 2.
    if (i != list.size())
        return std::to_string(i) + " rem elements for " + std::to_string(list.size()) + " reminders";
    return "";
}
