// The animation component: plays, cross-fades, blends and queues the clips it lists on its game
// object and that object's children, advances its states once per frame (or per fixed step),
// and writes the blended pose into the bound transforms, component fields and materials.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "Runtime/Animation/AnimationBinding.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"

class AnimationState;
class Transform;

class Animation : public Behaviour
{
    VORIX_OBJECT_CLASS(Animation, Behaviour)

public:
    // Play modes: stop the other states of the target's layer, or (bit 4) every other state;
    // 1 queues the play behind the playing states.
    enum PlayMode : int
    {
        kStopSameLayer = 0,
        kPlayQueuedDeprecated = 1,
        kStopAll = 4,
    };
    // Queue modes: 0 waits until the layer (or with kStopAll the component) is free; any other
    // value starts the clone at once.
    enum QueueMode : int
    {
        kCompleteOthers = 0,
        kPlayNow = 2,
    };
    // m_DirtyFlags.
    enum DirtyFlags : int32_t
    {
        kRebindCurves = 1,
        kResortStates = 2,
    };
    // The most states the masked blend tracks; more take the generic path.
    static constexpr int kMaxActiveStates = 32;
    // The whole frame range of AddClip.
    static constexpr int kWholeRangeFirst = INT32_MIN;
    static constexpr int kWholeRangeLast = INT32_MAX;

    using States = std::vector<std::unique_ptr<AnimationState>>;

    Animation(BaseAllocator* allocator, ObjectCreationMode mode);
    // Releases the culling renderers, the states and the bindings.
    ~Animation() override;

