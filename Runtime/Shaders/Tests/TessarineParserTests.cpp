/*
 * Checks the parser by comparing text dumps of the tree it builds, and its messages, with expected
 * strings. Parse runs ParseTessarineText on one source and keeps the tree together with the
 * messages, because a verdict needs both: a syntax error gives a null shader, while softer errors
 * leave a usable tree next to error entries. DumpOrMessages accepts either outcome, and OnlyPass
 * reaches the single pass of a small wrapper shader. The cases go from single commands through
 * block structure, inheritance and GPU programs to errors, limits, reuse of one parser and whole
 * shader files.
 */
#include "Runtime/Shaders/TessarineParser.h"

#include "Runtime/Shaders/ParserPass.h"
#include "Runtime/Shaders/ShaderMessages.h"
#include "Runtime/Shaders/Tests/ParserShaderDump.h"
#include "Runtime/Shaders/Tests/ShaderSources.h"
#include "Runtime/Utilities/StringUtility.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace
{

// shader is null after a stopped parse, and messages then holds the reason; a non-null shader may
// still come with errors.
struct ParseResult
{
    std::unique_ptr<ParserShader> shader;
    ShaderMessages messages;
};

// The default renderer kind does not filter subprograms by platform, as SubProgramPlatformFilter
// shows, so tests that pass no kind see them all.
std::unique_ptr<ParseResult> Parse(const std::string& text, int rendererKind = kRendererGLES1)
{
    auto result = std::make_unique<ParseResult>();
    result->shader = ParseTessarineText(text.data(), text.size(), rendererKind, result->messages);
    return result;
}

std::vector<std::string> MessageTexts(const ShaderMessages& messages)
{
    std::vector<std::string> texts;
    for (const ShaderMessages::Entry& entry : messages.GetEntries())
    {
        texts.push_back(
            FormatToString("%d:%s:%s", entry.line, entry.isWarning ? "warning" : "error", entry.text.c_str()));
    }
    return texts;
}

// A null shader is turned into "failed:" plus its messages, so a comparison with an expected tree
// prints the cause instead of dereferencing null.
std::string DumpOrMessages(const ParseResult& result)
{
    if (!result.shader)
    {
        std::string text = "failed:";
        for (const std::string& message : MessageTexts(result.messages))
        {
            text += " " + message;
        }
        return text;
    }
    return DumpParserShader(*result.shader);
}

const Tessarine::ParserPass& OnlyPass(const ParserShader& shader)
{
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns a reference. The indexing goes on after a failed check, so the shader
    // must have a sub-shader with a pass.
    EXPECT_EQ(shader.subShaders.size(), 1u);
    EXPECT_EQ(shader.subShaders[0]->passes.size(), 1u);
    EXPECT_EQ(shader.subShaders[0]->passes[0]->type, Tessarine::kParserPassNormal);
    // Holds only for kParserPassNormal entries; grab and use passes sit in the same list. The
    // reference is valid as long as the shader lives.
    return static_cast<const Tessarine::ParserPass&>(*shader.subShaders[0]->passes[0]);
}

} // namespace

