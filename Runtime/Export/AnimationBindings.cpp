// Internal calls of the animation classes: VorixEngine.Animation, AnimationState,
// AnimationEvent, AnimationCurve and AnimationClip, and the animation calls of GameObject and
// Component. States, events and curves are native-handle objects: their first field holds the
// native record's address.
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationBlending.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Export/Generated/KeptInternalCallDeclarations.h"
#include "Runtime/Export/ScriptObjectConversion.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/ManagedRecords.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoAnimationScriptHooks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// EventOf raises this when an event's record pointer is null, which is the state
// AnimationEvent_Destroy leaves behind.
const char* const kEventOutOfScope = "Animation Event is out of scope";
// WritableEventOf raises this for an event whose owned flag is not 1. Reading such an event stays
// allowed.
const char* const kEventNotOwned =
    "AnimationEvents sent by an Animation Event callback may not modify the AnimationEvent data";

// An Animation is an engine object, so it goes through the engine's script object conversion,
// while StateOf, CurveOf and EventOf read a record pointer held in the managed object.
Animation& AnimationOf(MonoObject* self)
{
    return *ScriptObjectTo<Animation>(self);
}

AnimationClip& ClipOf(MonoObject* self)
{
    return *ScriptObjectTo<AnimationClip>(self);
}

// The text comes back as a std::string by value, so the native call works on its own string and
// not on managed memory.
std::string Utf8(MonoString* text)
{
    return ManagedStringToString(text);
}

// The native state of a managed state; a state without one raises NullReferenceException.
AnimationState& StateOf(MonoObject* self)
{
    // A null managed object and an object with an empty handle end in the same exception, so
    // callers can use the returned reference without a test of their own.
    auto* state = self != nullptr ? static_cast<AnimationState*>(GetManagedRecordField(self)) : nullptr;
    if (state == nullptr)
        RaiseNullReferenceException();
    // The raise above must not come back to this function, because the pointer is dereferenced
    // here without another check.
    return *state;
}

// The managed state of a native one: the same object while it lives.
MonoObject* StateWrapper(AnimationState* state)
{
    // A lookup or queue call that yields no state reaches the script as null, not as an exception.
    // GetState, CrossFadeQueued, PlayQueued and an event's animationState rely on this.
    if (state == nullptr)
        return nullptr;
    // The handle travels through a local and is written back after the call. Without the
    // write-back, a handle made during the call would be lost to the state, and the next request
    // could not find the same managed object.
    uint32_t handle = state->GetScriptHandle();
    MonoObject* managed =
        GetOrCreateTrackedManagedObject(handle, state, GetMonoManager().GetCommonClasses().animationState);
    state->SetScriptHandle(handle);
    return managed;
}

// Works like StateOf, for curves. AnimationCurve_Cleanup clears the handle, so a curve used after
// its cleanup raises here instead of reaching freed memory.
AnimationCurve& CurveOf(MonoObject* self)
{
    auto* curve = self != nullptr ? static_cast<AnimationCurve*>(GetManagedRecordField(self)) : nullptr;
    if (curve == nullptr)
        RaiseNullReferenceException();
    return *curve;
}

// Valid indices run from 0 to the key count less one: with three keys, 2 passes while 3 and -1
// raise. On an empty curve every index raises. The calls that take an existing key's index run
// this before they touch the curve.
void CheckKeyIndex(const AnimationCurve& curve, int32_t index)
{
    if (index < 0 || index >= curve.GetKeyCount())
        RaiseIndexOutOfRangeExceptionFormat("%s", "");
}

// The result refers to the managed object's own fields, which is how the constructor and
// AnimationEvent_Destroy set the record through it.
ScriptAnimationEventFields& EventFieldsOf(MonoObject* self)
{
    if (self == nullptr)
        RaiseNullReferenceException();
    return GetScriptAnimationEventFields(self);
}

// Getters come here directly and setters through WritableEventOf. The record is looked up again on
// each access and not kept, because it can be gone by the next one.
AnimationEvent& EventOf(MonoObject* self)
{
    AnimationEvent* record = EventFieldsOf(self).record;
    if (record == nullptr)
        RaiseNullReferenceExceptionFormat("%s", kEventOutOfScope);
    return *record;
}