    void PostLoadAwake(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Playing.
    bool Play(const std::string& name, int playMode);
    void CrossFade(const std::string& name, float fadeLength, int playMode);
    void Blend(const std::string& name, float targetWeight, float fadeLength);
    // The clone, or null when the state is unknown.
    AnimationState* QueueCrossFade(const std::string& name, float fadeLength, int queueMode, int playMode);
    bool PlayDefaultAnimation(int playMode);
    void PlayState(AnimationState& state, int playMode);
    void CrossFadeState(AnimationState& state, float fadeLength, int playMode, bool clearQueue);
    void BlendState(AnimationState& state, float targetWeight, float fadeLength);
    AnimationState* QueueCrossFadeState(AnimationState& state, float fadeLength, int queueMode, int playMode);
    void Stop();
    void StopByName(const std::string& name);
    void Rewind();
    void RewindByName(const std::string& name);
    bool IsPlaying(const std::string& name);
    bool IsAnyPlaying() const;
    bool IsLayerPlaying(int layer) const;
    // Writes the current pose of the states without advancing time.
    void Sample();
    // Inserts the layer whose states then play in step.
    void SyncLayer(int layer);

    // Clips and states.
    void AddClip(AnimationClip& clip, const std::string& newName, int firstFrame, int lastFrame, bool addLoopFrame);
    void RemoveClip(AnimationClip& clip);
    void RemoveClipByName(const std::string& name);
    int GetClipCount() const { return static_cast<int>(m_Animations.size()); }
    AnimationState* GetState(const std::string& name);
    AnimationState* FindStateByClip(const AnimationClip& clip);
    void EnsureStatesCreated();
    // Both create the states first; the index must lie below the count.
    int GetStateCount();
    AnimationState& GetStateAtIndex(int index);

    // Serialized settings; the setters mark the object dirty.
    AnimationClip* GetClip() const { return m_Animation; }
    void SetClip(const PPtr<AnimationClip>& clip);
    const std::vector<PPtr<AnimationClip>>& GetClips() const { return m_Animations; }
    void SetClips(const std::vector<PPtr<AnimationClip>>& clips);
    int32_t GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int32_t wrapMode);
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool play);
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool animatePhysics);
    bool GetAnimateOnlyIfVisible() const { return m_AnimateOnlyIfVisible; }
    void SetAnimateOnlyIfVisible(bool onlyIfVisible);

    // One frame: layer synchronisation, the states' clocks and fades, the queue and the blend.
    void UpdateAnimation(double time);
    // Starts loading the fields the update reads first, so that the manager can overlap the
    // misses of the next component with the update of the one before.
    void PrefetchForUpdate() const;

    // Blending (the weighted blend of the active states, the additive states, notification).
    void BlendAndApply();

    // Binding.
    void RebuildBindings();
    void ClearBindings();
    const std::vector<BoundCurve>& GetBoundCurves() const { return m_BoundCurves; }
    const std::vector<MaterialTarget>& GetMaterialTargets() const { return m_MaterialTargets; }
    const std::vector<Transform*>& GetAnimatedTransforms() const { return m_AnimatedTransforms; }
    int32_t GetTransformChangeMask() const { return m_TransformChangeMask; }
    int32_t GetDirtyFlags() const { return m_DirtyFlags; }

    // Update membership and visibility culling.
    void InitCulling();
    void UpdateVisibility();
    void SetVisible(bool visible);
    void RemoveCullingRenderer(Component& renderer);
    bool IsVisible() const { return m_Visible; }
    const std::vector<Component*>& GetCullingRenderers() const { return m_CullingRenderers; }
    // Linked into one of the animation manager's lists.
    bool IsInManagerList() const { return m_ManagerNode.IsInList(); }

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    struct QueuedPlay
    {
        int playMode;
        float fadeLength;
        AnimationState* state;
    };

    // States.
    AnimationState& AppendState(const std::string& name, AnimationClip& clip);
    // Releases and deletes the state at the index and drops its queued plays.
    void DeleteStateAt(size_t index);
    bool OwnsState(const AnimationState& state) const;
    AnimationState* CloneStateForQueue(AnimationState& state);
    void ReportNotAttached(const AnimationState& state) const;
    void ReportNotFound(const std::string& name) const;
    void SortStates();
    void ApplyLayerSync(int layer);
    // One pass of UpdateAnimation over the states. Event handlers run inside it may delete states
    // or destroy the component: deleted states are retired until the pass ends, and a component
    // destroyed during the pass hands its states to the pass and marks it, so that the state
    // firing an event stays valid until its call returns and nothing of the component is touched
    // after it.
    struct UpdatePass
    {
        int activeCount = 0;
        bool needsBlend = false;
        AnimationState* lastStopped = nullptr;
        bool componentDestroyed = false;
        States orphans;
    };
    void AdvanceStates(double time, UpdatePass& pass);
    bool IsRetired(const AnimationState& state) const;
    bool StartFreeQueuedPlays();
    void PlayFinalPose(AnimationState& state);
    int32_t ClipWrapMode(const AnimationClip& clip) const;

    // Binding.
    void BindClipCurves(CurveKeyMap& keys, Transform& root);
    void CollectAnimatedTransforms(Transform& transform, const std::unordered_set<Transform*>& marked);
    void FillStateCurveTables(const CurveKeyMap& keys);
    void SubscribeToBoundOwners();
    void UnsubscribeFromBoundOwners();
    static void OnBoundTargetDestroyed(Object* sender, void* userData);

    // Blending.
    bool CollectActiveStates();
    void BlendMasked();
    void BlendGeneric();
    void BlendAdditive();
    void MarkTransformsChanged();

    // Membership and culling.
    bool IsCulled() const { return m_AnimateOnlyIfVisible && !m_Visible; }
    void ClearCullingRenderers();
    // False when a renderer of the hierarchy already culls with another animation.
    bool CollectCullingRenderers(Transform& transform);

    PPtr<AnimationClip> m_Animation;
    std::vector<PPtr<AnimationClip>> m_Animations;
    int32_t m_WrapMode = kWrapModeDefault;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    bool m_AnimateOnlyIfVisible = false;

    bool m_Visible = false;
    std::vector<Transform*> m_AnimatedTransforms;
    int32_t m_TransformChangeMask = 0;
    std::vector<Component*> m_CullingRenderers;
    std::vector<BoundCurve> m_BoundCurves;
    std::vector<MaterialTarget> m_MaterialTargets;
    States m_States;
    AnimationState* m_ActiveStates[kMaxActiveStates] = {};
    int m_ActiveStateCount = 0;
    int32_t m_DirtyFlags = 0;
    AnimationUpdateNode m_ManagerNode;
    std::vector<int> m_SyncedLayers;
    std::vector<QueuedPlay> m_Queue;
    // Set while UpdateAnimation runs.
    UpdatePass* m_UpdatePass = nullptr;
    // The states of the pass, in list order, and the states deleted during it.
    std::vector<AnimationState*> m_AdvanceOrder;
    States m_RetiredStates;
};

// The field list, written once for every transfer backend.
template <class TransferFunction> inline void Animation::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Animation, "m_Animation", 2048);
    transfer.Transfer(m_Animations, "m_Animations", 2048);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", 2048);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Transfer(m_AnimateOnlyIfVisible, "m_AnimateOnlyIfVisible");
}
