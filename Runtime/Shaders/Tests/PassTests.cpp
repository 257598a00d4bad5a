// Passes: the fixed-function state they apply (checked on the drawn pixels), the device
// support test, light-mode tags and the vertex channels they need.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GpuProgram.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PassDefaultFogMode.h"
#include "Runtime/Shaders/ProgramVariants.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/Tests/ShaderDrawFixture.h"
#include "Runtime/Shaders/TexEnv.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

using Tessarine::Pass;

namespace
{
// Builds passes by hand, applies them on a real device and compares a drawn pixel, or asks a pass
// directly what it supports and which channels it needs. MakePass supplies a working base that a
// test then alters; Draw clears, checks support, applies the pass with a property sheet, draws a
// quad and reads one pixel back. Several tests run tables whose entries each hold a set-up
// function and an expected result. The default fog mode, device ambient, device limits, grab hooks
// and global property sheet live outside the pass, so a test that changes them can affect what
// runs after it.
int Id(const char* name)
{
    return FastPropertyName(name).index;
}

struct PassDeleter
{
    // A pass is given up through Release, not delete, so unique_ptr needs this deleter.
    void operator()(Pass* pass) const { pass->Release(); }
};
using PassPtr = std::unique_ptr<Pass, PassDeleter>;

class PassTest : public ShaderDrawTest
{
protected:
    void TearDown() override
    {
        // AppliedStateShowsInTheDrawnPixels leaves the default at linear fog; without this reset,
        // later passes that use the global fog mode would be fogged.
        SetPassDefaultFogMode(0);
        ShaderDrawTest::TearDown();
    }

    // A pass with the state objects a built pass always has: opaque, depth-tested, no culling.
    PassPtr MakePass()
    {
        PassPtr pass(new Pass(Pass::kNormalPass));
        pass->blendState = gfx->CreateBlendState(BlendStateDesc());
        pass->depthState = gfx->CreateDepthState(DepthStateDesc());
        RasterStateDesc noCulling;
        // With culling off the quad is drawn whichever way it is wound, so a wrong pixel points to
        // the state under test.
        noCulling.cullMode = kCullOff;
        pass->rasterState = gfx->CreateRasterState(noCulling);
        return pass;
    }

    // A lit pass that shows only its emission, taken from the named colour property.
    PassPtr MakeGlowPass(int glowNameId)
    {
        PassPtr pass = MakePass();
        pass->lighting = true;
        // The pass stores only the name id. The colour is looked up when the pass is applied,
        // which is what the reapply and sharing tests rely on.
        pass->emission = ShaderColor::Reference(glowNameId);
        pass->ambient = pass->diffuse = ShaderColor::Literal(0, 0, 0, 1);
        // Ambient light belongs to the device, not to the pass, so this setting stays after the
        // pass is gone.
        gfx->SetAmbient(ColorRGBAf(0, 0, 0, 1));
        return pass;
    }

    const BlendState* Blend(BlendFactor src, BlendFactor dst, CompareFunction alphaTest = kFuncDisabled)
    {
        BlendStateDesc desc;
        // Colour and alpha get the same factors; separate alpha factors are built by hand in the
        // support test.
        desc.srcBlend = desc.srcBlendAlpha = src;
        desc.dstBlend = desc.dstBlendAlpha = dst;
        desc.alphaTest = alphaTest;
        return gfx->CreateBlendState(desc);
    }

    // Clears to dark blue, applies the pass and draws the quad in the vertex colour.
    Pixel Draw(Pass& pass, const ColorRGBAf& vertexColor, const PropertySheet* sheet = nullptr)
    {
        // The half-strength blue makes an undrawn pixel, a blended one and a replaced one tell
        // apart.
        ClearScreen(ColorRGBAf(0, 0, 0.5f, 1));
        // A failed expectation does not stop the function: the pass is still applied and its pixel
        // read.
        EXPECT_TRUE(pass.IsSupported(sheet));
        pass.Apply(sheet);
        DrawQuad(vertexColor);
        return ReadPixelGL(32, 32);
    }

    // GoogleTest constructs a new fixture object for each test, so this sheet starts out empty
    // every time.
    PropertySheet sheet;
};
} // namespace