// Events handed to an event method belong to the clip: scripts may read but not change them.
AnimationEvent& WritableEventOf(MonoObject* self)
{
    // The flag is tested before the record, so a borrowed event that is also out of scope reports
    // the ownership message on a write and the scope message on a read.
    if (EventFieldsOf(self).owned != 1)
        RaiseVorixException("%s", kEventNotOwned);
    return EventOf(self);
}

// Gives the address of element 0, with the native Keyframe size as the stride, so the managed key
// struct must have the same layout as the native one. Both callers make sure that the array has at
// least one element first.
Keyframe* KeyElements(MonoArray* keys)
{
    return reinterpret_cast<Keyframe*>(mono_array_addr_with_size(keys, sizeof(Keyframe), 0));
}

void AssignKeys(AnimationCurve& curve, MonoArray* keys)
{
    // A null array and an empty one both count as zero keys and end as SetKeys(nullptr, 0), so
    // element 0 is never asked for when there is none.
    const int count = keys != nullptr ? static_cast<int>(mono_array_length(keys)) : 0;
    curve.SetKeys(count > 0 ? KeyElements(keys) : nullptr, count);
}

} // namespace

// Animation -----------------------------------------------------------------------------------

MonoObject* Animation_get_clip(MonoObject* self)
{
    return GetOrCreateManagedWrapper(AnimationOf(self).GetClip());
}

void Animation_set_clip(MonoObject* self, MonoObject* value)
{
    // The clip is passed on as an instance ID wrapped in a PPtr, so this setter does not convert
    // the value to a native clip itself.
    AnimationOf(self).SetClip(PPtr<AnimationClip>::FromInstanceID(ScriptObjectToInstanceID(value)));
}

MonoBoolean Animation_get_playAutomatically(MonoObject* self)
{
    return AnimationOf(self).GetPlayAutomatically();
}

void Animation_set_playAutomatically(MonoObject* self, MonoBoolean value)
{
    // The script boolean arrives as an integer type, and the comparison turns any nonzero value
    // into true. The other boolean setters here do the same.
    AnimationOf(self).SetPlayAutomatically(value != 0);
}

int32_t Animation_get_wrapMode(MonoObject* self)
{
    return AnimationOf(self).GetWrapMode();
}

void Animation_set_wrapMode(MonoObject* self, int32_t value)
{
    AnimationOf(self).SetWrapMode(value);
}

void Animation_INTERNAL_CALL_Stop(MonoObject* self)
{
    AnimationOf(self).Stop();
}

void Animation_Internal_StopByName(MonoObject* self, MonoString* name)
{
    AnimationOf(self).StopByName(Utf8(name));
}

void Animation_Internal_RewindByName(MonoObject* self, MonoString* name)
{
    AnimationOf(self).RewindByName(Utf8(name));
}

void Animation_INTERNAL_CALL_Rewind(MonoObject* self)
{
    AnimationOf(self).Rewind();
}

void Animation_INTERNAL_CALL_Sample(MonoObject* self)
{
    AnimationOf(self).Sample();
}

MonoBoolean Animation_get_isPlaying(MonoObject* self)
{
    return AnimationOf(self).IsAnyPlaying();
}

MonoBoolean Animation_IsPlaying(MonoObject* self, MonoString* name)
{
    return AnimationOf(self).IsPlaying(Utf8(name));
}

// Mode 1, the older "queue" mode, queues the play behind the others.
MonoBoolean Animation_Play(MonoObject* self, MonoString* name, int32_t mode)
{
    // Only this value is taken out and turned into a queued play. Any other mode goes to CrossFade
    // unchanged as its stop mode, so 0 becomes CrossFade(name, 0, 0). The fade length of 0 on both
    // paths is what makes this a play and not a blend over time.
    constexpr int32_t kLegacyQueue = 1;
    Animation& animation = AnimationOf(self);
    if (mode == kLegacyQueue)
        animation.QueueCrossFade(Utf8(name), 0.0f, Animation::kCompleteOthers, Animation::kStopSameLayer);
    else
        animation.CrossFade(Utf8(name), 0.0f, mode);
    // The answer is fixed and the results of the two calls above are not looked at, so true does
    // not tell the script that a state of that name was found.
    return true;
}

