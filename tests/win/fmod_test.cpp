// fmod.dll and playMp3 under Wine, heard through the real waveOut path: the
// test's ALSA configuration writes every stream Wine plays into its own raw
// file in the capture folder, which the tests read back.
#include "pellio.h"
#include "fmod.h"
#include "replace_playing.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <malloc.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <vector>

// The settings and the executable folder that playMp3 reads; the program
// defines them in its settings and main-window code.
bool bPlaySound = false;
int volume = 200;
char szSoundFileName[MAX_PATH] = "";
char szAppDir[MAX_PATH] = "";

namespace {

std::string WinePath(const char* unixPath)
{
    std::string path = std::string("Z:") + unixPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

const std::string kDir = WinePath(FMOD_TEST_DIR);
const std::string kCapture = WinePath(FMOD_TEST_CAPTURE);
const std::string kBin = WinePath(FMOD_TEST_BIN);

std::string Sound(const char* name) { return kDir + "\\" + name; }

std::vector<std::string> CaptureFiles()
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((kCapture + "\\stream.*.raw").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do names.push_back(kCapture + "\\" + found.cFileName);
    while (FindNextFileA(find, &found));
    FindClose(find);
    return names;
}

LONGLONG CaptureBytes()
{
    LONGLONG total = 0;
    for (const std::string& name : CaptureFiles()) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &data))
            total += (LONGLONG(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    return total;
}

void ClearCapture()
{
    for (const std::string& name : CaptureFiles()) DeleteFileA(name.c_str());
}

// One played stream, as 16-bit samples (the format fmod.dll opens waveOut
// with: the decoded file's own, mono unless said), at 44100 Hz.
struct Stream {
    std::string name;
    std::vector<short> samples;
    int channels = 1;

    int Peak() const
    {
        int peak = 0;
        for (short s : samples) peak = abs(s) > peak ? abs(s) : peak;
        return peak;
    }
    // Samples from the first to the last one above a tenth of the peak.
    size_t SoundingLength() const
    {
        int limit = Peak() / 10;
        size_t first = samples.size(), last = 0;
        for (size_t i = 0; i < samples.size(); ++i) {
            if (abs(samples[i]) > limit) {
                if (first == samples.size()) first = i;
                last = i;
            }
        }
        return first < samples.size() ? last - first + 1 : 0;
    }
    double SoundingSeconds() const { return SoundingLength() / (44100.0 * channels); }
    // The loudest sample of the sounding part's last half second.
    int PeakOfTheEnd() const
    {
        int limit = Peak() / 10;
        size_t last = samples.size();
        while (last > 0 && abs(samples[last - 1]) <= limit) --last;
        size_t from = last > size_t(22050 * channels) ? last - 22050 * channels : 0;
        int peak = 0;
        for (size_t i = from; i < last; ++i) peak = abs(samples[i]) > peak ? abs(samples[i]) : peak;
        return peak;
    }
    // Pitch from the zero crossings of the sounding part, at 44100 Hz.
    double Frequency() const
    {
        size_t first, last;
        Sounding(first, last);
        return FrequencyOf(first, last);
    }
    // The pitch of each whole quarter second of the sounding part.
    std::vector<double> Pitches() const
    {
        size_t first, last, window = 44100 / 4 * channels;
        Sounding(first, last);
        std::vector<double> pitches;
        for (size_t at = first; at + window <= last; at += window) pitches.push_back(FrequencyOf(at, at + window));
        return pitches;
    }

private:
    void Sounding(size_t& first, size_t& last) const
    {
        int limit = Peak() / 10;
        first = 0;
        last = samples.size();
        while (first < last && abs(samples[first]) <= limit) ++first;
        while (last > first && abs(samples[last - 1]) <= limit) --last;
    }
    double FrequencyOf(size_t first, size_t last) const
    {
        int crossings = 0;
        for (size_t i = first + 1; i < last; ++i)
            if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
        return last > first ? crossings / 2.0 * 44100.0 * channels / (last - first) : 0;
    }
};

std::vector<Stream> CapturedStreams(int channels = 1);

// Waits until at least count streams (of the given channels) have been
// captured that sounded for at least the given time (a tenth of a second
// short of it, for the fade) and have ended: their sounding part no longer
// grows.
bool WaitForSound(size_t count, double seconds, DWORD timeoutMs = 30000, int channels = 1)
{
    std::vector<size_t> before;
    DWORD start = GetTickCount();
    for (;;) {
        std::vector<size_t> lengths;
        for (const Stream& s : CapturedStreams(channels)) lengths.push_back(s.SoundingLength());
        size_t ended = 0;
        for (size_t i = 0; i < lengths.size() && i < before.size(); ++i)
            if (lengths[i] / (44100.0 * channels) >= seconds - 0.1 && lengths[i] == before[i]) ++ended;
        if (ended >= count) return true;
        if (GetTickCount() - start > timeoutMs) return false;
        before = lengths;
        Sleep(200);
    }
}

// The streams played since the last ClearCapture, once their writers have
// finished (the captured bytes stay the same for a while).
std::vector<Stream> ReadCapture()
{
    LONGLONG before = -1;
    for (int i = 0; i < 30; ++i) {
        Sleep(150);
        LONGLONG now = CaptureBytes();
        if (now == before) break;
        before = now;
    }
    return CapturedStreams();
}

// The streams captured so far.
std::vector<Stream> CapturedStreams(int channels)
{
    std::vector<Stream> streams;
    for (const std::string& name : CaptureFiles()) {
        HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        Stream stream;
        stream.name = name;
        stream.channels = channels;
        DWORD size = GetFileSize(file, nullptr), read = 0;
        stream.samples.resize(size / 2);
        if (size >= 2 && ReadFile(file, stream.samples.data(), size / 2 * 2, &read, nullptr) && stream.Peak() > 0)
            streams.push_back(stream);
        CloseHandle(file);
    }
    return streams;
}

std::vector<BYTE> ReadAll(const std::string& name)
{
    std::vector<BYTE> bytes;
    HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return bytes;
    bytes.resize(GetFileSize(file, nullptr));
    DWORD read = 0;
    if (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) read = 0;
    bytes.resize(read);
    CloseHandle(file);
    return bytes;
}

void WriteAll(const std::string& name, const std::vector<BYTE>& bytes)
{
    HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

double Seconds(LARGE_INTEGER from)
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return double(now.QuadPart - from.QuadPart) / frequency.QuadPart;
}

FSOUND_SAMPLE* Load(const std::string& name)
{
    return FSOUND_Sample_Load(FSOUND_FREE, name.c_str(), FSOUND_LOAD_MP3, 0, 0);
}

// Bytes in use on the C heap, which holds every sound's data (the library
// and this test share msvcrt). The process's committed pages would not do:
// the stacks of Wine's sound threads come and go by megabytes.
double HeapBytes()
{
    double used = 0;
    _HEAPINFO entry = {};
    while (_heapwalk(&entry) == _HEAPOK)
        if (entry._useflag == _USEDENTRY) used += double(entry._size);
    return used;
}

// Songs' length: ten minutes, stereo at 128 kbit/s (9.6 MB of file, 106 MB
// of sound decoded), pitch 660 or 990 Hz.
const char kLong660[] = "long660.mp3";
const char kLong990[] = "long990.mp3";

// Waits until count stereo streams have each sounded for at least seconds;
// calls each() between the looks.
template <typename F>
bool WaitForLongSounds(size_t count, double seconds, F each)
{
    DWORD start = GetTickCount();
    for (;;) {
        size_t longEnough = 0;
        for (const Stream& s : CapturedStreams(2))
            if (s.SoundingSeconds() >= seconds) ++longEnough;
        if (longEnough >= count) return true;
        if (GetTickCount() - start > 40000) return false;
        each();
        Sleep(100);
    }
}

int Play(const std::string& name, int vol)
{
    FSOUND_SAMPLE* sample = Load(name);
    if (!sample) return -2;
    FSOUND_Sample_SetDefaults(sample, FSOUND_DEFAULT_FREQUENCY, vol, FSOUND_PAN_CENTRE, 255);
    return FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, FALSE);
}

// The bytes, written as the file of that name and played alone, are heard
// for the given seconds (to within) at the given pitch.
void ExpectHeard(const char* file, const std::vector<BYTE>& bytes, double seconds, double within, double pitch)
{
    SCOPED_TRACE(file);
    ClearCapture();
    std::string name = kDir + "\\" + file;
    WriteAll(name, bytes);
    ASSERT_GE(Play(name, 200), 0);
    ASSERT_TRUE(WaitForSound(1, seconds));
    std::vector<Stream> streams = ReadCapture();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_NEAR(streams[0].SoundingLength() / 44100.0, seconds, within);
    EXPECT_NEAR(streams[0].Frequency(), pitch, 10);
}

class Fmod : public testing::Test {
protected:
    void SetUp() override
    {
        ClearCapture();
        Start();
    }
    void TearDown() override { FSOUND_Close(); }
    void Start()
    {
        ASSERT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_WAVEOUT));
        ASSERT_TRUE(FSOUND_SetDriver(FSOUND_DRIVER_DEFAULT));
        ASSERT_TRUE(FSOUND_SetMixer(FSOUND_MIXER_DEFAULT));
        ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    }
};