TEST_F(PassTest, AppliedStateShowsInTheDrawnPixels)
{
    DepthStateDesc greater;
    greater.depthFunc = kFuncGreater;
    sheet.SetFloat(Id("_Cutoff"), 0.5f);
    sheet.SetVectorComponents(Id("_Glow"), 0, 1, 0, 1);

    // The clear colour as bytes: 0.5 * 255 is 127.5, and the tolerance of 10 used below absorbs
    // the rounding.
    const Pixel kBackground{0, 0, 128, 255};
    // In the half blend, red is 1 * 0.5, about 128, and blue is 0.5 * (1 - 0.5) = 0.25, about 64.
    // The additive case keeps the background's 128 blue and adds full red.
    const struct
    {
        const char* what;
        // Runs on a fresh pass from MakePass, so it sets only what its case is about.
        std::function<void(Pass&)> setUp;
        ColorRGBAf vertexColor;
        Pixel expected;
    } cases[] = {
        {"plain", [](Pass&) {}, ColorRGBAf(1, 0, 0, 1), {255, 0, 0, 255}},
        {"blend half over the background",
         [&](Pass& p) { p.blendState = Blend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha); },
         ColorRGBAf(1, 0, 0, 0.5f),
         {128, 0, 64, 255}},
        {"additive blend",
         [&](Pass& p) { p.blendState = Blend(kBlendOne, kBlendOne); },
         ColorRGBAf(1, 0, 0, 1),
         {255, 0, 128, 255}},
        {"alpha test refuses alpha below the property",
         [&](Pass& p) {
             p.blendState = Blend(kBlendOne, kBlendZero, kFuncGreater);
             // The threshold comes from the sheet: 0.25 > 0.5 is false, so the fragment is dropped
             // and the background stays.
             p.alphaTestRef = ShaderFloat::Reference(Id("_Cutoff"));
         },
         ColorRGBAf(1, 0, 0, 0.25f), kBackground},
        {"alpha test passes alpha above the property",
         [&](Pass& p) {
             p.blendState = Blend(kBlendOne, kBlendZero, kFuncGreater);
             // 0.75 > 0.5 holds, and One/Zero blending writes the colour unmixed, so red arrives
             // at full strength despite its alpha.
             p.alphaTestRef = ShaderFloat::Reference(Id("_Cutoff"));
         },
         ColorRGBAf(1, 0, 0, 0.75f),
         {255, 0, 0, 255}},
        {"depth test greater fails against the cleared depth",
         [&](Pass& p) { p.depthState = gfx->CreateDepthState(greater); }, ColorRGBAf(1, 0, 0, 1), kBackground},
        {"lighting without lights shows the emission from a property",
         [](Pass& p) {
             // The vertex colour is red but the expected pixel is green: without colour material,
             // lighting ignores the vertex colour.
             p.lighting = true;
             p.emission = ShaderColor::Reference(Id("_Glow"));
             p.ambient = p.diffuse = ShaderColor::Literal(0, 0, 0, 1);
         },
         ColorRGBAf(1, 0, 0, 1),
         {0, 255, 0, 255}},
        {"colour material takes the vertex colour as ambient",
         [&](Pass& p) {
             p.lighting = true;
             p.colorMaterial = kColorMatAmbientAndDiffuse;
             p.ambient = p.diffuse = ShaderColor::Literal(0, 0, 0, 1);
             // White ambient times the red taken from the vertex gives red. The loop sets ambient
             // back to black before the next case.
             gfx->SetAmbient(ColorRGBAf(1, 1, 1, 1));
         },
         ColorRGBAf(1, 0, 0, 1),
         {255, 0, 0, 255}},
        {"linear fog ending before the quad paints the fog colour",
         [](Pass& p) {
             p.fogMode = kFogLinear;
             // Linear fog keeps (end - distance) / (end - start) of the colour. With -999 and
             // -1000 this is -999 - distance, negative for a quad in front of the viewer, so it
             // clamps to 0 and only fog is left.
             p.fogStart = ShaderFloat::Literal(-1000.0f);
             p.fogEnd = ShaderFloat::Literal(-999.0f);
             p.fogColor = ShaderColor::Literal(1, 1, 0, 1);
         },
         ColorRGBAf(1, 0, 0, 1),
         {255, 255, 0, 255}},
        {"the level's fog mode is off until set",
         [](Pass& p) {
             // Same distances as the case above, but the mode defers to the process-wide default,
             // which is 0 here, so the quad stays red.
             p.fogMode = Tessarine::ShaderState::kFogModeGlobal;
             p.fogStart = ShaderFloat::Literal(-1000.0f);
             p.fogEnd = ShaderFloat::Literal(-999.0f);
             p.fogColor = ShaderColor::Literal(1, 1, 0, 1);
         },
         ColorRGBAf(1, 0, 0, 1),
         {255, 0, 0, 255}},
    };
    for (const auto& c : cases)
    {
        // Must come before setUp, because the colour material case sets its own ambient there.
        gfx->SetAmbient(ColorRGBAf(0, 0, 0, 1));
        PassPtr pass = MakePass();
        c.setUp(*pass);
        EXPECT_TRUE(PixelNear(Draw(*pass, c.vertexColor, &sheet), c.expected, 10)) << c.what;
    }

    SetPassDefaultFogMode(kFogLinear);
    PassPtr levelFog = MakePass();
    // Index 9 is the last case, the global fog one. Adding or moving cases before it means
    // changing this index.
    cases[9].setUp(*levelFog);
    // No sheet is needed, because this case uses literal fog values only.
    EXPECT_TRUE(PixelNear(Draw(*levelFog, ColorRGBAf(1, 0, 0, 1)), Pixel{255, 255, 0, 255}, 10));
}

