// Curve evaluation with its caches and wrap modes, key editing, tangent smoothing, and the
// operations that crop, loop and merge curves for animation clips.
#include "Runtime/Animation/AnimationCurve.h"

#include <algorithm>

namespace
{
// As a slope it marks a stepped segment: the evaluators test for positive infinity and hold the
// left key's value. As the end of a cached segment it leaves the held value open for all later
// times.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Coefficients of a segment shorter than this use this length.
constexpr float kMinSegmentLength = 0.0001f;
// Keys closer than this count as one time when moving keys.
constexpr float kMoveKeyTolerance = 0.00001f;
// Slopes over steps up to this are 0.
constexpr float kSlopeStepTolerance = 0.00001f;
// Key times within this of a source key time are that key when merging components.
constexpr float kComponentTimeTolerance = 0.000002f;
// Interpolated keys between keys closer than this take the fixed steep slope below.
constexpr float kMinInterpolationStep = 1.7453293e-7f;
// Finite, so a key made with it is not taken for a stepped one, which only an infinite slope
// marks.
constexpr float kSteepSlope = 5729578.0f;

// Two keys at nearly the same time give 0 instead of a division by zero. An infinite result would
// be read by the evaluators as a step.
float SafeSlope(float difference, float step)
{
    return std::fabs(step) > kSlopeStepTolerance ? difference / step : 0.0f;
}

// Rounds to the nearest frame, halves upwards: at rate 10 a key at 0.34 gives floor(3.4 + 0.5) =
// 3, one at 0.36 gives 4. Keys need not lie exactly on the frame grid, so frame comparisons go
// through this.
int RoundToFrame(float time, float rate)
{
    return static_cast<int>(std::floor(rate * time + 0.5f));
}

template <class T> int Components()
{
    return CurveComponents<T>::kCount;
}
// Exposes a value as an array of floats, so one loop up to Components serves floats, vectors and
// quaternions alike.
template <class T> float* C(T& v)
{
    return CurveComponents<T>::Get(v);
}
template <class T> const float* C(const T& v)
{
    return CurveComponents<T>::Get(v);
}
} // namespace

// Several wrap modes fold into the clamp mode, so the conversion loses information: a default mode
// sent through here and back through InternalToWrapMode returns as kWrapModeClampForever.
int32_t WrapModeToInternal(int32_t wrapMode)
{
    switch (wrapMode)
    {
    case kWrapModeLoop:
        return kInternalRepeat;
    case kWrapModePingPong:
        return kInternalPingPong;
    default:
        return kInternalClamp;
    }
}

int32_t InternalToWrapMode(int32_t internalMode)
{
    switch (internalMode)
    {
    case kInternalRepeat:
        return kWrapModeLoop;
    case kInternalPingPong:
        return kWrapModePingPong;
    default:
        return kWrapModeClampForever;
    }
}

// The floor keeps the result between 0 and length for negative times too: Repeat(-1, 4) is -1 - 4
// * -1 = 3, where a plain remainder would give -1. The length must not be 0.
float Repeat(float t, float length)
{
    return t - length * std::floor(t / length);
}

// Repeats over twice the length and mirrors the second half: for t = 5 and length 4, Repeat gives
// 5 of 8, and 4 - |5 - 4| = 3, one unit into the way back.
float PingPong(float t, float length)
{
    return length - std::fabs(Repeat(t, 2.0f * length) - length);
}

// Cubic through p0 at u = 0 and p1 at u = 1. The tangents m0 and m1 are per unit of u, so callers
// multiply the slopes of the keys by the segment's duration first.
float HermiteInterpolate(float u, float p0, float m0, float m1, float p1)
{
    const float u2 = u * u;
    const float u3 = u2 * u;
    return (2.0f * u3 - 3.0f * u2 + 1.0f) * p0 + (u3 - 2.0f * u2 + u) * m0 + (u3 - u2) * m1 +
           (3.0f * u2 - 2.0f * u3) * p1;
}

// Derivative by u, not by time: a caller that wants a key slope divides the result by the
// segment's duration, as InterpolateKey does.
float HermiteDerivative(float u, float p0, float m0, float m1, float p1)
{
    const float u2 = u * u;
    return (6.0f * u2 - 6.0f * u) * p0 + (3.0f * u2 - 4.0f * u + 1.0f) * m0 + (3.0f * u2 - 2.0f * u) * m1 +
           (6.0f * u - 6.0f * u2) * p1;
}

// Evaluation ---------------------------------------------------------------------------------

template <class T> T AnimationCurveTpl<T>::EvaluateCache(const CurveCache<T>& cache, float t)
{
    // The polynomial runs in time since the segment's start, not in normalized time, so a cached
    // lookup needs no division.
    const float x = t - cache.time;
    T result;
    float* r = C(result);
    for (int i = 0; i < Components<T>(); ++i)
    {
        const float a = C(cache.coeff[0])[i];
        const float b = C(cache.coeff[1])[i];
        const float c = C(cache.coeff[2])[i];
        const float d = C(cache.coeff[3])[i];
        r[i] = d + x * (c + x * (b + x * a));
    }
    return result;
}

