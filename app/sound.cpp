// Alert sounds: an MP3 file started through fmod.dll and left to play.
#include "pellio.h"
#include "fmod.h"
#include "profile.h"
#include <string.h>

bool isSoundReady = false;

// The default sound beside the executable. When the folder is too long for
// the name to fit, the default stays empty: a cut path would name another file.
static void SetDefaultSoundName()
{
    static const char kName[] = "\\rem.mp3";
    size_t dirLength = strlen(szAppDir);
    if (dirLength == 0 || dirLength + sizeof kName > sizeof szSoundFileName) return;
    memcpy(szSoundFileName, szAppDir, dirLength);
    memcpy(szSoundFileName + dirLength, kName, sizeof kName);
}

void playMp3(char* path)
{
    if (!bPlaySound) return;
    if (!isSoundReady) {
        FSOUND_SetOutput(FSOUND_OUTPUT_WAVEOUT);
        FSOUND_SetDriver(FSOUND_DRIVER_DEFAULT);
        FSOUND_SetMixer(FSOUND_MIXER_DEFAULT);
        FSOUND_Init(44100, 32, 0);
        if (szSoundFileName[0] == '\0') SetDefaultSoundName();
        isSoundReady = true;
    }
    const char* name = path && path[0] ? path : szSoundFileName;
    FSOUND_SAMPLE* sample = FSOUND_Sample_Load(FSOUND_FREE, name, FSOUND_LOAD_MP3, 0, 0);
    if (!sample) return;
    FSOUND_Sample_SetDefaults(sample, FSOUND_DEFAULT_FREQUENCY, playedVolume(volume), FSOUND_PAN_CENTRE, 255);
    FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, FALSE);
}

void CloseSound()
{
    FSOUND_Close();
}
