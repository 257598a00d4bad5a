// Channel handles: every call resolves the slot under the DSP lock and checks the generation.
#include "Platform/AudioKit/Channel.h"

#include "Platform/AudioKit/ChannelGroup.h"
#include "Platform/AudioKit/ChannelVoice.h"
#include "Platform/AudioKit/Sound.h"
#include "Platform/AudioKit/System.h"

#include <algorithm>
#include <mutex>

namespace AudioKit
{

// Resolves a handle to its voice and runs one operation on it while holding the system's DSP
// mutex. The calls below pass their work in as a lambda, which does not run when the handle is
// null or its slot and generation resolve to no voice; they then answer kErrInvalidHandle. The
// mutex is recursive, so an operation may call System methods that lock it again. The voice
// reference is meant for use inside the lambda only, since the lock ends with the call.
template <class Operation> Result Channel::WithVoice(Operation operation) const
{
    if (m_System == nullptr)
        return kErrInvalidHandle;
    std::lock_guard<std::recursive_mutex> lock(m_System->GetDSPMutex());
    ChannelVoice* voice = m_System->ResolveVoice(m_Slot, m_Generation);
    if (voice == nullptr)
        return kErrInvalidHandle;
    return operation(*voice);
}

namespace
{
// Refuses a null destination, so the getters need no check of their own. It runs inside WithVoice,
// so a stale handle reports kErrInvalidHandle even when the pointer is null too.
template <class T> Result Out(T* destination, const T& value)
{
    if (destination == nullptr)
        return kErrInvalidParam;
    *destination = value;
    return kOK;
}

// NaN fails the first comparison; infinity fails the second, because infinity minus infinity is
// NaN. This needs IEEE arithmetic: fast-math options may fold both tests away.
bool IsFinite(float value)
{
    return value == value && value - value == 0.0f;
}
} // namespace

Result Channel::stop()
{
    return WithVoice([&](ChannelVoice& v) {
        m_System->EndVoice(v);
        return kOK;
    });
}

Result Channel::setPaused(bool paused)
{
    return WithVoice([&](ChannelVoice& v) {
        v.paused = paused;
        return kOK;
    });
}

Result Channel::getPaused(bool* paused) const
{
    return WithVoice([&](ChannelVoice& v) { return Out(paused, v.paused); });
}

Result Channel::isPlaying(bool* playing) const
{
    // Resolving the voice is the whole test. For an ended channel the caller gets
    // kErrInvalidHandle and an untouched destination, never false.
    return WithVoice([&](ChannelVoice&) { return Out(playing, true); });
}

Result Channel::setVolume(float volume)
{
    return WithVoice([&](ChannelVoice& v) {
        // Clamping alone would not replace NaN, hence the test first. 1.5 becomes 1 and -0.2
        // becomes 0, but positive infinity becomes 0, not 1.
        v.volume = IsFinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
        return kOK;
    });
}

Result Channel::getVolume(float* volume) const
{
    return WithVoice([&](ChannelVoice& v) { return Out(volume, v.volume); });
}

Result Channel::setFrequency(float frequency)
{
    return WithVoice([&](ChannelVoice& v) {
        // A non-finite rate is refused and the old one stays, unlike volume and pan, which fall
        // back to a fixed value. Zero and negative rates are stored as given.
        if (!IsFinite(frequency))
            return kErrInvalidParam;
        v.frequency = frequency;
        return kOK;
    });
}

Result Channel::getFrequency(float* frequency) const
{
    return WithVoice([&](ChannelVoice& v) { return Out(frequency, v.frequency); });
}

Result Channel::setPan(float pan)
{
    return WithVoice([&](ChannelVoice& v) {
        v.pan = IsFinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
        return kOK;
    });
}

Result Channel::getPan(float* pan) const
{
    return WithVoice([&](ChannelVoice& v) { return Out(pan, v.pan); });
}

Result Channel::setMute(bool mute)
{
    return WithVoice([&](ChannelVoice& v) {
        v.mute = mute;
        return kOK;
    });
}

Result Channel::getMute(bool* mute) const
{
    return WithVoice([&](ChannelVoice& v) { return Out(mute, v.mute); });
}

Result Channel::setPriority(int priority)
{
    return WithVoice([&](ChannelVoice& v) {
        v.priority = std::clamp(priority, 0, 256);
        return kOK;
    });
}

Result Channel::getPriority(int* priority) const
{
    return WithVoice([&](ChannelVoice& v) { return Out(priority, v.priority); });
}

Result Channel::setMode(uint32_t mode)
{
    return WithVoice([&](ChannelVoice& v) {
        // Each pair of bits is replaced only when the request names one of the pair, so a loop
        // change keeps the 2D or 3D choice: 0x11 (loop off, 3D) with a request of 0x2 becomes
        // 0x12. Other requested bits are ignored, and kModeDefault changes nothing.
        if (mode & (kModeLoopOff | kModeLoopNormal))
            v.mode = (v.mode & ~(kModeLoopOff | kModeLoopNormal)) | (mode & (kModeLoopOff | kModeLoopNormal));
        if (mode & (kMode2D | kMode3D))
            v.mode = (v.mode & ~(kMode2D | kMode3D)) | (mode & (kMode2D | kMode3D));
        return kOK;
    });
}

Result Channel::getMode(uint32_t* mode) const
{
    return WithVoice([&](ChannelVoice& v) { return Out(mode, v.mode); });
}

Result Channel::setPosition(unsigned int position, TimeUnit unit)
{
    return WithVoice([&](ChannelVoice& v) {
        const int frequency = v.sound->GetFrequency();
        // Byte positions count 16-bit samples, two bytes per channel. For a stereo sound a frame
        // is 4 bytes, so byte 10 rounds down to frame 2.
        const int frameBytes = v.sound->GetChannelCount() * 2;
        int64_t frame;
        // Milliseconds are widened to 64 bits before the multiplication: 100000 ms at 48000 Hz
        // passes through 4800000000, too large for 32 bits, and gives frame 4800000. Units other
        // than these three, such as kTimeUnitRawBytes, are refused.
        if (unit == kTimeUnitPCM)
            frame = position;
        else if (unit == kTimeUnitMS)
            frame = static_cast<int64_t>(position) * frequency / 1000;
        else if (unit == kTimeUnitPCMBytes)
            frame = position / frameBytes;
        else
            return kErrInvalidParam;
        const int64_t length = v.sound->GetLengthFrames();
        // A position equal to the length is already past the end: with 1000 frames the last valid
        // one is 999. When the length is not positive, only SeekFrame decides.
        if (length > 0 && frame >= length)
            return kErrInvalidParam;
        // The seek comes before the two assignments, so a refused seek leaves the voice's position
        // and primed flag as they were.
        if (!v.sound->SeekFrame(frame, v.readCursor))
            return kErrInvalidParam;
        v.primed = false;
        v.position = frame;
        return kOK;
    });
}

Result Channel::getPosition(unsigned int* position, TimeUnit unit) const
{
    return WithVoice([&](ChannelVoice& v) {
        const int64_t frame = v.position;
        switch (unit)
        {
        case kTimeUnitPCM:
            return Out(position, static_cast<unsigned int>(frame));
        case kTimeUnitMS:
            // The maximum keeps a zero frequency from dividing by zero. Both conversions round
            // down, so a round trip can lose a millisecond: 1 ms at 44100 Hz is set as frame 44,
            // which reads back as 0 ms.
            return Out(position, static_cast<unsigned int>(frame * 1000 / std::max(1, v.sound->GetFrequency())));
        case kTimeUnitPCMBytes:
            return Out(position, static_cast<unsigned int>(frame * v.sound->GetChannelCount() * 2));
        default:
            return kErrInvalidParam;
        }
    });
}

Result Channel::setDelay(DelayType type, unsigned int clockHigh, unsigned int clockLow)
{
    return WithVoice([&](ChannelVoice& v) {
        if (type != kDelayDSPClockStart)
            return kErrInvalidParam;
        // The high half is widened before the shift, since shifting a 32-bit value by 32 is
        // undefined. High 1 and low 5 give 4294967301.
        v.startClock = static_cast<uint64_t>(clockHigh) << 32 | clockLow;
        return kOK;
    });
}

Result Channel::setChannelGroup(ChannelGroup* group)
{
    return WithVoice([&](ChannelVoice& v) {
        // Null means the master group, so this call does not leave a voice without a group.
        v.group = group != nullptr ? group : m_System->GetMasterGroup();
        return kOK;
    });
}

Result Channel::getChannelGroup(ChannelGroup** group) const
{
    return WithVoice([&](ChannelVoice& v) { return Out(group, v.group); });
}

Result Channel::getWaveData(float* waveArray, int numValues, int channelOffset) const
{
    // The system call takes a bare slot number, so the generation check in WithVoice is what keeps
    // an old handle from reading the slot's next user.
    return WithVoice(
        [&](ChannelVoice&) { return m_System->VoiceWaveData(m_Slot, waveArray, numValues, channelOffset); });
}

Result Channel::getSpectrum(float* spectrumArray, int numValues, int channelOffset, int windowType) const
{
    return WithVoice([&](ChannelVoice&) {
        return m_System->VoiceSpectrum(m_Slot, spectrumArray, numValues, channelOffset, windowType);
    });
}

Result Channel::setUserData(void* userData)
{
    return WithVoice([&](ChannelVoice& v) {
        v.userData = userData;
        return kOK;
    });
}

Result Channel::getUserData(void** userData) const
{
    return WithVoice([&](ChannelVoice& v) { return Out(userData, v.userData); });
}

Result Channel::set3DAttributes(const Vector* position, const Vector* velocity)
{
    return WithVoice([&](ChannelVoice& v) {
        // A null pointer leaves that vector unchanged, so position and velocity can be set
        // separately.
        if (position != nullptr)
            v.position3D = *position;
        if (velocity != nullptr)
            v.velocity3D = *velocity;
        return kOK;
    });
}

Result Channel::get3DAttributes(Vector* position, Vector* velocity) const
{
    return WithVoice([&](ChannelVoice& v) {
        if (position != nullptr)
            *position = v.position3D;
        if (velocity != nullptr)
            *velocity = v.velocity3D;
        return kOK;
    });
}

Result Channel::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    return WithVoice([&](ChannelVoice& v) {
        // The comparisons are negated so that NaN is refused as well. Equal distances are
        // accepted, and neither value is stored unless both pass.
        if (!(minDistance >= 0.0f) || !(maxDistance >= minDistance))
            return kErrInvalidParam;
        v.minDistance = minDistance;
        v.maxDistance = maxDistance;
        return kOK;
    });
}

