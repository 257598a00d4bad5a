// Reverberation after the room model of the reverb record: levels, decay, damping, delays,
// diffusion and density.
#include "Platform/AudioKit/SFXReverbProcessor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace AudioKit
{

namespace
{
// Turns interleaved stereo into reverberation, each side running through its own filters and delay
// lines. Parameter changes only store a value and mark the unit dirty; the next Process or
// ProcessWet call derives gains, coefficients and delay lengths once, before its first sample.
// Buffers are allocated in the constructor for the longest settings, so later changes only move
// lengths within them. These indices address both the parameter table and the stored values.
enum
{
    kDryLevel,
    kRoom,
    kRoomHF,
    kRoomRolloff,
    kDecayTime,
    kDecayHFRatio,
    kReflectionsLevel,
    kReflectionsDelay,
    kReverbLevel,
    kReverbDelay,
    kDiffusion,
    kDensity,
    kHFReference,
    kRoomLF,
    kLFReference,
};

// Rows stand in the order of the enum above, as the same index reads both; a parameter added to
// one needs its place in the other.
const DSPProcessor::ParameterInfo kParameters[SFXReverbProcessor::kParameterCount] = {
    {-10000.0f, 0.0f, 0.0f},    {-10000.0f, 0.0f, -10000.0f}, {-10000.0f, 0.0f, 0.0f},         {0.0f, 10.0f, 0.0f},
    {0.1f, 20.0f, 1.0f},        {0.1f, 2.0f, 0.5f},           {-10000.0f, 1000.0f, -10000.0f}, {0.0f, 0.3f, 0.02f},
    {-10000.0f, 2000.0f, 0.0f}, {0.0f, 0.1f, 0.04f},          {0.0f, 100.0f, 100.0f},          {0.0f, 100.0f, 100.0f},
    {20.0f, 20000.0f, 5000.0f}, {-10000.0f, 0.0f, 0.0f},      {20.0f, 1000.0f, 250.0f},
};

// Comb and all-pass lengths in frames at 44100 Hz; the right side is a little longer.
constexpr int kCombLengths[4] = {1116, 1188, 1277, 1356};
constexpr int kAllPassLengths[2] = {556, 441};
constexpr int kStereoSpread = 23;
// The sum of the longest reflections delay (0.3 s) and reverb delay (0.1 s), so the furthest tap
// stays inside the line. Raising either range needs a larger value here.
constexpr float kMaxPreDelaySeconds = 0.4f;

// The step of a one-pole low-pass, 1 - e^(-2πf / rate): 5000 Hz at 48000 Hz gives about 0.48. The
// frequency is held just under half the rate, which matters when a reference of 20000 Hz meets a
// low output rate.
float OnePoleCoefficient(float frequency, float sampleRate)
{
    const float limited = std::min(frequency, 0.49f * sampleRate);
    return 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * limited / sampleRate);
}

void Allocate(std::vector<float>& samples, size_t frames)
{
    samples.assign(frames, 0.0f);
}
} // namespace

SFXReverbProcessor::SFXReverbProcessor(int sampleRate) : m_SampleRate(static_cast<float>(sampleRate))
{
    for (int i = 0; i < kParameterCount; ++i)
        m_Parameters[i] = kParameters[i].defaultValue;
    const float scale = m_SampleRate / 44100.0f;
    for (int side = 0; side < 2; ++side)
    {
        Allocate(m_PreDelay[side].samples, static_cast<size_t>(kMaxPreDelaySeconds * m_SampleRate) + 2);
        m_PreDelay[side].length = m_PreDelay[side].samples.size();
        // Both sides get room for the spread at full density; UpdateDerived chooses the length
        // actually used.
        for (int i = 0; i < 4; ++i)
            Allocate(m_Combs[side][i].samples, static_cast<size_t>((kCombLengths[i] + kStereoSpread) * scale) + 2);
        for (int i = 0; i < 2; ++i)
        {
            Allocate(m_AllPasses[side][i].samples,
                     static_cast<size_t>((kAllPassLengths[i] + kStereoSpread) * scale) + 2);
            // Diffuser lengths depend on the rate alone and are settled here: at 44100 Hz the
            // first is 556 frames on the left and 579 on the right. At least one frame keeps the
            // modulo in ProcessSide valid.
            m_AllPasses[side][i].length =
                std::max<size_t>(1, static_cast<size_t>((kAllPassLengths[i] + side * kStereoSpread) * scale));
        }
    }
}

