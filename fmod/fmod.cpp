// fmod.dll: MP3 files decoded through the Audio Compression Manager and
// played through waveOut. Each channel is its own waveOut stream holding the
// whole decoded sound in one buffer, so starting a sound never waits and
// several sounds overlap. A reaper thread closes the streams that have
// finished and frees their buffers, and the samples once they were played.
#define FMOD_BUILD
#include "fmod.h"

#include <mmreg.h>
#include <msacm.h>
#include <stdlib.h>
#include <string.h>

struct FSOUND_SAMPLE {
    WAVEFORMATEX format;    // 16-bit PCM at the file's rate and channel count
    BYTE* pcm;
    DWORD pcmBytes;
    int frequency;          // -1: the file's own rate
    int volume;             // 0..255
    int pan;
    int priority;
    int playing;            // channels still using it
    bool played;            // started at least once: free it when the last channel ends
    FSOUND_SAMPLE* next;
};

namespace {

struct Channel {
    bool busy;
    HWAVEOUT out;
    WAVEHDR header;
    BYTE* data;             // the sample's PCM with this channel's volume applied
    FSOUND_SAMPLE* sample;
};

// Limits that keep one odd file from taking the machine's memory.
const LONGLONG kMaxFileBytes = 64LL * 1024 * 1024;
const DWORD kMaxPcmBytes = 512u * 1024 * 1024;

CRITICAL_SECTION lock;
bool initialised = false;
bool outputOk = true, driverOk = true, mixerOk = true;
int channelCount = 0;
Channel channels[FSOUND_MAX_CHANNELS];
FSOUND_SAMPLE* samples = nullptr;
HANDLE doneEvent = nullptr;     // signalled by waveOut whenever a stream finishes
HANDLE reaper = nullptr;
volatile LONG stopping = 0;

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
    free(sample->pcm);
    free(sample);
}

// Stops (if still playing) and releases one channel. Called with the lock held.
void ReleaseChannel(Channel& c, bool stop)
{
    if (stop) waveOutReset(c.out);
    waveOutUnprepareHeader(c.out, &c.header, sizeof c.header);
    waveOutClose(c.out);
    free(c.data);
    FSOUND_SAMPLE* sample = c.sample;
    c = Channel();
    if (sample && --sample->playing == 0 && sample->played) FreeSample(sample);
}

void ReapFinished()
{
    for (int i = 0; i < channelCount; ++i)
        if (channels[i].busy && (channels[i].header.dwFlags & WHDR_DONE))
            ReleaseChannel(channels[i], false);
}

DWORD WINAPI ReaperThread(void* module)
{
    while (!stopping) {
        WaitForSingleObject(doneEvent, 500);
        EnterCriticalSection(&lock);
        ReapFinished();
        LeaveCriticalSection(&lock);
    }
    FreeLibraryAndExitThread(static_cast<HMODULE>(module), 0);
}

// --- MP3 frame headers -------------------------------------------------------

struct FrameInfo {
    int version;            // 1: MPEG-1, 2: MPEG-2, 25: MPEG-2.5
    int bitrate;            // kbit/s
    int sampleRate;
    int channels;
    int length;             // bytes, header included
};

