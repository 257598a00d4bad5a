// The keyframed curve of animation clips, scripts and audio: keys sorted by time, evaluated
// as cubic Hermite segments with a one-segment cache, for float, Vector3f and Quaternionf values.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

// The engine's wrap-mode numbers, as scripts and clips store them. Every value other than
// loop and ping-pong clamps a curve.
enum WrapMode : int32_t
{
    kWrapModeDefault = 0,
    kWrapModeOnce = 1,
    kWrapModeLoop = 2,
    kWrapModePingPong = 4,
    kWrapModeClampForever = 8,
};

// What a curve stores in m_PreInfinity and m_PostInfinity.
enum InternalWrapMode : int32_t
{
    kInternalPingPong = 0,
    kInternalRepeat = 1,
    kInternalClamp = 2,
};

int32_t WrapModeToInternal(int32_t wrapMode);
int32_t InternalToWrapMode(int32_t internalMode);

// t - length * floor(t / length).
float Repeat(float t, float length);
// length - |Repeat(t, 2 length) - length|.
float PingPong(float t, float length);

float HermiteInterpolate(float u, float p0, float m0, float m1, float p1);
float HermiteDerivative(float u, float p0, float m0, float m1, float p1);

// The float components of a curve value; curve arithmetic runs per component.
template <class T> struct CurveComponents;
template <> struct CurveComponents<float>
{
    static constexpr int kCount = 1;
    static float* Get(float& v) { return &v; }
    static const float* Get(const float& v) { return &v; }
};
template <> struct CurveComponents<Vector3f>
{
    static constexpr int kCount = 3;
    static float* Get(Vector3f& v) { return v.GetPtr(); }
    static const float* Get(const Vector3f& v) { return v.GetPtr(); }
};
template <> struct CurveComponents<Quaternionf>
{
    static constexpr int kCount = 4;
    static float* Get(Quaternionf& v) { return v.GetPtr(); }
    static const float* Get(const Quaternionf& v) { return v.GetPtr(); }
};

// All components 0 (a quaternion value included, unlike its default identity).
template <class T> T ZeroCurveValue()
{
    T value{};
    float* c = CurveComponents<T>::Get(value);
    for (int i = 0; i < CurveComponents<T>::kCount; ++i)
        c[i] = 0.0f;
    return value;
}

// One key. A slope component of +infinity marks a stepped tangent.
template <class T> struct KeyframeTpl
{
    float time = 0.0f;
    T value = ZeroCurveValue<T>();
    T inSlope = ZeroCurveValue<T>();
    T outSlope = ZeroCurveValue<T>();

    KeyframeTpl() = default;
    KeyframeTpl(float inTime, const T& inValue) : time(inTime), value(inValue) {}
};

using Keyframe = KeyframeTpl<float>;

// The cached segment: a cubic valid on [time, timeEnd); time +infinity means empty.
template <class T> struct CurveCache
{
    int index = 0;
    float time = std::numeric_limits<float>::infinity();
    float timeEnd = 0.0f;
    T coeff[4] = {ZeroCurveValue<T>(), ZeroCurveValue<T>(), ZeroCurveValue<T>(), ZeroCurveValue<T>()};

    void Invalidate()
    {
        index = 0;
        time = std::numeric_limits<float>::infinity();
    }
};