// Pitches of a stream's quarter seconds that are not the given one.
size_t PitchesOtherThan(const Stream& stream, double pitch)
{
    std::vector<double> pitches = stream.Pitches();
    return std::count_if(pitches.begin(), pitches.end(), [&](double p) { return fabs(p - pitch) > 30; });
}

// The current folder, back as it was when the test ends.
struct KeepCurrentFolder {
    char saved[MAX_PATH] = "";
    KeepCurrentFolder() { GetCurrentDirectoryA(MAX_PATH, saved); }
    ~KeepCurrentFolder() { SetCurrentDirectoryA(saved); }
};

// A 0.5 s tone of peak 0.8 plays once, whole, at the pitch of the file, and
// the volume scales it: 200 and 50 of 255.
TEST_F(Fmod, PlaysOnceAtTheGivenVolume)
{
    ASSERT_GE(Play(Sound("tone440.mp3"), 200), 0);
    ASSERT_TRUE(WaitForSound(1, 0.5));
    std::vector<Stream> loud = ReadCapture();
    ClearCapture();
    ASSERT_GE(Play(Sound("tone440.mp3"), 50), 0);
    ASSERT_TRUE(WaitForSound(1, 0.5));
    FSOUND_Close();
    std::vector<Stream> quiet = ReadCapture();

    ASSERT_EQ(loud.size(), 1u);
    ASSERT_EQ(quiet.size(), 1u);
    const double full = 0.8 * 32767;
    EXPECT_NEAR(loud[0].Peak(), full * 200 / 255, full * 0.08);
    EXPECT_NEAR(quiet[0].Peak(), full * 50 / 255, full * 0.03);
    EXPECT_NEAR(double(loud[0].Peak()) / quiet[0].Peak(), 4.0, 0.2);
    EXPECT_NEAR(loud[0].SoundingLength() / 44100.0, 0.5, 0.05);     // once, not looped
    EXPECT_NEAR(loud[0].Frequency(), 440, 10);
}

