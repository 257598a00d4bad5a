// The build of runtime shaders from shader text: refusals with their messages, the device
// state objects and stages of built passes, the default sheet from the property declarations,
// and UsePass, fallback and dependency shaders found through shader assets by name.
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/ParseAndBuildShader.h"
#include "Runtime/Shaders/ParserShader.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderMessages.h"
#include "Runtime/Shaders/Tests/MaterialTestFixture.h"
#include "Runtime/Shaders/TexEnv.h"

#include <algorithm>

using Tessarine::Pass;

namespace
{
// Calls the build function directly, without a shader asset around it, so the messages and the
// parse tree can be checked even when no shader comes out. Only the last test goes through assets.
class ShaderBuildTest : public MaterialTest
{
protected:
    struct Built
    {
        std::unique_ptr<IntShader> shader;
        // Set whenever the grammar finished, even if the shader was then refused. It is null after
        // a syntax error.
        std::unique_ptr<ParserShader> parsed;
        ShaderMessages messages;
        std::string name;

        // Needs the exact text and the same severity, so an error with the wording of an expected
        // warning does not count.
        bool HasMessage(const std::string& text, bool warning) const
        {
            return std::any_of(
                messages.GetEntries().begin(), messages.GetEntries().end(),
                [&](const ShaderMessages::Entry& e) { return e.text == text && e.isWarning == warning; });
        }
    };

    static std::unique_ptr<Built> Build(const std::string& text)
    {
        auto built = std::make_unique<Built>();
        built->shader = ParseAndBuildShader(text.data(), text.size(), built->parsed, built->messages, &built->name);
        return built;
    }

    // The at() calls throw on a missing sub-shader or pass, which ends the test instead of reading
    // out of range. The result is borrowed from the shader, so the Built object has to stay alive
    // while it is used.
    static const Pass& OnlyPass(const IntShader& shader, size_t subShader = 0, size_t pass = 0)
    {
        return *shader.GetSubShaders().at(subShader)->GetPasses().at(pass);
    }
};

// The only program here is for "gles ", which the test device cannot run. A sub-shader holding
// this pass is therefore dropped, which is how the tests get a shader that parses but has nothing
// to draw with.
constexpr const char* kProgramPass =
    "Pass { Program \"vp\" { SubProgram \"gles \" { \"!!GLES\nvoid main() {}\n\" } } }";
} // namespace

TEST_F(ShaderBuildTest, TextsThatGiveNoRuntimeShader)
{
    const std::string programOnly = std::string("SubShader { ") + kProgramPass + " }";
    struct Case
    {
        std::string text;
        bool treeHandedBack;
        // Null means that the warning about no sub-shaders must be absent. Other messages are not
        // checked in that case.
        const char* message;
    };
    // Only the first text stops in the grammar and gives no tree. "P" has no fallback and
    // "Missing" names one that cannot be found, so both warn. "Off" states that it wants no
    // fallback, so it is refused without the warning.
    const Case cases[] = {
        {"Shader \"Broken\" { SubShader { Pass { Cull Sideways } } }", false, nullptr},
        // An #error reported while the grammar still finished refuses the shader.
        {"Shader \"E\" {\n#error not on this device\nSubShader { Pass { } } }", true, nullptr},
        {"Shader \"P\" { " + programOnly + " }", true, "No subshaders can run on this graphics card"},
        {"Shader \"Off\" { " + programOnly + " Fallback Off }", true, nullptr},
        {"Shader \"Missing\" { " + programOnly + " Fallback \"Nowhere\" }", true,
         "No subshaders can run on this graphics card"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto built = Build(c.text);
        EXPECT_EQ(built->shader, nullptr);
        EXPECT_EQ(built->parsed != nullptr, c.treeHandedBack);
        if (c.message != nullptr)
            EXPECT_TRUE(built->HasMessage(c.message, true));
        else
            EXPECT_FALSE(built->HasMessage("No subshaders can run on this graphics card", true));
    }
}

TEST_F(ShaderBuildTest, ASyntaxErrorIsReportedByLineAndTheNameReadSoFarIsKept)
{
    const auto built = Build("Shader \"Broken\" {\nSubShader {\nPass { Cull Sideways }\n} }");
    EXPECT_EQ(built->shader, nullptr);
    EXPECT_EQ(built->name, "Broken");
    ASSERT_FALSE(built->messages.IsEmpty());
    EXPECT_TRUE(built->messages.HasErrors());
    EXPECT_EQ(built->messages.GetEntries().begin()->line, 3);
}

TEST_F(ShaderBuildTest, AFallbackToItselfIsDroppedWithAWarning)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"Shader \"Loop\" { SubShader { Pass { } } Fallback \"Loop\" }",
         "can't fallback to the same shader name 'Loop'"},
        {"Shader \"\" { SubShader { Pass { } } }", "can't fallback to the same shader name ''"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto built = Build(c.text);
        // The warning does not refuse the shader: it is built from its own sub-shader and only the
        // fallback name is cleared.
        ASSERT_NE(built->shader, nullptr);
        EXPECT_TRUE(built->shader->fallbackName.empty());
        EXPECT_TRUE(built->HasMessage(c.message, true));
    }
    // With a real name the missing fallback no longer matches, "A" against "", so an ordinary
    // shader without a fallback gets no warning.
    EXPECT_FALSE(Build("Shader \"A\" { SubShader { Pass { } } }")
                     ->HasMessage("can't fallback to the same shader name ''", true));
}