template <class T> class AnimationCurveTpl
{
public:
    using Key = KeyframeTpl<T>;
    using Keys = std::vector<Key>;
    static constexpr bool kIsFloat = std::is_same_v<T, float>;
    static constexpr bool kIsQuaternion = std::is_same_v<T, Quaternionf>;
    // The constraints below spell the type test out: clang does not find these class constants
    // in the requires clause of a member defined out of class.

    static const char* GetTypeString() { return "AnimationCurve"; }

    // Honours both wrap modes; uses the wrap cache.
    float Evaluate(float t) requires std::is_same_v<T, float>;
    // Clamps outside the keys whatever the wrap modes; uses the clamp cache. A curve without
    // keys yields the zero value.
    T EvaluateClamp(float t);
    // Without any cache; ping-pong evaluation. Needs at least one key.
    T EvaluateWithoutCache(float t) const;

    // (first key time, last key time), or (+infinity, -infinity) without keys.
    std::pair<float, float> GetRange() const;

    // Inserts in time order: the index, or -1 (nothing changed) when a key has exactly that time.
    int AddKey(const Key& key);
    void RemoveKeys(int begin, int end) requires std::is_same_v<T, float>;
    // Replaces a key; a new time within 0.00001 of a neighbour keeps the old time.
    int MoveKey(int index, const Key& key) requires std::is_same_v<T, float>;
    // Replaces all keys, sorted by time.
    void SetKeys(const Key* keys, int count) requires std::is_same_v<T, float>;
    void SmoothTangents(int index, float weight) requires(std::is_same_v<T, float> || std::is_same_v<T, Quaternionf>);
    // Left key of the segment holding t; -1 outside the open interval of the keys.
    int FindIndex(float t) const;
    void SetConstant(float value) requires std::is_same_v<T, float>;

    // Keys interpolated inside a segment and keys by frame number.
    Key InterpolateKey(const Key& lhs, const Key& rhs, float t) const;
    Key InterpolateKeyAt(float t) const;
    int FindKeyAtOrAfterFrame(int frame, float rate) const;
    int FindKeyAtOrBeforeFrame(int frame, float rate) const;
    // Crops to the frames first..last (first <= last) and moves frame first to time 0;
    // false with every key removed when nothing is left.
    bool ClipToFrames(int firstFrame, int lastFrame, float rate);
    // A key at frameCount / rate repeating the first key, with seam-aware tangents.
    void AddLoopKey(int frameCount, float rate);
    void SmoothTangentsLooped(int index, float weight);
    // Writes a float curve into one component of this curve, adding the source's key times.
    void SetComponentCurve(const AnimationCurveTpl<float>& source, int component) requires(!std::is_same_v<T, float>);
    // Flips the signs of keys so that neighbours lie in one hemisphere, then smooths.
    void EnsureQuaternionContinuity() requires std::is_same_v<T, Quaternionf>;
    void AlignLastQuaternionKey() requires std::is_same_v<T, Quaternionf>;

    // Wrap modes in the engine's WrapMode numbers; stored internally.
    void SetPreInfinity(int32_t wrapMode);
    void SetPostInfinity(int32_t wrapMode);
    int32_t GetPreInfinity() const { return InternalToWrapMode(m_PreInfinity); }
    int32_t GetPostInfinity() const { return InternalToWrapMode(m_PostInfinity); }
    int32_t GetPreInfinityInternal() const { return m_PreInfinity; }
    int32_t GetPostInfinityInternal() const { return m_PostInfinity; }
    void SetPreInfinityInternal(int32_t mode);
    void SetPostInfinityInternal(int32_t mode);

    void InvalidateCache();

    int GetKeyCount() const { return static_cast<int>(m_Curve.size()); }
    const Key& GetKey(int index) const { return m_Curve[static_cast<size_t>(index)]; }
    const Keys& GetKeys() const { return m_Curve; }
    // Replaces the keys as they are (no sort); empties the caches.
    void AssignKeys(Keys keys);
    void RemoveAllKeys();

    const CurveCache<T>& GetWrapCache() const { return m_WrapCache; }
    const CurveCache<T>& GetClampCache() const { return m_ClampCache; }

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // Merging a float curve into a component reads the source's segments.
    template <class U> friend class AnimationCurveTpl;

    void FindSegment(float t, int hint, int& lhs, int& rhs) const;
    void CalculateCacheSegment(CurveCache<T>& cache, int lhs, int rhs, float timeOffset) const;
    static void SetConstantSegment(CurveCache<T>& cache, const T& value, float start, float end);
    static T EvaluateCache(const CurveCache<T>& cache, float t);
    float WrapTime(float t) const;
    // Segment search for SetComponentCurve: starts at hint, clamped to 0..count-2.
    int FindSegmentFrom(float t, int hint) const;

    CurveCache<T> m_WrapCache;
    CurveCache<T> m_ClampCache;
    Keys m_Curve;
    int32_t m_PreInfinity = kInternalClamp;
    int32_t m_PostInfinity = kInternalClamp;
};

using AnimationCurve = AnimationCurveTpl<float>;
using AnimationCurveVec3 = AnimationCurveTpl<Vector3f>;
using AnimationCurveQuat = AnimationCurveTpl<Quaternionf>;

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;

// Keys are their floats in field order, so an array of them is one block copy.
template <class T> struct SerializeTraits<KeyframeTpl<T>>
{
    static_assert(sizeof(KeyframeTpl<T>) == sizeof(float) * (1 + 3 * CurveComponents<T>::kCount),
                  "a key's memory must be exactly its stored floats");
    static constexpr bool kIsPlain = true;
    static constexpr int32_t kStoredSize = sizeof(KeyframeTpl<T>);
    static constexpr bool kMayHoldReferences = false;
    static constexpr TransferMetaFlags kTypeTreeNodeFlags = 0;

    static const char* GetTypeString() { return "Keyframe"; }
    template <class TransferFunction> static void Transfer(KeyframeTpl<T>& key, TransferFunction& transfer)
    {
        transfer.Transfer(key.time, "time");
        transfer.Transfer(key.value, "value");
        transfer.Transfer(key.inSlope, "inSlope");
        transfer.Transfer(key.outSlope, "outSlope");
    }
};

template <class T> struct SerializeTraits<AnimationCurveTpl<T>>
{
    static constexpr bool kIsPlain = false;
    static constexpr int32_t kStoredSize = 0;
    static constexpr bool kMayHoldReferences = false;
    static constexpr TransferMetaFlags kTypeTreeNodeFlags = 0;

    static const char* GetTypeString() { return "AnimationCurve"; }
    template <class TransferFunction> static void Transfer(AnimationCurveTpl<T>& curve, TransferFunction& transfer)
    {
        curve.Transfer(transfer);
    }
};

template <class T> template <class TransferFunction> void AnimationCurveTpl<T>::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    if constexpr (TransferFunction::IsTypeTree())
    {
        // The key array is recorded as a "set" container.
        transfer.BeginTransfer("m_Curve", "set", &m_Curve, 1);
        int32_t count = static_cast<int32_t>(m_Curve.size());
        transfer.BeginArrayTransfer("Array", "Array", &count, 0);
        Key element;
        transfer.Transfer(element, "data");
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else
    {
        transfer.Transfer(m_Curve, "m_Curve", 1);
    }
    transfer.Transfer(m_PreInfinity, "m_PreInfinity", 1);
    transfer.Transfer(m_PostInfinity, "m_PostInfinity", 1);
    if constexpr (TransferFunction::IsReading())
        InvalidateCache();
}
