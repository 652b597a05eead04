// fmod.dll's decoder: an MP3 file turned into PCM through the Audio
// Compression Manager, a piece at a time as the sound plays.
#include "decoder.h"
#include "mp3frames.h"

#include <mmreg.h>
#include <msacm.h>
#include <stdlib.h>
#include <string.h>

// The decoding of one sound: its file, read piece by piece, and the codec.
// The file is open only while a piece is read: other programs may replace,
// shorten or delete it while it plays (Wine refuses to replace a file that
// is open at all, whatever its sharing).
struct Decoder {
    char name[MAX_PATH];    // full, so that a change of the current folder does not lose it
    DWORD volumeSerial;     // the file's identity, to tell it from a replacement
    ULONGLONG fileIndex;
    HANDLE file;            // open while the load reads
    LONGLONG next;          // where the next piece begins
    LONGLONG left;          // bytes of the file still to read
    HACMSTREAM stream;
    ACMSTREAMHEADER header;
    bool prepared;
    BYTE* src;              // file bytes waiting for the codec: pending of them
    DWORD pending;
    BYTE* dst;              // PCM the codec gave: dstUsed bytes, of which dstTaken handed on
    DWORD dstSize, dstUsed, dstTaken;
    bool started;
    bool ended;             // the codec has nothing more to give
    int idle;               // calls in a row that neither took nor gave anything
};