void Animation_CrossFade(MonoObject* self, MonoString* name, float fadeLength, int32_t mode)
{
    AnimationOf(self).CrossFade(Utf8(name), fadeLength, mode);
}

void Animation_Blend(MonoObject* self, MonoString* name, float targetWeight, float fadeLength)
{
    AnimationOf(self).Blend(Utf8(name), targetWeight, fadeLength);
}

MonoObject* Animation_CrossFadeQueued(MonoObject* self, MonoString* name, float fadeLength, int32_t queue, int32_t mode)
{
    // The queued state itself is returned, so a script can adjust that one play through the
    // AnimationState calls below.
    return StateWrapper(AnimationOf(self).QueueCrossFade(Utf8(name), fadeLength, queue, mode));
}

MonoObject* Animation_PlayQueued(MonoObject* self, MonoString* name, int32_t queue, int32_t mode)
{
    // Same path as CrossFadeQueued with a fade length of 0.
    return StateWrapper(AnimationOf(self).QueueCrossFade(Utf8(name), 0.0f, queue, mode));
}

void Animation_AddClip(MonoObject* self, MonoObject* clip, MonoString* newName, int32_t firstFrame, int32_t lastFrame,
                       MonoBoolean addLoopFrame)
{
    Animation& animation = AnimationOf(self);
    animation.AddClip(ClipOf(clip), Utf8(newName), firstFrame, lastFrame, addLoopFrame != 0);
}

void Animation_RemoveClip(MonoObject* self, MonoObject* clip)
{
    Animation& animation = AnimationOf(self);
    animation.RemoveClip(ClipOf(clip));
}

int32_t Animation_GetClipCount(MonoObject* self)
{
    return AnimationOf(self).GetClipCount();
}

void Animation_RemoveClip2(MonoObject* self, MonoString* name)
{
    AnimationOf(self).RemoveClipByName(Utf8(name));
}

MonoBoolean Animation_PlayDefaultAnimation(MonoObject* self, int32_t mode)
{
    return AnimationOf(self).PlayDefaultAnimation(mode);
}

void Animation_INTERNAL_CALL_SyncLayer(MonoObject* self, int32_t layer)
{
    AnimationOf(self).SyncLayer(layer);
}

MonoObject* Animation_GetState(MonoObject* self, MonoString* name)
{
    return StateWrapper(AnimationOf(self).GetState(Utf8(name)));
}

MonoObject* Animation_GetStateAtIndex(MonoObject* self, int32_t index)
{
    Animation& animation = AnimationOf(self);
    // The check has to come first because GetStateAtIndex returns a reference and has no way to
    // answer "none". With two states, 0 and 1 pass while 2 and -1 raise.
    if (index < 0 || index >= animation.GetStateCount())
        RaiseVorixException("%s", "Animation State out of bounds!");
    return StateWrapper(&animation.GetStateAtIndex(index));
}

int32_t Animation_GetStateCount(MonoObject* self)
{
    return AnimationOf(self).GetStateCount();
}

MonoBoolean Animation_get_animatePhysics(MonoObject* self)
{
    return AnimationOf(self).GetAnimatePhysics();
}

void Animation_set_animatePhysics(MonoObject* self, MonoBoolean value)
{
    AnimationOf(self).SetAnimatePhysics(value != 0);
}

MonoBoolean Animation_get_animateOnlyIfVisible(MonoObject* self)
{
    return AnimationOf(self).GetAnimateOnlyIfVisible();
}

void Animation_set_animateOnlyIfVisible(MonoObject* self, MonoBoolean value)
{
    AnimationOf(self).SetAnimateOnlyIfVisible(value != 0);
}

// AnimationState ------------------------------------------------------------------------------

MonoBoolean AnimationState_get_enabled(MonoObject* self)
{
    return StateOf(self).IsEnabled();
}

void AnimationState_set_enabled(MonoObject* self, MonoBoolean value)
{
    StateOf(self).SetEnabled(value != 0);
}

float AnimationState_get_weight(MonoObject* self)
{
    return StateOf(self).GetWeight();
}