TEST(TessarineParser, StateCommandsOfAPass)
{
    struct Case
    {
        const char* commands;
        const char* state;
    };
    // Blend with one pair uses it for alpha too: SrcAlpha OneMinusSrcAlpha becomes 5,10,5,10. A
    // second pair after a comma sets the alpha half, as in 1,1,0,5. Switching AlphaTest off drops
    // the comparison but keeps the reference value 0.5. Three colour numbers get an alpha of 1.
    // LOD cuts 200.9 to 200 and stops at 2147483647. Pass names are turned to upper case, tags to
    // lower case.
    const Case cases[] = {
        {"", ""},
        {"Cull Off", "cull=0"},
        {"Cull Front", "cull=1"},
        {"ZTest Always", "zTest=8"},
        {"ZTest Off", "zTest=0"},
        {"ZWrite Off", "zWrite=0"},
        {"Lighting On", "lighting=1"},
        {"AlphaToMask On", "alphaToMask=1"},
        {"SeparateSpecular On", "separateSpecular=1"},
        {"Offset -1, -2.5", "offset=-1,-2.5"},
        {"ColorMaterial Emission", "colorMaterial=1"},
        {"ColorMaterial AmbientAndDiffuse", "colorMaterial=2"},
        {"ColorMask RGB", "colorMask=14"},
        {"ColorMask Off", "colorMask=0"},
        {"AlphaTest Greater 0.5", "alphaTest=5 alphaRef=0.5"},
        {"AlphaTest GEqual [_Cutoff]", "alphaTest=7 alphaRef=[_Cutoff]"},
        {"AlphaTest Greater 0.5 AlphaTest Off", "alphaRef=0.5"},
        {"Blend SrcAlpha OneMinusSrcAlpha", "blend=5,10,5,10"},
        {"Blend One One, Zero SrcAlpha", "blend=1,1,0,5"},
        {"Blend SrcAlpha One Blend Off", ""},
        {"Color (1,0.5,0.25)", "color=(1,0.5,0.25,1)"},
        {"Color [_Tint]", "color=[_Tint]"},
        {"Color ([_R], 0, 0, [_A])", "color=([_R],0,0,[_A])"},
        {"Name \"Base\"", "name=BASE"},
        {"LOD 200.9", "lod=200"},
        {"LOD 99999999999", "lod=2147483647"},
        {"Tags { \"LightMode\" = \"Vertex\" Queue = Geometry }", "tags{lightmode=vertex,queue=geometry}"},
        {"BindChannels { Bind \"vertex\", vertex Bind \"texcoord1\", texcoord0 Bind \"normal\", attr3 }",
         "channels{1:0,5:4,16:1}"},
        {"Material { Diffuse (1,1,1,1) Ambient [_Color] Specular (0,0,0) Emission (0.5,0.5,0.5,0) Shininess "
         "[_Shininess] }",
         "shininess=[_Shininess] diffuse=(1,1,1,1) ambient=[_Color] emission=(0.5,0.5,0.5,0)"},
        {"Fog { Mode Linear Color (1,1,1,1) Density 0.1 Range 10, [_FogEnd] }",
         "fogStart=10 fogEnd=[_FogEnd] fogDensity=0.1 fogColor=(1,1,1,1) fogMode=1"},
        {"Fog { Mode Off }", "fogMode=0"},
        {"Fog { Mode Global Color [_Fog] }", "fogColor=[_Fog]"},
    };
    for (const Case& c : cases)
    {
        auto result = Parse(std::string("Shader \"S\" { SubShader { Pass { ") + c.commands + " } } }");
        ASSERT_TRUE(result->shader) << c.commands << "\n" << DumpOrMessages(*result);
        EXPECT_TRUE(result->messages.IsEmpty()) << c.commands;
        // An untouched state dumps as an empty string, so a command that also changes some other
        // setting makes the comparison fail.
        EXPECT_EQ(DumpParserState(OnlyPass(*result->shader).state), c.state) << c.commands;
    }
}