// With the three higher coefficients at zero, EvaluateCache returns the value for every finite
// time in the interval. The index is left alone and stays usable as the hint of the next segment
// search.
template <class T>
void AnimationCurveTpl<T>::SetConstantSegment(CurveCache<T>& cache, const T& value, float start, float end)
{
    cache.time = start;
    cache.timeEnd = end;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = ZeroCurveValue<T>();
    cache.coeff[3] = value;
}

// Tries the cached segment first, then the key counts too small for a segment, then times outside
// the keys, and last the segment that holds t. Times outside follow the pre and post infinity
// modes, unlike in EvaluateClamp.
template <class T> float AnimationCurveTpl<T>::Evaluate(float t) requires std::is_same_v<T, float>
{
    if constexpr (kIsFloat)
    {
        // A hit returns without looking at keys or modes, so whatever changes either must call
        // InvalidateCache. The interval is half open: its end time belongs to the next segment.
        if (m_WrapCache.time <= t && t < m_WrapCache.timeEnd)
            return EvaluateCache(m_WrapCache, t);
        const int count = GetKeyCount();
        if (count == 0)
            return 0.0f;
        if (count == 1)
            return m_Curve[0].value;

        const float first = m_Curve.front().time;
        const float last = m_Curve.back().time;
        // The time of the last key already counts as outside. In repeat mode with keys from 0 to
        // 2, t = 2 wraps to 0 and gives the first key's value, whereas EvaluateClamp gives the
        // last key's there.
        if (t >= last || t < first)
        {
            const bool after = t >= last;
            const int32_t mode = after ? m_PostInfinity : m_PreInfinity;
            if (mode == kInternalClamp)
            {
                // Before the first key the cached interval needs a finite start; 1000 units below
                // t lets nearby earlier times hit as well. It ends at the first key, whose own
                // time goes to the real segment.
                if (after)
                    SetConstantSegment(m_WrapCache, m_Curve.back().value, last, kInfinity);
                else
                    SetConstantSegment(m_WrapCache, m_Curve.front().value, t - 1000.0f, first);
                return m_WrapCache.coeff[3];
            }
            // Ping-pong runs each second pass backwards, which a cached segment shifted in time
            // cannot express, so it is evaluated directly on every call.
            if (mode != kInternalRepeat)
                return EvaluateWithoutCache(t);
            // The cache holds the repeated segment shifted into this repetition.
            const float wrapped = first + Repeat(t - first, last - first);
            int lhs = 0;
            int rhs = 0;
            FindSegment(wrapped, m_WrapCache.index, lhs, rhs);
            // With keys at 0 and 2 and t = 5, wrapped is 1 and the offset 4, so the cache covers 4
            // to 6 and further times in that repetition hit it.
            CalculateCacheSegment(m_WrapCache, lhs, rhs, t - wrapped);
            return EvaluateCache(m_WrapCache, t);
        }

        int lhs = 0;
        int rhs = 0;
        FindSegment(t, m_WrapCache.index, lhs, rhs);
        CalculateCacheSegment(m_WrapCache, lhs, rhs, 0.0f);
        return EvaluateCache(m_WrapCache, t);
    }
    else
    {
        return 0.0f;
    }
}

// Holds the end values outside the keys whatever the infinity modes say. It has a cache of its
// own, so calls to it and to Evaluate do not displace each other's segment.
template <class T> T AnimationCurveTpl<T>::EvaluateClamp(float t)
{
    if (m_ClampCache.time <= t && t < m_ClampCache.timeEnd)
        return EvaluateCache(m_ClampCache, t);
    if (m_Curve.empty())
        return ZeroCurveValue<T>();

    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    if (t > last)
    {
        SetConstantSegment(m_ClampCache, m_Curve.back().value, last, kInfinity);
        return m_ClampCache.coeff[3];
    }
    if (t < first)
    {
        SetConstantSegment(m_ClampCache, m_Curve.front().value, t - 1000.0f, first);
        return m_ClampCache.coeff[3];
    }
    // At exactly the last key's time both indices name that key. The cached interval is then empty
    // and can never be hit, but evaluating it at its start still yields the key's value.
    int lhs = 0;
    int rhs = 0;
    FindSegment(t, m_ClampCache.index, lhs, rhs);
    CalculateCacheSegment(m_ClampCache, lhs, rhs, 0.0f);
    return EvaluateCache(m_ClampCache, t);
}