// Starting a 3 s sound returns before the sound has ended; it goes on after
// the call. (How fast the call is belongs to the benchmarks.)
TEST_F(Fmod, PlayReturnsWithoutWaiting)
{
    FSOUND_SAMPLE* sample = Load(Sound("tone550.mp3"));
    ASSERT_NE(sample, nullptr);
    ASSERT_TRUE(FSOUND_Sample_SetDefaults(sample, FSOUND_DEFAULT_FREQUENCY, 255, FSOUND_PAN_CENTRE, 255));
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    ASSERT_GE(FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, FALSE), 0);
    double took = Seconds(start);
    // A new volume is for later plays: this sound keeps its own to the end.
    EXPECT_TRUE(FSOUND_Sample_SetDefaults(sample, FSOUND_DEFAULT_FREQUENCY, 40, FSOUND_PAN_CENTRE, 255));
    std::vector<Stream> sofar = CapturedStreams();
    // A call that played the sound through would take its 3 s.
    EXPECT_LT(took, 2.0);
    EXPECT_TRUE(sofar.empty() || sofar[0].SoundingLength() / 44100.0 < 2.5);
    ASSERT_TRUE(WaitForSound(1, 3.0));
    FSOUND_Close();
    std::vector<Stream> streams = ReadCapture();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_NEAR(streams[0].SoundingLength() / 44100.0, 3.0, 0.1);
    EXPECT_NEAR(streams[0].PeakOfTheEnd(), 0.8 * 32767, 0.8 * 32767 * 0.08);
}

// Two sounds started together play at the same time, each on its own channel.
TEST_F(Fmod, TwoSoundsPlayTogether)
{
    int first = Play(Sound("tone660.mp3"), 200);
    int second = Play(Sound("tone990.mp3"), 200);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    ASSERT_TRUE(WaitForSound(2, 1.0));
    FSOUND_Close();
    std::vector<Stream> streams = ReadCapture();
    ASSERT_EQ(streams.size(), 2u);
    double low = streams[0].Frequency(), high = streams[1].Frequency();
    if (low > high) std::swap(low, high);
    EXPECT_NEAR(low, 660, 15);
    EXPECT_NEAR(high, 990, 15);
    for (const Stream& s : streams) EXPECT_NEAR(s.SoundingLength() / 44100.0, 1.0, 0.05);
}

// Files that hold no playable MP3 give a null sample, quickly: missing,
// empty, other data, frames the decoder gives up on from the start, a tag
// that runs past the file's end. Tags around the frames do not stop a good
// file. (What counts as frames and tags is tested natively.)
TEST_F(Fmod, UnloadableFilesGiveNoSample)
{
    std::vector<BYTE> good = ReadAll(Sound("tone660.mp3"));
    ASSERT_GT(good.size(), 4000u);
    size_t frame = 0;
    while (frame + 1 < good.size() && !(good[frame] == 0xFF && (good[frame + 1] & 0xE0) == 0xE0)) ++frame;
    std::vector<BYTE> noise(20000);
    unsigned seed = 12345;
    for (BYTE& b : noise) b = static_cast<BYTE>((seed = seed * 1103515245 + 12345) >> 16);
    auto join = [](std::vector<BYTE> a, const std::vector<BYTE>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Two whole frames of 128 kbit/s at 44.1 kHz: 417 bytes each, one more when padded.
    std::vector<BYTE> twoFrames(good.begin() + frame, good.begin() + frame + 2 * 418);
    std::vector<BYTE> bigTag = {'I', 'D', '3', 4, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F};
    std::vector<BYTE> frontTag = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 20};
    frontTag.resize(30, 'x');
    std::vector<BYTE> backTag = {'T', 'A', 'G'};
    backTag.resize(128, 'y');
    const char* text = "This is a text file, not a sound.\r\n";

    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"empty.mp3", {}},
        {"text.mp3", std::vector<BYTE>(text, text + strlen(text))},
        {"noise.mp3", noise},
        {"two-frames-then-noise.mp3", join(twoFrames, noise)},
        {"tag-longer-than-file.mp3", join(bigTag, good)},
    };
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    EXPECT_EQ(Load(kDir + "\\missing.mp3"), nullptr);
    EXPECT_EQ(Load(""), nullptr);
    for (const Case& c : cases) {
        std::string name = kDir + "\\" + c.name;
        WriteAll(name, c.bytes);
        EXPECT_EQ(Load(name), nullptr) << c.name;
    }
    EXPECT_LT(Seconds(start), 10.0);   // no file keeps the loader busy

    std::string tagged = kDir + "\\tagged.mp3";
    WriteAll(tagged, join(join(frontTag, good), backTag));
    EXPECT_GE(Play(tagged, 200), 0);
    ASSERT_TRUE(WaitForSound(1, 1.0));
    FSOUND_Close();
    std::vector<Stream> streams = ReadCapture();
    ASSERT_EQ(streams.size(), 1u);     // nothing of the bad files was played
    EXPECT_NEAR(streams[0].SoundingLength() / 44100.0, 1.0, 0.05);
}