TEST(TessarineParser, ShaderBlocksAndPassKinds)
{
    struct Case
    {
        const char* text;
        const char* tree;
    };
    // For a Float property the value decides: four numbers make _Wave a vector. The 3D in the
    // braces of _MainTex does not replace the declared 2D. The last Fallback wins, but for a tag
    // given in two blocks the first block wins, so GrabPass keeps a=1 and only adds b=3. A
    // Fallback inside a Category belongs to the whole shader, while ZWrite and Cull reach only the
    // sub-shaders within: the nested one gets both, the last one neither.
    const Case cases[] = {
        {"Shader \"Empty\" { }", "shader \"Empty\"\n"},
        {"Shader \"EmptyProperties\" { Properties { } }", "shader \"EmptyProperties\"\n"},
        {"Shader \"Props\" { Properties {\n"
         "  _Color (\"Main Color\", Color) = (1, 0.5, 0.5)\n"
         "  _Gloss (\"Gloss\", Color) = (1, 2, 3, 4)\n"
         "  _Shininess (\"Shininess\", Float) = 0.7\n"
         "  _Wave (\"Wave\", Float) = (1, 2, 3, 4)\n"
         "  _Dir (\"Direction\", Vector) = (0, 1, 0)\n"
         "  _Cutoff (\"Alpha cutoff\", Range (0, 1)) = 0.5\n"
         "  _Cube (\"Reflection\", Cube) = \"_Skybox\" { TexGen CubeReflect }\n"
         "  _MainTex (\"Base (RGB)\", 2D) = \"white\" { 3D Matrix [_Rotation] LightmapMode }\n"
         "  _Detail (\"Detail\", Any) = \"gray\"\n"
         "} }",
         "shader \"Props\"\n"
         "property _Color \"Main Color\" color(1,0.5,0.5,1)\n"
         "property _Gloss \"Gloss\" color(1,2,3,4)\n"
         "property _Shininess \"Shininess\" float 0.7\n"
         "property _Wave \"Wave\" vector(1,2,3,4)\n"
         "property _Dir \"Direction\" vector(0,1,0,1)\n"
         "property _Cutoff \"Alpha cutoff\" range 0.5 [0,1]\n"
         "property _Cube \"Reflection\" texture 4 \"_Skybox\" texgen=4\n"
         "property _MainTex \"Base (RGB)\" texture 2 \"white\" matrix=_Rotation\n"
         "property _Detail \"Detail\" texture 5 \"gray\"\n"},
        {"Shader \"F\" { Fallback \"Diffuse\" Dependency \"Base\" = \"Hidden/Base\" Fallback \"Other\", 2 }",
         "shader \"F\"\nfallback \"Other\"\ndependency \"Base\" \"Hidden/Base\"\n"},
        {"Shader \"Off\" { Fallback Off }", "shader \"Off\"\nfallback off\n"},
        {"Shader \"Kinds\" { SubShader { LOD 150 Tags { \"Queue\" = \"Overlay\" }\n"
         "  UsePass \"Other/BASE\"\n"
         "  GrabPass { Name \"grab\" Tags { \"A\" = \"1\" } Tags { \"A\" = \"2\" \"B\" = \"3\" } }\n"
         "  GrabPass { }\n"
         "  Pass { Name \"Main\" SetTexture [_MainTex] SetTexture [_Detail] { Matrix [_M] constantColor (1,1,1,0.5) "
         "combine texture * previous Double, texture } }\n"
         "} }",
         "shader \"Kinds\"\n"
         "subshader lod=150 tags{queue=overlay}\n"
         "  usepass \"Other/BASE\"\n"
         "  grabpass \"GRAB\" tags{a=1,b=3}\n"
         "  grabpass \"\"\n"
         "  pass name=MAIN tags{queue=overlay} lod=150\n"
         "    stage _MainTex combine=01010000,01050004\n"
         "    stage _Detail matrix=_M constant=(1,1,1,0.5) combine=02010100,01050004\n"},
        {"Shader \"Cat\" { Category { ZWrite Off Fallback \"X\" SubShader { Pass { } } Category { Cull Front "
         "SubShader { Pass { } } } } SubShader { Pass { } } }",
         "shader \"Cat\"\nfallback \"X\"\n"
         "subshader\n  pass zWrite=0\n"
         "subshader\n  pass cull=1 zWrite=0\n"
         "subshader\n  pass\n"},
    };
    for (const Case& c : cases)
    {
        auto result = Parse(c.text);
        EXPECT_EQ(DumpOrMessages(*result), c.tree) << c.text;
        EXPECT_TRUE(result->messages.IsEmpty()) << c.text;
    }
}

TEST(TessarineParser, StateIsInheritedThroughNestedBlocks)
{
    // The order of the commands matters. Blend, LOD and the Extra tag come after the first Pass,
    // which therefore goes without them, while the sub-shader line of the dump shows what was
    // collected by its end.
    const char* text = "Shader \"Inherit\" {\n"
                       "Category {\n"
                       "  Cull Off Fog { Color (1,0,0,1) }\n"
                       "  Material { Diffuse (1,1,1,1) }\n"
                       "  SubShader {\n"
                       "    Tags { \"Queue\" = \"Transparent\" }\n"
                       "    ZWrite Off\n"
                       "    Pass { Lighting On Material { Ambient (0.5,0.5,0.5,1) }\n"
                       "           Tags { \"Queue\" = \"Geometry\" \"LightMode\" = \"A\" \"LightMode\" = \"B\" } }\n"
                       "    Blend One One LOD 300 Tags { \"Extra\" = \"Yes\" }\n"
                       "    Pass { Fog { Mode Exp } }\n"
                       "  }\n"
                       "}\n"
                       "SubShader { Pass { } }\n"
                       "}";
    auto result = Parse(text);
    // Settings merge field by field: the first pass adds ambient to the inherited diffuse, the
    // second sets the fog mode and keeps the fog colour. What a pass sets ends with it, so
    // lighting does not reach the second pass. The sub-shader's tag beats the pass's, which makes
    // queue transparent and not geometry, but within one Tags block the last value wins, giving
    // lightmode=b.
    EXPECT_EQ(DumpOrMessages(*result),
              "shader \"Inherit\"\n"
              "subshader lod=300 tags{extra=yes,queue=transparent}\n"
              "  pass cull=0 zWrite=0 lighting=1 diffuse=(1,1,1,1) ambient=(0.5,0.5,0.5,1) fogColor=(1,0,0,1) "
              "tags{lightmode=b,queue=transparent}\n"
              "  pass cull=0 zWrite=0 blend=1,1,1,1 diffuse=(1,1,1,1) fogColor=(1,0,0,1) fogMode=2 "
              "tags{extra=yes,queue=transparent} lod=300\n"
              "subshader\n"
              "  pass\n");
}