// Maps a time into the key range by the mode of the side it lies on. Both end times pass through
// unchanged, so the last key keeps its own value here even in repeat mode. Needs at least one key.
template <class T> float AnimationCurveTpl<T>::WrapTime(float t) const
{
    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    int32_t mode;
    if (t < first)
        mode = m_PreInfinity;
    else if (t > last)
        mode = m_PostInfinity;
    else
        return t;
    if (mode == kInternalClamp)
        return t < first ? first : last;
    if (mode == kInternalPingPong)
        return first + PingPong(t - first, last - first);
    return first + Repeat(t - first, last - first);
}

// Reads and writes neither cache, which is why it can be const. It passes -1 as the hint, so each
// call does a full binary search.
template <class T> T AnimationCurveTpl<T>::EvaluateWithoutCache(float t) const
{
    if (m_Curve.empty())
        return ZeroCurveValue<T>();
    const float wrapped = WrapTime(t);
    int lhsIndex = 0;
    int rhsIndex = 0;
    FindSegment(wrapped, -1, lhsIndex, rhsIndex);
    const Key& lhs = m_Curve[static_cast<size_t>(lhsIndex)];
    const Key& rhs = m_Curve[static_cast<size_t>(rhsIndex)];

    // The duration is 0 when the search returned one key for both sides, as at the last key's
    // time. Then u and both tangents are 0 and the result is that key's value.
    const float dt = rhs.time - lhs.time;
    const float u = dt != 0.0f ? (wrapped - lhs.time) / dt : 0.0f;
    T result;
    bool anyStepped = false;
    for (int i = 0; i < Components<T>(); ++i)
    {
        const float m0 = dt != 0.0f ? dt * C(lhs.outSlope)[i] : 0.0f;
        const float m1 = dt != 0.0f ? dt * C(rhs.inSlope)[i] : 0.0f;
        C(result)[i] = HermiteInterpolate(u, C(lhs.value)[i], m0, m1, C(rhs.value)[i]);
        // An infinite slope has made the interpolated value infinite or NaN by now, so it has to
        // be replaced by the left key's value. For quaternions that waits until after the loop,
        // since one stepped component holds all four.
        const bool stepped = C(lhs.outSlope)[i] == kInfinity || C(rhs.inSlope)[i] == kInfinity;
        anyStepped = anyStepped || stepped;
        if (stepped && !kIsQuaternion)
            C(result)[i] = C(lhs.value)[i];
    }
    if (kIsQuaternion && anyStepped)
        result = lhs.value;
    return result;
}

// Finds the keys around t, with a key's own time starting its segment. Looks at up to three
// segments from the hint onwards or backwards, which suits playback in small steps, and falls back
// to a binary search. A hint that is negative or too large for the current keys is ignored.
template <class T> void AnimationCurveTpl<T>::FindSegment(float t, int hint, int& lhs, int& rhs) const
{
    const int count = GetKeyCount();
    if (hint >= 0 && hint < count)
    {
        if (m_Curve[static_cast<size_t>(hint)].time < t)
        {
            for (int k = hint; k < hint + 3 && k + 1 < count; ++k)
            {
                if (t < m_Curve[static_cast<size_t>(k + 1)].time)
                {
                    lhs = k;
                    rhs = std::min(k + 1, count - 1);
                    return;
                }
            }
        }
        else
        {
            for (int k = hint; k > hint - 3 && k >= 0; --k)
            {
                if (t >= m_Curve[static_cast<size_t>(k)].time)
                {
                    lhs = k;
                    rhs = std::min(k + 1, count - 1);
                    return;
                }
            }
        }
    }
    const auto upper =
        std::upper_bound(m_Curve.begin(), m_Curve.end(), t, [](float time, const Key& key) { return time < key.time; });
    // Index of the first key later than t. With keys at 0, 1 and 2 and t = 1 it is 2, so the
    // segment runs from key 1 to key 2; at t = 2 it is 3 and both sides become key 2.
    const int u = static_cast<int>(upper - m_Curve.begin());
    // Callers search inside the key range; a time before it takes the first segment.
    lhs = std::max(u - 1, 0);
    rhs = std::min(std::max(u, lhs), count - 1);
}

