// The playback record of one clip on one animation component: clock, wrap mode, speed,
// weight and its fade, layer, blend mode, enabled flag and the position of the next event.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Utilities/LinkedList.h"

class Component;
class Transform;

// time wrapped into (start, stop) by the wrap mode; a time inside the range is unchanged.
float WrapAnimationTime(float time, float start, float stop, int32_t wrapMode);

class alignas(64) AnimationState
{
public:
    enum Flags : uint8_t
    {
        kFading = 1 << 0,
        kEnabled = 1 << 1,
        kStopWhenFaded = 1 << 2,
        kQueuedClone = 1 << 3,
        kOwnsCurveTable = 1 << 4,
        kAutomaticFadeOutStarted = 1 << 5,
        kToBeDestroyed = 1 << 6,
        kClipHasEvents = 1 << 7,
    };
    enum CloneFlags : uint8_t
    {
        kIsClone = 1 << 0,
    };
    enum DirtyMask : int32_t
    {
        kRebindCurves = 1,
        kResortStates = 2,
    };
    // Event index values besides real indices.
    static constexpr int kEventIndexNotPositioned = -1;
    static constexpr int kNoEventLeft = -2;

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    // Prepares the state for the clip (null allowed): disabled, weight 0, time 0, layer 0, speed 1.
    void Init(const std::string& name, AnimationClip* clip, double currentTime, int32_t wrapMode, bool isClone);
    // Detaches from the clip, frees what the state owns and cuts its script wrapper loose.
    void Release();

    // Advances the clock, fires the clip's events for owner's game object, runs the fade and
    // the automatic stop. True when a fade with stop ended in this call and the state stopped.
    bool Update(double currentTime, Component& owner);

    void SetTime(float time);
    void SetWrapMode(int32_t wrapMode);
    void SetEnabled(bool enabled);
    void Stop();
    void FadeTo(float targetWeight, float fadeLength, bool stopWhenFaded);
    void SetWeightImmediately(float weight, bool stopWhenFaded);
    void SetStopFadeLength(float seconds) { m_StopFadeLength = seconds; }
    void SetSpeed(float speed);
    void SetLayer(int layer);
    void AddMixingTransform(const Transform& transform, bool recursive);
    bool IsMixingTransform(const Transform& transform) const;

    void AllocateBoundCurveTable(int count);
    void FreeBoundCurveTable();
    void ShareBoundCurveTable(const AnimationState& other);
    // For each bound curve of the component, the curve of this state's clip that drives it, or null.
    void** GetBoundCurveTable() const { return m_BoundCurveTable; }

    // The callback the clips run over their users when they change or are destroyed.
    static void OnClipChanged(AnimationClip* clip, AnimationClip::UserList& users);

