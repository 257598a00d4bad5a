/*
 * Checks how keyword names turn into bit indexes and how a set keeps those bits in a 32-bit mask.
 * The name registry is shared by the process, and the second test fills it to its cap of 31 and
 * leaves it full. New names are therefore expected at the current count, not at a fixed index.
 */
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <gtest/gtest.h>

#include <string>

TEST(ShaderKeywords, BuiltinKeywordsComeFirstInTheirFixedOrder)
{
    const char* const builtin[] = {
        "SPOT",           "DIRECTIONAL",   "DIRECTIONAL_COOKIE", "POINT",          "POINT_COOKIE",
        "SHADOWS_OFF",    "SHADOWS_DEPTH", "SHADOWS_SCREEN",     "SHADOWS_CUBE",   "SHADOWS_SOFT",
        "SHADOWS_NATIVE", "LIGHTMAP_OFF",  "LIGHTMAP_ON",        "VERTEXLIGHT_ON", "SOFTPARTICLES_ON",
    };
    for (int index = 0; index < 15; ++index)
        EXPECT_EQ(ShaderKeywordFromName(builtin[index]), index) << builtin[index];
    EXPECT_GE(GetRegisteredShaderKeywordCount(), 15);
}

TEST(ShaderKeywords, NewKeywordsTakeTheNextIndexUpToTheCapThenShareBit31)
{
    int count = GetRegisteredShaderKeywordCount();
    ASSERT_LT(count, kMaxRegisteredShaderKeywords);
    EXPECT_EQ(ShaderKeywordFromName("TEST_KEYWORD_A"), count);
    EXPECT_EQ(ShaderKeywordFromName("TEST_KEYWORD_A"), count);
    ++count;
    // Fills what is left, one index per new name, whatever number of keywords was registered
    // before.
    for (int n = 0; count < kMaxRegisteredShaderKeywords; ++n, ++count)
        EXPECT_EQ(ShaderKeywordFromName("TEST_FILL_" + std::to_string(n)), count);
    EXPECT_EQ(GetRegisteredShaderKeywordCount(), 31);

    TestLogRecorder log;
    EXPECT_EQ(ShaderKeywordFromName("TEST_OVER_CAP_1"), 31);
    EXPECT_EQ(ShaderKeywordFromName("TEST_OVER_CAP_2"), 31);
    EXPECT_EQ(GetRegisteredShaderKeywordCount(), 31);
    // Two names went over the cap but the message is logged once.
    EXPECT_EQ(log.CountContaining("Maximum number of shader keywords exceeded"), 1u);

    ShaderKeywordSet& global = GetGlobalShaderKeywordSet();
    // The set is global, so its mask is saved here and put back at the end.
    const uint32_t saved = global.GetMask();
    global.Reset();
    global.Enable(ShaderKeywordFromName("TEST_OVER_CAP_1"));
    EXPECT_EQ(global.GetMask(), 0x80000000u);
    global.SetMask(saved);
}

TEST(ShaderKeywords, SetsHoldOneBitPerKeywordBelow32)
{
    ShaderKeywordSet set;
    set.Enable(0);
    set.Enable(12);
    // Indexes outside 0 to 31 have no bit and are ignored, where a shift by them would be
    // undefined.
    set.Enable(32);
    set.Enable(-1);
    EXPECT_EQ(set.GetMask(), (1u << 0) | (1u << 12));
    EXPECT_TRUE(set.IsEnabled(12));
    EXPECT_FALSE(set.IsEnabled(32));
    set.Disable(0);
    EXPECT_EQ(set.GetMask(), 1u << 12);

    const ShaderKeywordSet fromNames = ShaderKeywordSetFromNames({"SPOT", "LIGHTMAP_ON", "SPOT"});
    // The repeated SPOT sets bit 0 again without effect: 1 + 4096 = 4097.
    EXPECT_EQ(fromNames.GetMask(), (1u << 0) | (1u << 12));
}
