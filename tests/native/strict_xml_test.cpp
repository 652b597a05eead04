// The strict reader the tests check written files with: a lenient one would
// pass every check, so it must refuse the bad files a lenient reader takes,
// and read a good windows-1251 file to its texts. The files are shared with
// the check of the Python reader (tests/support/strict_files).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "strict_xml.h"

namespace {

std::string readFixture(const char* name)
{
    std::ifstream in(std::string(PELLIO_STRICT_FILES) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(StrictXml, RefusesBadFilesAndReadsAGoodOne)
{
    struct {
        const char* file;
        const char* error;      // expat's word and where; "" for a good file
    } cases[] = {
        // 0x98 has no character in windows-1251.
        { "byte-98.xml", "not well-formed (invalid token) (line 3, column 21)" },
        { "element-after-root.xml", "junk after document element (line 5, column 0)" },
        { "cut-before-root-end.xml", "no element found (line 4, column 0)" },
        { "windows-1251.xml", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string bytes = readFixture(c.file);
        ASSERT_GT(bytes.size(), 50u);
        ExpatReading read = expatRead(bytes);
        EXPECT_EQ(read.wellFormed, !*c.error);
        EXPECT_EQ(read.error, c.error);
        if (*c.error)
            continue;
        // "Привет №5" in UTF-8: the Cyrillic letters and the numero sign
        // (0xB9) by windows-1251's table.
        ASSERT_EQ(read.rems.size(), 1u);
        EXPECT_EQ(read.rems[0]["id"], "1");
        EXPECT_EQ(read.rems[0]["text"], "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE2\x84\x96" "5");
        EXPECT_EQ(read.rems[0].size(), 2u);
    }
}

} // namespace