void AnimationState_set_weight(MonoObject* self, float value)
{
    StateOf(self).SetWeight(value);
}

int32_t AnimationState_get_wrapMode(MonoObject* self)
{
    return StateOf(self).GetWrapMode();
}

void AnimationState_set_wrapMode(MonoObject* self, int32_t value)
{
    StateOf(self).SetWrapMode(value);
}

float AnimationState_get_time(MonoObject* self)
{
    // The native time is wider than a float and is narrowed only here, so a script that reads the
    // time and writes it back can store a slightly different value.
    return static_cast<float>(StateOf(self).GetTime());
}

void AnimationState_set_time(MonoObject* self, float value)
{
    StateOf(self).SetTime(value);
}

float AnimationState_get_normalizedTime(MonoObject* self)
{
    const AnimationState& state = StateOf(self);
    // The division is done in double and narrowed last, to keep the precision of the native time.
    // The quotient is not wrapped into 0 to 1 here: a time of 3 on a length of 2 reads as 1.5.
    return static_cast<float>(state.GetTime() / static_cast<double>(state.GetLength()));
}

void AnimationState_set_normalizedTime(MonoObject* self, float value)
{
    AnimationState& state = StateOf(self);
    // The inverse of the getter: 0.25 on a length of 2 sets the time to 0.5.
    state.SetTime(value * state.GetLength());
}

float AnimationState_get_speed(MonoObject* self)
{
    return StateOf(self).GetSpeed();
}

void AnimationState_set_speed(MonoObject* self, float value)
{
    StateOf(self).SetSpeed(value);
}

float AnimationState_get_normalizedSpeed(MonoObject* self)
{
    const AnimationState& state = StateOf(self);
    // Speed is expressed as a share of the state's length, so a speed of 1 on a length of 2 reads
    // as 0.5. The same setting therefore reads differently on states of different length.
    return state.GetSpeed() / state.GetLength();
}

void AnimationState_set_normalizedSpeed(MonoObject* self, float value)
{
    AnimationState& state = StateOf(self);
    // Multiplies the length back in: 0.5 on a length of 2 stores a speed of 1. Only the plain
    // speed is stored.
    state.SetSpeed(value * state.GetLength());
}

float AnimationState_get_length(MonoObject* self)
{
    return StateOf(self).GetLength();
}

int32_t AnimationState_get_layer(MonoObject* self)
{
    return StateOf(self).GetLayer();
}

void AnimationState_set_layer(MonoObject* self, int32_t value)
{
    StateOf(self).SetLayer(value);
}

MonoObject* AnimationState_get_clip(MonoObject* self)
{
    return GetOrCreateManagedWrapper(StateOf(self).GetClip());
}

void AnimationState_AddMixingTransform(MonoObject* self, MonoObject* transform, MonoBoolean recursive)
{
    AnimationState& state = StateOf(self);
    state.AddMixingTransform(*ScriptObjectTo<Transform>(transform), recursive != 0);
}

MonoString* AnimationState_get_name(MonoObject* self)
{
    return CreateManagedString(StateOf(self).GetName());
}

void AnimationState_set_name(MonoObject* self, MonoString* value)
{
    StateOf(self).SetName(Utf8(value));
}

int32_t AnimationState_get_blendMode(MonoObject* self)
{
    return StateOf(self).GetBlendMode();
}

void AnimationState_set_blendMode(MonoObject* self, int32_t value)
{
    StateOf(self).SetBlendMode(value);
}

// AnimationEvent ------------------------------------------------------------------------------

void AnimationEvent_Constructor(MonoObject* self)
{
    ScriptAnimationEventFields& fields = EventFieldsOf(self);
    // The record lives on the native heap and belongs to the managed object until
    // AnimationEvent_Destroy deletes it.
    fields.record = new AnimationEvent();
    // This value marks the event as the script's own, and WritableEventOf accepts no other.
    fields.owned = 1;
}

void AnimationEvent_Destroy(MonoObject* self)
{
    ScriptAnimationEventFields& fields = EventFieldsOf(self);
    delete fields.record;
    // With the pointer cleared, later access raises the out-of-scope error, and a second destroy
    // deletes a null pointer, which does nothing.
    fields.record = nullptr;
}

