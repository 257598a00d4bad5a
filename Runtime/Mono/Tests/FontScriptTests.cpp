// The font API from scripts: character coverage, the names of dynamic fonts and the material.
#include <gtest/gtest.h>

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"

using FontScriptTests = ScriptSceneFixture;

TEST_F(FontScriptTests, CoverageNamesAndMaterial)
{
    auto* font = static_cast<Font*>(Object::Produce(ClassID::Font, 0, nullptr, kCreateObjectDefault));
    ASSERT_NE(font, nullptr);
    font->Reset();
    font->SetGridFont(false);
    CharacterInfo glyph;
    glyph.index = 'A';
    glyph.width = 8.0f;
    font->GetCharacterRects().push_back(glyph);
    font->PostLoadAwake(kAwakeDefault);
    void* arguments[] = {GetOrCreateManagedWrapper(font)};
    {
        TestLogRecorder capture(TestLogRecorder::kMainThreadOnly);
        EXPECT_EQ(CallProbeClassString("FontProbes", "Facts", arguments, 1), "True False  none");
        EXPECT_TRUE(capture.HasMessage("Font.names can only be set for dynamic fonts."));
    }
    // A dynamic font takes names and claims no character in advance.
    font->SetConvertCase(Font::kDynamicFont);
    EXPECT_EQ(CallProbeClassString("FontProbes", "Facts", arguments, 1), "False False Serif|Sans none");
    DestroyObjectNow(font);
}
