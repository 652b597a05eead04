// fmod.dll: MP3 files decoded through the Audio Compression Manager and
// played through waveOut, one waveOut stream per channel, so several sounds
// overlap. Loading a sample reads only the start of its file: enough to find
// the first frames and decode the first of them. Once a sound is started the
// library's own thread, the feeder, opens its stream and decodes the rest a
// little ahead of the play position into a few buffers, refilling each as
// waveOut hands it back; the file is open only while a piece of it is read.
// So a call never waits for the device or the decoder, and a playing sound
// holds the same small amount of memory whatever its length. The feeder
// closes a finished stream and frees its sample.
#define FMOD_BUILD
#include "fmod.h"
#include "mp3frames.h"

#include <mmreg.h>
#include <msacm.h>
#include <stdlib.h>
#include <string.h>

namespace {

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

} // namespace

struct FSOUND_SAMPLE {
    char name[MAX_PATH];    // the file's full name and its byte range, for a second play
    int offset, length;
    WAVEFORMATEX format;    // 16-bit PCM at the file's rate and channel count
    Decoder* decoder;       // opened by the load; the first play takes it
    int frequency;          // -1: the file's own rate
    int volume;             // 0..255
    int pan;
    int priority;
    int playing;            // channels still using it
    bool played;            // started at least once: free it when the last channel ends
    FSOUND_SAMPLE* next;
};