MonoString* AnimationEvent_get_data(MonoObject* self)
{
    return CreateManagedString(EventOf(self).data);
}

void AnimationEvent_set_data(MonoObject* self, MonoString* value)
{
    WritableEventOf(self).data = Utf8(value);
}

// The string parameter is the event's data under its other name.
MonoString* AnimationEvent_get_stringParameter(MonoObject* self)
{
    return CreateManagedString(EventOf(self).data);
}

void AnimationEvent_set_stringParameter(MonoObject* self, MonoString* value)
{
    WritableEventOf(self).data = Utf8(value);
}

float AnimationEvent_get_floatParameter(MonoObject* self)
{
    return EventOf(self).floatParameter;
}

void AnimationEvent_set_floatParameter(MonoObject* self, float value)
{
    WritableEventOf(self).floatParameter = value;
}

int32_t AnimationEvent_get_intParameter(MonoObject* self)
{
    return EventOf(self).intParameter;
}

void AnimationEvent_set_intParameter(MonoObject* self, int32_t value)
{
    WritableEventOf(self).intParameter = value;
}

MonoObject* AnimationEvent_get_objectReferenceParameter(MonoObject* self)
{
    return GetOrCreateManagedWrapper(EventOf(self).objectReferenceParameter);
}

// A null or dead object stores no reference.
void AnimationEvent_set_objectReferenceParameter(MonoObject* self, MonoObject* value)
{
    // Ownership is checked before the value is converted, so a read-only event raises whatever
    // object is passed.
    AnimationEvent& event = WritableEventOf(self);
    Object* target = ScriptObjectToObjectOrNull(value);
    event.objectReferenceParameter = PPtr<Object>(target);
}

MonoString* AnimationEvent_get_functionName(MonoObject* self)
{
    return CreateManagedString(EventOf(self).functionName);
}

void AnimationEvent_set_functionName(MonoObject* self, MonoString* value)
{
    WritableEventOf(self).functionName = Utf8(value);
}

float AnimationEvent_get_time(MonoObject* self)
{
    return EventOf(self).time;
}

void AnimationEvent_set_time(MonoObject* self, float value)
{
    WritableEventOf(self).time = value;
}

int32_t AnimationEvent_get_messageOptions(MonoObject* self)
{
    return EventOf(self).messageOptions;
}

void AnimationEvent_set_messageOptions(MonoObject* self, int32_t value)
{
    WritableEventOf(self).messageOptions = value;
}

MonoObject* AnimationEvent_get_animationState(MonoObject* self)
{
    // An event with no sending state reads as null, since StateWrapper lets a null state through.
    return StateWrapper(EventOf(self).stateSender);
}

// AnimationCurve ------------------------------------------------------------------------------

void AnimationCurve_Init(MonoObject* self, MonoArray* keys)
{
    auto* curve = new AnimationCurve();
    // The handle is stored before the keys are copied, so the curve can already be reached by
    // AnimationCurve_Cleanup while it is being filled.
    SetManagedRecordField(self, curve);
    // A null array leaves the curve as its constructor made it, while an empty array still goes
    // through SetKeys.
    if (keys != nullptr)
        AssignKeys(*curve, keys);
}

void AnimationCurve_Cleanup(MonoObject* self)
{
    // Reads the handle directly and not through CurveOf, because cleaning up an object without a
    // curve must do nothing rather than raise.
    delete static_cast<AnimationCurve*>(GetManagedRecordField(self));
    SetManagedRecordField(self, nullptr);
}

float AnimationCurve_Evaluate(MonoObject* self, float time)
{
    return CurveOf(self).Evaluate(time);
}

// A new key also smooths the tangents around it.
int32_t AnimationCurve_AddKey(MonoObject* self, float time, float value)
{
    AnimationCurve& curve = CurveOf(self);
    const int index = curve.AddKey(Keyframe(time, value));
    // A negative index means that no key went in, so no tangents are touched and the script gets
    // exactly -1.
    if (index < 0)
        return -1;
    // The keys on either side are smoothed as well, because their tangents were made without the
    // new key between them. The range test drops neighbours past the ends: a key added at index 0
    // smooths 0 and 1, and one added last smooths itself and the key before it.
    for (int neighbour = index - 1; neighbour <= index + 1; ++neighbour)
    {
        if (neighbour >= 0 && neighbour < curve.GetKeyCount())
            curve.SmoothTangents(neighbour, 0.0f);
    }
    return index;
}

