// The animation component's blend: active states and their curve masks, layer weights, the
// weighted blend (masked or generic), the additive states, change notification of the animated
// transforms; material targets; and the one-shot clip sampler.
#include "Runtime/Animation/AnimationBlending.h"

#include <algorithm>
#include <memory>
#include <type_traits>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationRendererHooks.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"

namespace
{
// Blends the clip curves of the playing states into one value for each bound curve and writes it
// straight into the transform, field or material property it drives. BlendAndApply runs the stages
// in a fixed order: refresh bindings and state order, blend the normal states, add the additive
// ones on top, then notify the transforms. A bound curve's index in m_BoundCurves is also its
// index in every state's curve table, so the two must stay in step. Up to kMaxActiveStates normal
// states take the masked path, which reuses layer weights between curves; beyond that the generic
// path works them out for each curve. SampleClipOnGameObject needs no states and resolves its
// targets anew on each call.
constexpr float kMinimumWeight = 0.0001f;
// Bool and toggle fields read as set beyond this magnitude.
constexpr float kBoolThreshold = 0.001f;
// Joined to the change mask that MarkTransformsChanged sends while m_AnimatePhysics is set.
constexpr int32_t kAnimatesPhysicsChange = 16;

// Per-state scratch values: on the stack below 2000 bytes, otherwise on the heap for the call.
template <class T> class ScratchArray
{
public:
    // With 8-byte pointers 249 elements stay inline and 250 go to the heap, since 250 * 8 is no
    // longer below 2000. A negative count is taken as 0. Inline elements start uninitialised, so
    // callers must write an element before they read it.
    explicit ScratchArray(int count)
    {
        const size_t size = static_cast<size_t>(std::max(count, 0));
        if (size * sizeof(T) < kStackBytes)
        {
            m_Data = m_Inline;
            return;
        }
        m_Heap = std::make_unique<T[]>(size);
        m_Data = m_Heap.get();
    }
    // m_Data may point into the object's own m_Inline, so a memberwise copy would point into the
    // source's storage.
    ScratchArray(const ScratchArray&) = delete;
    ScratchArray& operator=(const ScratchArray&) = delete;

    T& operator[](int index) { return m_Data[index]; }
    T* Data() { return m_Data; }

private:
    static constexpr size_t kStackBytes = 2000;
    T m_Inline[kStackBytes / sizeof(T)];
    std::unique_ptr<T[]> m_Heap;
    T* m_Data = nullptr;
};

// The layer weights of the states that selected (i) picks; the states are in list order, so
// the states of one layer lie together.
template <class Selected>
void LayerWeights(AnimationState* const* states, int count, Selected&& selected, float* weights)
{
    // Three passes: group the picked states by layer and sum each group, turn the sums into one
    // scale per group, then scale and normalise. Two states of weight 1 in the top layer have the
    // sum 2 and the scale 0.5, so each gets 0.5 and the layers below get 0.
    ScratchArray<int> groupOf(count);
    ScratchArray<float> sums(count);
    ScratchArray<float> scales(count);
    int groupCount = 0;
    int layer = 0;
    for (int i = 0; i < count; ++i)
    {
        if (!selected(i))
        {
            // -1 marks a state outside every group; the last pass gives it weight 0.
            groupOf[i] = -1;
            continue;
        }
        // The groupCount test opens a group for the first picked state even when its layer equals
        // the initial value 0. Later groups open on a change of layer, so a layer split up in the
        // list would be counted as two.
        if (groupCount == 0 || states[i]->GetLayer() != layer)
        {
            layer = states[i]->GetLayer();
            sums[groupCount++] = 0.0f;
        }
        groupOf[i] = groupCount - 1;
        sums[groupCount - 1] += states[i]->GetWeight();
    }
    // Each layer takes its share of what the layers above left.
    float remaining = 1.0f;
    for (int g = 0; g < groupCount; ++g)
    {
        // Sums up to 1 are taken as they are, while larger ones are scaled down to fit the share.
        // With a top layer of 0.5 and 0.25 the scale is 1 and 0.25 remains, so a single state of
        // weight 1 in the next layer gets 0.25.
        scales[g] = remaining / std::max(sums[g], 1.0f);
        remaining -= remaining * sums[g];
        // A sum above 1 drives the remainder negative; at 0 the lower layers get no weight instead
        // of a negative one.
        if (remaining <= 0.0f)
            remaining = 0.0f;
    }
    float total = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        weights[i] = groupOf[i] < 0 ? 0.0f : states[i]->GetWeight() * scales[groupOf[i]];
        total += weights[i];
    }
    // Makes the weights add up to 1, so a lone state of weight 0.3 still sets its target to the
    // full curve value. A total too small to divide by gives all zeros.
    const float normalise = total > kMinimumWeight ? 1.0f / total : 0.0f;
    for (int i = 0; i < count; ++i)
        weights[i] *= normalise;
}