Result Channel::get3DMinMaxDistance(float* minDistance, float* maxDistance) const
{
    return WithVoice([&](ChannelVoice& v) {
        if (minDistance != nullptr)
            *minDistance = v.minDistance;
        if (maxDistance != nullptr)
            *maxDistance = v.maxDistance;
        return kOK;
    });
}

Result Channel::set3DDopplerLevel(float level)
{
    return WithVoice([&](ChannelVoice& v) {
        v.dopplerLevel = IsFinite(level) ? std::clamp(level, 0.0f, 5.0f) : 0.0f;
        return kOK;
    });
}

Result Channel::get3DDopplerLevel(float* level) const
{
    return WithVoice([&](ChannelVoice& v) { return Out(level, v.dopplerLevel); });
}

Result Channel::set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume)
{
    return WithVoice([&](ChannelVoice& v) {
        // One NaN makes the whole condition false and is refused with the rest. Angles 90 and 180
        // with volume 0.5 pass; 180 and 90 fail because the outside angle may not be smaller.
        if (!(insideAngle >= 0.0f && insideAngle <= 360.0f && outsideAngle >= insideAngle && outsideAngle <= 360.0f &&
              outsideVolume >= 0.0f && outsideVolume <= 1.0f))
            return kErrInvalidParam;
        v.coneInsideAngle = insideAngle;
        v.coneOutsideAngle = outsideAngle;
        v.coneOutsideVolume = outsideVolume;
        return kOK;
    });
}

