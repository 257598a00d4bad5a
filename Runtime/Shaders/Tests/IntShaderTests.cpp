// Runtime shaders: render queues, the sub-shader chosen per lighting path and LOD, fallbacks,
// UsePass expansion and the removal of sub-shaders the device cannot run.
#include "Runtime/BaseClasses/Tests/TestLogRecorder.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderMessages.h"
#include "Runtime/Shaders/UsePass.h"

#include <gtest/gtest.h>

#include <map>

using Tessarine::Pass;

namespace
{
// Shaders the finder knows, by name; instance IDs are 100 + their order.
std::map<std::string, IntShader*>& KnownShaders()
{
    // A local static is built on first use and shared by the finder, the tests and the tear-down.
    // It holds plain pointers to shaders that live on a test's stack, and it keeps its names
    // sorted, which fixes the IDs handed out.
    static std::map<std::string, IntShader*> shaders;
    return shaders;
}

// Answers null and leaves the ID untouched for an unknown name. The ID follows the sorted
// position, so a lone "VertexLit" gets 100, and adding a name that sorts before it would move it
// to 101.
IntShader* FindKnownShader(const std::string& name, int32_t* outInstanceID)
{
    const auto found = KnownShaders().find(name);
    if (found == KnownShaders().end())
        return nullptr;
    *outInstanceID = 100 + static_cast<int32_t>(std::distance(KnownShaders().begin(), found));
    return found->second;
}

// Keeps the global state the tests change from leaking: the device capabilities are saved and put
// back, and the shader finder is installed for one test at a time. The global LOD limit is not
// covered, so a test that sets it must reset it.
class IntShaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedCaps = GetGraphicsCaps();
        SetShaderFinder(FindKnownShader);
    }

    void TearDown() override
    {
        // Registered shaders are locals of the test body and already destroyed here. The finder
        // goes first so that nothing can look them up, and the map is then cleared without
        // following its pointers.
        SetShaderFinder(nullptr);
        KnownShaders().clear();
        GetGraphicsCaps() = savedCaps;
    }

    // A pass with an optional LIGHTMODE tag and name.
    static Pass* MakePass(const char* lightMode = nullptr, const char* name = "")
    {
        // A new pass starts with one reference, which belongs to the caller. MakeSubShader takes
        // it over; a test that adds a pass itself must release it.
        Pass* pass = new Pass(Pass::kNormalPass);
        pass->name = name;
        // Null means no tag at all, which is not the same as a tag with an empty value: untagged
        // passes serve several lighting paths.
        if (lightMode != nullptr)
            pass->tags[ShaderTagToID("LIGHTMODE")] = ShaderTagToID(lightMode);
        return pass;
    }

    // A sub-shader owning the given new passes.
    static std::unique_ptr<SubShader> MakeSubShader(std::vector<Pass*> passes, int lod = 0)
    {
        auto subShader = std::make_unique<SubShader>();
        for (Pass* pass : passes)
        {
            subShader->AddPass(pass);
            // AddPass has taken its own reference by now, so this gives up the one from new and
            // leaves the sub-shader as sole owner. Releasing before adding would destroy the pass.
            pass->Release();
        }
        subShader->lod = lod;
        return subShader;
    }

    // A pass the device cannot blend.
    static Pass* MakeUnsupportedPass()
    {
        Pass* pass = MakePass();
        // Setting the flag by hand makes the pass count as one that cannot run, without needing a
        // program that really fails.
        pass->programFailed = true;
        return pass;
    }

    ShaderMessages messages;
    GraphicsCaps savedCaps;
    TestLogRecorder log;
};
} // namespace