namespace {

// Four buffers of a quarter second: the feeder keeps up to a second decoded
// ahead, which rides out a busy machine without holding much.
const int kBuffers = 4;
const int kBufferDivisor = 4;
// File bytes handed to the codec at a time.
const DWORD kChunk = 8192;
// How far into the file (after a tag) the first frames are looked for.
const DWORD kScanBytes = 65536;
// The feeder opens the devices of new sounds once the caller has made no
// call for this long. Opening a device is the slowest thing the library does,
// and under Wine it slows the windows that the caller's thread creates around
// its calls (an alert for each sound), as both go through the same server.
const DWORD kQuietMs = 100;

enum ChannelState {
    kFree,
    kQueued,                // started by the caller, not yet taken up by the feeder
    kPlaying                // the feeder's: its stream and buffers
};

struct Channel {
    ChannelState state;
    FSOUND_SAMPLE* sample;
    Decoder* decoder;
    WAVEFORMATEX format;
    int volume;             // fixed when the sound starts
    HWAVEOUT out;
    bool open;
    WAVEHDR headers[kBuffers];
    bool queued[kBuffers];  // written and not yet handed back
    BYTE* buffers;
};

// The lock guards the channels' states, the samples list and the counts; the
// feeder does its slow work (device, decoder) without it, on channels whose
// state says they are its own.
CRITICAL_SECTION lock;
bool initialised = false;
bool outputOk = true, driverOk = true, mixerOk = true;
int channelCount = 0;
Channel channels[FSOUND_MAX_CHANNELS];
FSOUND_SAMPLE* samples = nullptr;
HANDLE wakeEvent = nullptr;     // a sound started, a buffer came back, or the library closes
HANDLE quietTimer = nullptr;    // the caller has been quiet long enough to open devices
HANDLE feeder = nullptr;
volatile LONG stopping = 0;
volatile LONG lastCallTick = 0;  // GetTickCount of the caller's last load or start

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

// --- Decoding ----------------------------------------------------------------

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

// Up to size bytes of PCM, whole sample frames, at the volume (0..255); fewer
// only at the end of the sound.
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

// Opens the file, finds its first frames and decodes the first of them. Null
// when the file is missing, holds no MP3 frames there, or the codec refuses it.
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

// --- Samples and channels (with the lock held) -------------------------------

bool KnownSample(FSOUND_SAMPLE* sample)
{
    for (FSOUND_SAMPLE* s = samples; s; s = s->next)
        if (s == sample) return true;
    return false;
}

void FreeSample(FSOUND_SAMPLE* sample)
{
    for (FSOUND_SAMPLE** p = &samples; *p; p = &(*p)->next) {
        if (*p == sample) {
            *p = sample->next;
            break;
        }
    }
    CloseDecoder(sample->decoder);
    free(sample);
}

// The channel is free again; its sample goes once no channel uses it.
void ReleaseChannel(Channel& c)
{
    FSOUND_SAMPLE* sample = c.sample;
    c = Channel();
    if (sample && --sample->playing == 0 && sample->played) FreeSample(sample);
}

// --- The feeder (without the lock, on its own channels) ----------------------

void CloseStream(Channel& c, bool stop)
{
    if (c.open) {
        if (stop) waveOutReset(c.out);
        for (WAVEHDR& h : c.headers)
            if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(c.out, &h, sizeof h);
        waveOutClose(c.out);
    }
    CloseDecoder(c.decoder);
    free(c.buffers);
    c.decoder = nullptr;
    c.buffers = nullptr;
    c.open = false;
}

// Writes every buffer that is not with waveOut with the next part of the
// sound. False once the sound has ended and every buffer is back.
bool Refill(Channel& c)
{
    bool inFlight = false;
    for (int i = 0; i < kBuffers; ++i) {
        WAVEHDR& h = c.headers[i];
        if (c.queued[i] && !(h.dwFlags & WHDR_DONE)) {
            inFlight = true;
            continue;
        }
        c.queued[i] = false;
        DWORD bytes = c.decoder ? DecodeInto(*c.decoder, c.format, c.volume, c.buffers + i * h.dwUser, h.dwUser) : 0;
        if (bytes == 0) continue;
        h.dwBufferLength = bytes;
        h.dwFlags &= ~WHDR_DONE;
        if (waveOutWrite(c.out, &h, sizeof h) != MMSYSERR_NOERROR) return inFlight;
        c.queued[i] = true;
        inFlight = true;
    }
    return inFlight;
}

// Opens the stream of a channel the caller started: its sample's decoder (or
// a new one for a second play of the sample), the device, the first buffers.
bool StartStream(Channel& c, FSOUND_SAMPLE* sample)
{
    if (!c.decoder) {
        WAVEFORMATEX format;
        c.decoder = OpenDecoder(sample->name, sample->offset, sample->length, format);
        if (!c.decoder) return false;
    }
    DWORD bufferBytes = c.format.nAvgBytesPerSec / kBufferDivisor;
    bufferBytes -= bufferBytes % c.format.nBlockAlign;
    c.buffers = static_cast<BYTE*>(malloc(size_t(bufferBytes) * kBuffers));
    if (!c.buffers || bufferBytes == 0) return false;
    if (waveOutOpen(&c.out, WAVE_MAPPER, &c.format, reinterpret_cast<DWORD_PTR>(wakeEvent), 0, CALLBACK_EVENT) !=
        MMSYSERR_NOERROR)
        return false;
    c.open = true;
    for (int i = 0; i < kBuffers; ++i) {
        WAVEHDR& h = c.headers[i];
        h = WAVEHDR();
        h.lpData = reinterpret_cast<LPSTR>(c.buffers + size_t(i) * bufferBytes);
        h.dwBufferLength = bufferBytes;
        h.dwUser = bufferBytes;
        if (waveOutPrepareHeader(c.out, &h, sizeof h) != MMSYSERR_NOERROR) return false;
    }
    return Refill(c);
}

// Milliseconds until the caller has been quiet for kQuietMs, 0 when it has.
DWORD UntilQuiet()
{
    DWORD since = GetTickCount() - static_cast<DWORD>(lastCallTick);
    return since < kQuietMs ? kQuietMs - since : 0;
}

// Serves every channel once: starts new ones (once the caller is quiet),
// refills playing ones, closes and releases those that have ended or could
// not start. Gives the milliseconds after which it wants to be called again
// though nothing wakes it, 0 for not.
DWORD ServeChannels()
{
    DWORD wait = 0;
    bool quiet = UntilQuiet() == 0;
    for (int i = 0; i < FSOUND_MAX_CHANNELS && !stopping; ++i) {
        Channel& c = channels[i];
        EnterCriticalSection(&lock);
        ChannelState state = c.state;
        FSOUND_SAMPLE* sample = c.sample;
        if (state == kQueued && !quiet) {
            state = kFree;
            wait = UntilQuiet() + 1;
        }
        if (state == kQueued) c.state = kPlaying;
        LeaveCriticalSection(&lock);
        if (state == kFree) continue;
        bool going = state == kQueued ? StartStream(c, sample) : Refill(c);
        if (going) continue;
        CloseStream(c, true);
        EnterCriticalSection(&lock);
        ReleaseChannel(c);
        LeaveCriticalSection(&lock);
    }
    return wait;
}

// The feeder is woken by events alone: waveOut signals every buffer it hands
// back. (The delay for a quiet caller is a waitable timer rather than a wait's
// timeout, which Wine under a faked clock never ends.)
DWORD WINAPI FeederThread(void* module)
{
    HANDLE wakers[2] = {wakeEvent, quietTimer};
    while (!stopping) {
        WaitForMultipleObjects(2, wakers, FALSE, INFINITE);
        DWORD wait = stopping ? 0 : ServeChannels();
        if (wait) {
            LARGE_INTEGER due;
            due.QuadPart = -10000LL * wait;
            SetWaitableTimer(quietTimer, &due, 0, nullptr, nullptr, FALSE);
        }
    }
    for (Channel& c : channels) {
        if (c.state == kFree) continue;
        CloseStream(c, true);
        EnterCriticalSection(&lock);
        ReleaseChannel(c);
        LeaveCriticalSection(&lock);
    }
    FreeLibraryAndExitThread(static_cast<HMODULE>(module), 0);
}

} // namespace