// The test doesn't assume which way the quad is wound. It requires that exactly one of the two
// culling modes lets it through.
TEST_F(PassTest, FrontAndBackCullingHideOppositeFaces)
{
    RasterStateDesc front, back;
    front.cullMode = kCullFront;
    back.cullMode = kCullBack;
    PassPtr cullFront = MakePass();
    cullFront->rasterState = gfx->CreateRasterState(front);
    PassPtr cullBack = MakePass();
    cullBack->rasterState = gfx->CreateRasterState(back);
    // Red is 0 in the background and 255 in the quad, so 128 separates hidden from drawn.
    const bool frontDrawn = Draw(*cullFront, ColorRGBAf(1, 0, 0, 1)).r > 128;
    const bool backDrawn = Draw(*cullBack, ColorRGBAf(1, 0, 0, 1)).r > 128;
    EXPECT_NE(frontDrawn, backDrawn);
}

TEST_F(PassTest, PassesTheDeviceCannotBlendOrSampleAreUnsupported)
{
    // Two units make the two-stage case just fit and the three-stage case exceed the limit.
    GetGraphicsCaps().maxTexUnits = 2;
    TexEnvDescription cube;
    cube.declaredDimension = cube.dimension = kTexDimCube;
    // The cube dimension is known through the sheet's environment, not the stage, so the same
    // sheet must be passed to IsSupported below.
    sheet.GetOrCreateTexEnvEntry(Id("_Cube")).env->InitFromProperty(cube);

    const auto withBlend = [&](BlendFactor src, BlendFactor dst, BlendFactor srcA, BlendFactor dstA) {
        BlendStateDesc desc;
        desc.srcBlend = src;
        desc.dstBlend = dst;
        desc.srcBlendAlpha = srcA;
        desc.dstBlendAlpha = dstA;
        const BlendState* state = gfx->CreateBlendState(desc);
        // The state is created while the table is being built and captured as a pointer; the
        // description is a local and is gone by the time the case runs.
        return [state](Pass& p) { p.blendState = state; };
    };
    const auto withStages = [](std::vector<const char*> names) {
        // The names are captured by copy, because the parameter ends with the outer call while the
        // returned function runs later.
        return [names](Pass& p) {
            for (const char* name : names)
            {
                ShaderTexEnv stage;
                stage.textureNameId = Id(name);
                p.textureStages.push_back(stage);
            }
        };
    };
    const struct
    {
        const char* what;
        std::function<void(Pass&)> setUp;
        bool supported;
    } cases[] = {
        {"One OneMinusConstantAlpha",
         withBlend(kBlendOne, kBlendOneMinusConstantAlpha, kBlendOne, kBlendOneMinusConstantAlpha), false},
        {"SrcAlpha OneMinusSrcAlpha",
         withBlend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kBlendSrcAlpha, kBlendOneMinusSrcAlpha), true},
        {"DstColor Zero", withBlend(kBlendDstColor, kBlendZero, kBlendDstColor, kBlendZero), true},
        {"separate alpha factors", withBlend(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kBlendOne, kBlendOne), false},
        {"cube map stage", withStages({"_Cube"}), false},
        {"two stages", withStages({"_MainTex", "_Detail"}), true},
        {"three stages on two units", withStages({"_A", "_B", "_C"}), false},
        {"vertex program the device refused",
         [](Pass& p) {
             auto* variants = new ProgramVariants;
             // A default-constructed program plays the one the device refused.
             variants->Add(std::make_unique<GpuProgram>());
             p.SetProgram(Pass::kVertexProgram, variants);
             // Drops the reference held by this code once the pass has been given the variants.
             variants->Release();
         },
         false},
    };
    for (const auto& c : cases)
    {
        PassPtr pass = MakePass();
        c.setUp(*pass);
        EXPECT_EQ(pass->IsSupported(&sheet), c.supported) << c.what;
    }

    // A use pass is refused by its type; it is created directly, without the state objects that
    // MakePass adds.
    PassPtr usePass(new Pass(Pass::kUsePass));
    EXPECT_FALSE(usePass->IsSupported(&sheet));
}