// Queue names are a base with an optional signed offset, read without regard to case:
// "Transparent+1" is 3000 + 1 and "Geometry-10" is 2000 - 10. A sign without a number, as in
// "Overlay+", makes the whole name invalid instead of falling back to the base.
TEST_F(IntShaderTest, RenderQueueNames)
{
    const struct
    {
        const char* name;
        bool ok;
        int queue;
    } cases[] = {
        {"Transparent+1", true, 3001}, {"Geometry-10", true, 1990}, {"geometry", true, 2000},
        {"Background", true, 1000},    {"Overlay+", false, 0},      {"Foo", false, 0},
    };
    for (const auto& c : cases)
    {
        int queue = 0;
        EXPECT_EQ(ParseRenderQueueName(c.name, queue), c.ok) << c.name;
        // The queue is compared only after a successful parse; a failed one promises nothing about
        // the output.
        if (c.ok)
        {
            EXPECT_EQ(queue, c.queue) << c.name;
        }
    }

    IntShader shader;
    auto subShader = MakeSubShader({MakePass()});
    subShader->tags[ShaderTagToID("Queue")] = ShaderTagToID("Overlay+");
    subShader->tags[ShaderTagToID("IgnoreProjector")] = ShaderTagToID("TRUE");
    shader.AddSubShader(std::move(subShader));
    // The tags are turned into the queue and the projector flag here, so both are read only
    // afterwards. The bad queue name logs one error and leaves the default of 2000, while "TRUE"
    // in capitals is accepted.
    shader.PostLoad();
    EXPECT_EQ(shader.GetRenderQueue(), 2000);
    EXPECT_TRUE(shader.GetIgnoreProjector());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_EQ(log.Errors()[0], "Undefined Queue: 'Overlay+'");
}

TEST_F(IntShaderTest, EarliestSuitableSubShaderDecidesEachLightingPath)
{
    IntShader vertexFirst;
    vertexFirst.AddSubShader(MakeSubShader({MakePass("Vertex")}));
    vertexFirst.AddSubShader(MakeSubShader({MakePass("ForwardBase")}));
    vertexFirst.PostLoad();
    EXPECT_EQ(vertexFirst.GetActiveSubShaderIndex(kPathVertexLit), 0);
    // The forward pass in sub-shader 1 is not picked, because the vertex-lit sub-shader ahead of
    // it has already settled the matter. The reverse order below behaves differently: there each
    // path finds its own sub-shader.
    EXPECT_EQ(vertexFirst.GetActiveSubShaderIndex(kPathForward), -1);

    IntShader forwardFirst;
    forwardFirst.AddSubShader(MakeSubShader({MakePass("ForwardBase")}));
    forwardFirst.AddSubShader(MakeSubShader({MakePass("Vertex")}));
    forwardFirst.PostLoad();
    EXPECT_EQ(forwardFirst.GetActiveSubShaderIndex(kPathForward), 0);
    EXPECT_EQ(forwardFirst.GetActiveSubShaderIndex(kPathVertexLit), 1);

    // Passes without a light mode serve the vertex-lit and forward paths.
    IntShader plain;
    plain.AddSubShader(MakeSubShader({MakePass()}));
    plain.PostLoad();
    // 5 is binary 101, one bit for each of the two paths served; the vertex-lightmapped path is
    // not among them and stays at -1.
    EXPECT_EQ(plain.GetSubShaders()[0]->GetLightingPathMask(), 5);
    EXPECT_EQ(plain.GetActiveSubShaderIndex(kPathVertexLit), 0);
    EXPECT_EQ(plain.GetActiveSubShaderIndex(kPathForward), 0);
    EXPECT_EQ(plain.GetActiveSubShaderIndex(kPathVertexLightmapped), -1);
}