// Turns the Hermite segment into a cubic in time since the left key. The offset moves only the
// cached interval, not the shape, which is how Evaluate reuses a segment in a later repetition.
template <class T>
void AnimationCurveTpl<T>::CalculateCacheSegment(CurveCache<T>& cache, int lhsIndex, int rhsIndex,
                                                 float timeOffset) const
{
    const Key& lhs = m_Curve[static_cast<size_t>(lhsIndex)];
    const Key& rhs = m_Curve[static_cast<size_t>(rhsIndex)];
    cache.index = lhsIndex;
    cache.time = lhs.time + timeOffset;
    cache.timeEnd = rhs.time + timeOffset;

    // Guards the divisions when both keys share a time. The cached interval keeps the real key
    // times, so it is not stretched.
    const float dx = std::max(rhs.time - lhs.time, kMinSegmentLength);
    const float inverseLengthSquared = 1.0f / (dx * dx);
    bool anyStepped = false;
    for (int i = 0; i < Components<T>(); ++i)
    {
        const float dy = C(rhs.value)[i] - C(lhs.value)[i];
        const float m0 = dx * C(lhs.outSlope)[i];
        const float m1 = dx * C(rhs.inSlope)[i];
        // For keys (0, 0) and (2, 4) with flat slopes, dx is 2 and dy is 4, so the cubic term is
        // -8 * 0.25 / 2 = -1 and the quadratic 12 * 0.25 = 3. Halfway, at x = 1, that gives 2.
        C(cache.coeff[0])[i] = (m0 + m1 - dy - dy) * inverseLengthSquared / dx;
        C(cache.coeff[1])[i] = (dy + dy + dy - m0 - m0 - m1) * inverseLengthSquared;
        C(cache.coeff[2])[i] = C(lhs.outSlope)[i];
        C(cache.coeff[3])[i] = C(lhs.value)[i];
        const bool stepped = C(lhs.outSlope)[i] == kInfinity || C(rhs.inSlope)[i] == kInfinity;
        anyStepped = anyStepped || stepped;
        if (stepped && !kIsQuaternion)
        {
            // The infinite slope has spoiled these three terms. Clearing them leaves the constant
            // term, the left key's value, for the whole segment.
            C(cache.coeff[0])[i] = C(cache.coeff[1])[i] = C(cache.coeff[2])[i] = 0.0f;
        }
    }
    // A quaternion steps in all four components together.
    if (kIsQuaternion && anyStepped)
    {
        cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = ZeroCurveValue<T>();
        cache.coeff[3] = lhs.value;
    }
}

// The inverted range of an empty curve is neutral when ranges are joined by minimum and maximum.
template <class T> std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.empty())
        return {kInfinity, -kInfinity};
    return {m_Curve.front().time, m_Curve.back().time};
}

// Key editing --------------------------------------------------------------------------------

template <class T> void AnimationCurveTpl<T>::InvalidateCache()
{
    m_WrapCache.Invalidate();
    m_ClampCache.Invalidate();
}

// Keeps the keys sorted by time, which the binary searches depend on, and refuses a second key at
// exactly the same time with -1. Otherwise returns the index of the new key; indices from there on
// move up by one.
template <class T> int AnimationCurveTpl<T>::AddKey(const Key& key)
{
    InvalidateCache();
    const auto lower = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
                                        [](const Key& k, float time) { return k.time < time; });
    if (lower != m_Curve.end() && lower->time == key.time)
        return -1;
    const auto inserted = m_Curve.insert(lower, key);
    return static_cast<int>(inserted - m_Curve.begin());
}

// Removes the half-open range from begin up to but not including end. The indices are not checked.
template <class T> void AnimationCurveTpl<T>::RemoveKeys(int begin, int end) requires std::is_same_v<T, float>
{
    m_Curve.erase(m_Curve.begin() + begin, m_Curve.begin() + end);
    InvalidateCache();
}

// Takes the key out and inserts it again, so the returned index can differ from the one passed in.
// If the new time falls on another key, the moved key keeps its old time but still takes the new
// value and slopes: with keys at 0, 1 and 2, moving key 1 to time 2 leaves it at 1.
template <class T> int AnimationCurveTpl<T>::MoveKey(int index, const Key& key) requires std::is_same_v<T, float>
{
    const float oldTime = m_Curve[static_cast<size_t>(index)].time;
    m_Curve.erase(m_Curve.begin() + index);
    InvalidateCache();
    Key moved = key;
    const int count = GetKeyCount();
    if (count > 0)
    {
        const int j = FindIndex(key.time);
        // The neighbours of the new time are j and j + 1. At or beyond the ends j is -1 and the
        // clamped entries give key 0, so the last key is listed separately.
        const int candidates[4] = {std::clamp(j - 1, 0, count - 1), std::clamp(j, 0, count - 1),
                                   std::clamp(j + 1, 0, count - 1), count - 1};
        for (int candidate : candidates)
        {
            if (std::fabs(m_Curve[static_cast<size_t>(candidate)].time - key.time) < kMoveKeyTolerance)
                moved.time = oldTime;
        }
    }
    return AddKey(moved);
}