Result Channel::get3DConeSettings(float* insideAngle, float* outsideAngle, float* outsideVolume) const
{
    return WithVoice([&](ChannelVoice& v) {
        if (insideAngle != nullptr)
            *insideAngle = v.coneInsideAngle;
        if (outsideAngle != nullptr)
            *outsideAngle = v.coneOutsideAngle;
        if (outsideVolume != nullptr)
            *outsideVolume = v.coneOutsideVolume;
        return kOK;
    });
}

Result Channel::set3DConeOrientation(const Vector* orientation)
{
    return WithVoice([&](ChannelVoice& v) {
        // The vector is the only argument, so null is an error here, not a request to keep the old
        // value. It is stored without being normalized.
        if (orientation == nullptr)
            return kErrInvalidParam;
        v.coneOrientation = *orientation;
        return kOK;
    });
}

Result Channel::set3DPanLevel(float level)
{
    return WithVoice([&](ChannelVoice& v) {
        // A non-finite level falls back to 1, the upper end, whereas the Doppler level and spread
        // fall back to 0.
        v.panLevel = IsFinite(level) ? std::clamp(level, 0.0f, 1.0f) : 1.0f;
        return kOK;
    });
}

Result Channel::get3DPanLevel(float* level) const
{
    return WithVoice([&](ChannelVoice& v) { return Out(level, v.panLevel); });
}

Result Channel::set3DSpread(float angle)
{
    return WithVoice([&](ChannelVoice& v) {
        v.spread = IsFinite(angle) ? std::clamp(angle, 0.0f, 360.0f) : 0.0f;
        return kOK;
    });
}

Result Channel::get3DSpread(float* angle) const
{
    return WithVoice([&](ChannelVoice& v) { return Out(angle, v.spread); });
}

} // namespace AudioKit