const DSPProcessor::ParameterInfo& SFXReverbProcessor::GetParameterInfo(int index) const
{
    return kParameters[index];
}

void SFXReverbProcessor::SetParameter(int index, float value)
{
    // An unchanged value leaves the derived settings alone, so setting the same record again costs
    // no recalculation.
    if (m_Parameters[index] == value)
        return;
    m_Parameters[index] = value;
    m_Dirty = true;
}

void SFXReverbProcessor::SetProperties(const ReverbProperties& p)
{
    // The index travels as a float so that each pair has one type; such small integers are exact
    // in a float.
    const float values[][2] = {
        {kRoom, static_cast<float>(p.Room)},
        {kRoomHF, static_cast<float>(p.RoomHF)},
        {kRoomRolloff, p.RoomRolloffFactor},
        {kDecayTime, p.DecayTime},
        {kDecayHFRatio, p.DecayHFRatio},
        {kReflectionsLevel, static_cast<float>(p.Reflections)},
        {kReflectionsDelay, p.ReflectionsDelay},
        {kReverbLevel, static_cast<float>(p.Reverb)},
        {kReverbDelay, p.ReverbDelay},
        {kDiffusion, p.Diffusion},
        {kDensity, p.Density},
        {kHFReference, p.HFReference},
        {kRoomLF, static_cast<float>(p.RoomLF)},
        {kLFReference, p.LFReference},
    };
    for (const auto& [indexValue, value] : values)
    {
        const int index = static_cast<int>(indexValue);
        const ParameterInfo& info = kParameters[index];
        // NaN would pass through the clamp unchanged and then stay in the feedback lines, so
        // non-finite values take the default.
        SetParameter(index, std::isfinite(value) ? std::clamp(value, info.minimum, info.maximum) : info.defaultValue);
    }
}

void SFXReverbProcessor::UpdateDerived()
{
    m_Dirty = false;
    const float* p = m_Parameters;
    m_DryGain = MillibelsToGain(p[kDryLevel]);
    // Millibels are logarithmic, so adding levels multiplies gains: a room of -1000 and
    // reflections of -200 give -1200, or -12 dB.
    m_ReflectionsGain = MillibelsToGain(p[kRoom] + p[kReflectionsLevel]);
    m_LateGain = MillibelsToGain(p[kRoom] + p[kReverbLevel]);
    m_HFGain = MillibelsToGain(p[kRoomHF]);
    m_LFGain = MillibelsToGain(p[kRoomLF]);
    m_HFCoefficient = OnePoleCoefficient(p[kHFReference], m_SampleRate);
    m_LFCoefficient = OnePoleCoefficient(p[kLFReference], m_SampleRate);
    // Highs die away faster when the HF ratio is below 1.
    m_Damping = std::clamp(1.0f - p[kDecayHFRatio], 0.0f, 0.9f);
    // Full diffusion gives 0.6; staying below 1 keeps the all-pass feedback stable.
    m_AllPassGain = 0.6f * p[kDiffusion] / 100.0f;
    m_ReflectionsFrames = static_cast<size_t>(p[kReflectionsDelay] * m_SampleRate);
    m_LateFrames = static_cast<size_t>(p[kReverbDelay] * m_SampleRate);
    // Density 0 shortens the combs to 60 percent: at 44100 Hz the first left comb goes from 1116
    // to 669 frames.
    const float scale = m_SampleRate / 44100.0f * (0.6f + 0.4f * p[kDensity] / 100.0f);
    for (int i = 0; i < 4; ++i)
    {
        for (int side = 0; side < 2; ++side)
        {
            DelayLine& comb = m_Combs[side][i];
            comb.length = std::clamp<size_t>(static_cast<size_t>((kCombLengths[i] + side * kStereoSpread) * scale), 1,
                                             comb.samples.size());
            // A shorter length could leave the position past the new end, so it is wrapped back
            // in.
            comb.position %= comb.length;
        }
        // Each pass round a comb loses 60 dB over the decay time; the input scale keeps the
        // comb's energy equal to its input's.
        const float seconds = static_cast<float>(m_Combs[0][i].length) / m_SampleRate;
        // At 44100 Hz, 1116 frames last 0.0253 s; with a 1 s decay the feedback is 10^-0.0759,
        // about 0.84, and the input scale about 0.54. The left length serves both sides.
        m_CombFeedback[i] = std::pow(10.0f, -3.0f * seconds / p[kDecayTime]);
        m_CombInputScale[i] = std::sqrt(1.0f - m_CombFeedback[i] * m_CombFeedback[i]);
    }
}

