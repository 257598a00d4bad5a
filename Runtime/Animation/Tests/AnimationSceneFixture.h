// A small animated scene for the animation component tests: the time, animation and
// notification managers in their slots, the world playing, game objects with transforms in a
// hierarchy, clips built from straight-line curves, and frames driven through the manager.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"

class GameObject;
class Transform;

class AnimationSceneFixture : public ::testing::Test
{
public:
    // Keys (0, from) and (length, to) with straight-line tangents.
    static AnimationCurve Line(float from, float to, float length = 1.0f);
    // The curve on the transform at the path; property "m_LocalPosition.x" and the like.
    static void SetTransformCurve(AnimationClip& clip, const char* path, const char* property,
                                  const AnimationCurve& curve);

protected:
    void SetUp() override;
    void TearDown() override;

    // An active game object with a transform, below the parent when one is given.
    GameObject& NewObject(const char* name, GameObject* parent = nullptr);
    static Transform& TransformOf(GameObject& gameObject);
    AnimationClip& NewClip(const char* name, int32_t wrapMode = kWrapModeDefault);
    // An animation component listing the clips, the first as its default clip.
    Animation& AddAnimation(GameObject& gameObject, std::initializer_list<AnimationClip*> clips);
    template <class T> T& Add(GameObject& gameObject);
    // Moves the frame clock to the time and runs the per-frame animation pass.
    void Frame(double time);

private:
    void Install(int index, int32_t classID);

    std::vector<int32_t> m_Objects;
    std::vector<int32_t> m_Managers;
};

Component& AddComponentOfClass(GameObject& gameObject, int32_t classID);

template <class T> T& AnimationSceneFixture::Add(GameObject& gameObject)
{
    return static_cast<T&>(AddComponentOfClass(gameObject, T::GetClassIDStatic()));
}
