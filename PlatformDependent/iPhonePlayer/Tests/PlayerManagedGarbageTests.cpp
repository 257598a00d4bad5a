// The player's steady frame makes no managed garbage: the player runs headless in this process
// on the built data folder, its script components are removed, and the managed bytes the main
// thread allocates over 1000 frames are counted.
#include <gtest/gtest.h>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/AppController.h"
#include "PlatformDependent/iPhonePlayer/Tests/InProcessPlayer.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Mono/MonoObjectUtility.h"

namespace
{
// The managed bytes this thread has allocated so far (each reading boxes one 8-byte result).
int64_t ManagedBytesAllocated()
{
    MonoClass* gc = mono_class_from_name(mono_get_corlib(), "System", "GC");
    MonoMethod* method =
        gc != nullptr ? mono_class_get_method_from_name(gc, "GetAllocatedBytesForCurrentThread", 0) : nullptr;
    if (method == nullptr)
        return -1;
    MonoObject* exception = nullptr;
    MonoObject* boxed = mono_runtime_invoke(method, nullptr, nullptr, &exception);
    return exception == nullptr && boxed != nullptr ? *static_cast<int64_t*>(mono_object_unbox(boxed)) : -1;
}

void RemoveScriptComponents()
{
    std::vector<Object*> behaviours;
    Object::FindObjectsOfClassID(ClassID::MonoBehaviour, &behaviours);
    // Destroyed as a script's Object.Destroy does, so each leaves its game object's list.
    for (Object* behaviour : behaviours)
        DestroyWithDelay(behaviour->GetInstanceID(), 0.0f);
}
} // namespace

TEST(PlayerManagedGarbageTests, SteadyFrameWithoutScriptsMakesNoManagedGarbage)
{
    InProcessPlayer player;
    player.Start(VORIX_TEST_BUNDLE, 480, 320);
    AppController& controller = player.Controller();
    controller.RegisterAccelerometer();
    for (int frame = 0; frame < 90; ++frame)
        controller.Repaint();
    RemoveScriptComponents();
    for (int frame = 0; frame < 60; ++frame)
        controller.Repaint();

    const int64_t before = ManagedBytesAllocated();
    for (int frame = 0; frame < 1000; ++frame)
        controller.Repaint();
    const int64_t after = ManagedBytesAllocated();
    ASSERT_GE(before, 0);
    // What the first reading's boxed result takes; a frame's garbage would be 1000 times more.
    EXPECT_LE(after - before, 64);
    player.EndProcess(::testing::Test::HasFailure());
}