// Takes a complete key, tangents included, and leaves them and the neighbours alone, unlike
// AnimationCurve_AddKey. The native result is returned as it is.
int32_t AnimationCurve_INTERNAL_CALL_AddKey_Internal(MonoObject* self, const Keyframe* key)
{
    return CurveOf(self).AddKey(*key);
}

int32_t AnimationCurve_INTERNAL_CALL_MoveKey(MonoObject* self, int32_t index, const Keyframe* key)
{
    AnimationCurve& curve = CurveOf(self);
    CheckKeyIndex(curve, index);
    // The script gets MoveKey's own result and not the index it passed in, so later calls should
    // use the returned index.
    return curve.MoveKey(index, *key);
}

void AnimationCurve_RemoveKey(MonoObject* self, int32_t index)
{
    AnimationCurve& curve = CurveOf(self);
    CheckKeyIndex(curve, index);
    // The range is half open: index 2 becomes 2 to 3 and removes only key 2.
    curve.RemoveKeys(index, index + 1);
}

int32_t AnimationCurve_get_length(MonoObject* self)
{
    return CurveOf(self).GetKeyCount();
}

void AnimationCurve_SetKeys(MonoObject* self, MonoArray* keys)
{
    AssignKeys(CurveOf(self), keys);
}

Keyframe AnimationCurve_GetKey_Internal(MonoObject* self, int32_t index)
{
    const AnimationCurve& curve = CurveOf(self);
    CheckKeyIndex(curve, index);
    // The key is returned by value, so changing it in a script does not alter the curve until it
    // is given back, for example through MoveKey.
    return curve.GetKey(index);
}

MonoArray* AnimationCurve_GetKeys(MonoObject* self)
{
    const AnimationCurve& curve = CurveOf(self);
    const int count = curve.GetKeyCount();
    // Each call makes a new managed array, so edits to it reach the curve only when it is passed
    // to AnimationCurve_SetKeys.
    MonoArray* keys = mono_array_new(mono_domain_get(), GetMonoManager().GetCommonClasses().keyframe, count);
    // An empty array has no element 0 to take the address of, so the copy is skipped. The block
    // copy depends on the same shared key layout as KeyElements.
    if (count > 0)
        std::memcpy(KeyElements(keys), curve.GetKeys().data(), sizeof(Keyframe) * static_cast<size_t>(count));
    return keys;
}

void AnimationCurve_SmoothTangents(MonoObject* self, int32_t index, float weight)
{
    AnimationCurve& curve = CurveOf(self);
    CheckKeyIndex(curve, index);
    curve.SmoothTangents(index, weight);
}

int32_t AnimationCurve_get_preWrapMode(MonoObject* self)
{
    return CurveOf(self).GetPreInfinity();
}

void AnimationCurve_set_preWrapMode(MonoObject* self, int32_t value)
{
    // Loop repeats, ping-pong mirrors, every other mode clamps (and reads back as clamp forever).
    CurveOf(self).SetPreInfinity(value);
}

int32_t AnimationCurve_get_postWrapMode(MonoObject* self)
{
    return CurveOf(self).GetPostInfinity();
}

void AnimationCurve_set_postWrapMode(MonoObject* self, int32_t value)
{
    // Loop repeats, ping-pong mirrors, every other mode clamps (and reads back as clamp forever).
    CurveOf(self).SetPostInfinity(value);
}

// AnimationClip -------------------------------------------------------------------------------

void AnimationClip_Constructor(MonoObject* self)
{
    auto* clip = static_cast<AnimationClip*>(Object::Produce(ClassID::AnimationClip, 0, nullptr, kCreateObjectDefault));
    // If no clip could be made, the managed object is left without a native one and nothing below
    // runs.
    if (clip == nullptr)
        return;
    // The order matters: the defaults are set first, then the managed object is tied to the clip,
    // and only then does the awake step run, so it sees a complete clip that already has its
    // wrapper.
    clip->Reset();
    AttachManagedWrapper(self, *clip);
    clip->PostLoadAwake(kAwakeCreatedFromCode);
}

