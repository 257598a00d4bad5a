// The audio kit's numbers and records: result codes, sound modes, time units, sound types and
// formats, outputs, speaker modes, the callbacks the kit calls and the extended sound record.
#pragma once

#include <cstdint>

namespace AudioKit
{

class Channel;
class Sound;
class System;

enum Result : int
{
    kOK = 0,
    kErrChannelAlloc = 3,
    kErrFileBad = 13,
    kErrFileCouldNotSeek = 20,
    kErrFileEOF = 22,
    kErrFileNotFound = 23,
    kErrFormat = 25,
    kErrInitialization = 31,
    kErrInitialized = 32,
    kErrInvalidHandle = 36,
    kErrInvalidParam = 37,
    kErrMemory = 43,
    kErrNeedsHardware = 50,
    kErrNotReady = 56,
    kErrOutputInit = 61,
    kErrUnsupported = 76,
};

// The text of a result code, for log lines.
const char* ResultText(Result result);

// Sound and channel mode bits.
enum Mode : uint32_t
{
    kModeDefault = 0,
    kModeLoopOff = 0x1,
    kModeLoopNormal = 0x2,
    kMode2D = 0x8,
    kMode3D = 0x10,
    kModeSoftware = 0x40,
    kModeCreateStream = 0x80,
    kModeOpenUser = 0x400,
    kModeOpenMemory = 0x800,
    kModeOpenRaw = 0x1000,
    kModeMPEGSearch = 0x8000,
    kModeIgnoreTags = 0x2000000,
    kMode3DCustomRolloff = 0x4000000,
};

enum TimeUnit : uint32_t
{
    kTimeUnitMS = 1,
    kTimeUnitPCM = 2,
    kTimeUnitPCMBytes = 4,
    kTimeUnitRawBytes = 8,
};

// Encoded data kinds; 0 lets the kit tell WAV and Ogg data by their first bytes.
enum SoundType : int
{
    kSoundTypeUnknown = 0,
    kSoundTypeMPEG = 13,
    kSoundTypeOggVorbis = 14,
    kSoundTypeRaw = 16,
    kSoundTypeWAV = 20,
    kSoundTypeUser = 21,
};

// Sample formats of raw and user-fed data.
enum SoundFormat : int
{
    kSoundFormatNone = 0,
    kSoundFormatPCM8 = 1,
    kSoundFormatPCM16 = 2,
    kSoundFormatPCMFloat = 5,
};

enum OutputType : int
{
    kOutputAutodetect = 0,
    // Mixes in real time into nothing.
    kOutputNoSound = 2,
    // Mixes in real time into a WAV file.
    kOutputWavWriter = 3,
    // Mixes only when System::Mix is called, so that results are deterministic.
    kOutputNoSoundManual = 4,
    // The machine's audio device.
    kOutputSDL = 5,
};

enum SpeakerMode : int
{
    kSpeakerModeRaw = 0,
    kSpeakerModeMono = 1,
    kSpeakerModeStereo = 2,
    kSpeakerModeQuad = 3,
    kSpeakerModeSurround = 4,
    kSpeakerMode5Point1 = 5,
    kSpeakerMode7Point1 = 6,
    kSpeakerModeProLogic = 7,
};

enum SystemCallbackType : int
{
    kSystemCallbackDeviceListChanged = 0,
};

enum DelayType : int
{
    // Start the channel when the DSP clock reaches the given 64-bit value.
    kDelayDSPClockStart = 1,
};

// The effect units of System::createDSPByType; each takes its own numbered parameters.
enum DSPType : int
{
    // 0 cutoff Hz (10-22000), 1 resonance Q (1-10).
    kDSPTypeLowPass = 3,
    // 0 cutoff Hz (10-22000), 1 resonance Q (1-10).
    kDSPTypeHighPass = 5,
    // 0 delay ms (10-5000), 1 decay ratio, 2 channel count (unused), 3 dry mix, 4 wet mix.
    kDSPTypeEcho = 6,
    // 0 level (0-1).
    kDSPTypeDistortion = 8,
    // 0 dry mix, 1-3 the three wet taps, 4 delay ms (0.1-100), 5 rate Hz (0-20), 6 depth, 7 feedback.
    kDSPTypeChorus = 12,
    // 0 dry level, 1 room, 2 room HF, 3 room rolloff, 4 decay time, 5 decay HF ratio, 6 reflections
    // level, 7 reflections delay, 8 reverb level, 9 reverb delay, 10 diffusion, 11 density,
    // 12 HF reference, 13 room LF, 14 LF reference. Levels in millibels.
    kDSPTypeSFXReverb = 18,
};

// The settings of a reverb: levels in millibels, times in seconds, references in Hz,
// diffusion and density in percent.
struct ReverbProperties
{
    int Instance = 0;
    int Environment = -1;
    float EnvSize = 7.5f;
    float EnvDiffusion = 1.0f;
    int Room = -10000;
    int RoomHF = -10000;
    int RoomLF = 0;
    float DecayTime = 1.0f;
    float DecayHFRatio = 1.0f;
    float DecayLFRatio = 1.0f;
    int Reflections = -2602;
    float ReflectionsDelay = 0.007f;
    float ReflectionsPan[3] = {0.0f, 0.0f, 0.0f};
    int Reverb = 200;
    float ReverbDelay = 0.011f;
    float ReverbPan[3] = {0.0f, 0.0f, 0.0f};
    float EchoTime = 0.25f;
    float EchoDepth = 0.0f;
    float ModulationTime = 0.25f;
    float ModulationDepth = 0.0f;
    float AirAbsorptionHF = -5.0f;
    float HFReference = 5000.0f;
    float LFReference = 250.0f;
    float RoomRolloffFactor = 0.0f;
    float Diffusion = 0.0f;
    float Density = 0.0f;
    unsigned int Flags = 0x33f;
};

// Channel indices of System::playSound.
constexpr int kChannelFree = -1;
constexpr int kChannelReuse = -2;

struct Vector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

using SystemCallback = Result (*)(System* system, SystemCallbackType type, void* data1, void* data2);
// Attenuation of a 3D channel at a distance from the listener.
using RolloffCallback = float (*)(Channel channel, float distance);
// Fills length bytes of a user-fed stream; kErrNotReady when the data is not there yet.
using PCMReadCallback = Result (*)(Sound* sound, void* data, unsigned int length);
using FileOpenCallback = Result (*)(const char* name, int unicode, unsigned int* fileSize, void** handle,
                                    void** userData);
using FileCloseCallback = Result (*)(void* handle, void* userData);
using FileReadCallback = Result (*)(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead,
                                    void* userData);
using FileSeekCallback = Result (*)(void* handle, unsigned int position, void* userData);

// Extra facts for System::createSound; zero it and set cbsize to its size.
struct CreateSoundExInfo
{
    int cbsize = 0;
    // Bytes of memory data; of user-fed data 0 means endless.
    unsigned int length = 0;
    int numchannels = 0;
    int defaultfrequency = 0;
    int format = kSoundFormatNone;
    // Frames decoded at a time by streams.
    unsigned int decodebuffersize = 0;
    PCMReadCallback pcmreadcallback = nullptr;
    void* userdata = nullptr;
    int suggestedsoundtype = kSoundTypeUnknown;
    FileOpenCallback useropen = nullptr;
    FileCloseCallback userclose = nullptr;
    FileReadCallback userread = nullptr;
    FileSeekCallback userseek = nullptr;
    // Where a device codec could be used: 1 software only, 2 hardware only. The kit decodes in
    // software only.
    const uint32_t* audioqueuepolicy = nullptr;
};

// Extra data of System::init: the audio session category the output plays under.
struct SessionDriverData
{
    uint32_t sessionCategory = 0;
    uint8_t forceSpeakerOutput = 0;
    uint8_t forceMixWithOthers = 0;
};

// The debug output level; the kit logs nothing at 0.
void Debug_SetLevel(int level);
int Debug_GetLevel();

} // namespace AudioKit