extern "C" {

BOOL WINAPI FSOUND_SetOutput(int outputType)
{
    EnterCriticalSection(&lock);
    bool ok = !initialised;
    if (ok) outputOk = outputType == FSOUND_OUTPUT_WAVEOUT;
    LeaveCriticalSection(&lock);
    return ok && outputType == FSOUND_OUTPUT_WAVEOUT;
}

BOOL WINAPI FSOUND_SetDriver(int driver)
{
    EnterCriticalSection(&lock);
    bool ok = !initialised;
    if (ok) driverOk = driver == FSOUND_DRIVER_DEFAULT;
    LeaveCriticalSection(&lock);
    return ok && driver == FSOUND_DRIVER_DEFAULT;
}

BOOL WINAPI FSOUND_SetMixer(int mixer)
{
    EnterCriticalSection(&lock);
    bool ok = !initialised;
    if (ok) mixerOk = mixer == FSOUND_MIXER_DEFAULT;
    LeaveCriticalSection(&lock);
    return ok && mixer == FSOUND_MIXER_DEFAULT;
}

BOOL WINAPI FSOUND_Init(int mixRate, int maxChannels, unsigned int flags)
{
    if (mixRate < 8000 || mixRate > 192000 || maxChannels < 1 || maxChannels > FSOUND_MAX_CHANNELS || flags != 0)
        return FALSE;
    EnterCriticalSection(&lock);
    BOOL result = FALSE;
    if (!initialised && outputOk && driverOk && mixerOk) {
        // The feeder holds its own reference to this module, so it can end
        // even while the library is being unloaded.
        HMODULE self = nullptr;
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&FSOUND_Init), &self);
        wakeEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        quietTimer = CreateWaitableTimerA(nullptr, FALSE, nullptr);
        stopping = 0;
        feeder = wakeEvent && quietTimer && self ? CreateThread(nullptr, 0, FeederThread, self, 0, nullptr) : nullptr;
        if (feeder) {
            channelCount = maxChannels;
            initialised = true;
            result = TRUE;
        } else {
            if (self) FreeLibrary(self);
            if (wakeEvent) CloseHandle(wakeEvent);
            if (quietTimer) CloseHandle(quietTimer);
            wakeEvent = quietTimer = nullptr;
        }
    }
    LeaveCriticalSection(&lock);
    return result;
}