TEST_F(PassTest, AGrabPassRunsOnlyWhereTheScreenCanBeGrabbed)
{
    // Without the camera library's grab the pass is unsupported, so its sub-shader falls back
    // instead of sampling a texture nobody set.
    PassPtr grab(new Pass(Pass::kGrabPass));
    // Hides the fixture's member of the same name, so the pass is tested with an empty sheet.
    PropertySheet sheet;
    GrabPassHooks& hooks = GetGrabPassHooks();
    // The hooks are shared by the process, so the current ones are kept here and put back at the
    // end.
    const auto savedCanGrab = hooks.canGrab.Get();
    const auto savedGrab = hooks.grab.Get();
    hooks.Clear();
    EXPECT_FALSE(grab->IsSupported(&sheet));

    // Static locals can be used by the lambdas without a capture.
    static int grabs = 0;
    static bool canGrab = false;
    hooks.canGrab = [] { return canGrab; };
    hooks.grab = [] { ++grabs; };
    // Having the hooks installed is not enough: canGrab still answers false.
    EXPECT_FALSE(grab->IsSupported(&sheet));
    canGrab = true;
    EXPECT_TRUE(grab->IsSupported(&sheet));
    // Apply returns null for a grab pass, and its work is the single call to the grab hook.
    EXPECT_EQ(grab->Apply(&sheet), nullptr);
    // A count of exactly 1 also shows that the IsSupported calls did not grab.
    EXPECT_EQ(grabs, 1);
    // The checks above are EXPECT, not ASSERT, because an early return would skip this restore and
    // leave the test's hooks installed.
    hooks.canGrab = savedCanGrab;
    hooks.grab = savedGrab;
}

TEST_F(PassTest, LightModeComesFromTheTagOrTheLighting)
{
    const int lightMode = ShaderTagToID("LIGHTMODE");
    const int requireOptions = ShaderTagToID("REQUIREOPTIONS");
    const struct
    {
        const char* what;
        bool lighting;
        const char* lightModeValue;
        const char* options;
        // Light mode sits in the upper 16 bits and option bits in the lower: soft vegetation with
        // Vertex gives (kLightModeVertex << 16) | 1.
        int expectedModeAndOptions;
        bool logs;
    } cases[] = {
        {"lit without tag", true, nullptr, nullptr, kLightModeVertex << 16, false},
        {"unlit without tag", false, nullptr, nullptr, kLightModeAlways << 16, false},
        {"lower-case tag", true, "forwardbase", nullptr, kLightModeForwardBase << 16, false},
        {"shadow caster", false, "ShadowCaster", nullptr, kLightModeShadowCaster << 16, false},
        {"unknown tag", true, "Sideways", nullptr, kLightModeAlways << 16, true},
        {"soft vegetation", false, "Vertex", "softvegetation", (kLightModeVertex << 16) | 1, false},
    };
    for (const auto& c : cases)
    {
        // Errors pile up in the fixture, so without clearing, the Sideways message would count for
        // the case after it.
        errors.Clear();
        PassPtr pass = MakePass();
        pass->lighting = c.lighting;
        // A null value means the tag is absent, which is when lighting decides: vertex mode if
        // lit, always if not.
        if (c.lightModeValue != nullptr)
            pass->tags[lightMode] = ShaderTagToID(c.lightModeValue);
        if (c.options != nullptr)
            pass->tags[requireOptions] = ShaderTagToID(c.options);
        // Has to follow the tag and lighting assignments, as the result is worked out from both.
        // An unknown tag gives the always mode even on a lit pass.
        pass->ParseTags();
        EXPECT_EQ(pass->GetLightModeAndOptions(), c.expectedModeAndOptions) << c.what;
        // Comparing with the flag also checks that the valid cases do not log this error.
        EXPECT_EQ(errors.HasErrorContaining("Invalid lightMode: Sideways"), c.logs) << c.what;
    }
}