float AnimationClip_get_length(MonoObject* self)
{
    // The length is the end of the clip's range, not the distance between its ends: a range of 1
    // to 3 gives 3.
    return ClipOf(self).GetRange().second;
}

float AnimationClip_get_frameRate(MonoObject* self)
{
    return ClipOf(self).GetSampleRate();
}

void AnimationClip_SetCurve(MonoObject* self, MonoString* relativePath, MonoReflectionType* type,
                            MonoString* propertyName, MonoObject* curve)
{
    AnimationClip& clip = ClipOf(self);
    // Checked before the class lookup, which needs a type to work from.
    if (type == nullptr)
        RaiseNullReferenceException();
    MonoClass* klass = ManagedTypeToClass(type);
    const int32_t classID = ManagedClassToClassID(klass);
    ScriptReference script;
    // Script classes share this one class ID, so the curve also needs a reference to the
    // particular script. For any other class the reference stays at its default.
    if (classID == ClassID::MonoBehaviour)
    {
        MonoScript* found = GetMonoManager().FindScriptForClass(klass);
        // A class without a script asset is logged and the call ends with the clip unchanged. The
        // script sees no exception.
        if (found == nullptr)
        {
            ErrorString("The script class couldn't be found");
            return;
        }
        script = ScriptReference::FromInstanceID(found->GetInstanceID());
    }
    // CurveOf is not used here because a null curve is accepted: it, or a curve object whose
    // record is gone, is passed to SetCurve as a null pointer instead of raising.
    const AnimationCurve* native =
        curve != nullptr ? static_cast<const AnimationCurve*>(GetManagedRecordField(curve)) : nullptr;
    clip.SetCurve(Utf8(relativePath), classID, script, Utf8(propertyName), native);
}

void AnimationClip_INTERNAL_CALL_EnsureQuaternionContinuity(MonoObject* self)
{
    ClipOf(self).EnsureQuaternionContinuity();
}

void AnimationClip_INTERNAL_CALL_ClearCurves(MonoObject* self)
{
    ClipOf(self).ClearCurves();
}

int32_t AnimationClip_get_wrapMode(MonoObject* self)
{
    return ClipOf(self).GetWrapMode();
}

void AnimationClip_set_wrapMode(MonoObject* self, int32_t value)
{
    ClipOf(self).SetWrapMode(value);
}

void AnimationClip_AddEvent(MonoObject* self, MonoObject* event)
{
    AnimationClip& clip = ClipOf(self);
    // The event is only read, so EventOf is enough, and an event received in a callback can be
    // added to a clip too.
    clip.AddEvent(EventOf(event));
}

// GameObject and Component --------------------------------------------------------------------

MonoObject* GameObject_get_animation(MonoObject* self)
{
    return ComponentOfClassWrapper(*ScriptObjectTo<GameObject>(self), ClassID::Animation);
}

MonoObject* Component_get_animation(MonoObject* self)
{
    // The lookup goes through the component's game object, so it gives the same answer as
    // GameObject_get_animation on that object.
    return ComponentOfClassWrapper(ScriptComponentGameObject(self), ClassID::Animation);
}

void GameObject_SampleAnimation(MonoObject* self, MonoObject* clip, float time)
{
    GameObject& gameObject = *ScriptObjectTo<GameObject>(self);
    AnimationClip& animationClip = ClipOf(clip);
    // The wrap mode comes from the clip itself, so one set on an Animation component or on a state
    // is not consulted here.
    SampleClipOnGameObject(gameObject, animationClip, time, animationClip.GetWrapMode());
}

// Kept as a callable entry that only logs an error, with the object's instance ID as its context.
// The clip argument is ignored and nothing plays.
void GameObject_PlayAnimation(MonoObject* self, MonoObject* /*clip*/)
{
    ErrorString("gameObject.PlayAnimation(); is not supported anymore. Use animation.Play();",
                ScriptObjectToInstanceID(self));
}

// Likewise logs only, and a running animation carries on.
void GameObject_StopAnimation(MonoObject* self)
{
    ErrorString("gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();",
                ScriptObjectToInstanceID(self));
}
