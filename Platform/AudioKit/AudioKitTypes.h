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