TEST_F(ShaderBuildTest, PassStateComesFromTheDeviceAndIsShared)
{
    // The passes have equal blend settings but different depth settings and alpha references, so
    // the test can tell which of these decide whether a state object is shared.
    const auto built =
        Build("Shader \"S\" { SubShader {\n"
              " Pass { Name \"One\" Offset 1, 2.7 Blend SrcAlpha OneMinusSrcAlpha ZWrite Off ZTest Always "
              "Cull Front AlphaTest Greater [_Cutoff] ColorMask RGB }\n"
              " Pass { Blend SrcAlpha OneMinusSrcAlpha AlphaTest Greater 0.5 ColorMask RGB Lighting On "
              "Tags { \"LightMode\" = \"Vertex\" } }\n"
              "} }");
    ASSERT_NE(built->shader, nullptr);
    const Pass& first = OnlyPass(*built->shader, 0, 0);
    const Pass& second = OnlyPass(*built->shader, 0, 1);
    EXPECT_EQ(first.name, "ONE");
    EXPECT_EQ(first.rasterState->desc.cullMode, kCullFront);
    // Offset gives the slope factor first and the bias second. The bias is a whole number and its
    // fraction is cut off, so 2.7 becomes 2, not 3.
    EXPECT_EQ(first.rasterState->desc.depthBias, 2);
    EXPECT_FLOAT_EQ(first.rasterState->desc.slopeScaledDepthBias, 1.0f);
    EXPECT_FALSE(first.depthState->desc.depthWrite);
    EXPECT_EQ(first.depthState->desc.depthFunc, kFuncAlways);
    EXPECT_EQ(first.blendState->desc.srcBlend, kBlendSrcAlpha);
    EXPECT_EQ(first.blendState->desc.dstBlend, kBlendOneMinusSrcAlpha);
    // 14 is binary 1110: the three colour channels are written and alpha, the lowest bit, is not.
    EXPECT_EQ(first.blendState->desc.renderTargetWriteMask, 14);
    EXPECT_EQ(first.blendState->desc.alphaTest, kFuncGreater);
    // A name in brackets is kept as a property ID to be looked up later. The second pass gives a
    // plain number, which is stored as the value itself.
    EXPECT_TRUE(first.alphaTestRef.isReference);
    EXPECT_EQ(first.alphaTestRef.nameId, PropertyID("_Cutoff"));
    // The alpha reference is not part of the blend state, so equal settings share one object.
    EXPECT_EQ(first.blendState, second.blendState);
    // The first pass turns depth writes off and always passes the test, the second keeps the
    // defaults, so they cannot share a depth state.
    EXPECT_NE(first.depthState, second.depthState);
    EXPECT_FALSE(second.alphaTestRef.isReference);
    EXPECT_FLOAT_EQ(second.alphaTestRef.value, 0.5f);
    EXPECT_TRUE(second.lighting);
    EXPECT_EQ(second.tags.size(), 1u);
}