// Tags stacked in front of the sound, walked over while the file is read
// 64 KB at a time: a tag of 100 bytes whose footer flag adds its last 10,
// then one of 300 KB (as some taggers leave a file); a run of 20,000 empty
// tags. The tone behind them is heard whole.
TEST_F(Fmod, SoundBehindStackedTagsIsHeardWhole)
{
    std::vector<BYTE> good = ReadAll(Sound("tone660.mp3"));   // 1 s
    ASSERT_GT(good.size(), 4000u);
    // A tag of 10 header bytes and the body's size in the 7-bit form; with
    // the footer flag 10 bytes of footer follow the body.
    auto tag = [](DWORD body, bool footer) {
        std::vector<BYTE> t = {'I', 'D', '3', 4, 0, BYTE(footer ? 0x10 : 0), BYTE((body >> 21) & 0x7F),
                               BYTE((body >> 14) & 0x7F), BYTE((body >> 7) & 0x7F), BYTE(body & 0x7F)};
        t.resize(10 + body, 0);
        if (footer) t.insert(t.end(), {'3', 'D', 'I', 4, 0, 0x10, t[6], t[7], t[8], t[9]});
        return t;
    };
    std::vector<BYTE> two = tag(80, true);
    ASSERT_EQ(two.size(), 100u);
    std::vector<BYTE> big = tag(300 * 1024 - 10, false);
    two.insert(two.end(), big.begin(), big.end());
    two.insert(two.end(), good.begin(), good.end());
    std::vector<BYTE> many;
    for (int i = 0; i < 20000; ++i) {
        std::vector<BYTE> empty = tag(0, false);
        many.insert(many.end(), empty.begin(), empty.end());
    }
    many.insert(many.end(), good.begin(), good.end());
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"two-tags.mp3", two},
        {"twenty-thousand-tags.mp3", many},
    };
    for (const Case& c : cases) ExpectHeard(c.name, c.bytes, 1.0, 0.05, 660);
}

// Plays the song of that name and waits until a second of it is heard;
// heard: the seconds heard by then.
void PlayForASecond(const std::string& name, double& heard)
{
    ASSERT_GE(Play(name, 200), 0);
    ASSERT_TRUE(WaitForLongSounds(1, 1.0, [] {}));
    heard = CapturedStreams(2)[0].SoundingSeconds();
}

// Well past where a song stops once its file can no longer be read: the
// second of buffers, the half second read ahead and what Wine holds.
const double kPlaysOn = 6.0;

// A song named relative to the current folder plays on after the folder
// changes, as a file dialog changes it, to one without that file.
TEST_F(Fmod, RelativeNamePlaysOnAfterTheCurrentFolderChanges)
{
    KeepCurrentFolder keep;
    const std::string elsewhere = kDir + "\\elsewhere";
    CreateDirectoryA(elsewhere.c_str(), nullptr);
    ASSERT_TRUE(SetCurrentDirectoryA(kDir.c_str()));
    double atChange = 0;
    ASSERT_NO_FATAL_FAILURE(PlayForASecond(kLong660, atChange));
    ASSERT_TRUE(SetCurrentDirectoryA(elsewhere.c_str()));
    ASSERT_EQ(GetFileAttributesA(kLong660), INVALID_FILE_ATTRIBUTES);
    WaitForLongSounds(1, atChange + kPlaysOn, [] {});
    std::vector<Stream> streams = CapturedStreams(2);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_GE(streams[0].SoundingSeconds(), atChange + kPlaysOn);
    EXPECT_NEAR(streams[0].Frequency(), 660, 15);
}

// The full name of a relative one is taken at the load: a file whose full
// name has 259 characters plays; one that would need 260 does not fit the
// path limit and loads nothing, as a missing file, though a sound sits at
// that full name cut to the limit.
TEST_F(Fmod, FullNameOfARelativeOneMustFitThePathLimit)
{
    KeepCurrentFolder keep;
    ASSERT_TRUE(SetCurrentDirectoryA(kDir.c_str()));
    const std::vector<BYTE> tone = ReadAll(Sound("tone440.mp3"));
    const char file[] = "\\t.mp3";
    for (size_t full : {259, 260}) {
        SCOPED_TRACE(full);
        // kDir, a folder of its own, the file.
        size_t folderLength = full - kDir.size() - 1 - strlen(file);
        ASSERT_TRUE(folderLength > 0 && folderLength < 256);
        const std::string name = std::string(folderLength, 'a') + file;
        CreateDirectoryA(name.substr(0, folderLength).c_str(), nullptr);
        WriteAll(name, tone);
        // Its full name's first 259 characters: "...\\t.mp".
        const std::string cut = name.substr(0, name.size() - 1);
        if (full == MAX_PATH) WriteAll(cut, tone);
        ClearCapture();
        int channel = Play(name, 200);
        char check[MAX_PATH];
        if (full < MAX_PATH) {
            EXPECT_EQ(GetFullPathNameA(name.c_str(), MAX_PATH, check, nullptr), full);
            EXPECT_GE(channel, 0);
            EXPECT_TRUE(WaitForSound(1, 0.5));
        } else {
            EXPECT_EQ(channel, -2);     // no sample
            EXPECT_FALSE(WaitForSound(1, 0.5, 3000));
            // The cut name's own sound loads.
            EXPECT_EQ(GetFullPathNameA(cut.c_str(), MAX_PATH, check, nullptr), 259u);
            EXPECT_NE(Load(cut), nullptr);
        }
    }
}