// Accepts keys in any order, but unlike AddKey it keeps keys that share a time.
template <class T> void AnimationCurveTpl<T>::SetKeys(const Key* keys, int count) requires std::is_same_v<T, float>
{
    m_Curve.assign(keys, keys + count);
    std::sort(m_Curve.begin(), m_Curve.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
    InvalidateCache();
}

// Takes the keys as they are, without sorting, so the caller must pass them in ascending time.
template <class T> void AnimationCurveTpl<T>::AssignKeys(Keys keys)
{
    m_Curve = std::move(keys);
    InvalidateCache();
}

template <class T> void AnimationCurveTpl<T>::RemoveAllKeys()
{
    m_Curve.clear();
    InvalidateCache();
}

// A single key is enough, since Evaluate returns its value for every time.
template <class T> void AnimationCurveTpl<T>::SetConstant(float value) requires std::is_same_v<T, float>
{
    if constexpr (kIsFloat)
    {
        m_Curve.assign(1, Key(0.0f, value));
        InvalidateCache();
    }
}

// Index of the key that starts the segment around t, or -1 at or beyond either end. Unlike
// FindSegment, a time on an inner key belongs to the segment before it: with keys at 0, 1 and 2, t
// = 1 gives 0. A result of 0 or more always has a following key.
template <class T> int AnimationCurveTpl<T>::FindIndex(float t) const
{
    const int count = GetKeyCount();
    if (count == 0 || t <= m_Curve.front().time || t >= m_Curve.back().time)
        return -1;
    const auto lower =
        std::lower_bound(m_Curve.begin(), m_Curve.end(), t, [](const Key& k, float time) { return k.time < time; });
    return std::clamp(static_cast<int>(lower - m_Curve.begin()) - 1, 0, count - 2);
}

// Sets both slopes of a key from its neighbours, component by component. A stepped key loses its
// infinite slopes here. An index out of range, or a curve with fewer than two keys, is left
// unchanged.
template <class T>
void AnimationCurveTpl<T>::SmoothTangents(int index, float weight) requires(std::is_same_v<T, float> ||
                                                                            std::is_same_v<T, Quaternionf>)
{
    const int count = GetKeyCount();
    if (count < 2 || index < 0 || index >= count)
        return;
    Key& key = m_Curve[static_cast<size_t>(index)];
    for (int i = 0; i < Components<T>(); ++i)
    {
        float slope;
        if (index == 0 || index == count - 1)
        {
            // The end keys take the slope of their one segment.
            const Key& a = m_Curve[index == 0 ? 0 : static_cast<size_t>(count - 2)];
            const Key& b = m_Curve[index == 0 ? 1 : static_cast<size_t>(count - 1)];
            slope = (C(b.value)[i] - C(a.value)[i]) / (b.time - a.time);
        }
        else
        {
            const Key& previous = m_Curve[static_cast<size_t>(index - 1)];
            const Key& next = m_Curve[static_cast<size_t>(index + 1)];
            const float previousSlope = SafeSlope(C(key.value)[i] - C(previous.value)[i], key.time - previous.time);
            const float nextSlope = SafeSlope(C(next.value)[i] - C(key.value)[i], next.time - key.time);
            // Weight 0 averages the two slopes, 1 takes only the previous and -1 only the next.
            // Slopes 2 and 4 give 3 at weight 0. The end keys ignore the weight.
            slope = previousSlope * (1.0f + weight) * 0.5f + nextSlope * (1.0f - weight) * 0.5f;
        }
        C(key.inSlope)[i] = slope;
        C(key.outSlope)[i] = slope;
    }
    InvalidateCache();
}

template <class T> void AnimationCurveTpl<T>::SetPreInfinity(int32_t wrapMode)
{
    SetPreInfinityInternal(WrapModeToInternal(wrapMode));
}

template <class T> void AnimationCurveTpl<T>::SetPostInfinity(int32_t wrapMode)
{
    SetPostInfinityInternal(WrapModeToInternal(wrapMode));
}

// The wrap cache may hold a segment built under the old mode, so it has to go even though no key
// changed.
template <class T> void AnimationCurveTpl<T>::SetPreInfinityInternal(int32_t mode)
{
    m_PreInfinity = mode;
    InvalidateCache();
}

template <class T> void AnimationCurveTpl<T>::SetPostInfinityInternal(int32_t mode)
{
    m_PostInfinity = mode;
    InvalidateCache();
}

// Editing for clips ---------------------------------------------------------------------------

template <class T> KeyframeTpl<T> AnimationCurveTpl<T>::InterpolateKey(const Key& lhs, const Key& rhs, float t) const
{
    const float dt = rhs.time - lhs.time;
    const float u = (t - lhs.time) / dt;
    // Outside the segment nothing is extrapolated: the nearer key's value is held with flat
    // slopes. The small margin lets rounding errors at the ends still count as inside.
    if (u < -0.00001f || u > 1.00001f)
    {
        Key copy = u < 0.0f ? lhs : rhs;
        copy.time = t;
        copy.inSlope = copy.outSlope = ZeroCurveValue<T>();
        return copy;
    }
    Key result;
    result.time = t;
    bool anyStepped = false;
    for (int i = 0; i < Components<T>(); ++i)
    {
        const float m0 = dt * C(lhs.outSlope)[i];
        const float m1 = dt * C(rhs.inSlope)[i];
        float slope = dt > kMinInterpolationStep ? HermiteDerivative(u, C(lhs.value)[i], m0, m1, C(rhs.value)[i]) / dt
                                                 : kSteepSlope;
        float value = HermiteInterpolate(u, C(lhs.value)[i], m0, m1, C(rhs.value)[i]);
        const bool stepped = C(lhs.outSlope)[i] == kInfinity || C(rhs.inSlope)[i] == kInfinity;
        // Splitting a stepped segment has to leave two stepped halves, so the new key takes the
        // held value and infinite slopes on both sides.
        if (stepped)
        {
            slope = kInfinity;
            value = C(lhs.value)[i];
            anyStepped = true;
        }
        C(result.value)[i] = value;
        C(result.inSlope)[i] = slope;
        C(result.outSlope)[i] = slope;
    }
    if (kIsQuaternion && anyStepped)
        result.value = lhs.value;
    return result;
}

// Needs at least two keys, as it always reads a key and its successor.
template <class T> KeyframeTpl<T> AnimationCurveTpl<T>::InterpolateKeyAt(float t) const
{
    // Callers pass a time strictly inside the keys; any other time takes the nearest end segment.
    int i = FindIndex(t);
    if (i < 0)
        i = t <= m_Curve.front().time ? 0 : GetKeyCount() - 2;
    return InterpolateKey(m_Curve[static_cast<size_t>(i)], m_Curve[static_cast<size_t>(i + 1)], t);
}

// Index of a key whose rounded frame is not after the given one, or -1. The first key at or after
// the frame's time is tried before its predecessor, because it may round down: at rate 10 a key at
// 0.34 still answers frame 3.
template <class T> int AnimationCurveTpl<T>::FindKeyAtOrBeforeFrame(int frame, float rate) const
{
    const float time = static_cast<float>(frame) / rate;
    const auto lower = std::lower_bound(m_Curve.begin(), m_Curve.end(), time,
                                        [](const Key& k, float value) { return k.time < value; });
    const int last = GetKeyCount() - 1;
    if (lower == m_Curve.end())
        return last >= 0 && RoundToFrame(m_Curve.back().time, rate) <= frame ? last : -1;
    const int k = static_cast<int>(lower - m_Curve.begin());
    if (RoundToFrame(lower->time, rate) <= frame)
        return k;
    const int before = std::max(k - 1, 0);
    return RoundToFrame(m_Curve[static_cast<size_t>(before)].time, rate) <= frame ? before : -1;
}

// Takes the first key not earlier than the frame's time. When all keys are earlier, the last one
// still counts if it rounds to the frame: at rate 10 a last key at 0.27 answers frame 3. Returns
// -1 when there is none.
template <class T> int AnimationCurveTpl<T>::FindKeyAtOrAfterFrame(int frame, float rate) const
{
    const float time = static_cast<float>(frame) / rate;
    const auto lower = std::lower_bound(m_Curve.begin(), m_Curve.end(), time,
                                        [](const Key& k, float value) { return k.time < value; });
    const int last = GetKeyCount() - 1;
    if (lower == m_Curve.end())
        return last >= 0 && RoundToFrame(m_Curve.back().time, rate) >= frame ? last : -1;
    const int k = static_cast<int>(lower - m_Curve.begin());
    if (RoundToFrame(lower->time, rate) >= frame)
        return k;
    const int before = std::max(k - 1, 0);
    return RoundToFrame(m_Curve[static_cast<size_t>(before)].time, rate) >= frame ? before : -1;
}

// Crops to a start key, the keys strictly between and an end key, interpolating a boundary that
// has no key. Returns false with the curve emptied when fewer than two keys exist or the frames
// miss the keys' span. Expects firstFrame not above lastFrame, or the keys would come out
// unsorted.
template <class T> bool AnimationCurveTpl<T>::ClipToFrames(int firstFrame, int lastFrame, float rate)
{
    if (GetKeyCount() < 2)
    {
        RemoveAllKeys();
        return false;
    }
    const int keyFirst = RoundToFrame(m_Curve.front().time, rate);
    const int keyLast = RoundToFrame(m_Curve.back().time, rate);
    const int from = firstFrame < keyFirst ? keyFirst : std::min(firstFrame, keyLast);
    const int to = lastFrame < keyFirst ? keyFirst : std::min(lastFrame, keyLast);
    if (from == to)
    {
        RemoveAllKeys();
        return false;
    }

    // With keys at frames 0 and 10 cropped to 2 to 6, l is 1 and m is 0: they cross, the loop
    // below copies nothing, and both boundary keys are interpolated from the old curve.
    const int l = FindKeyAtOrAfterFrame(from, rate);
    const int m = FindKeyAtOrBeforeFrame(to, rate);
    Keys cropped;
    cropped.reserve(static_cast<size_t>(std::max(m - l + 1, 0)) + 2);

    const bool startIsKey = l <= 0 || RoundToFrame(m_Curve[static_cast<size_t>(l)].time, rate) == from;
    // l is -1 only when no key lies at or after the first frame, which the clamping rules out.
    const int startIndex = std::max(l, 0);
    cropped.push_back(startIsKey ? m_Curve[static_cast<size_t>(startIndex)]
                                 : InterpolateKeyAt(static_cast<float>(from) / rate));
    const bool endIsKey = m >= 0 && RoundToFrame(m_Curve[static_cast<size_t>(m)].time, rate) == to;
    if (l >= 0 && m >= 0)
    {
        // A boundary that is itself a key is pushed separately, so the loop skips it here to avoid
        // a duplicate.
        for (int i = startIsKey ? l + 1 : l; i <= (endIsKey ? m - 1 : m); ++i)
            cropped.push_back(m_Curve[static_cast<size_t>(i)]);
    }
    cropped.push_back(endIsKey ? m_Curve[static_cast<size_t>(m)] : InterpolateKeyAt(static_cast<float>(to) / rate));

    // Shifts by the requested first frame, not the clamped one, so a curve that starts later keeps
    // its delay: at rate 10, a first key at frame 10 cropped from frame 2 lands at 0.8.
    const float shift = static_cast<float>(firstFrame) / rate;
    for (Key& key : cropped)
        key.time -= shift;
    AssignKeys(std::move(cropped));
    return true;
}

template <class T> void AnimationCurveTpl<T>::AddLoopKey(int frameCount, float rate)
{
    if (GetKeyCount() < 2)
        return;
    const Key& first = m_Curve.front();
    // Built completely before AddKey, because the insertion may move the keys in memory and leave
    // the reference to the first one dangling. If a key already has this time, AddKey refuses the
    // new one and the existing key stays.
    Key loop(static_cast<float>(frameCount) / rate, first.value);
    loop.inSlope = first.outSlope;
    loop.outSlope = first.outSlope;
    AddKey(loop);
    SmoothTangentsLooped(0, 0.0f);
    SmoothTangentsLooped(GetKeyCount() - 1, 0.0f);
}

template <class T> void AnimationCurveTpl<T>::SmoothTangentsLooped(int index, float weight)
{
    const int count = GetKeyCount();
    if (count < 2 || index < 0 || index >= count)
        return;
    // Across the seam the neighbours wrap: the first key's previous is the key before the
    // last (the last repeats the first), the last key's next is key 1.
    const int previousIndex = index == 0 ? count - 2 : index - 1;
    const int nextIndex = index == count - 1 ? 1 : index + 1;
    Key& key = m_Curve[static_cast<size_t>(index)];
    const Key& previous = m_Curve[static_cast<size_t>(previousIndex)];
    const Key& next = m_Curve[static_cast<size_t>(nextIndex)];
    for (int i = 0; i < Components<T>(); ++i)
    {
        const float previousSlope = SafeSlope(C(key.value)[i] - C(previous.value)[i], key.time - previous.time);
        const float nextSlope = SafeSlope(C(next.value)[i] - C(key.value)[i], next.time - key.time);
        const float slope = previousSlope * (1.0f + weight) * 0.5f + nextSlope * (1.0f - weight) * 0.5f;
        C(key.inSlope)[i] = slope;
        C(key.outSlope)[i] = slope;
    }
    InvalidateCache();
}

// Walks from the hint to the segment around t, which is cheap when times are visited in ascending
// order. Needs at least two keys. Times outside take the first or last segment, so the result
// always has a following key.
template <class T> int AnimationCurveTpl<T>::FindSegmentFrom(float t, int hint) const
{
    const int last = GetKeyCount() - 2;
    int i = std::clamp(hint, 0, last);
    while (i < last && t >= m_Curve[static_cast<size_t>(i + 1)].time)
        ++i;
    while (i > 0 && t < m_Curve[static_cast<size_t>(i)].time)
        --i;
    return i;
}

// Writes one float curve into one component of this curve in two passes: first the key times of
// both curves are united, then the component is filled at each key. The other components keep
// their motion, since added keys are interpolated from the existing ones.
template <class T>
void AnimationCurveTpl<T>::SetComponentCurve(const AnimationCurveTpl<float>& source,
                                             int component) requires(!std::is_same_v<T, float>)
{
    // The target has one pair of infinity modes for all components, and component 0 decides it.
    if (component == 0)
    {
        SetPreInfinity(source.GetPreInfinity());
        SetPostInfinity(source.GetPostInfinity());
    }
    const std::vector<Keyframe>& sourceKeys = source.GetKeys();
    if (m_Curve.empty())
    {
        for (const Keyframe& sourceKey : sourceKeys)
        {
            Key key(sourceKey.time, ZeroCurveValue<T>());
            C(key.value)[component] = sourceKey.value;
            C(key.inSlope)[component] = sourceKey.inSlope;
            C(key.outSlope)[component] = sourceKey.outSlope;
            m_Curve.push_back(key);
        }
        InvalidateCache();
        return;
    }

    // Every source key time becomes a key time of the target.
    int hint = 0;
    for (const Keyframe& sourceKey : sourceKeys)
    {
        const float t = sourceKey.time;
        // With one key there is no segment to interpolate, so that key is copied to the new time
        // and the other components stay constant. AddKey refuses the copy if the time is already
        // taken.
        if (GetKeyCount() < 2)
        {
            Key copy = m_Curve.front();
            copy.time = t;
            if (AddKey(copy) >= 0)
                hint = 0;
            continue;
        }
        hint = FindSegmentFrom(t, hint);
        const Key& lhs = m_Curve[static_cast<size_t>(hint)];
        const Key& rhs = m_Curve[static_cast<size_t>(hint + 1)];
        // Times that differ only by rounding share the existing key; otherwise two keys would sit
        // almost on top of each other.
        if (std::fabs(t - lhs.time) <= kComponentTimeTolerance || std::fabs(t - rhs.time) <= kComponentTimeTolerance)
            continue;
        // A time outside the target's keys gets a copy of the end key with flat slopes. After an
        // insertion the hint restarts at 0, which is valid for any key count of two or more.
        if (AddKey(InterpolateKey(lhs, rhs, t)) >= 0)
            hint = 0;
    }

    // Then the component of every target key comes from the source at the key's time.
    int sourceHint = 0;
    // Runs over the united times: with target keys at 0 and 2 and source keys at 0, 1 and 2, all
    // three keys are written. Where the source has no key it is interpolated, beyond its ends its
    // end value is held, and an empty source writes 0.
    for (Key& key : m_Curve)
    {
        Keyframe value(key.time, 0.0f);
        if (sourceKeys.size() == 1)
        {
            value.value = sourceKeys[0].value;
        }
        else if (sourceKeys.size() >= 2)
        {
            sourceHint = source.FindSegmentFrom(key.time, sourceHint);
            const Keyframe& lhs = sourceKeys[static_cast<size_t>(sourceHint)];
            const Keyframe& rhs = sourceKeys[static_cast<size_t>(sourceHint + 1)];
            if (std::fabs(key.time - lhs.time) <= kComponentTimeTolerance)
                value = lhs;
            else if (std::fabs(key.time - rhs.time) <= kComponentTimeTolerance)
                value = rhs;
            else
                value = source.InterpolateKey(lhs, rhs, key.time);
        }
        C(key.value)[component] = value.value;
        C(key.inSlope)[component] = value.inSlope;
        C(key.outSlope)[component] = value.outSlope;
    }
    InvalidateCache();
}

template <class T> void AnimationCurveTpl<T>::AlignLastQuaternionKey() requires std::is_same_v<T, Quaternionf>
{
    if constexpr (kIsQuaternion)
    {
        const int count = GetKeyCount();
        if (count < 2)
            return;
        Quaternionf& last = m_Curve.back().value;
        // A quaternion and its negation are the same rotation, so flipping the sign changes no
        // pose. It keeps the componentwise interpolation from the key before on the shorter way.
        if (Dot(last, m_Curve[static_cast<size_t>(count - 2)].value) < 0.0f)
            last = Quaternionf(-last.x, -last.y, -last.z, -last.w);
        SmoothTangentsLooped(count - 1, 0.0f);
    }
}

template <class T> void AnimationCurveTpl<T>::EnsureQuaternionContinuity() requires std::is_same_v<T, Quaternionf>
{
    if constexpr (kIsQuaternion)
    {
        const int count = GetKeyCount();
        if (count < 2)
            return;
        // The first key is compared with the last, so a looping curve stays continuous at the seam.
        Quaternionf previous = m_Curve.back().value;
        for (Key& key : m_Curve)
        {
            // Each key is compared with its predecessor after that one's possible flip, so a sign
            // change carries on along the curve.
            if (Dot(key.value, previous) < 0.0f)
                key.value = Quaternionf(-key.value.x, -key.value.y, -key.value.z, -key.value.w);
            previous = key.value;
        }
        // Runs only after all signs are settled, because each slope depends on the neighbours'
        // values. It replaces every existing tangent and also drops the caches, which the flips
        // above do not do themselves.
        for (int i = 0; i < count; ++i)
            SmoothTangents(i, 0.0f);
    }
}

// An explicit instantiation may compile every member, whether its constraint holds or not (clang
// does), so the members that only one kind of curve has keep that kind's code under if constexpr.
template class AnimationCurveTpl<float>;
// The member bodies are in this source file, so a further value type needs its own line here
// before other sources can link against it.
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
