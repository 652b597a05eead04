// fmod.dll's MP3 byte logic: frame headers and their lengths, the search
// for two frames in a row, ID3v2 tag sizes and the walk over stacked tags.
#include "mp3frames.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

void Put(Bytes& data, size_t at, const Bytes& bytes)
{
    if (data.size() < at + bytes.size()) data.resize(at + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), data.begin() + at);
}

// An ID3v2.4 tag: 10 header bytes, the body's size in four 7-bit bytes, the
// body, and with the footer flag 10 bytes of footer.
Bytes Tag(unsigned body, bool footer)
{
    Bytes t = {'I', 'D', '3', 4, 0, static_cast<unsigned char>(footer ? 0x10 : 0),
               static_cast<unsigned char>((body >> 21) & 0x7F), static_cast<unsigned char>((body >> 14) & 0x7F),
               static_cast<unsigned char>((body >> 7) & 0x7F), static_cast<unsigned char>(body & 0x7F)};
    t.resize(10 + body, 0);
    if (footer) t.insert(t.end(), {'3', 'D', 'I', 4, 0, 0x10, t[6], t[7], t[8], t[9]});
    return t;
}

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz, stereo: 417 bytes a frame.
const Bytes kFrame128 = {0xFF, 0xFB, 0x90, 0x00};

TEST(Mp3Frames, HeaderGivesTheFrameLength)
{
    struct {
        Bytes header;
        int version, bitrate, sampleRate, channels, padding, length;
    } cases[] = {
        // MPEG-1: 144000 * kbit/s / rate, plus the padding byte.
        {{0xFF, 0xFB, 0x90, 0xC0}, 1, 128, 44100, 1, 0, 417},
        {{0xFF, 0xFB, 0x92, 0x00}, 1, 128, 44100, 2, 1, 418},
        {{0xFF, 0xFA, 0x90, 0x40}, 1, 128, 44100, 2, 0, 417},   // with a checksum, joint stereo
        {{0xFF, 0xFB, 0xE4, 0x00}, 1, 320, 48000, 2, 0, 960},
        {{0xFF, 0xFB, 0x18, 0x00}, 1, 32, 32000, 2, 0, 144},
        // MPEG-2 and 2.5: 72000 * kbit/s / rate, rounded down.
        {{0xFF, 0xF3, 0x80, 0xC0}, 2, 64, 22050, 1, 0, 208},
        {{0xFF, 0xF3, 0xE6, 0x00}, 2, 160, 24000, 2, 1, 481},
        {{0xFF, 0xF3, 0x18, 0x00}, 2, 8, 16000, 2, 0, 36},
        {{0xFF, 0xE3, 0x10, 0xC0}, 25, 8, 11025, 1, 0, 52},
        {{0xFF, 0xE3, 0x12, 0xC0}, 25, 8, 11025, 1, 1, 53},
        {{0xFF, 0xE3, 0x98, 0x00}, 25, 80, 8000, 2, 0, 720},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.header));
        FrameInfo f = {};
        ASSERT_TRUE(ParseFrame(c.header.data(), f));
        EXPECT_EQ(f.version, c.version);
        EXPECT_EQ(f.bitrate, c.bitrate);
        EXPECT_EQ(f.sampleRate, c.sampleRate);
        EXPECT_EQ(f.channels, c.channels);
        EXPECT_EQ(f.padding, c.padding);
        EXPECT_EQ(f.length, c.length);
    }
}

TEST(Mp3Frames, OtherHeadersAreRefused)
{
    const Bytes cases[] = {
        {0xFE, 0xFB, 0x90, 0x00},   // no sync: first byte
        {0xFF, 0xDB, 0x90, 0x00},   // no sync: second byte
        {0xFF, 0xEB, 0x90, 0x00},   // reserved version
        {0xFF, 0xFD, 0x90, 0x00},   // layer II
        {0xFF, 0xFF, 0x90, 0x00},   // layer I
        {0xFF, 0xF9, 0x90, 0x00},   // reserved layer
        {0xFF, 0xFB, 0x00, 0x00},   // free bit rate
        {0xFF, 0xFB, 0xF0, 0x00},   // bad bit rate
        {0xFF, 0xFB, 0x9C, 0x00},   // reserved sample rate
        {0x49, 0x44, 0x33, 0x04},   // a tag
    };
    for (const Bytes& header : cases) {
        FrameInfo f = {};
        EXPECT_FALSE(ParseFrame(header.data(), f)) << testing::PrintToString(header);
    }
}

// Two frames of 417 bytes at 600, after a lone sync pattern at 5 whose
// frame would end where no header is.
TEST(Mp3Frames, FirstOfTwoFramesInARowIsFoundPastALoneSync)
{
    Bytes data;
    Put(data, 5, kFrame128);
    Put(data, 600, kFrame128);
    Put(data, 1017, kFrame128);
    size_t start = 0;
    FrameInfo f = {};
    ASSERT_TRUE(FindFirstFrame(data.data(), data.size(), start, f));
    EXPECT_EQ(start, 600u);
    EXPECT_EQ(f.length, 417);

    // The lone sync alone is no MP3; nor is nothing.
    Bytes lone(1000, 0);
    Put(lone, 5, kFrame128);
    EXPECT_FALSE(FindFirstFrame(lone.data(), lone.size(), start, f));
    EXPECT_FALSE(FindFirstFrame(data.data(), 0, start, f));
}