template <class T> T* CurveAt(const AnimationState& state, int boundCurveIndex)
{
    // Null either when the state has no table or when its clip does not drive this bound curve.
    // The cast is unchecked: T has to fit the curve's kind, quaternion curves for rotations,
    // vector curves for positions and scales and float curves for the rest. CurveAt<void> serves
    // as a mere test for presence.
    void** table = state.GetBoundCurveTable();
    return table != nullptr ? static_cast<T*>(table[boundCurveIndex]) : nullptr;
}

template <class T> T& TargetValue(const BoundCurve& curve)
{
    // Valid for kinds 1 to 5 only, whose target is an address; for material kinds the same field
    // is an index.
    return *reinterpret_cast<T*>(curve.target);
}

void WriteFieldValue(const BoundCurve& curve, float value)
{
    // Every kind but kBindFloat is written as a byte, so callers must branch off the material
    // kinds first. A blend of 1 at weight 0.25 and 0 at weight 0.75 gives 0.25, which reads as
    // set.
    if (BoundCurveKindOf(curve.type) == kBindFloat)
        TargetValue<float>(curve) = value;
    else
        TargetValue<uint8_t>(curve) = value > kBoolThreshold || value < -kBoolThreshold ? 1 : 0;
}

// A component whose fields were written hears of it once per run of its curves, after the values
// are in place.
void AwakeWrittenOwner(Object*& remembered, Object* owner)
{
    if (owner == remembered)
        return;
    // Reached when the owner changes, so this tells the previous owner, whose curves have all been
    // written by now. The first call finds null here and only remembers its owner.
    if (remembered != nullptr)
    {
        remembered->PostLoadAwake(kAwakeDefault);
        remembered->SetDirty();
    }
    remembered = owner;
}

void RefreshScaleType(const BoundCurve& curve)
{
    // The cast relies on the owner of a scale curve being its transform, so this must not be
    // called for other kinds.
    static_cast<Transform*>(curve.owner)->UpdateScaleType();
}

// Samples on the far side of the sum are flipped into its hemisphere.
void AccumulateRotation(Quaternionf& sum, const Quaternionf& sample, float weight)
{
    // q and -q are the same rotation, yet added with opposite signs they would cancel out. The
    // first sample meets a zero sum, whose dot product is 0, and goes in unflipped.
    sum += Dot(sample, sum) < 0.0f ? -sample * weight : sample * weight;
}

bool IsBlendableState(const AnimationState& state)
{
    // The weight must exceed the minimum; a state exactly at it is left out of the normal and the
    // additive blend alike.
    return state.GetClip() != nullptr && state.IsEnabled() && state.GetWeight() > kMinimumWeight;
}
} // namespace

void CalculateLayerWeights(AnimationState* const* states, int count, int boundCurveIndex, float* weights)
{
    LayerWeights(
        states, count,
        [&](int i) {
            // Blend mode 0 is the normal blend. Additive states, mode 1, get weight 0 here even
            // when they drive the curve, because BlendAdditive handles them afterwards.
            const AnimationState& state = *states[i];
            return IsBlendableState(state) && state.GetBlendMode() == 0 &&
                   CurveAt<void>(state, boundCurveIndex) != nullptr;
        },
        weights);
}

void CalculateLayerWeightsMasked(AnimationState* const* activeStates, int count, float* weights, uint32_t stateMask)
{
    // Bit i stands for activeStates[i], so the mask is only meaningful with the list
    // CollectActiveStates built it from. The shift needs a count of at most 32.
    LayerWeights(
        activeStates, count, [stateMask](int i) { return (stateMask & (1u << i)) != 0; }, weights);
}

