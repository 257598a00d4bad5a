// The program cache: recognised program kinds, reporting unknown texts once, and the
// program variant sets that a device without GPU programs never accepts.
#include "Runtime/Shaders/GpuProgram.h"
#include "Runtime/Shaders/GpuProgramCache.h"
#include "Runtime/Shaders/ProgramVariants.h"
#include "Runtime/Shaders/ShaderMessages.h"

#include <bit>
#include <gtest/gtest.h>

namespace
{
// Runs the program cache and the program variant sets on a device without GPU programs, so each
// lookup ends in a null program or a refusal, and the tests check what is reported and counted on
// the way. A lookup writes its complaints into the message collector passed to it, and the helper
// here reduces that collector to bare texts in reported order. Using a fresh collector per lookup
// shows which call reported what. Variant sets are reference counted: a test makes one with new
// and gives it up with Release.
std::vector<std::string> Texts(const ShaderMessages& messages)
{
    std::vector<std::string> texts;
    for (const ShaderMessages::Entry& entry : messages.GetEntries())
        texts.push_back(entry.text);
    return texts;
}
} // namespace

TEST(GpuProgramCacheTest, ClassifiesProgramTextsByPrefix)
{
    const struct
    {
        const char* text;
        // 0 stands for a recognised text and 1 for any other. The marker need not come first
        // ("3.0-!!ARBfp1.0" gives 0), yet a partial one is not enough ("!!ARB" gives 1).
        int expected;
    } cases[] = {
        {"!!ARBvp1.0\nMOV", 0}, {"3.0-!!ARBfp1.0", 0}, {"!!GLSL", 0}, {"!!GLES", 0}, {"vs_2_0\ndcl", 0}, {"ps_3_0", 0},
        {"vs_dx11", 0},         {"sce_fp_rsx", 0},     {"vs_4_0", 1}, {"", 1},       {"!!error", 1},     {"!!ARB", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyGpuProgramText(c.text), c.expected) << c.text;
}

TEST(GpuProgramCacheTest, ReportsAnUnknownTextOnceAndCountsLaterLookupsAsHits)
{
    GpuProgramCache cache;
    ShaderMessages first;
    EXPECT_EQ(cache.GetOrCreate("vs_4_0 mov r0, v0", first), nullptr);
    // The message quotes the first ten characters and then adds " ...". The suffix comes even when
    // nothing was cut, as "abc ..." shows further down.
    EXPECT_EQ(Texts(first), std::vector<std::string>{"Unrecognized program string: vs_4_0 mov ..."});
    EXPECT_EQ(cache.GetMisses(), 1);

    ShaderMessages second;
    EXPECT_EQ(cache.GetOrCreate("vs_4_0 mov r0, v0", second), nullptr);
    // The failed result is remembered: the second lookup still answers null but adds no message
    // and counts as a hit, so a bad text does not flood the log.
    EXPECT_TRUE(second.IsEmpty());
    EXPECT_EQ(cache.GetHits(), 1);

    ShaderMessages other;
    cache.GetOrCreate("", other);
    cache.GetOrCreate("abc", other);
    // A recognised text adds no message, so only the two lookups before it show up in the list.
    cache.GetOrCreate("!!GLES void main", other);
    EXPECT_EQ(Texts(other), (std::vector<std::string>{"Empty program string", "Unrecognized program string: abc ..."}));
}

TEST(ProgramVariantsTest, SetsAreValidOnlyWhenOfferedProgramsAndNoneRefused)
{
    ProgramVariants* empty = new ProgramVariants;
    // A null program does not count as an offer, so the set stays as invalid as one that was given
    // nothing.
    empty->Add(nullptr);
    EXPECT_FALSE(empty->IsValid());
    empty->Release();

    // Without a shared program object (none exists on this device) the program is refused.
    ProgramVariants* refused = new ProgramVariants;
    auto program = std::make_unique<GpuProgram>();
    // With all keyword bits set, a program that was kept by mistake would make UsesShadowKeywords
    // true below.
    program->keywordMask = ~0u;
    refused->Add(std::move(program));
    EXPECT_FALSE(refused->IsValid());
    EXPECT_TRUE(refused->GetPrograms().empty());
    VertexChannelBindings channels;
    // Preparing a set that holds no programs has to work, since a refused set can still reach this
    // call.
    refused->Prepare(channels);
    EXPECT_FALSE(refused->UsesShadowKeywords());
    refused->Retain();
    refused->Release();
    // The count is read while the first reference is still held; the Release after it drops the
    // last one, and the set must not be used again.
    EXPECT_EQ(refused->GetRefCount(), 1);
    refused->Release();
}

TEST(ProgramVariantsTest, CountBitsCountsSetBits)
{
    EXPECT_EQ(CountBits(0u), 0);
    EXPECT_EQ(CountBits(~0u), 32);
    // 5 is binary 101, so two bits.
    EXPECT_EQ(CountBits(5u), 2);
    // Every byte position and carry pattern of the in-place count, against the library's.
    for (uint32_t mask : {0x80000000u, 0x000000FFu, 0xFF00FF00u, 0x0F0F0F0Fu, 0x7FFFFFFFu, 0x12345678u, 0xDEADBEEFu})
        EXPECT_EQ(CountBits(mask), std::popcount(mask)) << mask;
}
