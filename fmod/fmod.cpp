// fmod.dll: MP3 files decoded (decoder.cpp) and played through waveOut, one
// waveOut stream per channel, so several sounds overlap. Loading a sample
// reads only the start of its file: enough to find the first frames and
// decode the first of them. Once a sound is started the library's own
// thread, the feeder, opens its stream and decodes the rest a little ahead
// of the play position into a few buffers, refilling each as waveOut hands
// it back; the file is open only while a piece of it is read. So a call
// never waits for the device or the decoder, and a playing sound holds the
// same small amount of memory whatever its length. The feeder closes a
// finished stream and frees its sample.
#define FMOD_BUILD
#include "fmod.h"
#include "decoder.h"

#include <stdlib.h>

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