Object* ResolveMaterialTarget(const MaterialTarget& target)
{
    AnimationRendererHooks* hooks = IfInstalled(GetAnimationRendererHooks());
    if (hooks == nullptr || target.renderer == nullptr)
        return nullptr;
    Component& renderer = *target.renderer;
    // The index was fixed at binding time, so the renderer may have fewer slots by now.
    if (target.materialIndex >= hooks->getMaterialCount(renderer))
        return hooks->getInstantiatedMaterial(nullptr, renderer);
    Object* material = hooks->getMaterial(renderer, target.materialIndex);
    Object* copy = hooks->getInstantiatedMaterial(material, renderer);
    // Stored only when the hook returned another object than the slot holds. Without this the
    // renderer would keep the old material while the animation wrote into the copy.
    if (copy != material)
        hooks->setMaterial(renderer, target.materialIndex, copy);
    return copy;
}

void WriteMaterialProperty(Object& material, uint32_t type, float value)
{
    AnimationRendererHooks* hooks = IfInstalled(GetAnimationRendererHooks());
    if (hooks == nullptr)
        return;
    // The word 0x20000057 unpacks to kind 7, property 5 and component 2, and so sets component 2
    // of colour property 5. Kinds 6 and 8 ignore the component bits, and kinds below 6 end in the
    // default case without a write.
    const int propertyID = BoundCurvePropertyID(type);
    switch (BoundCurveKindOf(type))
    {
    case kBindMaterialFloat:
        hooks->setFloat(material, propertyID, value);
        break;
    case kBindMaterialColorComponent:
        hooks->setColorComponent(material, propertyID, BoundCurveComponent(type), value);
        break;
    case kBindMaterialTextureRotation:
        hooks->setTextureRotation(material, propertyID, value);
        break;
    case kBindMaterialScaleOffsetComponent:
        hooks->setTextureScaleOffsetComponent(material, propertyID, BoundCurveComponent(type), value);
        break;
    default:
        break;
    }
}

// The stage -----------------------------------------------------------------------------------

void Animation::BlendAndApply()
{
    if ((m_DirtyFlags & kRebindCurves) != 0)
        RebuildBindings();
    // Has to come before the states are collected, because LayerWeights expects list order with
    // the states of a layer side by side.
    if ((m_DirtyFlags & kResortStates) != 0)
        SortStates();
    if (m_BoundCurves.empty())
        return;
    // False means too many states for the masks. True with a count of 0 means that no normal state
    // plays, and the targets then keep the values they hold.
    if (!CollectActiveStates())
        BlendGeneric();
    else if (m_ActiveStateCount > 0)
        BlendMasked();
    // Reads the targets back as its base, so it must follow the normal blend.
    BlendAdditive();
    // Comes last so that the notified transforms already hold their final values.
    MarkTransformsChanged();
}

bool Animation::CollectActiveStates()
{
    // Gathers the normal states in list order and returns whether they fit the mask path. The
    // masks are worked out again only when the gathered list differs from the one of the previous
    // call.
    int count = 0;
    bool changed = false;
    for (std::unique_ptr<AnimationState>& owned : m_States)
    {
        AnimationState* state = owned.get();
        // Tested before the state itself is looked at, so once the list is full the next entry of
        // m_States ends the collection, whatever its kind.
        if (count == kMaxActiveStates)
        {
            // Part of m_ActiveStates may already be overwritten while the masks still describe the
            // old list. A count of 0 makes the next collection that finds a state rebuild them.
            m_ActiveStateCount = 0;
            return false;
        }
        if (!IsBlendableState(*state) || state->GetBlendMode() != 0)
            continue;
        // Compares with the entry the last call left in this position, before overwriting it.
        changed = changed || m_ActiveStates[count] != state;
        m_ActiveStates[count++] = state;
    }
    // Same states in the same positions, so the masks still hold.
    if (count == m_ActiveStateCount && !changed)
        return true;
    m_ActiveStateCount = count;
    for (size_t k = 0; k < m_BoundCurves.size(); ++k)
    {
        uint32_t mask = 0;
        for (int i = 0; i < count; ++i)
        {
            // If only the second of two active states drives the curve, its mask is binary 10,
            // which is 2.
            if (CurveAt<void>(*m_ActiveStates[i], static_cast<int>(k)) != nullptr)
                mask |= 1u << i;
        }
        m_BoundCurves[k].stateMask = mask;
    }
    return true;
}