FSOUND_SAMPLE* WINAPI FSOUND_Sample_Load(int index, const char* name, unsigned int mode, int offset, int length)
{
    if (index != FSOUND_FREE || !name || !*name || (mode & ~FSOUND_LOAD_MP3) || offset < 0 || length < 0)
        return nullptr;
    EnterCriticalSection(&lock);
    bool ready = initialised;
    LeaveCriticalSection(&lock);
    if (!ready) return nullptr;
    InterlockedExchange(&lastCallTick, static_cast<LONG>(GetTickCount()));

    FSOUND_SAMPLE* sample = static_cast<FSOUND_SAMPLE*>(calloc(1, sizeof(FSOUND_SAMPLE)));
    if (!sample) return nullptr;
    // The file is read again by its name while it plays, after the caller may
    // have changed the current folder. A full name that does not fit is no file.
    DWORD full = GetFullPathNameA(name, MAX_PATH, sample->name, nullptr);
    sample->offset = offset;
    sample->length = length;
    sample->decoder = full && full < MAX_PATH ? OpenDecoder(sample->name, offset, length, sample->format) : nullptr;
    sample->frequency = FSOUND_DEFAULT_FREQUENCY;
    sample->volume = 255;
    sample->pan = FSOUND_PAN_CENTRE;
    sample->priority = 128;

    EnterCriticalSection(&lock);
    bool keep = initialised && sample->decoder;
    if (keep) {
        sample->next = samples;
        samples = sample;
    }
    LeaveCriticalSection(&lock);
    if (keep) return sample;
    CloseDecoder(sample->decoder);
    free(sample);
    return nullptr;
}

BOOL WINAPI FSOUND_Sample_SetDefaults(FSOUND_SAMPLE* sample, int frequency, int volume, int pan, int priority)
{
    if ((frequency != FSOUND_DEFAULT_FREQUENCY && (frequency < 100 || frequency > 192000)) || volume < -1 ||
        volume > 255 || pan < -1 || pan > 255 || priority < -1 || priority > 255)
        return FALSE;
    EnterCriticalSection(&lock);
    bool known = KnownSample(sample);
    if (known) {
        if (frequency != FSOUND_DEFAULT_FREQUENCY) sample->frequency = frequency;
        if (volume >= 0) sample->volume = volume;
        if (pan >= 0) sample->pan = pan;
        if (priority >= 0) sample->priority = priority;
    }
    LeaveCriticalSection(&lock);
    return known;
}

int WINAPI FSOUND_PlaySoundEx(int channel, FSOUND_SAMPLE* sample, FSOUND_DSPUNIT* dsp, BOOL paused)
{
    EnterCriticalSection(&lock);
    int chosen = -1;
    if (initialised && KnownSample(sample)) {
        if (dsp || paused) {
            // not supported
        } else if (channel == FSOUND_FREE) {
            for (int i = 0; i < channelCount && chosen < 0; ++i)
                if (channels[i].state == kFree) chosen = i;
        } else if (channel >= 0 && channel < channelCount && channels[channel].state == kFree) {
            chosen = channel;
        }
        if (chosen >= 0) {
            // The feeder opens the device and decodes; the sound's format and
            // volume are fixed now.
            Channel& c = channels[chosen];
            c = Channel();
            c.state = kQueued;
            c.sample = sample;
            c.decoder = sample->decoder;
            sample->decoder = nullptr;
            c.format = sample->format;
            if (sample->frequency != FSOUND_DEFAULT_FREQUENCY) {
                c.format.nSamplesPerSec = sample->frequency;
                c.format.nAvgBytesPerSec = c.format.nBlockAlign * c.format.nSamplesPerSec;
            }
            c.volume = sample->volume;
            ++sample->playing;
            sample->played = true;
            InterlockedExchange(&lastCallTick, static_cast<LONG>(GetTickCount()));
            SetEvent(wakeEvent);
        } else if (sample->playing == 0) {
            // Nobody could release a sample that never starts.
            FreeSample(sample);
        }
    }
    LeaveCriticalSection(&lock);
    return chosen;
}

void WINAPI FSOUND_Close(void)
{
    EnterCriticalSection(&lock);
    HANDLE thread = feeder;
    bool wasInitialised = initialised;
    initialised = false;
    feeder = nullptr;
    LeaveCriticalSection(&lock);
    if (!wasInitialised) return;

    // The feeder stops and closes its streams, and releases their samples.
    stopping = 1;
    SetEvent(wakeEvent);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);

    EnterCriticalSection(&lock);
    while (samples) FreeSample(samples);
    channelCount = 0;
    CloseHandle(wakeEvent);
    CloseHandle(quietTimer);
    wakeEvent = quietTimer = nullptr;
    outputOk = driverOk = mixerOk = true;
    LeaveCriticalSection(&lock);
}

} // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) InitializeCriticalSection(&lock);
    return TRUE;
}