float SFXReverbProcessor::ProcessSide(int side, float input)
{
    // Shelve the highs by room HF and the lows by room LF.
    m_HFState[side] += m_HFCoefficient * (input - m_HFState[side]);
    // The low-pass state plus the scaled remainder: a gain of 1 gives the input back, and a
    // smaller one lowers only what lies above the reference.
    float shaped = m_HFState[side] + m_HFGain * (input - m_HFState[side]);
    m_LFState[side] += m_LFCoefficient * (shaped - m_LFState[side]);
    shaped = m_LFGain * m_LFState[side] + (shaped - m_LFState[side]);

    DelayLine& pre = m_PreDelay[side];
    pre.samples[pre.position] = shaped;
    // Adding the length before subtracting keeps the unsigned index from wrapping below zero. A
    // distance of 0 reads the sample just written.
    const auto tap = [&](size_t back) { return pre.samples[(pre.position + pre.length - back) % pre.length]; };
    const float reflection = tap(m_ReflectionsFrames);
    const float lateInput = tap(m_ReflectionsFrames + m_LateFrames);
    pre.position = (pre.position + 1) % pre.length;

    float late = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        DelayLine& comb = m_Combs[side][i];
        const float output = comb.samples[comb.position];
        // The low-pass sits inside the feedback loop, so highs lose a little more on each round;
        // the output itself is taken before it.
        comb.state = output * (1.0f - m_Damping) + comb.state * m_Damping;
        comb.samples[comb.position] = m_CombInputScale[i] * lateInput + m_CombFeedback[i] * comb.state;
        comb.position = (comb.position + 1) % comb.length;
        late += output;
    }
    // Four unrelated signals of equal energy sum to twice the amplitude, which the half undoes.
    late *= 0.5f;
    for (DelayLine& allPass : m_AllPasses[side])
    {
        const float delayed = allPass.samples[allPass.position];
        // The same gain is subtracted going forward and added in the feedback, which smears the
        // signal in time but leaves its frequency balance flat.
        const float output = delayed - m_AllPassGain * late;
        allPass.samples[allPass.position] = late + m_AllPassGain * output;
        allPass.position = (allPass.position + 1) % allPass.length;
        late = output;
    }
    return m_ReflectionsGain * reflection + m_LateGain * late;
}

void SFXReverbProcessor::Process(float* buffer, unsigned int frames)
{
    if (m_Dirty)
        UpdateDerived();
    for (unsigned int i = 0; i < frames * 2; ++i)
    {
        const float input = buffer[i];
        buffer[i] = m_DryGain * input + ProcessSide(static_cast<int>(i & 1), input);
    }
}

// Uses the same filter state and delay lines as Process, so both calls continue one signal's tail.
void SFXReverbProcessor::ProcessWet(const float* input, float* wet, unsigned int frames)
{
    if (m_Dirty)
        UpdateDerived();
    for (unsigned int i = 0; i < frames * 2; ++i)
        wet[i] = ProcessSide(static_cast<int>(i & 1), input[i]);
}

} // namespace AudioKit