    bool IsEnabled() const { return (m_Flags & kEnabled) != 0; }
    bool IsFading() const { return (m_Flags & kFading) != 0; }
    uint8_t GetFlags() const { return m_Flags; }
    uint8_t GetCloneFlags() const { return m_CloneFlags; }
    void SetFlags(uint8_t flags) { m_Flags = flags; }
    float GetWeight() const { return m_Weight; }
    // Leaves a running fade alone: it goes on from the new weight.
    void SetWeight(float weight) { m_Weight = weight; }
    float GetWrappedTime() const { return m_WrappedTime; }
    // Sets the sampling time alone; the unwrapped time and the event position stay.
    void SetWrappedTime(float time);
    double GetTime() const { return m_Time; }
    double GetLastUpdateTime() const { return m_LastUpdateTime; }
    int GetLayer() const { return m_Layer; }
    float GetSpeed() const { return m_Speed; }
    float GetPlaySpeed() const { return m_PlaySpeed; }
    // Layer synchronisation runs the state at another speed than the scripts set.
    void SetPlaySpeed(float speed) { m_PlaySpeed = speed; }
    float GetStopTime() const { return m_StopTime; }
    float GetStopFadeLength() const { return m_StopFadeLength; }
    float GetFadeTarget() const { return m_FadeTarget; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    int GetEventIndex() const { return m_EventIndex; }
    int32_t GetDirtyMask() const { return m_DirtyMask; }
    void ClearDirtyMask() { m_DirtyMask = 0; }
    int32_t GetWrapMode() const { return m_WrapMode; }
    int32_t GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(int32_t mode) { m_BlendMode = mode; }
    float GetStoppedWrappedTime() const { return m_StoppedWrappedTime; }
    float GetSavedWeight() const { return m_SavedWeight; }
    void SetSavedWeight(float weight) { m_SavedWeight = weight; }
    float GetClipStart() const { return m_ClipStart; }
    // The state's length.
    float GetLength() const { return m_ClipStop; }
    AnimationClip* GetClip() const { return m_Clip; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }
    uint32_t GetScriptHandle() const { return m_ScriptHandle; }
    void SetScriptHandle(uint32_t handle) { m_ScriptHandle = handle; }

private:
    // How the wrapped times of one stretch of the step map back to unwrapped time, for a
    // handler that turns the state at an event.
    struct Cycle
    {
        double base;
        bool mirrored;
    };

    // Fires the events met going in the direction up to endTime (inclusive); false when a
    // handler interrupted the walk.
    bool FireEvents(bool forward, float endTime, Component& owner, Cycle cycle);
    void PositionEventIndex(bool forward);
    // The events of one step per wrap mode; answers the new wrapped time.
    float AdvanceLooping(float oldWrapped, float newWrapped, double oldTime, Component& owner);
    float AdvancePingPong(double oldTime, Component& owner);
    // A handler reversed the speed at the event: the state turns there.
    void TurnAtEvent(const AnimationEvent& event, int firedIndex, int direction, Cycle cycle);
    float ClipLength() const { return m_ClipStop - m_ClipStart; }
    bool HasEvents() const { return (m_Flags & kClipHasEvents) != 0 && m_Clip != nullptr; }
    void SetFlag(uint8_t flag, bool set) { m_Flags = set ? (m_Flags | flag) : (m_Flags & ~flag); }

    // The fields follow what a frame reads. The first cache line holds what every state is asked
    // every frame, playing or not (the lookup by name, whether it plays, the dirty mask the update
    // collects, what the blend selects by); the second the clock and fade that an enabled state's
    // update and the blend read; the rest is read by scripts and on changes. The class is
    // aligned to the line so that a state never straddles one more than it has to.
    AnimationClip* m_Clip = nullptr;
    void** m_BoundCurveTable = nullptr;
    std::string m_Name;
    uint8_t m_Flags = 0;
    uint8_t m_CloneFlags = 0;
    int32_t m_DirtyMask = 0;
    float m_Weight = 0.0f;
    int32_t m_BlendMode = 0;

    double m_Time = 0.0;
    double m_LastUpdateTime = 0.0;
    float m_WrappedTime = 0.0f;
    int m_Layer = 0;
    float m_PlaySpeed = 1.0f;
    float m_StopTime = 0.0f;
    float m_StopFadeLength = 0.0f;
    float m_FadeTarget = 0.0f;
    float m_FadeSpeed = 0.0f;
    float m_ClipStart = 0.0f;
    float m_ClipStop = 0.0f;
    int32_t m_WrapMode = kWrapModeDefault;
    int m_EventIndex = kEventIndexNotPositioned;
    // Counts writes of the wrapped time from outside the update, so an update can tell whether
    // an event handler moved the clock.
    uint32_t m_WrappedTimeWrites = 0;

    uint32_t m_ScriptHandle = 0;
    float m_Speed = 1.0f;
    float m_StoppedWrappedTime = 0.0f;
    float m_SavedWeight = 0.0f;
    std::unique_ptr<void*[]> m_OwnedCurveTable;
    ListNode<AnimationState> m_ClipUserNode;
    std::string m_ParentName;
    // Transform instance ID to whether its descendants are included; empty means all transforms.
    std::map<int32_t, bool> m_MixingTransforms;
};