// Another program holds the playing file open for reading and deleting (as
// one that may delete it does): the song plays on, the library's reads share
// the file with it.
TEST_F(Fmod, PlayingFileHeldOpenForDeleteByAnotherProgramPlaysOn)
{
    const std::string song = kDir + "\\held.mp3";
    ASSERT_TRUE(CopyFileA(Sound(kLong660).c_str(), song.c_str(), FALSE));
    double atHold = 0;
    ASSERT_NO_FATAL_FAILURE(PlayForASecond(song, atHold));
    HANDLE holder = CreateFileA(song.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE) << GetLastError();
    WaitForLongSounds(1, atHold + kPlaysOn, [] {});
    CloseHandle(holder);
    std::vector<Stream> streams = CapturedStreams(2);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_GE(streams[0].SoundingSeconds(), atHold + kPlaysOn);
}

// While a song plays, another program replaces, renames, shortens or deletes
// its file. Each step succeeds, and the song ends: a shortened file where its
// bytes do, the others soon after, with what was read ahead. Nothing else is
// heard: the replacement, a song of another pitch, does not go on from where
// the song was. The next load of the name reads what is there then.
TEST_F(Fmod, PlayingFileCanBeReplacedRenamedShortenedOrDeleted)
{
    const std::string song = kDir + "\\playing.mp3";
    const std::string other = kDir + "\\replacement.mp3";
    enum Step { kReplace, kRename, kShorten, kDelete };
    struct Case {
        const char* name;
        Step step;
        double heard;           // seconds the song is heard; 0: it ends soon after the step
    } cases[] = {
        {"replaced", kReplace, 0},
        {"renamed", kRename, 0},
        // The first six seconds of a song at 128 kbit/s are 96,000 bytes;
        // the song has played about a second of them, read at most three.
        {"shortened", kShorten, 6.0},
        {"deleted", kDelete, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCapture();
        ASSERT_TRUE(CopyFileA(Sound(kLong660).c_str(), song.c_str(), FALSE));
        double atStep = 0;
        ASSERT_NO_FATAL_FAILURE(PlayForASecond(song, atStep));
        // Done from this process: the library's sharing is the same for
        // every other handle.
        if (c.step == kReplace) {
            ASSERT_TRUE(CopyFileA(Sound(kLong990).c_str(), other.c_str(), FALSE));
            DWORD error = 0;
            EXPECT_TRUE(ReplaceFileBeingPlayed(other.c_str(), song.c_str(), &error)) << error;
        } else if (c.step == kRename) {
            EXPECT_TRUE(MoveFileExA(song.c_str(), other.c_str(), MOVEFILE_REPLACE_EXISTING)) << GetLastError();
        } else if (c.step == kShorten) {
            HANDLE file = CreateFileA(song.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
            LARGE_INTEGER at;
            at.QuadPart = 96000;
            EXPECT_TRUE(SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file)) << GetLastError();
            CloseHandle(file);
        } else {
            EXPECT_TRUE(DeleteFileA(song.c_str())) << GetLastError();
        }
        EXPECT_TRUE(WaitForSound(1, c.heard ? c.heard : atStep, 30000, 2));
        std::vector<Stream> streams = CapturedStreams(2);
        ASSERT_EQ(streams.size(), 1u);
        if (c.heard) {
            EXPECT_NEAR(streams[0].SoundingSeconds(), c.heard, 0.15);
        } else {
            // Far from the ten minutes: a second of buffers and half a
            // second of file read ahead, and what Wine holds.
            EXPECT_LT(streams[0].SoundingSeconds(), atStep + 3.0);
        }
        // Ended, not held up: a second later it has not grown.
        Sleep(1000);
        EXPECT_EQ(CapturedStreams(2)[0].SoundingLength(), streams[0].SoundingLength());
        EXPECT_EQ(PitchesOtherThan(streams[0], 660), 0u);
        bool named = c.step == kReplace || c.step == kShorten;
        EXPECT_EQ(GetFileAttributesA(song.c_str()) != INVALID_FILE_ATTRIBUTES, named);

        // The name now gives the replacement, the shortened song or nothing.
        ClearCapture();
        FSOUND_SAMPLE* next = Load(song);
        EXPECT_EQ(next != nullptr, named);
        if (c.step != kReplace || !next) continue;
        ASSERT_GE(FSOUND_PlaySoundEx(FSOUND_FREE, next, nullptr, FALSE), 0);
        ASSERT_TRUE(WaitForLongSounds(1, 1.0, [] {}));
        streams = CapturedStreams(2);
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_EQ(PitchesOtherThan(streams[0], 990), 0u);
        // The replacement would play for ten minutes.
        FSOUND_Close();
        ASSERT_NO_FATAL_FAILURE(Start());
    }
}

// Finished sounds are released by the library: a played sample is gone once
// its sound has ended, and many plays leave memory and handles where they were.
TEST_F(Fmod, FinishedSoundsAreReleased)
{
    FSOUND_SAMPLE* sample = Load(Sound("tone440.mp3"));
    ASSERT_NE(sample, nullptr);
    ASSERT_GE(FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, FALSE), 0);
    EXPECT_TRUE(FSOUND_Sample_SetDefaults(sample, FSOUND_DEFAULT_FREQUENCY, 100, FSOUND_PAN_CENTRE, 255));
    // Known to the library while it plays, gone after its half second.
    auto released = [](FSOUND_SAMPLE* s) {
        return !FSOUND_Sample_SetDefaults(s, FSOUND_DEFAULT_FREQUENCY, 100, FSOUND_PAN_CENTRE, 255);
    };
    auto waitReleased = [&](const std::vector<FSOUND_SAMPLE*>& samples) {
        DWORD start = GetTickCount();
        for (;;) {
            bool all = true;
            for (FSOUND_SAMPLE* s : samples) all = all && released(s);
            if (all) return true;
            if (GetTickCount() - start > 30000) return false;
            Sleep(50);
        }
    };
    EXPECT_TRUE(waitReleased({sample}));

    // Bytes in use on the C heap, which holds every sound's data (the library
    // and this test share msvcrt). The process's committed pages would not
    // do: the stacks of Wine's sound threads come and go by megabytes.
    auto heapBytes = HeapBytes;
    // One tone660.mp3 decoded: 1 s, mono, 44.1 kHz, 16 bits.
    const double kOneSound = 44100 * 2;
    // Each wave: 16 one-second sounds and their buffers. Reused channels show
    // that the streams were closed (there are 32).
    const int kWaves = 6, kPerWave = 16;
    double bytesAfterFirst = 0;
    for (int wave = 0; wave < kWaves; ++wave) {
        std::vector<FSOUND_SAMPLE*> samples;
        for (int i = 0; i < kPerWave; ++i) {
            FSOUND_SAMPLE* s = Load(Sound("tone660.mp3"));
            ASSERT_NE(s, nullptr) << wave << " " << i;
            FSOUND_Sample_SetDefaults(s, FSOUND_DEFAULT_FREQUENCY, 100, FSOUND_PAN_CENTRE, 255);
            ASSERT_GE(FSOUND_PlaySoundEx(FSOUND_FREE, s, nullptr, FALSE), 0) << wave << " " << i;
            samples.push_back(s);
        }
        // The measure sees the sounds: at least the last four started are
        // still playing, their buffers held.
        if (wave == 1) {
            EXPECT_GE(heapBytes() - bytesAfterFirst, 4 * kOneSound);
        }
        ASSERT_TRUE(waitReleased(samples)) << wave;
        if (wave == 0) bytesAfterFirst = heapBytes();
    }
    double growth = heapBytes() - bytesAfterFirst;
    printf("after %d more waves: C heap bytes in use %.0f%+.0f\n", kWaves - 1, bytesAfterFirst, growth);
    EXPECT_LT(growth, kOneSound);
}