TEST_F(PassTest, ChannelsFollowBindingsLightingAndTexGen)
{
    enum
    {
        kVertex = 1,
        kColor = 2,
        kNormal = 3,
        kTexCoord = 4,
        kTexCoord0 = 5
    };
    ShaderTexEnv stage0, stage1;
    stage0.textureNameId = Id("_MainTex");
    stage1.textureNameId = Id("_Reflect");

    // BindChannels that bind the generic texture coordinate spread it over the stages.
    sheet.GetOrCreateTexEnvEntry(Id("_MainTex"));
    sheet.GetOrCreateTexEnvEntry(Id("_Reflect"));
    PassPtr bound = MakePass();
    bound->textureStages = {stage0, stage1};
    // The first argument is the source and the second the target, so slots[kVertex] becomes 0.
    bound->channels.Bind(0, kVertex);
    bound->channels.Bind(4, kTexCoord);
    VertexChannelBindings accumulator;
    bound->SetupChannels(accumulator, &sheet);
    // Source 4, bound once to the generic coordinate, turns up on both stages.
    EXPECT_EQ(accumulator.slots[kTexCoord0], 4);
    EXPECT_EQ(accumulator.slots[kTexCoord0 + 1], 4);
    // SetupChannels rewrites the pass's own bindings as well as filling the accumulator: the
    // generic target is unbound after it was spread.
    EXPECT_EQ(bound->channels.slots[kTexCoord], -1);

    // Without BindChannels: vertex, normal for lighting and sphere maps, colour for colour material.
    sheet.GetTexEnv(Id("_Reflect"))->SetTexGenMode(kTexGenSphereMap);
    PassPtr lit = MakePass();
    lit->textureStages = {stage0, stage1};
    // Nothing here turns lighting on; the normal expected below is asked for by the sphere map on
    // _Reflect, and the colour by this mode.
    lit->colorMaterial = kColorMatEmission;
    VertexChannelBindings defaults;
    lit->SetupChannels(defaults, &sheet);
    EXPECT_EQ(defaults.slots[kVertex], 0);
    EXPECT_EQ(defaults.slots[kColor], 2);
    EXPECT_EQ(defaults.slots[kNormal], 1);
    EXPECT_EQ(defaults.slots[kTexCoord0], 3);
    // Stage 1 generates its coordinates from the sphere map, so it needs none from the vertices
    // and stays at -1.
    EXPECT_EQ(defaults.slots[kTexCoord0 + 1], -1);
}

TEST_F(PassTest, AReappliedPassReadsChangedValuesAndNewlyAddedNames)
{
    const int glow = Id("_PassReapplyGlow");
    PropertySheet& global = GetGlobalPropertySheet();
    global.SetVectorComponents(glow, 1, 0, 0, 1);
    PassPtr pass = MakeGlowPass(glow);
    const ColorRGBAf white(1, 1, 1, 1);

    EXPECT_TRUE(PixelNear(Draw(*pass, white, &sheet), Pixel{255, 0, 0, 255}, 10)) << "from the global sheet";
    // The name already exists, so only the value changes; a pass that kept the old colour would
    // still draw red.
    global.SetVectorComponents(glow, 0, 0, 1, 1);
    EXPECT_TRUE(PixelNear(Draw(*pass, white, &sheet), Pixel{0, 0, 255, 255}, 10)) << "a changed global value";
    // The sheet now has the name itself and hides the global value, so a remembered place in the
    // global sheet must not be used any more.
    sheet.SetVectorComponents(glow, 0, 1, 0, 1);
    EXPECT_TRUE(PixelNear(Draw(*pass, white, &sheet), Pixel{0, 255, 0, 255}, 10)) << "a name the sheet added";
    // The copy holds the same names as the first sheet but a different value, so the pass has to
    // tell sheets apart by more than their names.
    PropertySheet other(sheet);
    other.SetVectorComponents(glow, 1, 1, 0, 1);
    EXPECT_TRUE(PixelNear(Draw(*pass, white, &other), Pixel{255, 255, 0, 255}, 10)) << "another sheet";
    EXPECT_TRUE(PixelNear(Draw(*pass, white, &sheet), Pixel{0, 255, 0, 255}, 10)) << "the first sheet again";
}

