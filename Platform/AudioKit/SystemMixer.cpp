// The system's software mixer: one block of every voice (its 3D gain, pan and Doppler pitch,
// its run through the sound's frames), the groups' DSP chains and the 3D reverbs, and the
// recorded output and voices that wave data and spectra read.
#include "Platform/AudioKit/System.h"

#include "Platform/AudioKit/ChannelGroup.h"
#include "Platform/AudioKit/DSP.h"
#include "Platform/AudioKit/Reverb.h"
#include "Platform/AudioKit/ReverbPresets.h"
#include "Platform/AudioKit/SFXReverbProcessor.h"
#include "Platform/AudioKit/Sound.h"
#include "Platform/AudioKit/SpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace AudioKit
{

namespace
{
// Mixes the playing voices into one stereo block at a time. MixBlock, under the DSP mutex, clears
// the buffers and lets MixVoice add each active voice to the buffer of its nearest group with a
// DSP chain, or to the main mix. RunChains then folds the group buffers upward, ApplyReverbs adds
// the wet signal, and the result goes into the output history before the DSP clock moves on. Each
// voice interpolates between two neighbouring source frames, a and b, and carries its fraction and
// read cursor over from block to block. The wave data and spectrum calls read the ring buffers
// that mixing fills, under the same mutex.
Vector Subtract(const Vector& a, const Vector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

float Dot(const Vector& a, const Vector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector Cross(const Vector& a, const Vector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The 3D model's constants: the speed of sound in metres per second (the distance factor
// gives units per metre), and the share of it that source and listener speeds along the line
// between them are held to, so that the Doppler shift stays finite.
constexpr float kSpeedOfSound = 340.0f;
constexpr float kMaxDopplerSpeedShare = 0.9f;
// Below this length an offset has no usable direction and dividing by it would blow up, so Doppler
// and cone fall back to 1 and the 3D pan to 0.
constexpr float kMinDirectionLength = 1e-6f;

// The Doppler pitch factor: (c - vl) / (c - vs) with the listener's speed away from the source
// and the source's speed toward the listener, both scaled by the Doppler factor.
float DopplerPitch(const Vector& offset, const Vector& sourceVelocity, const Vector& listenerVelocity,
                   float speedOfSound, float factor)
{
    const float length = std::sqrt(Dot(offset, offset));
    if (factor <= 0.0f || length <= kMinDirectionLength)
        return 1.0f;
    // offset runs from the listener to the source.
    const float limit = kMaxDopplerSpeedShare * speedOfSound;
    // The minus sign turns the offset, which points away from the listener, into the source's way
    // toward the listener. With a speed of sound of 340, a source approaching at 34 and a listener
    // at rest, the pitch is 340 / 306, about 1.11.
    const float sourceApproach = std::clamp(-factor * Dot(sourceVelocity, offset) / length, -limit, limit);
    const float listenerRecede = std::clamp(-factor * Dot(listenerVelocity, offset) / length, -limit, limit);
    // With both speeds held to 0.9 of the speed of sound, the divisor stays at or above a tenth of
    // it and the pitch lies between about 0.05 and 19.
    return (speedOfSound - listenerRecede) / (speedOfSound - sourceApproach);
}

// The cone's share of the volume: full inside the inside angle, the outside volume beyond the
// outside angle, linear between; the angles are whole cone widths around the orientation.
float ConeGain(const Vector& offset, const Vector& orientation, float insideAngle, float outsideAngle,
               float outsideVolume)
{
    const float length = std::sqrt(Dot(offset, offset));
    const float axisLength = std::sqrt(Dot(orientation, orientation));
    if (insideAngle >= 360.0f || length <= kMinDirectionLength || axisLength <= kMinDirectionLength)
        return 1.0f;
    // The angle between the cone's axis and the way from the source to the listener.
    const float cosine = std::clamp(-Dot(offset, orientation) / (length * axisLength), -1.0f, 1.0f);
    // Doubled because the cone angles are full widths: a listener 67.5 degrees off the axis gives
    // 135.
    const float angle = 2.0f * std::acos(cosine) * 180.0f / std::numbers::pi_v<float>;
    if (angle <= insideAngle)
        return 1.0f;
    if (angle >= outsideAngle)
        return outsideVolume;
    // This line is reached only with the angle strictly between the two limits, so the divisor is
    // above zero. With 90 inside, 180 outside and an outside volume of 0.2, an angle of 135 gives
    // 1 - 0.8 * 45 / 90 = 0.6.
    return 1.0f + (outsideVolume - 1.0f) * (angle - insideAngle) / (outsideAngle - insideAngle);
}

// Counts the parents above a group by walking up until getParentGroup yields null; a group without
// a parent has depth 0. UpdateChainOrder sorts by it.
int Depth(const ChannelGroup* group)
{
    int depth = 0;
    ChannelGroup* parent = nullptr;
    for (group->getParentGroup(&parent); parent != nullptr; parent->getParentGroup(&parent))
        ++depth;
    return depth;
}

// The records of the active reverbs weighted by their spheres at the listener; the OFF record
// takes whatever weight is left below 1.
ReverbProperties BlendReverbs(const std::vector<std::unique_ptr<Reverb>>& reverbs, const Vector& listener)
{
    float total = 0.0f;
    for (const auto& reverb : reverbs)
        total += reverb->IsActive() ? reverb->GetWeightAt(listener) : 0.0f;
    // Weights adding up to more than 1 are scaled back to 1; smaller sums stay and OFF fills the
    // gap. Two reverbs at 0.75 each count 0.5 and OFF nothing; a single one at 0.25 leaves OFF
    // 0.75.
    const float norm = total > 1.0f ? 1.0f / total : 1.0f;
    const ReverbProperties& off = GetReverbPreset(kReverbPresetOff);
    const float offWeight = std::max(0.0f, 1.0f - total);
    // Starting from a copy of OFF gives the fields that are not blended below a defined value.
    ReverbProperties blended = off;
    // The integer fields add up in floats and are rounded once at the end; rounding at each reverb
    // would let the errors pile up.
    float room = offWeight * off.Room, roomHF = offWeight * off.RoomHF, roomLF = offWeight * off.RoomLF;
    float reflections = offWeight * off.Reflections, reverbLevel = offWeight * off.Reverb;
    float* floats[] = {&blended.DecayTime,   &blended.DecayHFRatio,      &blended.ReflectionsDelay,
                       &blended.ReverbDelay, &blended.HFReference,       &blended.LFReference,
                       &blended.Diffusion,   &blended.RoomRolloffFactor, &blended.Density};
    // The copied float fields still hold the full OFF values, so they are cut to OFF's share
    // before the reverbs add theirs.
    for (float* value : floats)
        *value *= offWeight;
    for (const auto& reverb : reverbs)
    {
        if (!reverb->IsActive())
            continue;
        const float w = reverb->GetWeightAt(listener) * norm;
        const ReverbProperties& p = reverb->GetProperties();
        room += w * p.Room;
        roomHF += w * p.RoomHF;
        roomLF += w * p.RoomLF;
        reflections += w * p.Reflections;
        reverbLevel += w * p.Reverb;
        blended.DecayTime += w * p.DecayTime;
        blended.DecayHFRatio += w * p.DecayHFRatio;
        blended.ReflectionsDelay += w * p.ReflectionsDelay;
        blended.ReverbDelay += w * p.ReverbDelay;
        blended.HFReference += w * p.HFReference;
        blended.LFReference += w * p.LFReference;
        blended.Diffusion += w * p.Diffusion;
        blended.RoomRolloffFactor += w * p.RoomRolloffFactor;
        blended.Density += w * p.Density;
    }
    blended.Room = static_cast<int>(std::lround(room));
    blended.RoomHF = static_cast<int>(std::lround(roomHF));
    blended.RoomLF = static_cast<int>(std::lround(roomLF));
    blended.Reflections = static_cast<int>(std::lround(reflections));
    blended.Reverb = static_cast<int>(std::lround(reverbLevel));
    return blended;
}
} // namespace

// Writes one stereo frame at next and wraps it at the end, so next is also the oldest frame once
// the ring is full. The ring must already have its size: on an empty one the writes would land out
// of bounds.
void System::History::Record(float left, float right)
{
    frames[next * 2] = left;
    frames[next * 2 + 1] = right;
    if (++next == frames.size() / 2)
        next = 0;
}

void System::History::RecordBlock(const float* block, size_t count)
{
    const size_t size = frames.size() / 2;
    if (count > size)
    {
        // Only the latest frames stay; they land where frame by frame recording puts them.
        next = (next + count - size) % size;
        block += (count - size) * 2;
        count = size;
    }
    // The block is copied in two pieces, up to the end of the ring and then from its start; the
    // second piece is empty when nothing wraps.
    const size_t first = std::min(count, size - next);
    std::copy(block, block + first * 2, frames.begin() + static_cast<std::ptrdiff_t>(next * 2));
    std::copy(block + first * 2, block + count * 2, frames.begin());
    next = (next + count) % size;
}

// Copies one side of the latest count frames, oldest first, without consuming them. An empty ring
// fails the size check, since count is at least 1 by then.
bool System::History::Read(float* out, int count, int side) const
{
    const size_t size = frames.size() / 2;
    if (out == nullptr || count <= 0 || static_cast<size_t>(count) > size || side < 0 || side > 1)
        return false;
    // size is added before count is taken off because the values are unsigned and next may be
    // smaller than count.
    size_t position = (next + size - static_cast<size_t>(count)) % size;
    for (int i = 0; i < count; ++i)
    {
        out[i] = frames[position * 2 + static_cast<size_t>(side)];
        position = (position + 1) % size;
    }
    return true;
}

// Takes count * 2 samples of one side from the history and hands them to the analyzer. The scratch
// buffer is shared by the voice and output spectra, so callers must hold m_DSPMutex.
Result System::Spectrum(const History& history, float* out, int count, int side, int window)
{
    // Checked before the resize, where a negative count would turn into a huge size.
    if (count <= 0 || count > 8192)
        return kErrInvalidParam;
    m_SpectrumScratch.resize(static_cast<size_t>(count) * 2);
    if (!history.Read(m_SpectrumScratch.data(), count * 2, side))
        return kErrInvalidParam;
    return m_Analyzer->Analyze(m_SpectrumScratch.data(), count, window, out);
}

// The first call for a slot gives its history a size, which is what switches recording on:
// MixVoice records only into histories that are not empty. That first read therefore returns
// silence, and sound shows up after the next mixed block. The slot is not checked here and must be
// a valid index.
Result System::VoiceWaveData(int slot, float* out, int count, int side)
{
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    History& history = m_VoiceHistories[static_cast<size_t>(slot)];
    if (history.frames.empty())
        history.frames.assign(kHistoryFrames * 2, 0.0f);
    return history.Read(out, count, side) ? kOK : kErrInvalidParam;
}

// Switches the slot's recording on just as VoiceWaveData does, so a first spectrum is taken from
// silence.
Result System::VoiceSpectrum(int slot, float* out, int count, int side, int window)
{
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    History& history = m_VoiceHistories[static_cast<size_t>(slot)];
    if (history.frames.empty())
        history.frames.assign(kHistoryFrames * 2, 0.0f);
    return Spectrum(history, out, count, side, window);
}

// Reads the final mix, with group chains and reverbs in it, as MixBlock records it after both.
Result System::OutputWaveData(float* out, int count, int side)
{
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    return m_OutputHistory.Read(out, count, side) ? kOK : kErrInvalidParam;
}

Result System::OutputSpectrum(float* out, int count, int side, int window)
{
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    return Spectrum(m_OutputHistory, out, count, side, window);
}

unsigned int System::GetMixCapacityFrames()
{
    return kMixCapacityFrames;
}

// Lets the caller pull frames by hand, which only the manual output allows. Requests larger than
// the mix buffers are split into several blocks; with a null out the voices and the clock still
// advance and the sound is dropped.
Result System::Mix(unsigned int frames, float* out)
{
    if (!m_Initialized)
        return kErrInitialization;
    if (m_Output != kOutputNoSoundManual)
        return kErrUnsupported;
    while (frames > 0)
    {
        const unsigned int n = std::min(frames, kMixCapacityFrames);
        MixBlock(out, n);
        if (out != nullptr)
            out += n * 2;
        frames -= n;
    }
    return kOK;
}

// Turns a handle's slot and generation into a voice, or null when the slot is out of range, idle
// or has since moved on to another generation. This is how an old handle is kept from steering a
// newer voice in the same slot.
ChannelVoice* System::ResolveVoice(int slot, uint32_t generation)
{
    if (!m_Initialized || slot < 0 || slot >= static_cast<int>(m_Voices.size()))
        return nullptr;
    ChannelVoice& voice = m_Voices[slot];
    return voice.active && voice.generation == generation ? &voice : nullptr;
}

// Frees a slot for reuse. The voice must be an element of m_Voices, because its slot is worked out
// from its address.
void System::EndVoice(ChannelVoice& voice)
{
    const int slot = static_cast<int>(&voice - m_Voices.data());
    // The sound's stream slot is cleared only if this voice holds it; another voice may have taken
    // it over.
    if (voice.sound != nullptr && voice.sound->m_StreamSlot == slot)
        voice.sound->m_StreamSlot = -1;
    // The generation is saved across the reset and raised, so handles to the ended voice stop
    // resolving. On overflow it goes from 4294967295 to 1, skipping 0.
    const uint32_t generation = voice.generation + 1;
    voice = ChannelVoice();
    voice.generation = generation == 0 ? 1 : generation;
}

void System::MixBlock(float* out, unsigned int frames)
{
    std::lock_guard<std::recursive_mutex> lock(m_DSPMutex);
    // The buffers are filled and mixed up to this count, so a larger request is cut to their
    // capacity.
    frames = std::min(frames, kMixCapacityFrames);
    if (!m_Initialized)
    {
        if (out != nullptr)
            std::fill(out, out + frames * 2, 0.0f);
        return;
    }
    std::fill(m_MixBuffer.begin(), m_MixBuffer.begin() + frames * 2, 0.0f);
    // The order must be current before the buffers are cleared, since only groups in m_ChainOrder
    // get theirs zeroed and folded down.
    if (m_ChainsChanged)
        UpdateChainOrder();
    for (ChannelGroup* group : m_ChainOrder)
        std::fill(group->m_Buffer.begin(), group->m_Buffer.begin() + frames * 2, 0.0f);
    // Voices compare their start clock with the clock at the block's first frame, so m_DSPClock
    // moves only after they have been mixed.
    const uint64_t blockStart = m_DSPClock;
    for (ChannelVoice& voice : m_Voices)
    {
        if (voice.active)
            MixVoice(voice, TargetBuffer(voice.group), frames, blockStart);
    }
    RunChains(frames);
    ApplyReverbs(frames);
    m_OutputHistory.RecordBlock(m_MixBuffer.data(), frames);
    m_DSPClock += frames;
    if (out != nullptr)
        std::copy(m_MixBuffer.begin(), m_MixBuffer.begin() + frames * 2, out);
}

// Finds where a signal goes: the buffer of the first group with a chain, from the given one
// upward, or the main mix if there is none or the group is null. Groups without a chain are passed
// through at no cost in buffers.
float* System::TargetBuffer(ChannelGroup* group)
{
    for (ChannelGroup* g = group; g != nullptr; g = g->m_Parent)
    {
        if (g->HasChain())
            return g->m_Buffer.data();
    }
    return m_MixBuffer.data();
}

void System::UpdateChainOrder()
{
    m_ChainsChanged = false;
    m_ChainOrder.clear();
    if (m_MasterGroup != nullptr && m_MasterGroup->HasChain())
        m_ChainOrder.push_back(m_MasterGroup.get());
    for (const auto& group : m_Groups)
    {
        if (group->HasChain())
            m_ChainOrder.push_back(group.get());
    }
    // Deepest groups come first, so a child's output is in its parent's buffer before the parent's
    // DSPs run: depth 2, then 1, then the master at 0. Groups of equal depth keep their order in
    // the list.
    std::stable_sort(m_ChainOrder.begin(), m_ChainOrder.end(),
                     [](const ChannelGroup* a, const ChannelGroup* b) { return Depth(a) > Depth(b); });
}

void System::RunChains(unsigned int frames)
{
    for (ChannelGroup* group : m_ChainOrder)
    {
        float* buffer = group->m_Buffer.data();
        // The DSPs work in place, each on the output of the one before it, so their order in the
        // list shapes the sound.
        for (DSP* dsp : group->m_DSPs)
            dsp->Process(buffer, frames);
        // The search starts at the parent; starting at the group itself would find its own buffer
        // and add it to itself.
        float* target = TargetBuffer(group->m_Parent);
        for (unsigned int i = 0; i < frames * 2; ++i)
            target[i] += buffer[i];
    }
}

// Feeds the finished dry mix to one shared processor and adds back its wet output. A single
// blended set of properties stands for the active reverbs, taken anew each block so that it
// follows the listener.
void System::ApplyReverbs(unsigned int frames)
{
    const bool anyActive = std::any_of(m_Reverbs.begin(), m_Reverbs.end(), [](const auto& r) { return r->IsActive(); });
    if (!anyActive || m_ReverbProcessor == nullptr)
        return;
    m_ReverbProcessor->SetProperties(BlendReverbs(m_Reverbs, m_ListenerPosition));
    m_ReverbProcessor->ProcessWet(m_MixBuffer.data(), m_ReverbBuffer.data(), frames);
    for (unsigned int i = 0; i < frames * 2; ++i)
        m_MixBuffer[i] += m_ReverbBuffer[i];
}

// Loads the first two frames that interpolation needs. position is taken before the reads because
// they move the cursor on, while position must stay with frame a. It fails only if there is no
// first frame at all, and MixVoice then ends the voice.
bool System::PrimeVoice(ChannelVoice& voice, bool loop)
{
    voice.position = voice.readCursor;
    if (!voice.sound->ReadFrame(voice.readCursor, loop, voice.a))
        return false;
    voice.bValid = voice.sound->ReadFrame(voice.readCursor, loop, voice.b);
    // A missing second frame counts as silence, so a sound's last frame fades to zero over one
    // source step.
    if (!voice.bValid)
        voice.b[0] = voice.b[1] = 0.0f;
    voice.frac = 0.0;
    voice.primed = true;
    return true;
}

// Moves one source frame on: b becomes a and a new b is read. It fails when b was already past the
// end, so the voice ends one step after its last real frame.
bool System::AdvanceVoice(ChannelVoice& voice, bool loop)
{
    if (!voice.bValid)
        return false;
    voice.a[0] = voice.b[0];
    voice.a[1] = voice.b[1];
    ++voice.position;
    const int64_t length = voice.sound->GetLengthFrames();
    // position grows by one per call, so taking the length off once is enough to wrap it.
    if (loop && length > 0 && voice.position >= length)
        voice.position -= length;
    voice.bValid = voice.sound->ReadFrame(voice.readCursor, loop, voice.b);
    if (!voice.bValid)
        voice.b[0] = voice.b[1] = 0.0f;
    return true;
}

// Works out a voice's gain, pan and pitch for the whole block from the listener as it stands now.
// MixVoice calls it only for voices in 3D mode.
void System::Compute3D(const ChannelVoice& voice, float& gain, float& pan, float& pitch)
{
    const Vector offset = Subtract(voice.position3D, m_ListenerPosition);
    // The distance factor is in units per metre: 500 units at a factor of 100 make 5 metres.
    const float distance = std::sqrt(Dot(offset, offset)) / m_DistanceFactor;
    float attenuation;
    uint32_t soundMode = 0;
    voice.sound->getMode(&soundMode);
    if ((soundMode & kMode3DCustomRolloff) && m_RolloffCallback != nullptr)
    {
        const int slot = static_cast<int>(&voice - m_Voices.data());
        // The callback runs in the middle of a block, with m_DSPMutex held by MixBlock.
        attenuation = m_RolloffCallback(Channel(this, slot, voice.generation), distance);
    }
    else
    {
        // Inverse distance between the minimum and maximum distance.
        const float clamped = std::clamp(distance, voice.minDistance, std::max(voice.minDistance, voice.maxDistance));
        // With a minimum of 1, a distance of 5 and a rolloff scale of 1 this gives 5, so the
        // volume is 0.2; a scale of 0.5 gives 3 and a volume of a third.
        const float scaled = voice.minDistance + m_RolloffScale * (clamped - voice.minDistance);
        attenuation = scaled > 0.0f ? voice.minDistance / scaled : 1.0f;
    }
    // Written as a negated comparison so that a NaN, which a callback could return, becomes 0 as
    // well as a negative value.
    if (!(attenuation >= 0.0f))
        attenuation = 0.0f;
    attenuation = std::min(attenuation, 1.0f);
    attenuation *=
        ConeGain(offset, voice.coneOrientation, voice.coneInsideAngle, voice.coneOutsideAngle, voice.coneOutsideVolume);
    // Left-handed axes: right = up × forward.
    float pan3D = 0.0f;
    const float length = std::sqrt(Dot(offset, offset));
    if (length > kMinDirectionLength)
    {
        // With up along y and forward along z, right comes out along positive x, so a source at
        // positive x pans right.
        const Vector right = Cross(m_ListenerUp, m_ListenerForward);
        pan3D = std::clamp(Dot(offset, right) / length, -1.0f, 1.0f);
    }
    // A spread source surrounds the listener more the wider it is: at 360 degrees it comes from
    // every side alike.
    pan3D *= 1.0f - std::clamp(voice.spread, 0.0f, 360.0f) / 360.0f;
    // The pan level fades between the plain 2D voice at 0 and the full 3D result at 1: an
    // attenuation of 0.2 at level 0.5 gives a gain of 0.6. Pitch is not scaled by it.
    const float level = std::clamp(voice.panLevel, 0.0f, 1.0f);
    gain = 1.0f + (attenuation - 1.0f) * level;
    pan = voice.pan * (1.0f - level) + pan3D * level;
    pitch = DopplerPitch(offset, voice.velocity3D, m_ListenerVelocity, kSpeedOfSound * m_DistanceFactor,
                         m_DopplerScale * voice.dopplerLevel);
}

// Adds one voice to its target buffer. Gain, pan and step are fixed for the block; the frames then
// come in fast runs or one by one, and a voice that runs out of frames is ended on the spot.
void System::MixVoice(ChannelVoice& voice, float* out, unsigned int frames, uint64_t blockStart)
{
    // A paused voice, or one in a paused group, leaves before its cursor or fraction moves, so it
    // resumes exactly where it stopped.
    if (voice.paused)
        return;
    float groupVolume = 1.0f;
    float groupPitch = 1.0f;
    bool groupPaused = false;
    voice.group->GetEffective(groupVolume, groupPitch, groupPaused);
    if (groupPaused)
        return;
    unsigned int first = 0;
    // A delayed voice starts on its exact frame. In a block of 512 from clock 1000, a start at
    // 1100 skips 100 frames, and one at 1512 or later waits for another block.
    if (voice.startClock > blockStart)
    {
        if (voice.startClock >= blockStart + frames)
            return;
        first = static_cast<unsigned int>(voice.startClock - blockStart);
    }
    const bool loop = (voice.mode & kModeLoopNormal) != 0;
    if (!voice.primed && !PrimeVoice(voice, loop))
    {
        EndVoice(voice);
        return;
    }
    // A muted voice is still mixed at zero gain, so its position keeps moving.
    float gain = voice.mute ? 0.0f : voice.volume * groupVolume;
    float pan = voice.pan;
    float doppler = 1.0f;
    if (voice.mode & kMode3D)
    {
        float gain3D = 1.0f;
        Compute3D(voice, gain3D, pan, doppler);
        gain *= gain3D;
    }
    // Panning only lowers the far side: 0 leaves both at full gain, and 0.5 gives left 0.5 and
    // right 1.
    const float left = gain * (pan <= 0.0f ? 1.0f : 1.0f - pan);
    const float right = gain * (pan >= 0.0f ? 1.0f : 1.0f + pan);
    // Source frames per output frame: a 22050 Hz voice on a 44100 Hz output steps by 0.5. A
    // negative result is held to 0, which keeps the voice on its current frame.
    const double step = std::max(0.0, static_cast<double>(voice.frequency) * groupPitch * doppler / m_OutputRate);
    const bool stereo = voice.sound->GetChannelCount() > 1;
    const int64_t length = voice.sound->GetLengthFrames();
    // For mono the second channel index is 0, so both sides read the same sample; a wrap length of
    // 0 means that position does not wrap.
    const VoiceBlock block{left, right, step, stereo ? 1 : 0, loop && length > 0 ? length : 0};
    History& history = m_VoiceHistories[static_cast<size_t>(&voice - m_Voices.data())];
    const bool recording = !history.frames.empty();
    // Channel count and recording are template arguments, so the inner loop does not test them for
    // every frame.
    const RunMixer mixRun = stereo ? (recording ? &MixRun<2, true> : &MixRun<2, false>)
                                   : (recording ? &MixRun<1, true> : &MixRun<1, false>);
    // Runs of frames the sound holds in memory mix in one go; the frames between them (a loop's
    // wrap, a stream's next block, the sound's end) go one at a time through ReadFrame.
    unsigned int i = first;
    // The fraction is below 1 at the top of each round, so either path writes at least one output
    // frame and the loop must end.
    while (i < frames)
    {
        size_t count = 0;
        // MixRun relies on a valid b throughout, so without one the voice goes frame by frame.
        const float* run = voice.bValid ? voice.sound->PeekFrames(voice.readCursor, count) : nullptr;
        if (run != nullptr)
        {
            size_t used = 0;
            i = mixRun(voice, block, run, count, out, i, frames, history, used);
            // MixRun took these frames straight from memory, so the read cursor has to be moved
            // past them before ReadFrame is used again.
            voice.sound->SkipFrames(voice.readCursor, used);
        }
        else
        {
            MixFrame(voice, block, out, i++, recording ? &history : nullptr);
        }
        // Pays the steps still owed, including those MixRun left over when its run gave out.
        if (!TakeSteps(voice, loop))
        {
            EndVoice(voice);
            return;
        }
    }
}

void System::MixFrame(ChannelVoice& voice, const VoiceBlock& block, float* out, unsigned int i, History* history)
{
    const int second = block.second;
    const float frac = static_cast<float>(voice.frac);
    const float l = (voice.a[0] + (voice.b[0] - voice.a[0]) * frac) * block.left;
    const float r = (voice.a[second] + (voice.b[second] - voice.a[second]) * frac) * block.right;
    out[i * 2] += l;
    out[i * 2 + 1] += r;
    if (history != nullptr)
        history->Record(l, r);
    voice.frac += block.step;
}

// Turns whole parts of the fraction into source steps: 2.5 advances twice and leaves 0.5. False
// means that the sound ended on the way.
bool System::TakeSteps(ChannelVoice& voice, bool loop)
{
    while (voice.frac >= 1.0)
    {
        voice.frac -= 1.0;
        if (!AdvanceVoice(voice, loop))
            return false;
    }
    return true;
}

template <int kChannels, bool kRecording>
unsigned int System::MixRun(ChannelVoice& voice, const VoiceBlock& block, const float* frames, size_t count, float* out,
                            unsigned int i, unsigned int end, History& history, size_t& used)
{
    // The voice's state lives in locals for the run; frames a and b move on through the run as
    // AdvanceVoice moves them, with b valid throughout. Between two steps a and b stay, so their
    // difference is taken once for all the output frames between.
    const float left = block.left;
    const float right = block.right;
    const double step = block.step;
    // Without a loop the limit is the largest position there is, which spares the loop below a
    // separate test.
    const int64_t wrapAt = block.wrapLength > 0 ? block.wrapLength : std::numeric_limits<int64_t>::max();
    float a0 = voice.a[0];
    float a1 = voice.a[1];
    float b0 = voice.b[0];
    float b1 = voice.b[1];
    double frac = voice.frac;
    int64_t position = voice.position;
    const float* next = frames;
    const float* const last = frames + count * kChannels;
    for (;;)
    {
        const float d0 = b0 - a0;
        const float d1 = kChannels > 1 ? b1 - a1 : d0;
        const float c1 = kChannels > 1 ? a1 : a0;
        for (; frac < 1.0 && i < end; ++i, frac += step)
        {
            const float f = static_cast<float>(frac);
            const float l = (a0 + d0 * f) * left;
            const float r = (c1 + d1 * f) * right;
            out[i * 2] += l;
            out[i * 2 + 1] += r;
            if constexpr (kRecording)
                history.Record(l, r);
        }
        // The block is full and no step is due yet.
        if (frac < 1.0)
            break;
        // The steps after output frame i - 1; one that needs a frame past the run stays owed.
        for (; frac >= 1.0; frac -= 1.0)
        {
            // With a step of 3 and two frames left in the run, two steps are taken here and the
            // fraction stays at 1; the caller takes the last one through ReadFrame.
            if (next == last)
                break;
            a0 = b0;
            a1 = b1;
            b0 = next[0];
            // For mono b1 is left as it was, which does no harm because the second channel is not
            // read then.
            if constexpr (kChannels > 1)
                b1 = next[1];
            next += kChannels;
            if (++position >= wrapAt)
                position -= wrapAt;
        }
        // Steps due after the block's last output frame have been taken by now if the run held
        // enough frames.
        if (frac >= 1.0 || i >= end)
            break;
    }
    voice.a[0] = a0;
    voice.a[1] = a1;
    voice.b[0] = b0;
    voice.b[1] = b1;
    voice.frac = frac;
    voice.position = position;
    // Counts source frames, not samples, as SkipFrames is given the same unit that PeekFrames
    // counted.
    used = static_cast<size_t>(next - frames) / kChannels;
    return i;
}

} // namespace AudioKit