// A file cut inside a frame plays up to the cut; one whose frames turn to
// zeros two seconds in plays up to there. Both end on their own.
TEST_F(Fmod, CutOrDamagedFilePlaysUpToThere)
{
    std::vector<BYTE> good = ReadAll(Sound("tone550.mp3"));   // 3 s
    ASSERT_GT(good.size(), 40000u);
    std::vector<BYTE> cut(good.begin(), good.begin() + good.size() / 2 + 7);
    std::vector<BYTE> damaged = good;
    std::fill(damaged.begin() + damaged.size() * 2 / 3, damaged.end(), 0);
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        double seconds;
    } cases[] = {
        {"cut-in-the-middle.mp3", cut, 1.5},
        {"zeros-after-two-seconds.mp3", damaged, 2.0},
    };
    for (const Case& c : cases) ExpectHeard(c.name, c.bytes, c.seconds, 0.1, 550);
}

// Starting a ten-minute sound is as quick as a short one: the load reads
// the start of the file, the play hands the sound to the library's thread.
// While it plays the heap holds a few buffers, not the decoded song.
TEST_F(Fmod, LongSoundStartsAtOnceAndHoldsLittleMemory)
{
    double before = HeapBytes();
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    FSOUND_SAMPLE* sample = Load(Sound(kLong660));
    ASSERT_NE(sample, nullptr);
    FSOUND_Sample_SetDefaults(sample, FSOUND_DEFAULT_FREQUENCY, 200, FSOUND_PAN_CENTRE, 255);
    ASSERT_GE(FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, FALSE), 0);
    double took = Seconds(start);
    // Decoding ten minutes before playing takes seconds.
    EXPECT_LT(took, 0.5);

    // Four seconds of it: well past the buffers filled at the start.
    double most = 0;
    ASSERT_TRUE(WaitForLongSounds(1, 4.0, [&] { most = std::max(most, HeapBytes() - before); }));
    printf("start %.1f ms; C heap while playing: %+.0f bytes at most\n", took * 1000, most);
    EXPECT_LT(most, 2e6);
    EXPECT_GT(most, 4 * 44100.0);   // the measure sees the buffers in flight (a second of sound)
    std::vector<Stream> streams = CapturedStreams(2);
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_NEAR(streams[0].Frequency(), 660, 15);
}

