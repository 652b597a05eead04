// MP3 frame headers and the ID3v2 tags in front of them: byte logic on
// buffers the library has read from a file. No windows.h here, so it also
// builds and is tested natively.
#ifndef PELLIO_MP3FRAMES_H
#define PELLIO_MP3FRAMES_H

#include <cstddef>

struct FrameInfo {
    int version;            // 1: MPEG-1, 2: MPEG-2, 25: MPEG-2.5
    int bitrate;            // kbit/s
    int sampleRate;
    int channels;
    int padding;            // the frame's one byte of padding: 0 or 1
    int length;             // bytes, header and padding included
};

// The layer III frame whose 4 header bytes are h; false for any other
// header (another layer, a reserved version, a free or bad bit rate, a
// reserved sample rate) and for bytes that are no header.
bool ParseFrame(const unsigned char* h, FrameInfo& f);

// The first frame in data that is followed by a second one of the same
// stream (version and sample rate), both headers within size: a lone sync
// pattern in other data does not count as MP3.
bool FindFirstFrame(const unsigned char* data, size_t size, size_t& start, FrameInfo& first);

// The bytes of an ID3v2 tag that begins the data (header, body and the
// footer its flag announces), 0 when there is none.
long long TagBytes(const unsigned char* data, size_t size);

// Moves the file offset `from` past the ID3v2 tags that begin there, one
// after another (some taggers add a tag in front of an old one), as far as
// the buffer shows them: it holds the file's bytes from offset `at` on, size
// of them, none past `end`. True when the tags end (no tag at `from`, or
// less than a header left before `end`); false when the next header lies
// beyond the buffer, which is then to be read again from `from` on. `from`
// must not be before `at`.
bool StepOverTags(const unsigned char* buffer, size_t size, long long at, long long end, long long& from);

#endif