TEST(TessarineParser, CombinerExpressions)
{
    struct Case
    {
        const char* combine;
        // Four bytes, from the top: scale, first source, operation, second source. "texture *
        // primary" is 01 01 01 03, and Double or Quad turns the scale into 02 or 04. A source adds
        // 4 for alpha and 8 for "one -", so "one - primary alpha" is 3 + 4 + 8 = 0x0F.
        // Three-source forms set 0x80 in the operation byte and carry the middle source in its low
        // bits: lerp by constant alpha (2 + 4) is 0x86, and "* constant +" is 0x80 + 0x20 + 2 =
        // 0xA2.
        uint32_t color;
        // Without a comma this equals the colour word. After one, the sources are taken as alpha:
        // "texture" becomes 0x01050004, since the unused second source, 0, also gets its 4. A
        // Double before the comma scales the colour alone.
        uint32_t alpha;
    };
    const Case cases[] = {
        {"texture * primary", 0x01010103, 0x01010103},
        {"texture * primary Double, texture", 0x02010103, 0x01050004},
        {"constant", 0x01020000, 0x01020000},
        {"previous + texture", 0x01000201, 0x01000201},
        {"previous +- texture", 0x01000301, 0x01000301},
        {"previous - texture Quad", 0x04000401, 0x04000401},
        {"one - texture", 0x01090000, 0x01090000},
        {"texture dot3 primary", 0x01010603, 0x01010603},
        {"texture dot3rgba primary", 0x01010703, 0x01010703},
        {"texture lerp(constant alpha) previous", 0x01018600, 0x01018600},
        {"texture * constant + previous", 0x0101A200, 0x0101A200},
        {"texture * constant + - previous Double", 0x0201C200, 0x0201C200},
        {"texture * constant - previous", 0x0101E200, 0x0101E200},
        {"texture alpha * one - primary alpha", 0x0105010F, 0x0105010F},
        {"texture, previous", 0x01010000, 0x01040004},
        {"texture, one - texture", 0x01010000, 0x010D0004},
    };
    for (const Case& c : cases)
    {
        auto result =
            Parse(std::string("Shader \"C\" { SubShader { Pass { SetTexture [_T] { combine ") + c.combine + " } } } }");
        ASSERT_TRUE(result->shader) << c.combine << "\n" << DumpOrMessages(*result);
        const Tessarine::ParserPass& pass = OnlyPass(*result->shader);
        ASSERT_EQ(pass.textures.size(), 1u);
        EXPECT_EQ(pass.textures[0].colorCombine, c.color) << c.combine;
        EXPECT_EQ(pass.textures[0].alphaCombine, c.alpha) << c.combine;
    }
}

TEST(TessarineParser, BuiltinDefaultShaderText)
{
    const std::string text = "Shader \"Default\" {\tSubShader { Tags { \"ForceSupported\" = \"True\" } Pass{ "
                             "SetTexture[_Dummy] { constantColor (1,0,1,1) combine constant }}}\t \n}";
    // Fixes the length of the text, tabs and line end included, so an accidental edit that changes
    // it stops the test here.
    ASSERT_EQ(text.size(), 141u);
    auto result = Parse(text);
    EXPECT_EQ(DumpOrMessages(*result), "shader \"Default\"\n"
                                       "subshader tags{forcesupported=true}\n"
                                       "  pass tags{forcesupported=true}\n"
                                       "    stage _Dummy constant=(1,0,1,1) combine=01020000,01020000\n");
    EXPECT_TRUE(result->messages.IsEmpty());
}