void Animation::BlendMasked()
{
    float weights[kMaxActiveStates];
    bool haveWeights = false;
    uint32_t weightsMask = 0;
    Object* writtenOwner = nullptr;
    for (size_t index = 0; index < m_BoundCurves.size(); ++index)
    {
        const BoundCurve& curve = m_BoundCurves[index];
        const int k = static_cast<int>(index);
        const uint32_t mask = curve.stateMask;
        // Weights depend only on the mask within one call, so neighbouring curves with equal masks
        // share them. haveWeights is needed because the first mask may equal the initial
        // weightsMask of 0.
        if (!haveWeights || mask != weightsMask)
        {
            CalculateLayerWeightsMasked(m_ActiveStates, m_ActiveStateCount, weights, mask);
            weightsMask = mask;
            haveWeights = true;
        }
        // No active state drives this curve, so its target is left untouched.
        if (mask == 0)
            continue;
        const uint32_t kind = BoundCurveKindOf(curve.type);
        if (kind == kBindRotation)
        {
            Quaternionf& target = TargetValue<Quaternionf>(curve);
            // The sum is built up in the target itself and must start from zero, or the old
            // rotation would be mixed in.
            target = Quaternionf(0.0f, 0.0f, 0.0f, 0.0f);
            for (int i = 0; i < m_ActiveStateCount; ++i)
            {
                // The curve is used without a null test, since a mask bit is set only where the
                // table had an entry.
                if ((mask & (1u << i)) != 0)
                    AccumulateRotation(target,
                                       CurveAt<AnimationCurveQuat>(*m_ActiveStates[i], k)
                                           ->EvaluateClamp(m_ActiveStates[i]->GetWrappedTime()),
                                       weights[i]);
            }
            // A weighted sum of unit quaternions is generally shorter than unit length.
            target = NormalizeSafeQuaternion(target);
        }
        else if (kind == kBindPosition || kind == kBindScale)
        {
            Vector3f sum = Vector3f::zero;
            for (int i = 0; i < m_ActiveStateCount; ++i)
            {
                if ((mask & (1u << i)) != 0)
                    sum += CurveAt<AnimationCurveVec3>(*m_ActiveStates[i], k)
                               ->EvaluateClamp(m_ActiveStates[i]->GetWrappedTime()) *
                           weights[i];
            }
            TargetValue<Vector3f>(curve) = sum;
            if (kind == kBindScale)
                RefreshScaleType(curve);
        }
        else if (kind == kBindFloat || kind == kBindBool || kind >= kBindMaterialFloat)
        {
            float sum = 0.0f;
            for (int i = 0; i < m_ActiveStateCount; ++i)
            {
                if ((mask & (1u << i)) != 0)
                    sum += CurveAt<AnimationCurve>(*m_ActiveStates[i], k)
                               ->EvaluateClamp(m_ActiveStates[i]->GetWrappedTime()) *
                           weights[i];
            }
            if (kind >= kBindMaterialFloat)
            {
                // For material kinds target is an index into m_MaterialTargets, not an address.
                if (Object* material = ResolveMaterialTarget(m_MaterialTargets[curve.target]))
                    WriteMaterialProperty(*material, curve.type, sum);
                // Material curves skip the owner notification below, because no field of the
                // renderer was written.
                continue;
            }
            WriteFieldValue(curve, sum);
            AwakeWrittenOwner(writtenOwner, curve.owner);
        }
    }
    // Notifies the last owner, whose run no later curve has ended.
    AwakeWrittenOwner(writtenOwner, nullptr);
}

