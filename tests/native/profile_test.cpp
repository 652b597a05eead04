#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "profile.h"

namespace {

TEST(CentredOrigin, TruncatesTowardZero)
{
    struct {
        int screen, window, origin;
    } cases[] = {
        {1920, 920, 500}, {1080, 630, 225}, {1920, 300, 810}, {1080, 200, 440},
        {799, 920, -60},  // -60.5, not -61
        {800, 920, -60}, {801, 920, -59}, {921, 920, 0}, {919, 920, 0},
        {0, 630, -315},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.origin, centredOrigin(c.screen, c.window)) << c.screen << " - " << c.window;
}

// Positions and sizes of the settings file, at the ends of int and of the
// window system's 16-bit range.
TEST(SettingsNumbers, PositionsAndSizesComeIntoTheWindowSystemsRange)
{
    struct {
        int read, position, size;
    } cases[] = {
        {INT_MIN, -32768, 0}, {INT_MIN + 1, -32768, 0}, {-32769, -32768, 0}, {-32768, -32768, 0},
        {-60, -60, 0}, {-1, -1, 0}, {0, 0, 0}, {920, 920, 920}, {1700, 1700, 1700},
        {32767, 32767, 32767}, {32768, 32767, 32767}, {INT_MAX - 1, 32767, 32767}, {INT_MAX, 32767, 32767},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.position, settingPosition(c.read)) << c.read;
        EXPECT_EQ(c.size, settingSize(c.read)) << c.read;
    }
}

const char kPath[] = "C:\\Program Files\\Pellio\\Pellio.exe";

TEST(Autostart, ValueIsThePathInQuotes)
{
    EXPECT_EQ("\"C:\\Program Files\\Pellio\\Pellio.exe\"", autostartValue(kPath));
    // The longest path a program can have, quoted and with its zero, fits the read buffer.
    std::string longest(259, 'a');
    EXPECT_EQ(AutostartDataSize, autostartValue(longest.c_str()).size() + 1);
}

TEST(Autostart, MatchesQuotedOrBarePathOnly)
{
    std::string bare = kPath;
    std::string quoted = "\"" + bare + "\"";
    struct {
        std::string data;
        bool matches;
    } cases[] = {
        {bare + '\0', true},
        {bare, true},                      // no terminating zero (REG_BINARY, say)
        {quoted + '\0', true},
        {quoted, true},
        {bare + '\0' + "junk", true},      // text ends at the first zero
        {quoted + '\0' + '\0', true},
        {"C:\\program files\\pellio\\pellio.exe", false},  // letter case counts
        {"D:\\Pellio\\Pellio.exe", false},                 // moved since
        {"\"" + bare, false},
        {bare + "\"", false},
        {quoted + " ", false},
        {"'" + bare + "'", false},
        {quoted + " /min", false},
        {"\"\"" + bare + "\"\"", false},
        {"", false},
        {std::string(1, '\0') + bare, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.matches, autostartMatches(c.data.data(), c.data.size(), kPath)) << c.data;
}

TEST(Autostart, EmptyPathMatchesOnlyEmptyOrQuotedEmptyData)
{
    // Guards the rule against a path buffer that was never filled.
    EXPECT_TRUE(autostartMatches("", 0, ""));
    EXPECT_TRUE(autostartMatches("\"\"", 2, ""));
    EXPECT_FALSE(autostartMatches("x", 1, ""));
}

}  // namespace