TEST(TessarineParser, GpuPrograms)
{
    const char* text = "Shader \"P\" { SubShader { Pass {\n"
                       "  Program \"vp\" {\n"
                       "    SubProgram \"opengl gles\" {\n"
                       "      Keywords { \"A\" } Keywords { \"SPOT\" \"LIGHTMAP_ON\" }\n"
                       "      Bind \"vertex\" Vertex Bind \"normal\" Color Bind \"nothing\" Attr2\n"
                       "      Float 1 [_F] Vector 2 [_V] Matrix 0 [_M] Matrix 4 [_M3] 3\n"
                       "      \"first\" \"!!ARBvp1.0 END\"\n"
                       "      SetTexture 3 [_T] 2D SetTexture [_U] Cube\n"
                       "    }\n"
                       "    SubProgram { \"plain\" }\n"
                       "  }\n"
                       "  Program \"fp\" { SubProgram \"gles\" { \"f\" } }\n"
                       "} } }";
    auto result = Parse(text);
    // A later Keywords block and a later program string replace the earlier ones, so A and "first"
    // are gone. An unknown Bind name is kept as -1: "nothing" with Attr2 (13 + 2) gives 15:-1.
    // After the slash stands the size: 1 for Float, 4 for Vector, and 4 for Matrix unless a number
    // follows, as for _M3. For textures it is the type, and _U, written without an index, gets 1.
    EXPECT_EQ(DumpOrMessages(*result),
              "shader \"P\"\n"
              "subshader\n"
              "  pass\n"
              "    program vp\n"
              "      subprogram \"!!ARBvp1.0 END\" keywords{SPOT,LIGHTMAP_ON} channels{1:0,2:1,15:-1} "
              "vector{_F@1/1,_V@2/4} matrix{_M@0/4,_M3@4/3} texture{_T@3/2,_U@1/4}\n"
              "      subprogram \"plain\"\n"
              "    program fp\n"
              "      subprogram \"f\"\n");
    EXPECT_TRUE(result->messages.IsEmpty());
}

TEST(TessarineParser, SubProgramPlatformFilter)
{
    // The d3d9 body is parsed even when its subprogram is filtered out, so its parameter has to be
    // accepted for each renderer kind.
    const char* text = "Shader \"P\" { SubShader { Pass { Program \"vp\" {\n"
                       "  SubProgram \"opengl\" { \"gl\" } SubProgram \"gles\" { \"es\" } SubProgram \"d3d9\" { \"dx\" "
                       "Float 0 [_Dropped] }\n"
                       "  SubProgram \"\" { \"empty\" } SubProgram { \"none\" } } } } }";
    struct Case
    {
        int rendererKind;
        const char* kept;
    };
    // The first two kinds do not filter. The others keep the subprogram whose platform string
    // matches, plus the one written without a string; kRendererDropPlatformPrograms keeps only the
    // latter.
    const Case cases[] = {
        {kRendererGLES1, "gl es dx empty none"},
        {kRendererKeepAll, "gl es dx empty none"},
        {kRendererGLES, "es none"},
        {kRendererOpenGL, "gl none"},
        {kRendererD3D9, "dx none"},
        {kRendererDropPlatformPrograms, "none"},
    };
    for (const Case& c : cases)
    {
        auto result = Parse(text, c.rendererKind);
        ASSERT_TRUE(result->shader) << DumpOrMessages(*result);
        std::string kept;
        for (const auto& program : *OnlyPass(*result->shader).programs[1])
        {
            kept += (kept.empty() ? "" : " ") + program->text;
        }
        EXPECT_EQ(kept, c.kept) << c.rendererKind;
    }
}

TEST(TessarineParser, ReportsThatDoNotStopTheParse)
{
    struct Case
    {
        const char* passBody;
        const char* tree;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"\nProgram \"xp\" { SubProgram { \"x\" } }", "  pass\n", {"2:error:Shader program had errors"}},
        {"Program \"vp\" { SubProgram { \"one\" } }\nProgram \"vp\" { SubProgram { \"two\" } }",
         "  pass\n    program vp\n      subprogram \"two\"\n",
         {"2:error:Shader program of type 'vp' already exists"}},
        {"BindChannels { Bind \"normal\", color Bind \"vertex\", vertex Bind \"bogus\", attr1 }",
         "  pass channels{1:0}\n",
         {"0:error:Invalid channel binding (1 to 2)"}},
        {"#warning mind the gap\n Cull Off", "  pass cull=0\n", {"1:warning:mind the gap"}},
    };
    for (const Case& c : cases)
    {
        auto result = Parse(std::string("Shader \"R\" { SubShader { Pass { ") + c.passBody + " } } }");
        EXPECT_EQ(DumpOrMessages(*result), std::string("shader \"R\"\nsubshader\n") + c.tree) << c.passBody;
        EXPECT_EQ(MessageTexts(result->messages), c.messages) << c.passBody;
    }
}

