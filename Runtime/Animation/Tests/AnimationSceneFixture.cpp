// The animated scene of the animation component tests.
#include "Runtime/Animation/Tests/AnimationSceneFixture.h"

#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/WorldPlaying.h"
#include "Runtime/Misc/GameObjectUtility.h"

Component& AddComponentOfClass(GameObject& gameObject, int32_t classID)
{
    return *CreateAndAddComponent(gameObject, classID, nullptr, nullptr);
}

void AnimationSceneFixture::Install(int index, int32_t classID)
{
    // A reference into the context's array, so the assignment below installs the manager. A slot
    // already filled is left alone and not recorded, so TearDown destroys only managers made here.
    GameManager*& slot = GetManagerContext().m_Managers[index];
    if (slot != nullptr)
        return;
    slot = static_cast<GameManager*>(Object::Produce(classID, 0, nullptr, kCreateObjectDefault));
    m_Managers.push_back(slot->GetInstanceID());
}

void AnimationSceneFixture::SetUp()
{
    SetWorldPlaying(true);
    Install(ManagerContext::kTimeManager, ClassID::TimeManager);
    Install(ManagerContext::kAnimationManager, ClassID::AnimationManager);
    Install(ManagerContext::kNotificationManager, ClassID::NotificationManager);
    // Needs the time manager installed above. Starting at 0 lets tests use absolute clock times.
    GetTimeManager().MoveFrameClockTo(0.0);
}

void AnimationSceneFixture::TearDown()
{
    // Children go with their parents; objects already destroyed are skipped.
    for (auto id = m_Objects.rbegin(); id != m_Objects.rend(); ++id)
        DestroyObjectNow(InstanceIDToObject(*id));
    // Managers go after the objects, so they are still there while components are destroyed.
    for (auto id = m_Managers.rbegin(); id != m_Managers.rend(); ++id)
        DestroyObjectNow(InstanceIDToObject(*id));
    SetWorldPlaying(true);
}

GameObject& AnimationSceneFixture::NewObject(const char* name, GameObject* parent)
{
    GameObject& gameObject = *CreateGameObject(name, {"Transform"});
    m_Objects.push_back(gameObject.GetInstanceID());
    if (parent != nullptr)
        TransformOf(gameObject).SetParent(&TransformOf(*parent), false);
    return gameObject;
}

Transform& AnimationSceneFixture::TransformOf(GameObject& gameObject)
{
    return *gameObject.QueryComponent<Transform>();
}

AnimationClip& AnimationSceneFixture::NewClip(const char* name, int32_t wrapMode)
{
    AnimationClip& clip =
        *static_cast<AnimationClip*>(Object::Produce(ClassID::AnimationClip, 0, nullptr, kCreateObjectDefault));
    m_Objects.push_back(clip.GetInstanceID());
    clip.SetName(name);
    clip.SetWrapMode(wrapMode);
    return clip;
}

AnimationCurve AnimationSceneFixture::Line(float from, float to, float length)
{
    // With both tangents equal to the slope between the keys, the curve is a straight line: from 0
    // to 1 over a length of 2 the slope is 0.5. The length must not be 0.
    const float slope = (to - from) / length;
    Keyframe keys[2] = {Keyframe(0.0f, from), Keyframe(length, to)};
    for (Keyframe& key : keys)
        key.inSlope = key.outSlope = slope;
    AnimationCurve curve;
    curve.SetKeys(keys, 2);
    return curve;
}

void AnimationSceneFixture::SetTransformCurve(AnimationClip& clip, const char* path, const char* property,
                                              const AnimationCurve& curve)
{
    clip.SetCurve(path, ClassID::Transform, ScriptReference(), property, &curve);
}

Animation& AnimationSceneFixture::AddAnimation(GameObject& gameObject, std::initializer_list<AnimationClip*> clips)
{
    Animation& animation = Add<Animation>(gameObject);
    std::vector<PPtr<AnimationClip>> references(clips.begin(), clips.end());
    animation.SetClips(references);
    // An empty list has no first element to dereference, so the default clip is left unset.
    if (clips.size() != 0)
        animation.SetClip(*clips.begin());
    return animation;
}

void AnimationSceneFixture::Frame(double time)
{
    // The clock moves first, as the pass takes its time from it.
    GetTimeManager().MoveFrameClockTo(time);
    GetAnimationManager().Update();
}