// The first sub-shader whose LOD does not exceed the limit wins, and a LOD equal to the limit
// still fits. With LODs 200 and 100, no limit picks index 0, a limit of 100 picks index 1, and 50
// leaves nothing, shown as -1.
TEST_F(IntShaderTest, MaximumLODKeepsExpensiveSubShadersOut)
{
    IntShader shader;
    shader.AddSubShader(MakeSubShader({MakePass()}, 200));
    shader.AddSubShader(MakeSubShader({MakePass()}, 100));
    shader.PostLoad();
    EXPECT_EQ(shader.GetActiveSubShaderIndex(kPathVertexLit), 0);
    shader.SetMaximumLOD(100);
    EXPECT_EQ(shader.GetActiveSubShaderIndex(kPathVertexLit), 1);
    shader.SetMaximumLOD(50);
    EXPECT_EQ(shader.GetActiveSubShaderIndex(kPathVertexLit), -1);

    SetGlobalMaximumShaderLOD(150);
    // -1 removes the shader's own limit so that the global one applies: 200 exceeds 150 and 100
    // does not, which gives index 1.
    shader.SetMaximumLOD(-1);
    EXPECT_EQ(shader.GetActiveSubShaderIndex(kPathVertexLit), 1);
    // The tear-down does not restore this global, so a lower value left here would change the
    // choice of sub-shaders in later tests.
    SetGlobalMaximumShaderLOD(INT_MAX);
}

TEST_F(IntShaderTest, FallbackSubShadersFollowAndReplaceThoseThatCannotRun)
{
    IntShader fallback;
    fallback.AddSubShader(MakeSubShader({MakePass("Vertex", "BASE")}));
    KnownShaders()["VertexLit"] = &fallback;

    IntShader runs;
    runs.AddSubShader(MakeSubShader({MakePass("Vertex")}));
    runs.fallbackName = "VertexLit";
    // Fallbacks must be resolved before PostLoad, which chooses the active sub-shaders from the
    // completed list.
    runs.ResolveFallbacks("Runs", messages);
    runs.PostLoad();
    ASSERT_EQ(runs.GetSubShaders().size(), 2u);
    EXPECT_EQ(runs.GetActiveSubShaderIndex(kPathVertexLit), 0);
    // The fallback's passes are shared, not copied, so both shaders point at the same object.
    EXPECT_EQ(runs.GetSubShaders()[1]->GetPasses()[0], fallback.GetSubShaders()[0]->GetPasses()[0]);
    // "VertexLit" is the only known shader, hence the first ID the finder gives out.
    EXPECT_EQ(runs.GetReferencedShaders(), std::vector<int>{100});

    IntShader cannotRun;
    cannotRun.AddSubShader(MakeSubShader({MakeUnsupportedPass()}));
    cannotRun.fallbackName = "VertexLit";
    cannotRun.ResolveFallbacks("CannotRun", messages);
    cannotRun.PostLoad();
    // The shader's own sub-shader was removed because it cannot run, so the fallback's moves up to
    // index 0 instead of following at index 1.
    ASSERT_EQ(cannotRun.GetSubShaders().size(), 1u);
    EXPECT_EQ(cannotRun.GetSubShaders()[0]->GetPasses()[0]->name, "BASE");
    EXPECT_EQ(cannotRun.GetActiveSubShaderIndex(kPathVertexLit), 0);

    // A missing fallback is only reported on the console.
    IntShader missing;
    missing.AddSubShader(MakeSubShader({MakeUnsupportedPass()}));
    missing.fallbackName = "Nowhere";
    missing.ResolveFallbacks("Missing", messages);
    EXPECT_TRUE(missing.GetSubShaders().empty());
    // The collector is shared by all three cases above, so this also shows that the two successful
    // fallbacks reported nothing.
    EXPECT_TRUE(messages.IsEmpty());
}