bool ParseFrame(const BYTE* h, FrameInfo& f)
{
    static const int rates1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int rates2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static const int freqs[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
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
    int padding = (h[2] >> 1) & 1;
    f.length = (f.version == 1 ? 144000 : 72000) * f.bitrate / f.sampleRate + padding;
    return true;
}

// The first frame that is followed by a second one of the same stream: a lone
// sync pattern in other data does not count as MP3.
bool FindFirstFrame(const BYTE* data, size_t size, size_t& start, FrameInfo& first)
{
    size_t pos = 0;
    if (size >= 10 && memcmp(data, "ID3", 3) == 0) {
        size_t tag = ((data[6] & 0x7F) << 21) | ((data[7] & 0x7F) << 14) | ((data[8] & 0x7F) << 7) | (data[9] & 0x7F);
        pos = 10 + tag + ((data[5] & 0x10) ? 10 : 0);
    }
    for (; pos + 4 <= size; ++pos) {
        FrameInfo f, g;
        if (!ParseFrame(data + pos, f)) continue;
        size_t next = pos + f.length;
        if (next + 4 > size || !ParseFrame(data + next, g)) continue;
        if (g.version != f.version || g.sampleRate != f.sampleRate) continue;
        start = pos;
        first = f;
        return true;
    }
    return false;
}

// --- Decoding ----------------------------------------------------------------

bool Append(BYTE*& pcm, DWORD& bytes, DWORD& capacity, const BYTE* add, DWORD count)
{
    if (count > kMaxPcmBytes - bytes) return false;
    if (bytes + count > capacity) {
        DWORD grown = capacity ? capacity : 65536;
        while (grown < bytes + count) grown = grown > kMaxPcmBytes / 2 ? kMaxPcmBytes : grown * 2;
        BYTE* p = static_cast<BYTE*>(realloc(pcm, grown));
        if (!p) return false;
        pcm = p;
        capacity = grown;
    }
    memcpy(pcm + bytes, add, count);
    bytes += count;
    return true;
}

// Decodes the MP3 stream in data[0, size) to 16-bit PCM. Null when the file
// holds no MP3 frames, was cut inside a frame, or the decoder fails on it.
FSOUND_SAMPLE* Decode(const BYTE* data, size_t size)
{
    size_t start;
    FrameInfo f;
    if (!FindFirstFrame(data, size, start, f)) return nullptr;
    // A last frame that runs past the end of the file: the file was cut.
    size_t end = start;
    for (FrameInfo g; end + 4 <= size && ParseFrame(data + end, g) && g.version == f.version &&
                      g.sampleRate == f.sampleRate;)
        end += g.length;
    if (end > size) return nullptr;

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
    mp3.nBlockSize = static_cast<WORD>(f.length - ((data[start + 2] >> 1) & 1));
    mp3.nFramesPerBlock = 1;
    mp3.nCodecDelay = 0;

    WAVEFORMATEX pcmFormat = {};
    pcmFormat.wFormatTag = WAVE_FORMAT_PCM;
    pcmFormat.nChannels = mp3.wfx.nChannels;
    pcmFormat.nSamplesPerSec = f.sampleRate;
    pcmFormat.wBitsPerSample = 16;
    pcmFormat.nBlockAlign = static_cast<WORD>(2 * f.channels);
    pcmFormat.nAvgBytesPerSec = pcmFormat.nBlockAlign * f.sampleRate;

    HACMSTREAM stream;
    if (acmStreamOpen(&stream, nullptr, &mp3.wfx, &pcmFormat, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME))
        return nullptr;

    const DWORD kChunk = 16384;
    DWORD dstSize = 0;
    if (acmStreamSize(stream, kChunk, &dstSize, ACM_STREAMSIZEF_SOURCE) || dstSize == 0)
        dstSize = 1152 * 4 * 32;
    dstSize = dstSize * 2 + 1152 * 4 * 8;   // room for what the decoder holds back
    BYTE* src = static_cast<BYTE*>(malloc(kChunk));
    BYTE* dst = static_cast<BYTE*>(malloc(dstSize));
    BYTE* pcm = nullptr;
    DWORD pcmBytes = 0, capacity = 0;
    bool ok = src && dst;

    ACMSTREAMHEADER header = {};
    header.cbStruct = sizeof header;
    header.pbSrc = src;
    header.cbSrcLength = kChunk;
    header.pbDst = dst;
    header.cbDstLength = dstSize;
    bool prepared = ok && acmStreamPrepareHeader(stream, &header, 0) == 0;
    ok = prepared;

    size_t pos = start;
    DWORD pending = 0;      // source bytes left over from the last call
    bool firstCall = true;
    int idle = 0;           // calls in a row that neither took nor gave anything
    while (ok) {
        DWORD take = static_cast<DWORD>(size - pos < kChunk - pending ? size - pos : kChunk - pending);
        memcpy(src + pending, data + pos, take);
        pos += take;
        DWORD have = pending + take;
        bool last = pos == size;
        header.cbSrcLength = have;
        header.cbSrcLengthUsed = 0;
        header.cbDstLengthUsed = 0;
        DWORD flags = last ? ACM_STREAMCONVERTF_END : ACM_STREAMCONVERTF_BLOCKALIGN;
        if (firstCall) flags |= ACM_STREAMCONVERTF_START;
        firstCall = false;
        if (acmStreamConvert(stream, &header, flags)) {
            ok = false;     // damaged frames the decoder gave up on
            break;
        }
        DWORD used = header.cbSrcLengthUsed > have ? have : header.cbSrcLengthUsed;
        if (header.cbDstLengthUsed && !Append(pcm, pcmBytes, capacity, dst, header.cbDstLengthUsed))
            ok = false;
        pending = have - used;
        if (pending) memmove(src, src + used, pending);
        if (used == 0 && take == 0 && header.cbDstLengthUsed == 0) {
            if (++idle >= 2) break;
        } else {
            idle = 0;
        }
        if (last && pending == 0 && header.cbDstLengthUsed == 0) break;
    }

    if (prepared) {
        header.cbSrcLength = kChunk;
        header.cbDstLength = dstSize;
        acmStreamUnprepareHeader(stream, &header, 0);
    }
    acmStreamClose(stream, 0);
    free(src);
    free(dst);

    pcmBytes -= pcmBytes % pcmFormat.nBlockAlign;
    if (!ok || pcmBytes == 0) {
        free(pcm);
        return nullptr;
    }
    FSOUND_SAMPLE* sample = static_cast<FSOUND_SAMPLE*>(calloc(1, sizeof(FSOUND_SAMPLE)));
    if (!sample) {
        free(pcm);
        return nullptr;
    }
    sample->format = pcmFormat;
    sample->pcm = pcm;
    sample->pcmBytes = pcmBytes;
    sample->frequency = FSOUND_DEFAULT_FREQUENCY;
    sample->volume = 255;
    sample->pan = FSOUND_PAN_CENTRE;
    sample->priority = 128;
    return sample;
}

// Reads bytes [offset, offset + length) of the file (length 0: to its end).
BYTE* ReadFileBytes(const char* name, int offset, int length, size_t& size)
{
    HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    BYTE* data = nullptr;
    LARGE_INTEGER fileSize;
    if (GetFileSizeEx(file, &fileSize) && fileSize.QuadPart > offset) {
        LONGLONG count = fileSize.QuadPart - offset;
        if (length > 0 && length < count) count = length;
        LARGE_INTEGER at;
        at.QuadPart = offset;
        if (count <= kMaxFileBytes && SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) {
            data = static_cast<BYTE*>(malloc(static_cast<size_t>(count)));
            DWORD read = 0;
            if (data && ReadFile(file, data, static_cast<DWORD>(count), &read, nullptr) && read == count) {
                size = read;
            } else {
                free(data);
                data = nullptr;
            }
        }
    }
    CloseHandle(file);
    return data;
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
        // The reaper holds its own reference to this module, so it can end
        // even while the library is being unloaded.
        HMODULE self = nullptr;
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&FSOUND_Init), &self);
        doneEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        stopping = 0;
        reaper = doneEvent && self ? CreateThread(nullptr, 0, ReaperThread, self, 0, nullptr) : nullptr;
        if (reaper) {
            channelCount = maxChannels;
            initialised = true;
            result = TRUE;
        } else {
            if (self) FreeLibrary(self);
            if (doneEvent) CloseHandle(doneEvent);
            doneEvent = nullptr;
        }
    }
    LeaveCriticalSection(&lock);
    return result;
}

