// Parsing a 2000-line shader text 100 times, against a plain scan that only counts the
// tokens of the same bytes; prints the ratio of the two.
#include "Runtime/Shaders/ShaderMessages.h"
#include "Runtime/Shaders/TessarineParser.h"

#include <benchmark/benchmark.h>

#include "bench/BenchmarkRatio.h"

#include <cstdio>
#include <map>
#include <string>

namespace
{

constexpr int kShaderLines = 2000;
constexpr int kRepeats = 100;

// One sub-shader of 24 lines, touching most block kinds and state commands.
const char* const kSubShader =
    "SubShader {\n"
    "\tLOD 200\n"
    "\tTags { \"Queue\" = \"Transparent\" \"RenderType\" = \"Opaque\" }\n"
    "\tPass {\n"
    "\t\tName \"BASE\"\n"
    "\t\tCull Off ZWrite Off ZTest LEqual\n"
    "\t\tBlend SrcAlpha OneMinusSrcAlpha\n"
    "\t\tAlphaTest Greater [_Cutoff]\n"
    "\t\tFog { Mode Exp2 Density 0.02 Color (0.5, 0.6, 0.7, 1) }\n"
    "\t\tMaterial {\n"
    "\t\t\tDiffuse [_Color]\n"
    "\t\t\tAmbient (0.2, 0.2, 0.2, 1)\n"
    "\t\t\tShininess [_Shininess]\n"
    "\t\t}\n"
    "\t\tLighting On SeparateSpecular On\n"
    "\t\tBindChannels { Bind \"vertex\", vertex Bind \"texcoord\", texcoord0 }\n"
    "\t\t// the base texture, then the detail layer\n"
    "\t\tSetTexture [_MainTex] { constantColor [_Color] combine texture * primary Double, "
    "texture * constant }\n"
    "\t\tSetTexture [_Detail] { combine previous * texture + primary, previous }\n"
    "\t}\n"
    "\t/* a second, plain pass */\n"
    "\tPass { ColorMask RGB SetTexture [_MainTex] { combine texture lerp(previous) primary } }\n"
    "\tUsePass \"Other/BASE\"\n"
    "}\n";

std::string MakeShaderText()
{
    std::string text = "Shader \"Bench/Large\" {\n"
                       "Properties {\n"
                       "\t_Color (\"Main Color\", Color) = (1, 1, 1, 1)\n"
                       "\t_Shininess (\"Shininess\", Range (0.01, 1)) = 0.7\n"
                       "\t_Cutoff (\"Cutoff\", Float) = 0.5\n"
                       "\t_Detail (\"Detail\", 2D) = \"gray\" { }\n"
                       "\t_MainTex (\"Base\", 2D) = \"white\" { }\n"
                       "}\n";
    int lines = 8;
    const int subShaderLines = 24;
    // Two closing lines follow the sub-shaders.
    while (lines + subShaderLines <= kShaderLines - 2)
    {
        text += kSubShader;
        lines += subShaderLines;
    }
    for (; lines < kShaderLines - 2; ++lines)
    {
        text += "// padding\n";
    }
    text += "Fallback \"VertexLit\"\n}\n";
    return text;
}

const std::string& ShaderText()
{
    static const std::string text = MakeShaderText();
    return text;
}

bool IsWordCharacter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '#' ||
           c == '.';
}

// The baseline: one pass over the bytes that counts words, strings and single characters.
size_t CountTokens(const std::string& text)
{
    size_t count = 0;
    size_t index = 0;
    const size_t size = text.size();
    while (index < size)
    {
        const unsigned char c = text[index];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        {
            ++index;
        }
        else if (c == '"')
        {
            for (++index; index < size && text[index] != '"'; ++index)
            {
            }
            ++index;
            ++count;
        }
        else if (IsWordCharacter(c))
        {
            while (index < size && IsWordCharacter(text[index]))
            {
                ++index;
            }
            ++count;
        }
        else
        {
            ++index;
            ++count;
        }
    }
    return count;
}

void BM_ParseShader(benchmark::State& state)
{
    const std::string& text = ShaderText();
    ShaderMessages messages;
    for (auto _ : state)
    {
        for (int repeat = 0; repeat < kRepeats; ++repeat)
        {
            auto shader = ParseTessarineText(text.data(), text.size(), kRendererGLES1, messages);
            if (!shader)
            {
                state.SkipWithError("the benchmark shader does not parse");
                return;
            }
            benchmark::DoNotOptimize(shader.get());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRepeats * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseShader)->Unit(benchmark::kMillisecond);

void BM_CountTokens(benchmark::State& state)
{
    const std::string& text = ShaderText();
    for (auto _ : state)
    {
        for (int repeat = 0; repeat < kRepeats; ++repeat)
        {
            benchmark::DoNotOptimize(CountTokens(text));
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRepeats * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CountTokens)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatio(argc, argv, "BM_ParseShader", "BM_CountTokens",
                                  "parse of a 2000-line shader x 100 / plain token count of the same bytes");
}
