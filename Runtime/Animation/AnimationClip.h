// The animation clip asset: rotation, position, scale and float curves addressed by transform
// path, a sample rate, a wrap mode and timed events, with the list of states that play it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationCurveRecords.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Utilities/LinkedList.h"

class AnimationState;

class AnimationClip : public NamedObject
{
    VORIX_OBJECT_CLASS(AnimationClip, NamedObject)

public:
    using QuaternionCurves = std::vector<QuaternionCurve>;
    using Vector3Curves = std::vector<Vector3Curve>;
    using FloatCurves = std::vector<FloatCurve>;
    using Events = std::vector<AnimationEvent>;
    using UserList = ListHead<AnimationState>;
    // Runs over the states that play a clip when the clip changes (clip null: it is destroyed).
    using ClipChangedCallback = void (*)(AnimationClip* clip, UserList& users);

    // The names of a transform curve's property and the text of its refused partial removal.
    struct TransformCurveProperty
    {
        const char* fieldName;
        const char* scriptName;
        const char* removalText;
        int componentCount;

        bool Matches(const std::string& name) const
        {
            return name.rfind(fieldName, 0) == 0 || name.rfind(scriptName, 0) == 0;
        }
    };

    AnimationClip(BaseAllocator* allocator, ObjectCreationMode mode);
    // The states drop the clip first; their list is empty afterwards.
    ~AnimationClip() override;

    // Registered once by the animation states.
    static void SetClipChangedCallback(ClipChangedCallback callback);

    void PostLoadAwake(AwakeFromLoadMode mode) override;

    // Assigns (curve given) or removes (null) the curve of a property. Transform rotation,
    // position and scale properties ("m_LocalPosition.y", "localRotation.w", ...) write one
    // component of their curve and are removed only whole; every other property is a float
    // curve. Class ID -1 is refused.
    void SetCurve(const std::string& relativePath, int32_t classID, ScriptReference script,
                  const std::string& propertyName, const AnimationCurve* curve);
    void ClearCurves();
    void EnsureQuaternionContinuity();
    // Inserts before the first event whose time is not below the new one.
    void AddEvent(const AnimationEvent& event);
    // (start, end) over every curve and event; (0, 1) for a clip without either. Cached.
    std::pair<float, float> GetRange();
    // Crops every curve to the frames between a and b, optionally closing it with a loop key.
    void ClipAnimation(int firstFrame, int lastFrame, bool addLoopFrame);
    // Forgets the cached range and tells the users.
    void NotifyChanged();

    std::vector<CompressedAnimationCurve> CompressRotationCurves() const;
    void DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& compressed);

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    bool GetCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    // Stored without notification: states pick the wrap mode up when they are made.
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t wrapMode) { m_WrapMode = wrapMode; }

    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    Events& GetEvents() { return m_Events; }
    const Events& GetEvents() const { return m_Events; }
    UserList& GetUsers() { return m_Users; }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    static ClipChangedCallback& ChangedCallback();
    void RunChangedCallback(AnimationClip* clip);
    // Assigns a component of the rotation, position or scale curve of a path, or removes the
    // whole curve; false when nothing changed (no curve to remove, a refused removal).
    template <class TCurveRecord>
    bool SetTransformComponentCurve(std::vector<TCurveRecord>& records, const TransformCurveProperty& property,
                                    const std::string& relativePath, const std::string& propertyName,
                                    const AnimationCurve* curve);
    bool SetFloatCurve(const std::string& relativePath, int32_t classID, ScriptReference script,
                       const std::string& propertyName, const AnimationCurve* curve);
    template <class TransferFunction> void TransferRotationCurves(TransferFunction& transfer);

    UserList m_Users;
    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    int32_t m_WrapMode = kWrapModeDefault;
    QuaternionCurves m_RotationCurves;
    Vector3Curves m_PositionCurves;
    Vector3Curves m_ScaleCurves;
    FloatCurves m_FloatCurves;
    Events m_Events;
    std::pair<float, float> m_CachedRange;
};

template <class TransferFunction> void AnimationClip::TransferRotationCurves(TransferFunction& transfer)
{
    std::vector<CompressedAnimationCurve> compressed;
    if constexpr (TransferFunction::IsWriting())
    {
        // Exactly one of the two lists carries the rotations.
        if (m_Compressed)
        {
            QuaternionCurves none;
            compressed = CompressRotationCurves();
            transfer.Transfer(none, "m_RotationCurves", 1);
        }
        else
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", 1);
        }
        transfer.Transfer(compressed, "m_CompressedRotationCurves", 1);
    }
    else
    {
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", 1);
        transfer.Transfer(compressed, "m_CompressedRotationCurves", 1);
        if constexpr (TransferFunction::IsReading())
        {
            if (m_Compressed)
                DecompressRotationCurves(compressed);
        }
    }
}

template <class TransferFunction> void AnimationClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Compressed, "m_Compressed", 16);
    transfer.Align();
    TransferRotationCurves(transfer);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", 1);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", 1);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", 1);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Events, "m_Events", 1);
}