// A sound is heard whole, as long as its file lasts. Twenty seconds to
// within a hundredth; a quarter second to within a frame (26 ms): its file
// is shorter than the 8 KB the decoder reads at a time, so the one step that
// reads it all gives PCM and meets the end of the file at once.
TEST_F(Fmod, ShortAndLongSoundsAreHeardWhole)
{
    struct { const char* file; double seconds, within; DWORD timeoutMs; double hz; } cases[] = {
        { "tone770.mp3", 0.25, 0.026, 30000, 770 },
        { "tone880.mp3", 20.0, 0.2, 40000, 880 },
    };
    ASSERT_LT(ReadAll(Sound("tone770.mp3")).size(), 8192u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ClearCapture();
        ASSERT_GE(Play(Sound(c.file), 255), 0);
        ASSERT_TRUE(WaitForSound(1, c.seconds, c.timeoutMs));
        std::vector<Stream> streams = ReadCapture();
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_NEAR(streams[0].SoundingLength() / 44100.0, c.seconds, c.within);
        EXPECT_NEAR(streams[0].Peak(), 0.8 * 32767, 0.8 * 32767 * 0.08);
        EXPECT_NEAR(streams[0].Frequency(), c.hz, 10);
    }
}

// Two songs play at the same time, both going on past the first seconds
// their first buffers hold.
TEST_F(Fmod, TwoLongSoundsOverlap)
{
    ASSERT_GE(Play(Sound(kLong660), 200), 0);
    ASSERT_GE(Play(Sound(kLong990), 200), 0);
    ASSERT_TRUE(WaitForLongSounds(2, 4.0, [] {}));
    std::vector<Stream> first = CapturedStreams(2);
    Sleep(1000);
    std::vector<Stream> later = CapturedStreams(2);
    FSOUND_Close();
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(later.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(later[i].name, first[i].name);
        EXPECT_GT(later[i].SoundingSeconds(), first[i].SoundingSeconds() + 0.5) << "stream " << i << " ended";
    }
    double low = first[0].Frequency(), high = first[1].Frequency();
    if (low > high) std::swap(low, high);
    EXPECT_NEAR(low, 660, 15);
    EXPECT_NEAR(high, 990, 15);
}

// A sample that cannot start is freed there and then: with the only channel
// taken, the second song's sample is gone and its memory with it, while the
// playing one stays. A library whose set-up failed loads nothing at all.
TEST_F(Fmod, StartThatFailsFreesItsSample)
{
    auto known = [](FSOUND_SAMPLE* s) {
        return FSOUND_Sample_SetDefaults(s, FSOUND_DEFAULT_FREQUENCY, 200, FSOUND_PAN_CENTRE, 255) != FALSE;
    };
    FSOUND_Close();
    double before = HeapBytes();
    EXPECT_FALSE(FSOUND_SetOutput(5));
    EXPECT_FALSE(FSOUND_Init(44100, 32, 0));
    EXPECT_EQ(Load(Sound(kLong660)), nullptr);
    EXPECT_NEAR(HeapBytes(), before, 4096);

    ASSERT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_WAVEOUT));
    ASSERT_TRUE(FSOUND_Init(44100, 1, 0));
    FSOUND_SAMPLE* playing = Load(Sound(kLong660));
    ASSERT_NE(playing, nullptr);
    ASSERT_EQ(FSOUND_PlaySoundEx(FSOUND_FREE, playing, nullptr, FALSE), 0);
    ASSERT_TRUE(WaitForLongSounds(1, 0.5, [] {}));
    before = HeapBytes();
    FSOUND_SAMPLE* refused = Load(Sound(kLong990));
    ASSERT_NE(refused, nullptr);
    EXPECT_TRUE(known(refused));
    EXPECT_EQ(FSOUND_PlaySoundEx(FSOUND_FREE, refused, nullptr, FALSE), -1);
    EXPECT_FALSE(known(refused));
    EXPECT_TRUE(known(playing));
    double left = HeapBytes() - before;
    printf("C heap after the refused start: %+.0f bytes\n", left);
    EXPECT_LT(fabs(left), 65536);
}

// Without a sound device the start is taken, the library's thread finds no
// device, and the sample and its memory go at once. Run by the ctest test
// win.fmod_test.no_device, whose Wine has no audio driver.
TEST(FmodNoDevice, SampleThatCannotPlayIsFreed)
{
    ASSERT_EQ(waveOutGetNumDevs(), 0u);
    ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    double before = HeapBytes();
    FSOUND_SAMPLE* sample = Load(Sound(kLong660));
    ASSERT_NE(sample, nullptr);   // the file itself is fine
    EXPECT_TRUE(FSOUND_Sample_SetDefaults(sample, FSOUND_DEFAULT_FREQUENCY, 200, FSOUND_PAN_CENTRE, 255));
    FSOUND_PlaySoundEx(FSOUND_FREE, sample, nullptr, FALSE);
    DWORD start = GetTickCount();
    while (FSOUND_Sample_SetDefaults(sample, FSOUND_DEFAULT_FREQUENCY, 200, FSOUND_PAN_CENTRE, 255) &&
           GetTickCount() - start < 2000)
        Sleep(10);
    EXPECT_FALSE(FSOUND_Sample_SetDefaults(sample, FSOUND_DEFAULT_FREQUENCY, 200, FSOUND_PAN_CENTRE, 255));
    double left = HeapBytes() - before;
    printf("C heap after the start without a device: %+.0f bytes\n", left);
    EXPECT_LT(fabs(left), 65536);
    FSOUND_Close();
}