TEST_F(ShaderBuildTest, TextureStagesAndPropertyDefaults)
{
    const auto built = Build("Shader \"T\" {\n"
                             "Properties {\n"
                             " _Color (\"Main Color\", Color) = (1, 0.5, 0.25, 1)\n"
                             " _Shininess (\"Shininess\", Range (0.01, 1)) = 0.7\n"
                             " _Scale (\"Scale\", Float) = 3\n"
                             " _MainTex (\"Base\", 2D) = \"white\" { TexGen SphereMap }\n"
                             "}\n"
                             "SubShader { Pass { Color [_Color]\n"
                             " SetTexture [_MainTex] { constantColor (0, 1, 0, 1) combine constant * texture }\n"
                             " SetTexture [_MainTex] { combine previous } } } }");
    ASSERT_NE(built->shader, nullptr);
    const PropertySheet& sheet = *built->shader->GetPropertySheet();
    ASSERT_NE(sheet.GetVector(PropertyID("_Color")), nullptr);
    // Colours are kept as vectors, so y is the green part of (1, 0.5, 0.25, 1).
    EXPECT_FLOAT_EQ(sheet.GetVector(PropertyID("_Color"))->y, 0.5f);
    // A Range property is read back like any Float: its default is 0.7, and the limits 0.01 and 1
    // do not alter it.
    EXPECT_FLOAT_EQ(sheet.GetFloatValue(PropertyID("_Shininess")), 0.7f);
    EXPECT_FLOAT_EQ(sheet.GetFloatValue(PropertyID("_Scale")), 3.0f);
    const TexEnv* texture = sheet.GetTexEnv(PropertyID("_MainTex"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDeclaredDimension(), kTexDim2D);
    // The mode comes from the braces after the default texture name, so the options there must
    // reach the sheet as well.
    EXPECT_EQ(texture->GetTexGenMode(), kTexGenSphereMap);

    const Pass& pass = OnlyPass(*built->shader);
    // The pass holds the property's ID and not the declared colour, which leaves the value to be
    // looked up when the pass is used.
    EXPECT_EQ(pass.color.nameId, PropertyID("_Color"));
    ASSERT_EQ(pass.textureStages.size(), 2u);
    EXPECT_EQ(pass.textureStages[0].textureNameId, PropertyID("_MainTex"));
    EXPECT_TRUE(pass.textureStages[0].hasConstantColor);
    // Component 1 is green, the only colour part that is 1 in (0, 1, 0, 1).
    EXPECT_FLOAT_EQ(pass.textureStages[0].constantColor.components[1].value, 1.0f);
    EXPECT_FALSE(pass.textureStages[1].hasConstantColor);
    // A stage without constantColor has zeros in all it holds here, alpha included, so the flag
    // and not the value tells whether a constant was given.
    EXPECT_FLOAT_EQ(pass.textureStages[1].constantColor.components[3].value, 0.0f);
}

TEST_F(ShaderBuildTest, UsePassFallbackAndDependencyResolveThroughShaderAssets)
{
    Shader* base =
        NewShader("Shader \"Lib/Base\" { SubShader { Pass { Name \"Front\" Cull Front } Pass { Name \"Back\" } } }");
    Shader* simple = NewShader("Shader \"Lib/Simple\" { SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { } } }");
    Shader* helper = NewShader("Shader \"Lib/Helper\" { SubShader { Pass { } } }");
    // The names must be known before the next shader is made, since its UsePass, fallback and
    // dependency are looked up while it is built.
    PublishShaders({base, simple, helper});

    Shader* user = NewShader(std::string("Shader \"User\" {\n") + "SubShader { " + kProgramPass +
                             " }\n"
                             "SubShader { UsePass \"Lib/Base/FRONT\" Pass { Name \"Own\" } }\n"
                             "Dependency \"Helper\" = \"Lib/Helper\"\n"
                             "Fallback \"Lib/Simple\" }");
    ASSERT_TRUE(user->IsSupported());
    const IntShader& parsed = *user->GetParsedForm();
    // The program sub-shader is dropped; the own one and the fallback's copy remain.
    ASSERT_EQ(parsed.GetSubShaders().size(), 2u);
    const auto& passes = parsed.GetSubShaders()[0]->GetPasses();
    ASSERT_EQ(passes.size(), 2u);
    // The used pass is the same object as in the library shader, not a copy. It is found by its
    // upper-case name and keeps its place ahead of the shader's own pass.
    EXPECT_EQ(passes[0], base->GetParsedForm()->GetSubShaders()[0]->GetPasses()[0]);
    EXPECT_EQ(passes[1]->name, "OWN");
    // The fallback's sub-shader is added after the shader's own ones, and its pass too is shared
    // by pointer.
    EXPECT_EQ(parsed.GetSubShaders()[1]->GetPasses()[0], simple->GetParsedForm()->GetSubShaders()[0]->GetPasses()[0]);
    std::vector<int> referenced = parsed.GetReferencedShaders();
    // Both lists are sorted because only the members matter. Equal lists then mean that each of
    // the three shaders is reported once and nothing else is.
    std::sort(referenced.begin(), referenced.end());
    std::vector<int> expected = {base->GetInstanceID(), simple->GetInstanceID(), helper->GetInstanceID()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(referenced, expected);
    // The queue is read from the first sub-shader only.
    EXPECT_EQ(parsed.GetRenderQueue(), 2000);
}