// The second header must lie whole in the data, and belong to the same
// stream: same version and sample rate.
TEST(Mp3Frames, SecondFrameMustBeWholeAndOfTheSameStream)
{
    Bytes two;
    Put(two, 0, kFrame128);
    Put(two, 417, kFrame128);
    size_t start = 99;
    FrameInfo f = {};
    EXPECT_FALSE(FindFirstFrame(two.data(), 420, start, f));     // the data cut in the second header
    ASSERT_TRUE(FindFirstFrame(two.data(), 421, start, f));
    EXPECT_EQ(start, 0u);

    const Bytes others[] = {
        {0xFF, 0xFB, 0x94, 0x00},   // MPEG-1 at 48 kHz
        {0xFF, 0xF3, 0x90, 0x00},   // MPEG-2 at 22.05 kHz
    };
    for (const Bytes& other : others) {
        Bytes mixed;
        Put(mixed, 0, kFrame128);
        Put(mixed, 417, other);
        mixed.resize(2000, 0);
        EXPECT_FALSE(FindFirstFrame(mixed.data(), mixed.size(), start, f)) << testing::PrintToString(other);
    }
}

TEST(Mp3Frames, TagSize)
{
    struct {
        Bytes header;
        long long bytes;
    } cases[] = {
        {{'I', 'D', '3', 4, 0, 0, 0, 0, 0, 20}, 30},
        {{'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, 20}, 40},     // with its footer
        {{'I', 'D', '3', 3, 0, 0xC0, 0, 0, 0, 20}, 30},     // other flags add nothing
        // The size in 7-bit bytes.
        {{'I', 'D', '3', 4, 0, 0, 0, 0, 1, 0}, 138},
        {{'I', 'D', '3', 4, 0, 0, 0, 1, 0, 0}, 16394},
        {{'I', 'D', '3', 4, 0, 0, 1, 0, 0, 0}, 2097162},
        {{'I', 'D', '3', 4, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F}, 268435465},
        {{'I', 'D', '3', 4, 0, 0x10, 0x7F, 0x7F, 0x7F, 0x7F}, 268435475},
        // No tag.
        {{'I', 'D', '2', 4, 0, 0, 0, 0, 0, 20}, 0},
        {{'T', 'A', 'G', 4, 0, 0, 0, 0, 0, 20}, 0},
        {{'I', 'D', '3', 4, 0, 0, 0, 0, 0}, 0},             // header cut short
    };
    for (const auto& c : cases) EXPECT_EQ(TagBytes(c.header.data(), c.header.size()), c.bytes) << testing::PrintToString(c.header);
}

// The walk over tags in one buffer: tags stacked one after another, each
// skipped by its own size; nothing to skip; 20,000 empty tags.
TEST(Mp3Frames, StackedTagsAreWalked)
{
    Bytes stacked = Tag(80, true);
    ASSERT_EQ(stacked.size(), 100u);
    Put(stacked, 100, Tag(20, false));
    Put(stacked, 130, kFrame128);
    stacked.resize(600, 0);
    Bytes many;
    for (int i = 0; i < 20000; ++i) Put(many, many.size(), Tag(0, false));
    Put(many, many.size(), kFrame128);
    many.resize(many.size() + 600, 0);
    struct {
        const char* name;
        Bytes data;
        long long sound;
    } cases[] = {
        {"stacked", stacked, 130},
        {"frames only", Bytes(stacked.begin() + 130, stacked.end()), 0},
        {"many", many, 200000},
    };
    for (const auto& c : cases) {
        long long from = 0;
        EXPECT_TRUE(StepOverTags(c.data.data(), c.data.size(), 0, c.data.size(), from)) << c.name;
        EXPECT_EQ(from, c.sound) << c.name;
    }
}

// Where the buffer ends before the next header, the walk asks for the file
// from there; the reader's next buffer begins there and the walk goes on.
// Short of a header's bytes before the end of the range, the tags end; a tag
// longer than the range ends them past it.
TEST(Mp3Frames, WalkAsksForMoreWhereTheBufferEnds)
{
    Bytes file = Tag(20, false);                // 0..30
    Put(file, 30, Tag(300 * 1024, false));      // 30..307,240
    Put(file, file.size(), Tag(0, true));       // ..307,260
    Put(file, file.size(), kFrame128);
    file.resize(file.size() + 600, 0);
    const long long end = file.size();

    long long from = 0;
    EXPECT_FALSE(StepOverTags(file.data(), 0, 0, end, from));     // nothing read yet
    EXPECT_EQ(from, 0);
    EXPECT_FALSE(StepOverTags(file.data(), 35, 0, end, from));    // the second header cut
    EXPECT_EQ(from, 30);
    EXPECT_FALSE(StepOverTags(file.data() + 30, 65536, 30, end, from));   // its body runs on
    EXPECT_EQ(from, 307240);
    EXPECT_TRUE(StepOverTags(file.data() + 307240, end - 307240, 307240, end, from));
    EXPECT_EQ(from, 307260);

    from = 0;
    EXPECT_TRUE(StepOverTags(file.data(), 30, 0, 39, from));      // 9 bytes after the first tag
    EXPECT_EQ(from, 30);
    from = 0;
    EXPECT_TRUE(StepOverTags(file.data(), 40, 0, 40, from));      // the second tag runs past the end
    EXPECT_EQ(from, 307240);
    from = 0;
    EXPECT_TRUE(StepOverTags(file.data(), 0, 0, 9, from));        // less than a header in all
    EXPECT_EQ(from, 0);
}

} // namespace
