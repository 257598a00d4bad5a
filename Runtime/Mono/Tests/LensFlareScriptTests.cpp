// The lens flare calls from scripts and the flare of a light: what scripts set reaches the
// flare manager entries that the next frame draws.
#include <gtest/gtest.h>

#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/RenderingScriptFixture.h"

namespace
{
// Flares are set from script and then looked up in the FlareManager singleton, so the test sees
// what the manager stores and not just what the components report. A lens flare and a light on one
// game object each hold a handle, which EntryOf turns into an entry, or null when none matches.
// Clearing ends differently for the two: the lens flare keeps its entry with no flare in it, while
// the light's handle goes back to 0.
const FlareManager::Entry* EntryOf(int32_t handle)
{
    for (const FlareManager::Entry& entry : FlareManager::Instance().GetEntries())
    {
        if (entry.handle == handle)
            return &entry;
    }
    return nullptr;
}

class LensFlareScriptTests : public RenderingScriptFixture
{
protected:
    template <class T> T& Add(GameObject& gameObject, const char* className)
    {
        std::string error;
        // The class is found by its string name, so the cast holds only if className names T.
        auto* component = static_cast<T*>(AddComponentFromName(gameObject, className, &error));
        EXPECT_NE(component, nullptr) << error;
        return *component;
    }
};
} // namespace

TEST_F(LensFlareScriptTests, ScriptSettingsReachTheFlareEntries)
{
    auto* flare = static_cast<Flare*>(Object::Produce(ClassID::Flare, 0, nullptr, kCreateObjectDefault));
    flare->Reset();
    GameObject* gameObject = MakeGameObject("Lamp");
    LensFlare& lensFlare = Add<LensFlare>(*gameObject, "LensFlare");
    Light& light = Add<Light>(*gameObject, "Light");
    ASSERT_NE(lensFlare.GetHandle(), 0);

    void* arguments[] = {WrapperOf(lensFlare), WrapperOf(light), WrapperOf(*flare)};
    EXPECT_EQ(CallProbeClassString("LensFlareProbes", "Properties", arguments, 3), "");
    const FlareManager::Entry* entry = EntryOf(lensFlare.GetHandle());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->flare.GetInstanceID(), flare->GetInstanceID());
    EXPECT_EQ(entry->color.g, 0.25f);
    EXPECT_EQ(entry->brightness, 2.0f);
    ASSERT_NE(light.GetFlareHandle(), 0);
    EXPECT_EQ(EntryOf(light.GetFlareHandle())->flare.GetInstanceID(), flare->GetInstanceID());

    // The count of 2 passes the two components and leaves out the flare's wrapper.
    EXPECT_EQ(CallProbeClassString("LensFlareProbes", "ClearFlares", arguments, 2), "");
    EXPECT_EQ(EntryOf(lensFlare.GetHandle())->flare.GetInstanceID(), 0);
    EXPECT_EQ(light.GetFlareHandle(), 0);
    // Destroyed last, when neither component refers to it any more.
    DestroyObjectNow(flare);
}
