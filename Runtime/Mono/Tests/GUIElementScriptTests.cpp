// The GUI element API from scripts: GUI texts and textures, their getters and hit tests.
#include <gtest/gtest.h>

#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/RenderingScriptFixture.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

using GUIElementScriptTests = ScriptSceneFixture;
// Materials need a device.
using GUITextScriptTests = RenderingScriptFixture;

TEST_F(GUITextScriptTests, TextSettingsGettersFontAndMaterial)
{
    EXPECT_EQ(CallProbeClassString("GUIElementProbes", "Text", nullptr, 0), "");
}

TEST_F(GUIElementScriptTests, TextureSettingsScreenRectAndHitTest)
{
    EXPECT_EQ(CallProbeClassString("GUIElementProbes", "Texture", nullptr, 0), "");
}