void Animation::BlendGeneric()
{
    // Works over all states without a limit on their number, at the price of calculating the
    // weights for every curve. Apart from that it follows the same rules as BlendMasked.
    const int count = static_cast<int>(m_States.size());
    ScratchArray<AnimationState*> states(count);
    for (int i = 0; i < count; ++i)
        states[i] = m_States[static_cast<size_t>(i)].get();
    ScratchArray<float> weights(count);
    Object* writtenOwner = nullptr;
    for (size_t index = 0; index < m_BoundCurves.size(); ++index)
    {
        const BoundCurve& curve = m_BoundCurves[index];
        const int k = static_cast<int>(index);
        const uint32_t kind = BoundCurveKindOf(curve.type);
        // Unbound or unknown kinds are dropped here, since the branches below treat anything that
        // is not a transform kind as a float curve.
        if (kind == kBindNone || kind > kBindMaterialScaleOffsetComponent)
            continue;
        CalculateLayerWeights(states.Data(), count, k, weights.Data());
        bool contributed = false;
        Quaternionf rotation(0.0f, 0.0f, 0.0f, 0.0f);
        Vector3f vector = Vector3f::zero;
        float value = 0.0f;
        for (int i = 0; i < count; ++i)
        {
            AnimationState& state = *states[i];
            void* sampled = CurveAt<void>(state, k);
            // A state may have the curve and still have no weight, being disabled, additive or
            // hidden by a full layer above. Skipping it saves the evaluation.
            if (sampled == nullptr || weights[i] <= kMinimumWeight)
                continue;
            contributed = true;
            const float time = state.GetWrappedTime();
            if (kind == kBindRotation)
                AccumulateRotation(rotation, static_cast<AnimationCurveQuat*>(sampled)->EvaluateClamp(time),
                                   weights[i]);
            else if (kind == kBindPosition || kind == kBindScale)
                vector += static_cast<AnimationCurveVec3*>(sampled)->EvaluateClamp(time) * weights[i];
            else
                value += static_cast<AnimationCurve*>(sampled)->EvaluateClamp(time) * weights[i];
        }
        // Without a contributor the accumulators are still zero, and writing them would wipe the
        // target.
        if (!contributed)
            continue;
        if (kind == kBindRotation)
        {
            TargetValue<Quaternionf>(curve) = NormalizeSafeQuaternion(rotation);
        }
        else if (kind == kBindPosition || kind == kBindScale)
        {
            TargetValue<Vector3f>(curve) = vector;
            if (kind == kBindScale)
                RefreshScaleType(curve);
        }
        else if (kind >= kBindMaterialFloat)
        {
            if (Object* material = ResolveMaterialTarget(m_MaterialTargets[curve.target]))
                WriteMaterialProperty(*material, curve.type, value);
        }
        else
        {
            WriteFieldValue(curve, value);
            AwakeWrittenOwner(writtenOwner, curve.owner);
        }
    }
    AwakeWrittenOwner(writtenOwner, nullptr);
}

void Animation::BlendAdditive()
{
    ScratchArray<AnimationState*> additive(static_cast<int>(m_States.size()));
    int count = 0;
    for (std::unique_ptr<AnimationState>& state : m_States)
    {
        // Layers play no part here: each additive state counts with its own weight.
        if (IsBlendableState(*state) && state->GetBlendMode() == 1)
            additive[count++] = state.get();
    }
    if (count == 0)
        return;
    for (size_t index = 0; index < m_BoundCurves.size(); ++index)
    {
        const BoundCurve& curve = m_BoundCurves[index];
        const int k = static_cast<int>(index);
        // Only rotation, position and scale take additive states; field and material curves pass
        // through the loop unchanged.
        const uint32_t kind = BoundCurveKindOf(curve.type);
        if (kind == kBindRotation)
        {
            // Each state adds its rotation away from its clip's first key.
            Quaternionf result = TargetValue<Quaternionf>(curve);
            bool contributed = false;
            for (int i = 0; i < count; ++i)
            {
                AnimationCurveQuat* sampled = CurveAt<AnimationCurveQuat>(*additive[i], k);
                if (sampled == nullptr)
                    continue;
                // Additive weights are not normalised against each other, so each is limited to
                // the range 0 to 1 by itself.
                const float weight = std::clamp(additive[i]->GetWeight(), 0.0f, 1.0f);
                // Undoing the first key leaves the identity while the sample equals that key, so a
                // state at its starting pose adds nothing.
                Quaternionf delta =
                    Conjugate(sampled->GetKey(0).value) * sampled->EvaluateClamp(additive[i]->GetWrappedTime());
                // Brings the delta into the identity's hemisphere, so that the mix below takes the
                // short way round.
                if (delta.w < 0.0f)
                    delta = -delta;
                // Weight 0.25 mixes 0.75 of the identity with 0.25 of the delta. The product is
                // not of unit length and is normalised once after the loop.
                result = result * (Quaternionf::identity() * (1.0f - weight) + delta * weight);
                contributed = true;
            }
            if (contributed)
                TargetValue<Quaternionf>(curve) = NormalizeSafeQuaternion(result);
        }
        else if (kind == kBindPosition || kind == kBindScale)
        {
            Vector3f result = TargetValue<Vector3f>(curve);
            bool contributed = false;
            for (int i = 0; i < count; ++i)
            {
                AnimationCurveVec3* sampled = CurveAt<AnimationCurveVec3>(*additive[i], k);
                if (sampled == nullptr)
                    continue;
                const float weight = std::clamp(additive[i]->GetWeight(), 0.0f, 1.0f);
                // With a first key of 2, a sample of 5 and a weight of 0.5 this adds 1.5.
                result += (sampled->EvaluateClamp(additive[i]->GetWrappedTime()) - sampled->GetKey(0).value) * weight;
                contributed = true;
            }
            if (!contributed)
                continue;
            TargetValue<Vector3f>(curve) = result;
            if (kind == kBindScale)
                RefreshScaleType(curve);
        }
    }
}

