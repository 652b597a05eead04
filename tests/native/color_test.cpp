#include <gtest/gtest.h>

#include "color.h"

namespace {

uint32_t rgb(uint32_t red, uint32_t green, uint32_t blue)
{
    return red | green << 8 | blue << 16;
}

TEST(HexToColor, ReadsPairsUpToTheirFirstNonHexCharacter)
{
    struct {
        const char* text;
        uint32_t color;
    } cases[] = {
        {"eeeeee", rgb(238, 238, 238)},
        {"ffffcc", rgb(255, 255, 204)},
        {"FFFFCC", rgb(255, 255, 204)},
        {"FfFfCc", rgb(255, 255, 204)},
        {"#ffffcc", rgb(0, 255, 252)},      // pairs #f, ff, fc
        {"ffc", rgb(255, 12, 0)},           // pairs ff, c, and none
        {"", 0},
        {"f", rgb(15, 0, 0)},
        {"1G2G3G", rgb(1, 2, 3)},
        {"G1G2G3", 0},
        {"123456789", rgb(0x12, 0x34, 0x56)},  // beyond the sixth is ignored
        {"0x1234", rgb(0, 0x12, 0x34)},     // no 0x prefix
        {" 1-1+1", rgb(0, 0, 0)},           // no blank or sign
        {"000000", 0},
        {"ffffff", 0xffffffu},
        {"ааffя", rgb(0, 255, 0)},         // Cyrillic letters are no digits
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.color, hexToColor(c.text)) << "text \"" << c.text << "\"";
}

}  // namespace