TEST(TessarineParser, FirstSyntaxErrorStopsTheParse)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"", {"1:error:Parse error: syntax error"}},
        {"Shader \"a\" {\n SubShader {\n Pass { Cull Sideways }\n}\n}", {"3:error:Parse error: syntax error"}},
        {"Shader \"a\" { SubShader { } }", {"1:error:Parse error: syntax error"}},
        {"Shader \"a\" { }\nShader \"b\" { }", {"2:error:Parse error: syntax error"}},
        {"Shader \"a\" {\n#warning first\n#line 40\nSubShader { Pass { ZTest Sometimes } } }",
         {"2:warning:first", "40:error:Parse error: syntax error"}},
        {"Shader \"a\" { SubShader { Pass { /* open } } }",
         {"1:error:Parse error: Block comment not closed (EOF in comment)", "1:error:Parse error: syntax error"}},
        // After a texture property without braces the scanner stays in the texture-stage state, so
        // a following Color property is not recognised.
        {"Shader \"a\" { Properties {\n_MainTex (\"Base\", 2D) = \"white\"\n_Color (\"Tint\", Color) = (1,1,1,1)\n} }",
         {"3:error:Parse error: syntax error"}},
    };
    for (const Case& c : cases)
    {
        auto result = Parse(c.text);
        EXPECT_EQ(result->shader, nullptr) << c.text;
        EXPECT_EQ(MessageTexts(result->messages), c.messages) << c.text;
    }
}

TEST(TessarineParser, KeywordsOfOtherStatesServeAsNames)
{
    // Whether a word is a keyword depends on the scanner state, so Mode or Vertex can name a
    // property here. The empty braces after "black" matter: they end the texture-stage state
    // before the next property is read.
    const char* text = "Shader \"Names\" {\n"
                       "Properties {\n"
                       "  Mode (\"Mode\", Float) = 1\n"
                       "  Combine (\"Combine\", Color) = (1,1,1,1)\n"
                       "  Texture (\"Texture\", Range (0, 2)) = 1\n"
                       "  Previous (\"Previous\", Vector) = (1,2,3,4)\n"
                       "  Vertex (\"Vertex\", 2D) = \"black\" { }\n"
                       "  Exp2 (\"Exp2\", Float) = 2\n"
                       "}\n"
                       "SubShader { Tags { Density = Linear Normal = Lerp }\n"
                       "  Pass { Name \"Pass\" Fog { Density [Mode] } SetTexture [Texture] { Matrix [Previous] } }\n"
                       "  UsePass \"SubShader/Pass\" } }";
    auto result = Parse(text);
    // [Mode] and [Previous] arrive as property references even inside the fog and texture-stage
    // blocks, where the bare words are keywords.
    EXPECT_EQ(DumpOrMessages(*result), "shader \"Names\"\n"
                                       "property Mode \"Mode\" float 1\n"
                                       "property Combine \"Combine\" color(1,1,1,1)\n"
                                       "property Texture \"Texture\" range 1 [0,2]\n"
                                       "property Previous \"Previous\" vector(1,2,3,4)\n"
                                       "property Vertex \"Vertex\" texture 2 \"black\"\n"
                                       "property Exp2 \"Exp2\" float 2\n"
                                       "subshader tags{density=linear,normal=lerp}\n"
                                       "  pass name=PASS fogDensity=[Mode] tags{density=linear,normal=lerp}\n"
                                       "    stage Texture matrix=Previous combine=01010000,01050004\n"
                                       "  usepass \"SubShader/Pass\"\n");
}

