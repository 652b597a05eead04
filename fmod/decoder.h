// The decoding of one sound for fmod.dll: its MP3 file, read a piece at a
// time by the full name taken at the load, and the Audio Compression Manager
// stream that turns the pieces into 16-bit PCM.
#ifndef PELLIO_DECODER_H
#define PELLIO_DECODER_H

#include <windows.h>

struct Decoder;

// Opens the file (a full name), finds its first frames within the byte range
// offset..offset+length (length 0: to the file's end) and decodes the first of
// them; pcmFormat gets the PCM it decodes to. Null when the file is missing,
// holds no MP3 frames there, or the codec refuses it.
Decoder* OpenDecoder(const char* name, int offset, int length, WAVEFORMATEX& pcmFormat);

// Up to size bytes of PCM, whole sample frames, at the volume (0..255); fewer
// only at the end of the sound.
DWORD DecodeInto(Decoder& d, const WAVEFORMATEX& format, int volume, BYTE* out, DWORD size);

// Closes the codec and frees the decoder; harmless on null.
void CloseDecoder(Decoder* d);

#endif