TEST_F(PassTest, APassSharedByManyMaterialsReadsEachMaterialsOwnValues)
{
    // More sheets than a pass remembers places for, applied in turn as a frame's materials are,
    // twice over; then one sheet replaced by another at the same address.
    constexpr int kSheets = 70;
    const int glow = Id("_PassSharedGlow");
    PassPtr pass = MakeGlowPass(glow);
    const ColorRGBAf white(1, 1, 1, 1);
    const Pixel expected[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    // The vector is never resized, so every sheet keeps its address. The optionals allow one to be
    // rebuilt in place later.
    std::vector<std::optional<PropertySheet>> sheets(kSheets);
    for (int i = 0; i < kSheets; ++i)
    {
        sheets[i].emplace();
        // The index modulo 3 picks the channel: sheet 4 gives 1, so it is green, matching
        // expected[1].
        sheets[i]->SetVectorComponents(glow, i % 3 == 0 ? 1.0f : 0.0f, i % 3 == 1 ? 1.0f : 0.0f,
                                       i % 3 == 2 ? 1.0f : 0.0f, 1);
    }
    // In the second round each sheet comes back after 69 others were applied, when an earlier
    // remembered place may have been reused.
    for (int round = 0; round < 2; ++round)
    {
        for (int i = 0; i < kSheets; ++i)
            EXPECT_TRUE(PixelNear(Draw(*pass, white, &*sheets[i]), expected[i % 3], 10)) << "sheet " << i;
    }
    // emplace destroys the old sheet and builds the new one in the same storage, so the address
    // alone can't show the change. Sheet 69 was red, so a stale value would differ from the yellow
    // expected below.
    sheets[kSheets - 1].emplace();
    sheets[kSheets - 1]->SetVectorComponents(glow, 1, 1, 0, 1);
    EXPECT_TRUE(PixelNear(Draw(*pass, white, &*sheets[kSheets - 1]), Pixel{255, 255, 0, 255}, 10))
        << "a new sheet where an applied one was";
}

TEST_F(PassTest, ATextureStageBindsWhatTheSheetsHoldNowAfterInPlaceChanges)
{
    // A pass remembers where its stage's environments are for a sheet until a sheet adds a
    // name; textures assigned to or taken from an environment in place must still count.
    GetGraphicsCaps().maxTexUnits = 2;
    const int name = Id("_PassStageTex");
    PassPtr pass = MakePass();
    ShaderTexEnv stage;
    stage.textureNameId = name;
    stage.colorCombine = MakeCombinerWord(1, 1, 0, 0);
    pass->textureStages.push_back(stage);
    PropertySheet& global = GetGlobalPropertySheet();
    const unsigned red = MakeTexture({255, 0, 0, 255});
    const unsigned green = MakeTexture({0, 255, 0, 255});
    const unsigned blue = MakeTexture({0, 0, 255, 255});
    const auto assign = [name](PropertySheet& s, unsigned texture) {
        // The first call for a sheet adds the name; later ones change the existing environment in
        // place. Texture 0 goes with kTexDimNone and means no texture.
        s.GetOrCreateTexEnvEntry(name).env->SetTexture(texture, texture != 0 ? kTexDim2D : kTexDimNone, nullptr);
    };

    // The steps build on each other with one pass and one sheet, so their order matters. After the
    // sheet's texture is taken away, green shows again because the global environment still holds
    // it.
    const struct
    {
        const char* what;
        std::function<void()> change;
        Pixel expected;
    } steps[] = {
        {"from the global sheet", [&] { assign(global, red); }, {255, 0, 0, 255}},
        {"the global texture replaced in place", [&] { assign(global, green); }, {0, 255, 0, 255}},
        {"a texture the sheet added", [&] { assign(sheet, blue); }, {0, 0, 255, 255}},
        {"the sheet's texture taken away in place", [&] { assign(sheet, 0); }, {0, 255, 0, 255}},
        {"the sheet's texture assigned again in place", [&] { assign(sheet, red); }, {255, 0, 0, 255}},
    };
    for (const auto& step : steps)
    {
        step.change();
        EXPECT_TRUE(PixelNear(Draw(*pass, ColorRGBAf(1, 1, 1, 1), &sheet), step.expected, 10)) << step.what;
    }
    // The global sheet outlives this test, so its texture is unassigned; the name itself stays in
    // the sheet.
    assign(global, 0);
}