TEST(TessarineParser, StackLimitStopsDeepNesting)
{
    // Each Category level keeps several entries on the parser stack.
    std::string text = "Shader \"Deep\" {";
    for (int level = 0; level < 3000; ++level)
    {
        text += " Category {";
    }
    // The text also lacks its closing braces, so the message matters: "memory exhausted" shows
    // that the limit struck first, where the missing braces would have given "syntax error".
    auto result = Parse(text);
    EXPECT_EQ(result->shader, nullptr);
    EXPECT_EQ(MessageTexts(result->messages), (std::vector<std::string>{"1:error:Parse error: memory exhausted"}));

    // Well inside the limit nesting is fine.
    std::string nested = "Shader \"Nested\" {";
    for (int level = 0; level < 100; ++level)
    {
        nested += " Category {";
    }
    // 100 braces close the categories and the last one closes the shader; a miscount would fail
    // for syntax and say nothing about depth.
    nested += " SubShader { Pass { } }" + std::string(100, '}') + " }";
    EXPECT_NE(Parse(nested)->shader, nullptr);
}

TEST(TessarineParser, ParserIsReusableAndKeepsTheShaderName)
{
    ShaderMessages messages;
    TessarineParser parser(kRendererGLES1, messages);
    const std::string first = "Shader \"First\" { SubShader { Pass { Program \"vp\" { SubProgram { \"x\" } } } } }";
    // Ends inside an open SubProgram, after the name was read; that is why the name is known
    // although the parse gives null.
    const std::string broken = "Shader \"Broken\" { SubShader { Pass { Program \"vp\" { SubProgram { ";
    const std::string last = "Shader \"Last\" { SubShader { Pass { } } }";
    EXPECT_NE(parser.ParseText(first.data(), first.size()), nullptr);
    EXPECT_EQ(parser.ParseText(broken.data(), broken.size()), nullptr);
    EXPECT_EQ(parser.GetCurrentShaderName(), "Broken");

    // Nothing of the stopped parse (open blocks, pending programs) reaches the next one.
    auto shader = parser.ParseText(last.data(), last.size());
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(DumpParserShader(*shader), "shader \"Last\"\nsubshader\n  pass\n");
    EXPECT_EQ(parser.GetCurrentShaderName(), "Last");
}

TEST(TessarineParser, NumberToIntSaturates)
{
    // Fractions are cut towards zero, not rounded down. Converting a float beyond the int range is
    // undefined in C++, so such values, infinity included, have to be caught before the cast.
    EXPECT_EQ(TessarineParser::NumberToInt(2.9f), 2);
    EXPECT_EQ(TessarineParser::NumberToInt(-2.9f), -2);
    EXPECT_EQ(TessarineParser::NumberToInt(1e30f), INT_MAX);
    EXPECT_EQ(TessarineParser::NumberToInt(-1e30f), INT_MIN);
    EXPECT_EQ(TessarineParser::NumberToInt(__builtin_inff()), INT_MAX);
}

TEST(TessarineParser, TestShaderSourcesParse)
{
    struct Expected
    {
        const char* fileName;
        // One count per sub-shader in source order: {3, 1} means two sub-shaders. Grab and use
        // passes count like normal ones.
        std::vector<size_t> passesPerSubShader;
        // Counts warnings as well: GrabAndUse.shader yields one entry and yet no error.
        size_t messageCount;
    };
    // Must stay in file-name order, as LoadShaderSources sorts, because both lists are walked by
    // one index. A new .shader file in the folder needs a row at its place.
    const Expected expected[] = {
        {"GrabAndUse.shader", {3, 1}, 1},
        {"Programs.shader", {1}, 0},
        {"TransparentCutout.shader", {1, 1}, 0},
        {"VertexLit.shader", {2}, 0},
    };
    const std::vector<ShaderSource> sources = LoadShaderSources();
    ASSERT_EQ(sources.size(), std::size(expected));
    for (size_t index = 0; index < sources.size(); ++index)
    {
        const Expected& e = expected[index];
        ASSERT_EQ(sources[index].fileName, e.fileName);
        auto result = Parse(sources[index].text);
        ASSERT_TRUE(result->shader) << DumpOrMessages(*result);
        EXPECT_FALSE(result->messages.HasErrors()) << e.fileName;
        EXPECT_EQ(result->messages.GetEntries().size(), e.messageCount) << e.fileName;
        std::vector<size_t> passes;
        for (const auto& subShader : result->shader->subShaders)
        {
            passes.push_back(subShader->passes.size());
        }
        EXPECT_EQ(passes, e.passesPerSubShader) << e.fileName;
    }
}