FSOUND_SAMPLE* WINAPI FSOUND_Sample_Load(int index, const char* name, unsigned int mode, int offset, int length)
{
    if (index != FSOUND_FREE || !name || !*name || (mode & ~FSOUND_DECODE_TO_MEMORY) || offset < 0 || length < 0)
        return nullptr;
    EnterCriticalSection(&lock);
    bool ready = initialised;
    LeaveCriticalSection(&lock);
    if (!ready) return nullptr;

    // Decoding runs outside the lock: finished sounds go on being released.
    size_t size = 0;
    BYTE* data = ReadFileBytes(name, offset, length, size);
    if (!data) return nullptr;
    FSOUND_SAMPLE* sample = Decode(data, size);
    free(data);
    if (!sample) return nullptr;

    EnterCriticalSection(&lock);
    if (initialised) {
        sample->next = samples;
        samples = sample;
    } else {
        free(sample->pcm);
        free(sample);
        sample = nullptr;
    }
    LeaveCriticalSection(&lock);
    return sample;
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
    if (dsp || paused) return -1;
    EnterCriticalSection(&lock);
    int result = -1;
    if (initialised && KnownSample(sample)) {
        ReapFinished();
        int chosen = -1;
        if (channel == FSOUND_FREE) {
            for (int i = 0; i < channelCount && chosen < 0; ++i)
                if (!channels[i].busy) chosen = i;
        } else if (channel >= 0 && channel < channelCount && !channels[channel].busy) {
            chosen = channel;
        }
        BYTE* data = chosen >= 0 ? static_cast<BYTE*>(malloc(sample->pcmBytes)) : nullptr;
        if (data) {
            // The volume is applied to this channel's own copy of the sound.
            const short* in = reinterpret_cast<const short*>(sample->pcm);
            short* out = reinterpret_cast<short*>(data);
            for (DWORD i = 0, n = sample->pcmBytes / 2; i < n; ++i)
                out[i] = static_cast<short>(in[i] * sample->volume / 255);
            WAVEFORMATEX format = sample->format;
            if (sample->frequency != FSOUND_DEFAULT_FREQUENCY) {
                format.nSamplesPerSec = sample->frequency;
                format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
            }
            Channel& c = channels[chosen];
            c.header = WAVEHDR();
            c.header.lpData = reinterpret_cast<LPSTR>(data);
            c.header.dwBufferLength = sample->pcmBytes;
            if (waveOutOpen(&c.out, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(doneEvent), 0,
                            CALLBACK_EVENT) == MMSYSERR_NOERROR) {
                if (waveOutPrepareHeader(c.out, &c.header, sizeof c.header) == MMSYSERR_NOERROR) {
                    if (waveOutWrite(c.out, &c.header, sizeof c.header) == MMSYSERR_NOERROR) {
                        c.busy = true;
                        c.data = data;
                        c.sample = sample;
                        ++sample->playing;
                        sample->played = true;
                        result = chosen;
                    } else {
                        waveOutUnprepareHeader(c.out, &c.header, sizeof c.header);
                    }
                }
                if (result < 0) waveOutClose(c.out);
            }
            if (result < 0) {
                free(data);
                c = Channel();
            }
        }
    }
    LeaveCriticalSection(&lock);
    return result;
}

void WINAPI FSOUND_Close(void)
{
    EnterCriticalSection(&lock);
    HANDLE thread = reaper;
    bool wasInitialised = initialised;
    initialised = false;
    reaper = nullptr;
    LeaveCriticalSection(&lock);
    if (!wasInitialised) return;

    stopping = 1;
    SetEvent(doneEvent);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);

    EnterCriticalSection(&lock);
    for (int i = 0; i < channelCount; ++i)
        if (channels[i].busy) ReleaseChannel(channels[i], true);
    while (samples) FreeSample(samples);
    channelCount = 0;
    CloseHandle(doneEvent);
    doneEvent = nullptr;
    outputOk = driverOk = mixerOk = true;
    LeaveCriticalSection(&lock);
}

} // extern "C"

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) InitializeCriticalSection(&lock);
    return TRUE;
}
