// Texture combiners: which stage sets the device accepts, the GL_COMBINE state a combiner word
// becomes, the caches that skip unchanged units, and the pixels a combined quad gets.
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Tests/GLCallRecorder.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderTexEnv.h"
#include "Runtime/Shaders/Tests/ShaderDrawFixture.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Shaders/TextureCombiners.h"

#include <vector>

namespace
{
// Stages, the property sheet and the device's vector table are all keyed by this index, so tests
// connect them by using the same name.
int Id(const char* name)
{
    return FastPropertyName(name).index;
}

// Sources 0 previous, 1 texture, 2 constant, 3 primary; +4 alpha, +8 one minus.
ShaderTexEnv Stage(const char* texture, uint32_t color, uint32_t alpha = MakeCombinerWord(1, 5, 0, 4))
{
    // The default alpha word uses function 0, which passes on the first source: 5 is 1 + 4, the
    // texture's alpha. Its last number, the previous alpha, has no effect on the result.
    ShaderTexEnv stage;
    stage.textureNameId = Id(texture);
    stage.colorCombine = color;
    stage.alphaCombine = alpha;
    return stage;
}

// The arguments are scale, first source, function with optional third source, and second source.
// Here that means scale 1, texture, multiply, primary colour.
const uint32_t kTextureTimesPrimary = MakeCombinerWord(1, 1, 1, 3);

// Recorded glTexEnvf calls that set a combiner scale (the mip bias goes through glTexEnvf too).
int CountScaleCalls()
{
    int count = 0;
    for (const GLCall& call : GLCallRecorder::Calls())
    {
        // Argument 1 of glTexEnvf is the parameter name. A unit has one colour and one alpha
        // scale, so loading both words of a single stage in full counts as 2.
        if (call.name == "glTexEnvf" && (call.args[1] == GL_RGB_SCALE || call.args[1] == GL_ALPHA_SCALE))
            ++count;
    }
    return count;
}

// Holds one sheet and at most one combiner set. Tests fill the sheet through Bind, build the set
// with Create and then apply it with SetTextureCombiners. The sheet goes to both creation and
// application, so the properties a stage names have to be looked up in the same place.
class TextureCombinersTest : public ShaderDrawTest
{
protected:
    void SetUp() override
    {
        ShaderDrawTest::SetUp();
        // Fixes the limit at two units, so that three stages are too many whatever the driver
        // offers.
        GetGraphicsCaps().maxTexUnits = 2;
    }

    void TearDown() override
    {
        // The set is freed while the sheet and the base fixture still exist. The pointer may be
        // null here, after a refused Create or a delete within the test.
        DeleteTextureCombiners(combiners);
        ShaderDrawTest::TearDown();
    }

    // Creates the property's environment in the sheet if it has none yet, then gives it the 2D
    // texture that a stage of the same name will use.
    void Bind(const char* property, unsigned texture)
    {
        sheet.GetOrCreateTexEnvEntry(Id(property)).env->SetTexture(texture, kTexDim2D, nullptr);
    }

    TextureCombiners* Create(const std::vector<ShaderTexEnv>& stages)
    {
        // Frees the set of an earlier call, so pointers returned before become invalid. The delete
        // also nulls the member, and on the first call it is handed null.
        DeleteTextureCombiners(combiners);
        combiners = CreateTextureCombiners(static_cast<int>(stages.size()), stages.data(), &sheet);
        return combiners;
    }

    PropertySheet sheet;
    // Owned by the fixture. Null means that no set exists or that the device refused the last one.
    TextureCombiners* combiners = nullptr;
};
} // namespace

