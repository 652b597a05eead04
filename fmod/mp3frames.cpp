/*
 * Reads MP3 layer III frame headers and ID3v2 tag sizes from bytes already in memory. ParseFrame's
 * frame length lets FindFirstFrame jump to where the next header must be, and a matching header
 * there confirms the stream. TagBytes measures one tag, and StepOverTags chains it across
 * back-to-back tags, telling the caller when to read more.
 */
#include "mp3frames.h"

#include <string.h>

bool ParseFrame(const unsigned char* h, FrameInfo& f)
{
    static const int rates1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int rates2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static const int freqs[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    // The header's first eleven bits must all be set.
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
    int versionBits = (h[1] >> 3) & 3;
    if (versionBits == 1) return false;             // reserved
    if (((h[1] >> 1) & 3) != 1) return false;       // layer III only
    int bitrateIndex = h[2] >> 4;
    int rateIndex = (h[2] >> 2) & 3;
    if (bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
    f.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    int row = f.version == 1 ? 0 : f.version == 2 ? 1 : 2;
    f.bitrate = f.version == 1 ? rates1[bitrateIndex] : rates2[bitrateIndex];
    f.sampleRate = freqs[row][rateIndex];
    f.channels = (h[3] >> 6) == 3 ? 1 : 2;
    f.padding = (h[2] >> 1) & 1;
    // For example, MPEG-1 at bitrate index 9 (128) and rate index 0 (44100) without padding:
    // 144000 * 128 / 44100 = 417 bytes by integer division.
    f.length = (f.version == 1 ? 144000 : 72000) * f.bitrate / f.sampleRate + f.padding;
    return true;
}

bool FindFirstFrame(const unsigned char* data, size_t size, size_t& start, FrameInfo& first)
{
    for (size_t pos = 0; pos + 4 <= size; ++pos) {
        FrameInfo f, g;
        if (!ParseFrame(data + pos, f)) continue;
        size_t next = pos + f.length;
        // A lone sync match is skipped unless a header of the same version and rate sits exactly
        // one frame further on.
        if (next + 4 > size || !ParseFrame(data + next, g)) continue;
        if (g.version != f.version || g.sampleRate != f.sampleRate) continue;
        start = pos;
        first = f;
        return true;
    }
    return false;
}

long long TagBytes(const unsigned char* data, size_t size)
{
    if (size < 10 || memcmp(data, "ID3", 3) != 0) return 0;
    // The size: four bytes of seven bits each.
    long long tag = ((data[6] & 0x7F) << 21) | ((data[7] & 0x7F) << 14) | ((data[8] & 0x7F) << 7) | (data[9] & 0x7F);
    return 10 + tag + ((data[5] & 0x10) ? 10 : 0);
}

bool StepOverTags(const unsigned char* buffer, size_t size, long long at, long long end, long long& from)
{
    for (;;) {
        if (end - from < 10) return true;
        // The next tag header must lie wholly inside the buffer, which spans at to at + size.
        if (from + 10 > at + static_cast<long long>(size)) return false;
        long long tag = TagBytes(buffer + (from - at), static_cast<size_t>(at + static_cast<long long>(size) - from));
        if (tag == 0) return true;
        from += tag;
    }
}