// Closing the library while three songs decode and play: done within a
// second, everything freed, silent from then on, and the library starts
// afresh afterwards.
TEST_F(Fmod, CloseWhileSoundsDecode)
{
    double before = HeapBytes();
    for (const char* name : {kLong660, kLong990, kLong660})
        ASSERT_GE(Play(Sound(name), 200), 0) << name;
    // Past what the first buffers hold: the library's thread is decoding.
    ASSERT_TRUE(WaitForLongSounds(3, 2.0, [] {}));
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    FSOUND_Close();
    double took = Seconds(start);
    EXPECT_LT(took, 1.0);
    double left = HeapBytes() - before;
    printf("close %.1f ms; C heap after it: %+.0f bytes\n", took * 1000, left);
    EXPECT_LT(fabs(left), 65536);
    // What the device still had is written out within a moment; then nothing.
    Sleep(500);
    LONGLONG bytes = CaptureBytes();
    EXPECT_TRUE(bytes > 0);
    Sleep(1000);
    EXPECT_EQ(CaptureBytes(), bytes);

    ClearCapture();
    ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
    ASSERT_GE(Play(Sound("tone440.mp3"), 200), 0);
    EXPECT_TRUE(WaitForSound(1, 0.5));
}

// A program may end right after closing the library while songs decode:
// this test program, started once more to do just that, ends cleanly.
TEST(FmodExit, EndsRightAfterClosingWhileSoundsDecode)
{
    if (getenv("FMOD_TEST_EXIT_CHILD")) {
        ASSERT_TRUE(FSOUND_Init(44100, 32, 0));
        ASSERT_GE(Play(Sound(kLong660), 200), 0);
        ASSERT_GE(Play(Sound(kLong990), 200), 0);
        // Past what the first buffers hold: the library's thread is decoding.
        ASSERT_TRUE(WaitForLongSounds(2, 2.0, [] {}));
        FSOUND_Close();
        return;
    }
    ClearCapture();
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string line = std::string("\"") + self + "\" --gtest_filter=FmodExit.*";
    SetEnvironmentVariableA("FMOD_TEST_EXIT_CHILD", "1");
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    BOOL started = CreateProcessA(self, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    SetEnvironmentVariableA("FMOD_TEST_EXIT_CHILD", nullptr);
    ASSERT_TRUE(started);
    DWORD code = 1;
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 60000), WAIT_OBJECT_0);
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u) << "the child ended with 0x" << std::hex << code;
    if (code == STILL_ACTIVE) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
}

// playMp3: nothing at all while sounds are off; the first playback sets up
// the library and names the default sound beside the executable, which an
// empty path then plays.
TEST(PlayMp3, FirstPlaybackSetsTheDefaultSound)
{
    ClearCapture();
    isSoundReady = false;
    lstrcpyA(szAppDir, kBin.c_str());
    szSoundFileName[0] = '\0';
    volume = 200;

    bPlaySound = false;
    char tone[MAX_PATH];
    lstrcpyA(tone, Sound("tone440.mp3").c_str());
    playMp3(tone);
    EXPECT_FALSE(isSoundReady);
    EXPECT_STREQ(szSoundFileName, "");

    bPlaySound = true;
    playMp3(tone);
    EXPECT_TRUE(isSoundReady);
    EXPECT_EQ(std::string(szSoundFileName), kBin + "\\rem.mp3");
    ASSERT_TRUE(WaitForSound(1, 0.5));
    char empty[1] = "";
    playMp3(empty);
    ASSERT_TRUE(WaitForSound(2, 0.5));
    CloseSound();
    std::vector<Stream> streams = ReadCapture();
    ASSERT_EQ(streams.size(), 2u);
    // The tone at 200 of 255, and the chime.
    int tonePeak = int(0.8 * 32767 * 200 / 255);
    int toneStreams = 0;
    for (const Stream& s : streams) {
        if (abs(s.Peak() - tonePeak) < 2000 && abs(s.Frequency() - 440) < 10)
            ++toneStreams;
        else
            EXPECT_GT(s.SoundingLength() / 44100.0, 0.5);
    }
    EXPECT_EQ(toneStreams, 1);
}

// The default sound's name must fit the 260-character setting: a folder of
// 251 characters still does, a longer one leaves the default empty rather
// than naming a cut path.
TEST(PlayMp3, DefaultSoundNameFitsOrStaysEmpty)
{
    struct {
        size_t dirLength;
        bool fits;
    } cases[] = {{251, true}, {252, false}, {MAX_PATH - 1, false}};
    bPlaySound = true;
    for (const auto& c : cases) {
        isSoundReady = false;
        szSoundFileName[0] = '\0';
        std::string dir = "C:\\" + std::string(c.dirLength - 3, 'a');
        lstrcpynA(szAppDir, dir.c_str(), MAX_PATH);
        char empty[1] = "";
        playMp3(empty);
        EXPECT_TRUE(isSoundReady);
        EXPECT_EQ(std::string(szSoundFileName), c.fits ? dir + "\\rem.mp3" : "") << c.dirLength;
        CloseSound();
    }
    bPlaySound = false;
}

} // namespace