TEST_F(TextureCombinersTest, DeviceRefusesStagesItCannotRun)
{
    // The property is declared as a cube map without a texture, so the refusal has to come from
    // its dimension.
    TexEnvDescription cube;
    cube.declaredDimension = cube.dimension = kTexDimCube;
    sheet.GetOrCreateTexEnvEntry(Id("_Cube")).env->InitFromProperty(cube);

    const struct
    {
        const char* what;
        std::vector<ShaderTexEnv> stages;
        // The third number of a word carries the function in its high bits and the third source in
        // its low ones: 0x80 | 2 interpolates by the constant, while 0xA0 | 3 and 0xE0 | 3 would
        // need the primary colour as a third operand. An empty set must still give a non-null
        // pointer, because null stands for refusal.
        bool accepted;
    } cases[] = {
        {"two stages", {Stage("_MainTex", kTextureTimesPrimary), Stage("_Detail", MakeCombinerWord(2, 1, 1, 0))}, true},
        {"three stages on two units",
         {Stage("_A", kTextureTimesPrimary), Stage("_B", kTextureTimesPrimary), Stage("_C", kTextureTimesPrimary)},
         false},
        {"lerp by the constant", {Stage("_MainTex", MakeCombinerWord(1, 1, 0x80 | 2, 0))}, true},
        {"multiply-add", {Stage("_MainTex", MakeCombinerWord(1, 1, 0xA0 | 3, 0))}, false},
        {"multiply-subtract", {Stage("_MainTex", MakeCombinerWord(1, 1, 0xE0 | 3, 0))}, false},
        {"cube map property", {Stage("_Cube", kTextureTimesPrimary)}, false},
        {"no stage", {}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Create(c.stages) != nullptr, c.accepted) << c.what;
}

TEST_F(TextureCombinersTest, CombinerWordsBecomeTheUnitsCombineState)
{
    const std::vector<ShaderTexEnv> stages = {
        // texture * primary; the alpha word names colour operands, which still read alpha.
        Stage("_MainTex", kTextureTimesPrimary, MakeCombinerWord(1, 1, 1, 3)),
        // lerp(previous, one minus texture, constant alpha), doubled.
        Stage("_Detail", MakeCombinerWord(2, 0, 0x80 | 2 | 4, 1 | 8), MakeCombinerWord(4, 5, 2, 4)),
    };
    // Stops the test on a refusal, so that a null set is not applied and read back.
    ASSERT_NE(Create(stages), nullptr);
    SetTextureCombiners(*gfx, combiners, &sheet);

    // Unit 0 holds the first stage. GL reports texture environment state per unit, hence the unit
    // number in these queries.
    EXPECT_EQ(GetTexEnvi(0, GL_TEXTURE_ENV_MODE), GL_COMBINE);
    EXPECT_EQ(GetTexEnvi(0, GL_COMBINE_RGB), GL_MODULATE);
    EXPECT_EQ(GetTexEnvi(0, GL_SRC0_RGB), GL_TEXTURE);
    EXPECT_EQ(GetTexEnvi(0, GL_OPERAND0_RGB), GL_SRC_COLOR);
    EXPECT_EQ(GetTexEnvi(0, GL_SRC1_RGB), GL_PRIMARY_COLOR);
    EXPECT_EQ(GetTexEnvi(0, GL_OPERAND1_RGB), GL_SRC_COLOR);
    EXPECT_FLOAT_EQ(GetTexEnvf(0, GL_RGB_SCALE), 1.0f);
    EXPECT_EQ(GetTexEnvi(0, GL_COMBINE_ALPHA), GL_MODULATE);
    EXPECT_EQ(GetTexEnvi(0, GL_OPERAND0_ALPHA), GL_SRC_ALPHA);
    EXPECT_EQ(GetTexEnvi(0, GL_OPERAND1_ALPHA), GL_SRC_ALPHA);

    // GL_INTERPOLATE computes source0 * source2 + source1 * (1 - source2), so the order of the
    // sources matters and not just which ones are set.
    EXPECT_EQ(GetTexEnvi(1, GL_COMBINE_RGB), GL_INTERPOLATE);
    EXPECT_EQ(GetTexEnvi(1, GL_SRC0_RGB), GL_PREVIOUS);
    EXPECT_EQ(GetTexEnvi(1, GL_SRC1_RGB), GL_TEXTURE);
    // The second source is 1 | 8 = 9: 1 selects the texture and 8 its complement.
    EXPECT_EQ(GetTexEnvi(1, GL_OPERAND1_RGB), GL_ONE_MINUS_SRC_COLOR);
    EXPECT_EQ(GetTexEnvi(1, GL_SRC2_RGB), GL_CONSTANT);
    // The third source is 2 | 4 = 6: 2 selects the constant and 4 reads its alpha even in the
    // colour word.
    EXPECT_EQ(GetTexEnvi(1, GL_OPERAND2_RGB), GL_SRC_ALPHA);
    EXPECT_FLOAT_EQ(GetTexEnvf(1, GL_RGB_SCALE), 2.0f);
    EXPECT_EQ(GetTexEnvi(1, GL_COMBINE_ALPHA), GL_ADD);
    // In the alpha word, 5 is the texture's alpha and 4 the previous alpha, joined by function 2,
    // an addition.
    EXPECT_EQ(GetTexEnvi(1, GL_SRC0_ALPHA), GL_TEXTURE);
    EXPECT_EQ(GetTexEnvi(1, GL_SRC1_ALPHA), GL_PREVIOUS);
    // Colour and alpha scale independently: 2 comes from the colour word and 4 from the alpha
    // word.
    EXPECT_FLOAT_EQ(GetTexEnvf(1, GL_ALPHA_SCALE), 4.0f);
}

TEST_F(TextureCombinersTest, UnchangedSetsSkipTheirGLCalls)
{
    Bind("_MainTex", MakeTexture({255, 255, 255, 255}));
    const std::vector<ShaderTexEnv> stages = {Stage("_MainTex", kTextureTimesPrimary)};
    ASSERT_NE(Create(stages), nullptr);
    // This first application fills the caches that the blocks below rely on, so their order
    // matters.
    SetTextureCombiners(*gfx, combiners, &sheet);

    {
        // Inside the render loop the same set and sheet cost nothing.
        SetRenderLoopDrawing(true);
        ScopedGLRecording recording;
        SetTextureCombiners(*gfx, combiners, &sheet);
        // The flag has to be off again before the next block, which tests the path outside the
        // render loop.
        SetRenderLoopDrawing(false);
        EXPECT_TRUE(GLCallRecorder::Calls().empty()) << GLCallRecorder::Describe();
    }
    {
        // Outside it every stage is looked at again, but the unit caches hold the same words.
        ScopedGLRecording recording;
        SetTextureCombiners(*gfx, combiners, &sheet);
        // Other GL calls are allowed on this path. Only resending the scales or binding the
        // texture again would show that a unit cache was missed.
        EXPECT_EQ(CountScaleCalls(), 0) << GLCallRecorder::Describe();
        EXPECT_EQ(GLCallRecorder::Count("glBindTexture"), 0) << GLCallRecorder::Describe();
    }
    {
        // A forgotten pair inside the render loop applies again, still skipping unchanged words.
        ResetTextureCombinerCache(*gfx);
        SetRenderLoopDrawing(true);
        ScopedGLRecording recording;
        SetTextureCombiners(*gfx, combiners, &sheet);
        SetRenderLoopDrawing(false);
        EXPECT_EQ(CountScaleCalls(), 0) << GLCallRecorder::Describe();
    }
    // This also discards what the device remembers of the units, so the unchanged words must be
    // sent again: one colour scale and one alpha scale.
    gfx->InvalidateState();
    {
        ScopedGLRecording recording;
        SetTextureCombiners(*gfx, combiners, &sheet);
        EXPECT_EQ(CountScaleCalls(), 2) << GLCallRecorder::Describe();
    }
}

// Of a changed word only the parameters GL does not already hold are sent; after invalidation
// every parameter of both words is sent again, the shared mode once.
TEST_F(TextureCombinersTest, AChangedWordSendsOnlyTheParametersGLDoesNotHold)
{
    Bind("_MainTex", MakeTexture({255, 255, 255, 255}));
    const std::vector<ShaderTexEnv> multiply = {Stage("_MainTex", kTextureTimesPrimary)};
    // Differs from the multiply word only in the function, 2 instead of 1. Sources, scale and the
    // whole alpha word are the same.
    const std::vector<ShaderTexEnv> add = {Stage("_MainTex", MakeCombinerWord(1, 1, 2, 3))};
    ASSERT_NE(Create(multiply), nullptr);
    SetTextureCombiners(*gfx, combiners, &sheet);
    ASSERT_NE(Create(add), nullptr);
    {
        ScopedGLRecording recording;
        SetTextureCombiners(*gfx, combiners, &sheet);
        // The single call changes GL_COMBINE_RGB from GL_MODULATE to GL_ADD.
        EXPECT_EQ(GLCallRecorder::Count("glTexEnvi"), 1) << GLCallRecorder::Describe();
        EXPECT_EQ(CountScaleCalls(), 0);
    }
    // Reads the state back from GL to prove that the parameters left out above still hold the
    // right values.
    EXPECT_EQ(GetTexEnvi(0, GL_TEXTURE_ENV_MODE), GL_COMBINE);
    EXPECT_EQ(GetTexEnvi(0, GL_COMBINE_RGB), GL_ADD);
    EXPECT_EQ(GetTexEnvi(0, GL_SRC0_RGB), GL_TEXTURE);
    EXPECT_EQ(GetTexEnvi(0, GL_SRC1_RGB), GL_PRIMARY_COLOR);
    gfx->InvalidateState();
    {
        ScopedGLRecording recording;
        SetTextureCombiners(*gfx, combiners, &sheet);
        // The mode once, then the function, two sources and two operands of each word.
        EXPECT_EQ(GLCallRecorder::Count("glTexEnvi"), 11) << GLCallRecorder::Describe();
        // The scales are sent through glTexEnvf, so they are not part of the eleven calls: 1 + 2 *
        // (1 + 2 + 2).
        EXPECT_EQ(CountScaleCalls(), 2);
    }
}

TEST_F(TextureCombinersTest, FewerStagesDisableTheLaterUnits)
{
    Bind("_MainTex", MakeTexture({255, 0, 0, 255}));
    Bind("_Detail", MakeTexture({0, 255, 0, 255}));
    const std::vector<ShaderTexEnv> twoStages = {Stage("_MainTex", kTextureTimesPrimary),
                                                 Stage("_Detail", MakeCombinerWord(1, 0, 2, 1))};
    ASSERT_NE(Create(twoStages), nullptr);
    SetTextureCombiners(*gfx, combiners, &sheet);
    // glIsEnabled(GL_TEXTURE_2D) answers for the active unit, so unit 1 is selected for the query
    // and unit 0 again afterwards.
    glActiveTexture(GL_TEXTURE1);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glActiveTexture(GL_TEXTURE0);

    const std::vector<ShaderTexEnv> oneStage = {Stage("_MainTex", kTextureTimesPrimary)};
    ASSERT_NE(Create(oneStage), nullptr);
    // The set has no stage for unit 1, yet applying it must switch that unit off. Left enabled,
    // the unit would go on adding the green detail texture to what unit 0 produces.
    SetTextureCombiners(*gfx, combiners, &sheet);
    glActiveTexture(GL_TEXTURE1);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glActiveTexture(GL_TEXTURE0);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    DeleteTextureCombiners(combiners);
    // The delete takes the pointer by reference and clears it, which lets TearDown run its own
    // delete afterwards.
    EXPECT_EQ(combiners, nullptr);
}

TEST_F(TextureCombinersTest, CombinedQuadHasTheExpectedPixels)
{
    Bind("_MainTex", MakeTexture({255, 255, 0, 255}));
    Bind("_Detail", MakeTexture({0, 0, 255, 255}));
    // Only the fourth component matters, since the lerp stage reads the constant's alpha as its
    // factor.
    sheet.SetVectorComponents(Id("_Blend"), 0, 0, 0, 0.5f);
    // Source 0 is the detail texture, source 1 the previous stage and the factor the constant's
    // alpha.
    ShaderTexEnv lerp = Stage("_Detail", MakeCombinerWord(1, 1, 0x80 | 2 | 4, 0));
    lerp.hasConstantColor = true;
    // The stage stores the property's name instead of a colour, so the 0.5 has to come from the
    // sheet.
    lerp.constantColor = ShaderColor::Reference(Id("_Blend"));

    // With the yellow main texture, (1, 1, 0) * (1, 0, 1) gives red and (1, 1, 0) + (0, 0, 1)
    // gives white. The lerp mixes blue and yellow by halves: 0.5 * (0, 0, 1) + 0.5 * (1, 1, 0) is
    // 0.5 per channel, about 128.
    const struct
    {
        const char* what;
        std::vector<ShaderTexEnv> stages;
        ColorRGBAf vertexColor;
        Pixel expected;
    } cases[] = {
        {"texture * primary", {Stage("_MainTex", kTextureTimesPrimary)}, ColorRGBAf(1, 0, 1, 1), {255, 0, 0, 255}},
        {"texture + primary",
         {Stage("_MainTex", MakeCombinerWord(1, 1, 2, 3))},
         ColorRGBAf(0, 0, 1, 1),
         {255, 255, 255, 255}},
        {"texture replaces",
         {Stage("_MainTex", MakeCombinerWord(1, 1, 0, 0))},
         ColorRGBAf(0, 0, 0, 1),
         {255, 255, 0, 255}},
        {"lerp(detail, previous) by constant alpha",
         {Stage("_MainTex", MakeCombinerWord(1, 1, 0, 0)), lerp},
         ColorRGBAf(1, 1, 1, 1),
         {128, 128, 128, 255}},
    };
    for (const auto& c : cases)
    {
        // Black matches none of the expected colours, so a quad that is not drawn fails the case
        // instead of passing on the previous case's pixels.
        ClearScreen(ColorRGBAf(0, 0, 0, 1));
        ASSERT_NE(Create(c.stages), nullptr) << c.what;
        SetTextureCombiners(*gfx, combiners, &sheet);
        DrawQuad(c.vertexColor);
        EXPECT_TRUE(PixelNear(ReadPixelGL(32, 32), c.expected, 10)) << c.what;
    }
}

TEST_F(TextureCombinersTest, StagesHandTheirScaleAndOffsetToTheDevicesVectorTable)
{
    Bind("_MainTex", MakeTexture({255, 255, 255, 255}));
    // All four numbers differ, so a swapped axis or an exchanged scale and offset would show up.
    sheet.SetTextureScale(Id("_MainTex"), 2.0f, 3.0f);
    sheet.SetTextureOffset(Id("_MainTex"), 0.25f, 0.5f);
    const std::vector<ShaderTexEnv> stages = {Stage("_MainTex", kTextureTimesPrimary)};
    ASSERT_NE(Create(stages), nullptr);

    // Two entries of the property and one of another, plus one past the count.
    TexEnvVectorTable& table = gfx->GetTexEnvVectorTable();
    // The table is held by reference, so these entries are the ones the device fills when the set
    // is applied.
    table.entries[0].propertyID = Id("_MainTex");
    table.entries[1].propertyID = Id("_Other");
    table.entries[2].propertyID = Id("_MainTex");
    table.entries[3].propertyID = Id("_MainTex");
    // Leaves entry 3 outside the valid range although its property matches.
    table.count = 3;
    SetTextureCombiners(*gfx, combiners, &sheet);

    // The order is scale x, scale y, offset x, offset y.
    const float expected[4] = {2.0f, 3.0f, 0.25f, 0.5f};
    // Both matching entries must be filled, so the search may not stop at the first hit.
    for (int i : {0, 2})
    {
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(table.entries[i].value[c], expected[c]) << i << " " << c;
    }
    // Entry 1 names another property and entry 3 lies past the count, so both must keep their
    // zeros.
    for (int i : {1, 3})
    {
        for (float component : table.entries[i].value)
            EXPECT_EQ(component, 0.0f) << i;
    }
    // Property -1 changes nothing.
    const float other[4] = {9.0f, 9.0f, 9.0f, 9.0f};
    // The entry itself now carries -1, so a plain comparison of IDs would match it and write the
    // nines.
    table.entries[1].propertyID = -1;
    GfxDevice::SetTexEnvVectorProperty(table, -1, other);
    EXPECT_EQ(table.entries[1].value[0], 0.0f);
    // Empties the device's table again, so that the entries set here are no longer counted as
    // valid.
    table.count = 0;
}
