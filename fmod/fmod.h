// fmod.dll: the small audio library Pellio plays its alert sounds with.
// It decodes an MP3 file to PCM (the system's Audio Compression Manager)
// while it plays it through waveOut, one waveOut stream per channel, so
// several sounds play at once. Nothing blocks: the device and the decoding
// belong to a thread of the library, a started sound plays to its end on its
// own, and the library releases it when it has finished. A playing sound
// holds a small amount of memory whatever its length.
#ifndef PELLIO_FMOD_H
#define PELLIO_FMOD_H

#include <windows.h>

#ifdef FMOD_BUILD
#define FMOD_API __declspec(dllexport)
#else
#define FMOD_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Opaque handles. A sample belongs to the library: once it has been played
// and its last channel has ended, or a start of it has failed while it was
// not playing, the library frees it, so the caller keeps no pointer to it
// after starting it.
typedef struct FSOUND_SAMPLE FSOUND_SAMPLE;
typedef struct FSOUND_DSPUNIT FSOUND_DSPUNIT;

enum {
    FSOUND_FREE = -1,               // any free sample slot or channel
    FSOUND_OUTPUT_WAVEOUT = 2,      // the only output: waveOut
    FSOUND_DRIVER_DEFAULT = 0,      // the system's default playback device
    FSOUND_MIXER_DEFAULT = 0,       // the only mixer
    FSOUND_LOAD_MP3 = 0x80000,      // an MP3 file, decoded as it plays (the only mode)
    FSOUND_DEFAULT_FREQUENCY = -1,  // play at the file's own sample rate
    FSOUND_PAN_CENTRE = 128,
    FSOUND_MAX_CHANNELS = 32
};

// Set-up, before FSOUND_Init. Each answers TRUE when the value is supported
// (the constants above) and the library is not initialised yet.
FMOD_API BOOL WINAPI FSOUND_SetOutput(int outputType);
FMOD_API BOOL WINAPI FSOUND_SetDriver(int driver);
FMOD_API BOOL WINAPI FSOUND_SetMixer(int mixer);

// Starts the library with up to maxChannels (1 to 32) sounds at a time.
// Every sound plays at its own rate, so mixRate is only checked (8000 to
// 192000); flags must be 0.
FMOD_API BOOL WINAPI FSOUND_Init(int mixRate, int maxChannels, unsigned int flags);

// Opens an MP3 file (windows-1251 path) for playing: finds its first frames
// and decodes the first of them; the rest is decoded while it plays. A
// relative name is made full here, against the current folder of the call,
// and must fit MAX_PATH then; the sound plays on whatever the current folder
// becomes. index:
// FSOUND_FREE; mode: FSOUND_LOAD_MP3 (or 0); offset and length: a byte range
// of the file, 0 and 0 for all of it. Null when the library is not
// initialised or the file is missing, empty, not MP3 (no two frames in a row
// within its first 64 KB after a tag) or its first frame does not decode. A
// file cut short or damaged further on plays up to there.
FMOD_API FSOUND_SAMPLE* WINAPI FSOUND_Sample_Load(int index, const char* name, unsigned int mode,
                                                  int offset, int length);

// Playback defaults of a sample: frequency in Hz or FSOUND_DEFAULT_FREQUENCY
// (-1 leaves it), volume 0 to 255 (-1 leaves it), pan 0 to 255 (sounds are
// always played centred), priority 0 to 255 (kept, not used). FALSE for a
// sample the library does not know or a value out of range.
FMOD_API BOOL WINAPI FSOUND_Sample_SetDefaults(FSOUND_SAMPLE* sample, int frequency, int volume,
                                               int pan, int priority);

// Starts the sample on a channel (FSOUND_FREE: any free one) at its volume
// of now and returns at once with the channel number, or -1 when it cannot
// play (unknown sample, no free channel; dsp must be null, a paused start is
// not supported). The library's thread opens the device: when there is none,
// the channel ends there. A sample that could not start, and plays on no
// other channel, is freed.
FMOD_API int WINAPI FSOUND_PlaySoundEx(int channel, FSOUND_SAMPLE* sample, FSOUND_DSPUNIT* dsp,
                                       BOOL paused);

// Stops every sound, ends the library's thread, frees every sample and ends
// the library; harmless when it was never initialised. FSOUND_Init may be
// called again afterwards.
FMOD_API void WINAPI FSOUND_Close(void);

#ifdef __cplusplus
}
#endif

#endif