namespace {

// File bytes handed to the codec at a time.
const DWORD kChunk = 8192;
// How far into the file (after a tag) the first frames are looked for.
const DWORD kScanBytes = 65536;

bool ReadAt(HANDLE file, LONGLONG at, BYTE* buffer, DWORD count, DWORD& read)
{
    LARGE_INTEGER pos;
    pos.QuadPart = at;
    read = 0;
    return SetFilePointerEx(file, pos, nullptr, FILE_BEGIN) && ReadFile(file, buffer, count, &read, nullptr);
}

// Where the sound begins after the ID3v2 tags that open the range from..end.
// The file is read a buffer at a time, so a file of many small tags costs
// one read per buffer, not one per tag.
bool SkipTags(HANDLE file, LONGLONG& from, LONGLONG end, BYTE* buffer, DWORD size)
{
    LONGLONG at = from;     // where the buffer's have bytes begin in the file
    DWORD have = 0;
    while (!StepOverTags(buffer, have, at, end, from)) {
        DWORD want = end - from < size ? static_cast<DWORD>(end - from) : size;
        if (!ReadAt(file, from, buffer, want, have)) return false;
        at = from;
        if (have < 10) return true;     // the file got shorter
    }
    return true;
}

HANDLE OpenSoundFile(const char* name)
{
    return CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool FileIdentity(HANDLE file, DWORD& volumeSerial, ULONGLONG& fileIndex)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) return false;
    volumeSerial = info.dwVolumeSerialNumber;
    fileIndex = (ULONGLONG(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

// The sound's file once more, while its name still leads to it.
HANDLE ReopenSoundFile(const Decoder& d)
{
    HANDLE file = OpenSoundFile(d.name);
    DWORD volumeSerial = 0;
    ULONGLONG fileIndex = 0;
    if (file == INVALID_HANDLE_VALUE ||
        (FileIdentity(file, volumeSerial, fileIndex) && volumeSerial == d.volumeSerial && fileIndex == d.fileIndex))
        return file;
    CloseHandle(file);
    return INVALID_HANDLE_VALUE;
}

// The next count bytes of the sound, fewer where its file now ends. After
// the load the file is opened for this read alone; once it is gone or
// another file has taken its name, nothing more comes.
DWORD ReadPiece(Decoder& d, BYTE* to, DWORD count)
{
    HANDLE file = d.file != INVALID_HANDLE_VALUE ? d.file : ReopenSoundFile(d);
    DWORD read = 0;
    if (file != INVALID_HANDLE_VALUE && !ReadAt(file, d.next, to, count, read)) read = 0;
    if (file != d.file && file != INVALID_HANDLE_VALUE) CloseHandle(file);
    d.next += read;
    return read;
}

// One call of the codec: the source topped up from the file, the PCM it gives
// left in dst. False once the stream has ended or the codec gave up on it.
bool ConvertStep(Decoder& d)
{
    DWORD take = kChunk - d.pending;
    if (take > d.left) take = static_cast<DWORD>(d.left);
    DWORD read = take ? ReadPiece(d, d.src + d.pending, take) : 0;
    if (read < take) d.left = read;     // the file got shorter or went: its end is here
    d.left -= read;
    DWORD have = d.pending + read;
    bool last = d.left == 0;
    d.header.cbSrcLength = have;
    d.header.cbSrcLengthUsed = 0;
    d.header.cbDstLengthUsed = 0;
    DWORD flags = last ? ACM_STREAMCONVERTF_END : ACM_STREAMCONVERTF_BLOCKALIGN;
    if (!d.started) flags |= ACM_STREAMCONVERTF_START;
    d.started = true;
    if (acmStreamConvert(d.stream, &d.header, flags)) return false;
    DWORD used = d.header.cbSrcLengthUsed > have ? have : d.header.cbSrcLengthUsed;
    d.pending = have - used;
    if (d.pending) memmove(d.src, d.src + used, d.pending);
    d.dstUsed = d.header.cbDstLengthUsed;
    d.dstTaken = 0;
    if (used == 0 && read == 0 && d.dstUsed == 0) return ++d.idle < 2;
    d.idle = 0;
    return !(last && d.pending == 0 && d.dstUsed == 0);
}

} // namespace

void CloseDecoder(Decoder* d)
{
    if (!d) return;
    if (d->prepared) {
        d->header.cbSrcLength = kChunk;
        d->header.cbDstLength = d->dstSize;
        acmStreamUnprepareHeader(d->stream, &d->header, 0);
    }
    if (d->stream) acmStreamClose(d->stream, 0);
    if (d->file != INVALID_HANDLE_VALUE) CloseHandle(d->file);
    free(d->src);
    free(d->dst);
    free(d);
}

DWORD DecodeInto(Decoder& d, const WAVEFORMATEX& format, int volume, BYTE* out, DWORD size)
{
    size -= size % format.nBlockAlign;
    DWORD filled = 0;
    while (filled < size) {
        if (d.dstTaken < d.dstUsed) {
            DWORD n = d.dstUsed - d.dstTaken;
            if (n > size - filled) n = size - filled;
            const short* in = reinterpret_cast<const short*>(d.dst + d.dstTaken);
            short* to = reinterpret_cast<short*>(out + filled);
            for (DWORD i = 0; i < n / 2; ++i) to[i] = static_cast<short>(in[i] * volume / 255);
            d.dstTaken += n;
            filled += n;
        } else if (d.ended || !ConvertStep(d)) {
            d.ended = true;
            break;
        }
    }
    return filled - filled % format.nBlockAlign;
}

Decoder* OpenDecoder(const char* name, int offset, int length, WAVEFORMATEX& pcmFormat)
{
    Decoder* d = static_cast<Decoder*>(calloc(1, sizeof(Decoder)));
    if (!d) return nullptr;
    lstrcpynA(d->name, name, MAX_PATH);
    d->file = OpenSoundFile(name);
    LARGE_INTEGER fileSize;
    BYTE* scan = static_cast<BYTE*>(malloc(kScanBytes));
    bool ok = scan && d->file != INVALID_HANDLE_VALUE && FileIdentity(d->file, d->volumeSerial, d->fileIndex) &&
              GetFileSizeEx(d->file, &fileSize) && fileSize.QuadPart > offset;
    LONGLONG end = 0, first = 0;
    FrameInfo f = {};
    if (ok) {
        end = length > 0 && offset + LONGLONG(length) < fileSize.QuadPart ? offset + LONGLONG(length) : fileSize.QuadPart;
        LONGLONG from = offset;
        ok = SkipTags(d->file, from, end, scan, kScanBytes);
        DWORD want = end - from < kScanBytes ? static_cast<DWORD>(end - from) : kScanBytes;
        DWORD read = 0;
        size_t start = 0;
        ok = ok && from < end && ReadAt(d->file, from, scan, want, read) && FindFirstFrame(scan, read, start, f);
        first = from + start;
    }
    if (ok) {
        MPEGLAYER3WAVEFORMAT mp3 = {};
        mp3.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
        mp3.wfx.nChannels = static_cast<WORD>(f.channels);
        mp3.wfx.nSamplesPerSec = f.sampleRate;
        mp3.wfx.nAvgBytesPerSec = f.bitrate * 1000 / 8;
        mp3.wfx.nBlockAlign = 1;
        mp3.wfx.wBitsPerSample = 0;
        mp3.wfx.cbSize = MPEGLAYER3_WFX_EXTRA_BYTES;
        mp3.wID = MPEGLAYER3_ID_MPEG;
        mp3.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
        mp3.nBlockSize = static_cast<WORD>(f.length - f.padding);
        mp3.nFramesPerBlock = 1;
        mp3.nCodecDelay = 0;

        pcmFormat = WAVEFORMATEX();
        pcmFormat.wFormatTag = WAVE_FORMAT_PCM;
        pcmFormat.nChannels = mp3.wfx.nChannels;
        pcmFormat.nSamplesPerSec = f.sampleRate;
        pcmFormat.wBitsPerSample = 16;
        pcmFormat.nBlockAlign = static_cast<WORD>(2 * f.channels);
        pcmFormat.nAvgBytesPerSec = pcmFormat.nBlockAlign * f.sampleRate;
        ok = acmStreamOpen(&d->stream, nullptr, &mp3.wfx, &pcmFormat, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) == 0;
    }
    free(scan);
    if (ok) {
        DWORD dstSize = 0;
        if (acmStreamSize(d->stream, kChunk, &dstSize, ACM_STREAMSIZEF_SOURCE) || dstSize == 0)
            dstSize = 1152 * 4 * 8;
        d->dstSize = dstSize * 2 + 1152 * 4 * 8;   // room for what the codec holds back
        d->src = static_cast<BYTE*>(malloc(kChunk));
        d->dst = static_cast<BYTE*>(malloc(d->dstSize));
        d->header.cbStruct = sizeof d->header;
        d->header.pbSrc = d->src;
        d->header.cbSrcLength = kChunk;
        d->header.pbDst = d->dst;
        d->header.cbDstLength = d->dstSize;
        d->prepared = d->src && d->dst && acmStreamPrepareHeader(d->stream, &d->header, 0) == 0;
        d->next = first;
        d->left = end - first;
        ok = d->prepared;
    }
    // The first frame must decode to sound.
    while (ok && d->dstUsed == 0) ok = ConvertStep(*d);
    ok = ok && d->dstUsed >= pcmFormat.nBlockAlign;
    if (d->file != INVALID_HANDLE_VALUE) CloseHandle(d->file);
    d->file = INVALID_HANDLE_VALUE;
    if (!ok) {
        CloseDecoder(d);
        return nullptr;
    }
    return d;
}
