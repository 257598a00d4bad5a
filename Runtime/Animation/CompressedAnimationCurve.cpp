// Packing rotation curves into their compressed record and expanding them again.
#include "Runtime/Animation/CompressedAnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Turns a rotation curve's keys into three packed vectors, for times, values and slopes, and
// rebuilds keys from them. Both directions share one layout: times are steps in hundredths, and
// the in slopes of the keys come first, four floats each, followed by the out slopes only if some
// key's two slopes differ. The reader recognises the second block by the slope count alone, so a
// change to the layout has to be made on both sides. Expansion checks the sizes before it
// allocates and assigns keys only after all three vectors have unpacked.
bool SameSlope(const Quaternionf& a, const Quaternionf& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

void AppendComponents(std::vector<float>& out, const Quaternionf& q)
{
    out.insert(out.end(), {q.x, q.y, q.z, q.w});
}

Quaternionf QuaternionAt(const std::vector<float>& values, size_t first)
{
    if (first + 4 > values.size())
        return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
    return Quaternionf(values[first], values[first + 1], values[first + 2], values[first + 3]);
}
} // namespace

void CompressQuaternionCurve(CompressedAnimationCurve& compressed, const QuaternionCurve& source)
{
    const AnimationCurveQuat::Keys& keys = source.curve.GetKeys();
    compressed.m_Path = source.path;
    compressed.m_PreInfinity = source.curve.GetPreInfinityInternal();
    compressed.m_PostInfinity = source.curve.GetPostInfinityInternal();

    // Times count hundredths from the earlier of 0 and the first key, each item the step from
    // the one before.
    const float origin = keys.empty() ? 0.0f : std::min(0.0f, keys.front().time);
    std::vector<uint32_t> times;
    std::vector<Quaternionf> values;
    std::vector<float> slopes;
    times.reserve(keys.size());
    values.reserve(keys.size());
    slopes.reserve(keys.size() * 8);
    uint32_t previous = 0;
    bool outEqualsIn = true;
    for (const KeyframeTpl<Quaternionf>& key : keys)
    {
        // Keys at 0.5 and 0.75 become 50 and 75, stored as 50 and 25. The steps are taken between
        // rounded values, so rounding errors do not add up along the curve; two keys within the
        // same hundredth get a step of 0.
        const uint32_t hundredths = static_cast<uint32_t>(std::floor((key.time - origin) * 100.0f));
        times.push_back(hundredths - previous);
        previous = hundredths;
        values.push_back(key.value);
        AppendComponents(slopes, key.inSlope);
        outEqualsIn = outEqualsIn && SameSlope(key.inSlope, key.outSlope);
    }
    if (!outEqualsIn)
    {
        for (const KeyframeTpl<Quaternionf>& key : keys)
            AppendComponents(slopes, key.outSlope);
    }
    PackedBitVector::PackInts(compressed.m_Times, times.data(), times.size());
    PackedBitVector::PackQuaternions(compressed.m_Values, values.data(), values.size());
    PackedBitVector::PackFloats(compressed.m_Slopes, slopes.data(), slopes.size(), kCompressedSlopeBits, false);
}

void DecompressQuaternionCurve(const CompressedAnimationCurve& compressed, QuaternionCurve& out)
{
    out.path = compressed.m_Path;
    out.curve.SetPreInfinityInternal(compressed.m_PreInfinity);
    out.curve.SetPostInfinityInternal(compressed.m_PostInfinity);
    // Cleared before the checks, so each early return below leaves a curve with its path and
    // infinity modes but no keys.
    out.curve.RemoveAllKeys();

    const size_t count = compressed.m_Times.m_NumItems;
    // Item counts come from the file: size nothing before the data is known to hold them.
    if (compressed.m_Values.m_NumItems != count ||
        PackedBitVector::GetDataSize(count, compressed.m_Times.m_BitSize) > compressed.m_Times.m_Data.size() ||
        PackedBitVector::GetDataSize(count, 32) > compressed.m_Values.m_Data.size() ||
        PackedBitVector::GetDataSize(compressed.m_Slopes.m_NumItems, compressed.m_Slopes.m_BitSize) >
            compressed.m_Slopes.m_Data.size())
        return;

    std::vector<uint32_t> times(count);
    std::vector<Quaternionf> values(count);
    std::vector<float> slopes(compressed.m_Slopes.m_NumItems);
    if (!PackedBitVector::UnpackInts(compressed.m_Times, times.data()) ||
        !PackedBitVector::UnpackQuaternions(compressed.m_Values, values.data()) ||
        !PackedBitVector::UnpackFloats(compressed.m_Slopes, slopes.data()))
        return;

    // Eight floats per key mean that both blocks are present; with any other count the in slopes
    // serve as out slopes too.
    const bool separateOutSlopes = slopes.size() == 8 * count;
    AnimationCurveQuat::Keys keys(count);
    uint32_t hundredths = 0;
    for (size_t k = 0; k < count; ++k)
    {
        hundredths += times[k];
        keys[k].time = 0.01f * static_cast<float>(hundredths);
        keys[k].value = values[k];
        keys[k].inSlope = QuaternionAt(slopes, 4 * k);
        // The out slopes start after the in slopes of all keys: with 3 keys, those of key 1 begin
        // at 4 * 3 + 4 = 16.
        keys[k].outSlope = separateOutSlopes ? QuaternionAt(slopes, 4 * count + 4 * k) : keys[k].inSlope;
    }
    out.curve.AssignKeys(std::move(keys));
}