void Animation::MarkTransformsChanged()
{
    // The blends write transform values directly into memory and skip AwakeWrittenOwner for them,
    // so this is how the transforms hear of the change. All animated transforms are told, whether
    // or not a curve wrote to them this time.
    const int32_t mask = m_TransformChangeMask | (m_AnimatePhysics ? kAnimatesPhysicsChange : 0);
    for (Transform* transform : m_AnimatedTransforms)
        transform->NotifyChanged(mask);
}

// Sampling one clip ---------------------------------------------------------------------------

namespace
{
template <class TRecord, class TValue>
void SampleTransformCurves(std::vector<TRecord>& records, const char* attribute, Transform& root, float time)
{
    for (TRecord& record : records)
    {
        // A curve with a single key or none is skipped and leaves its target as it is.
        if (record.curve.GetKeyCount() < 2)
            continue;
        BoundTarget bound;
        // Passing record.hash by reference lets the record keep the path's hash for later calls; a
        // target that cannot be found skips just this record.
        if (!BindCurveTarget(MakeTransformCurveKey(record.path, attribute, record.hash), root, bound))
            continue;
        TValue value = record.curve.EvaluateClamp(time);
        // Interpolated quaternions need not have unit length; vectors are written as sampled.
        if constexpr (std::is_same_v<TValue, Quaternionf>)
            value = NormalizeSafeQuaternion(value);
        *reinterpret_cast<TValue*>(bound.target) = value;
        // Each curve notifies its owner at once, without the grouping of the blending stage.
        bound.owner->PostLoadAwake(kAwakeDefault);
        bound.owner->SetDirty();
    }
}
} // namespace

void SampleClipOnGameObject(GameObject& gameObject, AnimationClip& clip, float time, int32_t wrapMode)
{
    const std::pair<float, float> range = clip.GetRange();
    // Wrapped once against the range of the whole clip, so that all curves are read at the same
    // moment even if some are shorter.
    const float wrapped = WrapAnimationTime(time, range.first, range.second, wrapMode);
    Transform* root = gameObject.QueryComponent<Transform>();
    if (root == nullptr)
        return;
    SampleTransformCurves<QuaternionCurve, Quaternionf>(clip.GetRotationCurves(), kLocalRotationAttribute, *root,
                                                        wrapped);
    SampleTransformCurves<Vector3Curve, Vector3f>(clip.GetPositionCurves(), kLocalPositionAttribute, *root, wrapped);
    SampleTransformCurves<Vector3Curve, Vector3f>(clip.GetScaleCurves(), kLocalScaleAttribute, *root, wrapped);
    for (FloatCurve& record : clip.GetFloatCurves())
    {
        if (record.curve.GetKeyCount() < 2)
            continue;
        BoundTarget bound;
        if (!BindCurveTarget(MakeFloatCurveKey(record), *root, bound))
            continue;
        const float value = record.curve.EvaluateClamp(wrapped);
        // Built only to reuse WriteFieldValue; the state mask of 0 has no meaning here.
        const BoundCurve curve{bound.target, bound.type, 0, bound.owner};
        if (BoundCurveKindOf(bound.type) >= kBindMaterialFloat)
        {
            // For material kinds BindCurveTarget returns the slot index in target and the renderer
            // as owner.
            const MaterialTarget target{static_cast<int>(bound.target), static_cast<Component*>(bound.owner)};
            if (Object* material = ResolveMaterialTarget(target))
                WriteMaterialProperty(*material, bound.type, value);
            continue;
        }
        WriteFieldValue(curve, value);
        bound.owner->PostLoadAwake(kAwakeDefault);
        bound.owner->SetDirty();
    }
}
