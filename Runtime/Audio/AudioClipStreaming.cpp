// Streaming a clip from a download through the kit's file callbacks, and user-fed PCM reads.
// The download's bytes are touched only under its partial-data lock, and nothing blocks:
// missing bytes answer not-ready, a short read answers end-of-file.
#include "Runtime/Audio/AudioClipStreaming.h"

#include "Platform/AudioKit/Sound.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Export/WWW.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// What an opened download stream remembers: three words.
struct DownloadReadState
{
    // Held by raw pointer and not owned, so the download has to outlive the opened file.
    WWW* download = nullptr;
    unsigned int position = 0;
    unsigned int fileSize = 0;
};

// Unlocks in its destructor, so the early returns in the callbacks give the lock back too. Copying
// is deleted because a second copy would unlock twice.
class PartialDataLock
{
public:
    explicit PartialDataLock(WWW& download) : m_Download(download) { m_Download.LockPartialData(); }
    ~PartialDataLock() { m_Download.UnlockPartialData(); }
    PartialDataLock(const PartialDataLock&) = delete;
    PartialDataLock& operator=(const PartialDataLock&) = delete;

private:
    WWW& m_Download;
};

// Scales the received bytes by the progress: 50000 bytes at 0.25 give 200000. Zero, negative or
// NaN progress, or an estimate too large for the type, gives the maximum value, and the seek check
// then accepts any position.
unsigned int EstimateFileSize(size_t received, float progress)
{
    constexpr unsigned int kUnknown = std::numeric_limits<unsigned int>::max();
    if (!(progress > 0.0f))
        return kUnknown;
    const double estimate = static_cast<double>(received) / static_cast<double>(progress);
    return estimate >= static_cast<double>(kUnknown) ? kUnknown : static_cast<unsigned int>(estimate);
}
} // namespace

bool CheckOggVorbisHeader(const uint8_t* bytes, size_t size)
{
    constexpr uint8_t kBeginningOfStream = 2;
    constexpr uint8_t kContinuation = 1;
    constexpr uint8_t kEndOfStream = 4;
    // The length test has to come first, as the checks below read up to byte 34.
    if (bytes == nullptr || size < 40)
        return false;
    if (std::memcmp(bytes, "OggS", 4) != 0 || bytes[4] != 0)
        return false;
    const uint8_t headerType = bytes[5];
    // The page must begin the stream without continuing a packet or ending the stream: a type of 2
    // passes, 3 and 6 fail.
    if ((headerType & kBeginningOfStream) == 0 || (headerType & (kContinuation | kEndOfStream)) != 0)
        return false;
    // An Ogg page header is 27 bytes plus its segment table. With a one-entry table the packet
    // starts at byte 28: packet type 1, then the codec name in bytes 29 to 34.
    return bytes[28] == 1 && std::memcmp(bytes + 29, "vorbis", 6) == 0;
}

AudioKit::Result FMODFileOpenCallback(const char* name, int /*unicode*/, unsigned int* fileSize, void** handle,
                                      void** userData)
{
    if (name == nullptr)
        return AudioKit::kErrInvalidParam;
    // CreateFMODStreamFromWWW passes the download where a file name would go, so the pointer is
    // cast back and not read as text.
    WWW* download = reinterpret_cast<WWW*>(const_cast<char*>(name));
    PartialDataLock lock(*download);
    const size_t received = download->GetPartialSize();
    if (!CheckOggVorbisHeader(download->GetPartialData(), received))
        return AudioKit::kErrNotReady;
    // The state belongs to the opened file and is deleted in FMODFileCloseCallback. The size
    // estimate is made once, here.
    auto* state = new DownloadReadState{download, 0, EstimateFileSize(received, download->GetProgress())};
    *fileSize = state->fileSize;
    *handle = download;
    *userData = state;
    return AudioKit::kOK;
}

AudioKit::Result FMODFileCloseCallback(void* handle, void* userData)
{
    if (handle == nullptr)
        return AudioKit::kErrInvalidParam;
    delete static_cast<DownloadReadState*>(userData);
    return AudioKit::kOK;
}

AudioKit::Result FMODFileReadCallback(void* handle, void* buffer, unsigned int sizeBytes, unsigned int* bytesRead,
                                      void* userData)
{
    if (handle == nullptr || userData == nullptr)
        return AudioKit::kErrInvalidParam;
    auto* state = static_cast<DownloadReadState*>(userData);
    PartialDataLock lock(*state->download);
    const size_t received = state->download->GetPartialSize();
    // A seek may land beyond the bytes received so far. Without this test the unsigned subtraction
    // below would wrap to a huge count.
    if (received < state->position)
        return AudioKit::kErrNotReady;
    // With position 1000, 1500 bytes received and 4096 requested, 500 bytes are copied, the
    // position becomes 1500 and the answer is end-of-file.
    const size_t count = std::min<size_t>(received - state->position, sizeBytes);
    std::memcpy(buffer, state->download->GetPartialData() + state->position, count);
    state->position += static_cast<unsigned int>(count);
    *bytesRead = static_cast<unsigned int>(count);
    return count < sizeBytes ? AudioKit::kErrFileEOF : AudioKit::kOK;
}

AudioKit::Result FMODFileSeekCallback(void* handle, unsigned int position, void* userData)
{
    if (handle == nullptr || userData == nullptr)
        return AudioKit::kErrInvalidParam;
    auto* state = static_cast<DownloadReadState*>(userData);
    // The bound is the estimate from the open call, so a position that has not arrived yet is
    // accepted and the next read answers not-ready.
    if (position > state->fileSize)
        return AudioKit::kErrFileCouldNotSeek;
    state->position = position;
    return AudioKit::kOK;
}

AudioKit::Result FMODPCMReadCallback(AudioKit::Sound* sound, void* data, unsigned int length)
{
    void* userData = nullptr;
    if (sound == nullptr || sound->getUserData(&userData) != AudioKit::kOK || userData == nullptr)
        return AudioKit::kErrInvalidParam;
    // The user data is the clip that CreateFMODUserStream put into the sound's creation info.
    auto* clip = static_cast<AudioClip*>(userData);
    return clip->PopPCMData(static_cast<uint8_t*>(data), length) ? AudioKit::kOK : AudioKit::kErrNotReady;
}