TEST_F(IntShaderTest, UnsupportedPassesAreDroppedOnlyWhereAllowed)
{
    // Shadow passes stay in the list but leave the pass count.
    Pass* shadow = MakePass("ShadowCaster");
    shadow->programFailed = true;
    auto withShadow = MakeSubShader({MakePass(), shadow});
    // CanRun is more than a query: it may remove passes and settles what counts, so the list and
    // the pass count are read after it.
    EXPECT_TRUE(withShadow->CanRun(nullptr));
    EXPECT_EQ(withShadow->GetPasses().size(), 2u);
    EXPECT_EQ(withShadow->GetPassCount(), 1);

    // The RGBM lightmap pass may go; any other essential pass fails the sub-shader.
    auto rgbm = MakeSubShader({MakePass(), MakeUnsupportedPass()});
    // The tag alone makes the difference: the same unsupported pass without it fails the whole
    // sub-shader in the last check of this group.
    rgbm->GetPasses()[1]->tags[ShaderTagToID("LIGHTMODE")] = ShaderTagToID("VertexLMRGBM");
    EXPECT_TRUE(rgbm->CanRun(nullptr));
    EXPECT_EQ(rgbm->GetPasses().size(), 1u);
    EXPECT_FALSE(MakeSubShader({MakePass(), MakeUnsupportedPass()})->CanRun(nullptr));

    // A device that needs programs drops what it cannot run and keeps shadow-only sub-shaders.
    GetGraphicsCaps().fixedFunctionPassesCanRun = false;
    auto shadowOnly = MakeSubShader({MakePass(), MakePass("ShadowCollector")});
    // The plain pass is dropped and the shadow collector stays, which leaves a sub-shader of
    // shadow passes only. In the check after it no shadow pass remains to keep, so the sub-shader
    // fails.
    EXPECT_TRUE(shadowOnly->CanRun(nullptr));
    EXPECT_TRUE(shadowOnly->IsShadowOnly());
    EXPECT_FALSE(MakeSubShader({MakePass()})->CanRun(nullptr));
}

TEST_F(IntShaderTest, UsePassTakesNamedPassesOfTheFirstSubShader)
{
    IntShader diffuse;
    diffuse.AddSubShader(
        MakeSubShader({MakePass(nullptr, "BASE"), MakePass(nullptr, "ADD"), MakePass(nullptr, "BASE")}));
    KnownShaders()["Diffuse"] = &diffuse;

    IntShader user;
    auto subShader = MakeSubShader({MakePass(nullptr, "OWN")});
    Pass* usePass = new Tessarine::UsePass("Diffuse/BASE");
    subShader->AddPass(usePass);
    usePass->Release();
    user.AddSubShader(std::move(subShader));
    // The UsePass is replaced in place by every pass of that name, in their original order. "OWN"
    // stays at index 0, the two "BASE" passes follow at 1 and 2, and "ADD" is left out.
    user.ResolveFallbacks("User", messages);
    ASSERT_EQ(user.GetSubShaders().size(), 1u);
    const auto& passes = user.GetSubShaders()[0]->GetPasses();
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[1], diffuse.GetSubShaders()[0]->GetPasses()[0]);
    EXPECT_EQ(passes[2], diffuse.GetSubShaders()[0]->GetPasses()[2]);
    EXPECT_EQ(user.GetSubShaders()[0]->GetPassCount(), 3);
    // One reference is held by the sub-shader of "Diffuse" and one by the user's, so either shader
    // can go first without taking the pass from the other.
    EXPECT_EQ(passes[1]->GetRefCount(), 2);

    // Pass names are stored upper-cased, so a lower-case name finds nothing and the UsePass
    // stays, which the device cannot run; so does one of a shader that does not exist.
    for (const char* name : {"Diffuse/base", "Specular/BASE"})
    {
        IntShader unresolved;
        Pass* pass = new Tessarine::UsePass(name);
        unresolved.AddSubShader(MakeSubShader({pass}));
        unresolved.ResolveFallbacks("Unresolved", messages);
        EXPECT_TRUE(unresolved.GetSubShaders().empty()) << name;
    }
    // A name that cannot be found leaves no message; only a malformed one, tried next, is reported
    // to the collector.
    EXPECT_TRUE(messages.IsEmpty());

    // This one lives on the stack and is resolved directly. It must not be handed to a sub-shader,
    // which would share ownership of it by reference count.
    Tessarine::UsePass noSlash("DiffuseBASE");
    std::vector<Pass*> found;
    std::vector<int> referenced;
    EXPECT_FALSE(noSlash.Resolve(found, referenced, messages));
    // Stops the test before begin() is dereferenced on an empty list.
    ASSERT_FALSE(messages.IsEmpty());
    EXPECT_EQ(messages.GetEntries().begin()->text, "UsePass: unable to separate shader/passname part in 'DiffuseBASE'");
}
