// Parsing a 2000-line shader text through the shader language's parser, against a
// hand-written recursive-descent reader of the grammar subset the text uses (properties,
// sub-shaders with LOD, tags, passes and UsePass; a pass's names, cull, depth, blend, alpha
// test, colour mask, lighting, fog, material, channel bindings and texture stages with their
// combiners; comments) that builds the same parse in plain structures. The reader checks
// the shape of every command but not the meaning of its keywords; prints the median ratio.
#include "Runtime/Shaders/ShaderMessages.h"
#include "Runtime/Shaders/TessarineParser.h"

#include <benchmark/benchmark.h>

#include "bench/BenchmarkRatio.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// The benchmark's check derives its expected sub-shader count from this constant, but the printed
// label spells out 2000 lines and 100 repeats, so a change here or to kRepeats needs the label
// changed as well.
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

// Fills the text to exactly kShaderLines lines: 8 header lines, 82 copies of the sub-shader (8 +
// 82 * 24 = 1976), 22 padding lines up to 1998, then the two closing lines.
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
    // Has to equal the number of newlines in kSubShader, where the first SetTexture command is one
    // line although two literals hold it. The benchmark repeats this 24 in its own check.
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

// The text is built once, on the first call, and stays in place until the program ends. The reader
// needs that, since it keeps a reference to the string and views into it.
const std::string& ShaderText()
{
    static const std::string text = MakeShaderText();
    return text;
}

// The reader's parse: what each block of the text says, in plain structures.
struct PlainValue
{
    // The kind tells which other member holds the value: numbers[0] for kNumber, all four numbers
    // for kColor, reference for kReference.
    enum Kind
    {
        kNumber,
        kReference,
        kColor
    } kind = kNumber;
    float numbers[4] = {};
    std::string reference;
};

struct PlainTextureStage
{
    std::string texture;
    PlainValue constantColor;
    // Operands, operators and brackets are separate strings in text order: "texture lerp(previous)
    // primary" gives texture, lerp, (, previous, ) and primary. The alpha list stays empty when
    // the command has no comma.
    std::vector<std::string> colorCombine;
    std::vector<std::string> alphaCombine;
};

struct PlainPass
{
    std::string name;
    // Set for a UsePass command, whose entry has its other fields left empty, so that both kinds
    // of pass share one list in text order.
    std::string usePass;
    std::map<std::string, std::string> tags;
    // Cull, ZWrite, ZTest, Lighting, SeparateSpecular, ColorMask, Blend and the fog mode by name.
    std::map<std::string, std::string> states;
    std::string alphaTestFunction;
    PlainValue alphaTestReference;
    std::map<std::string, PlainValue> material;
    // Holds the fog block's values without its mode, which goes to states["Fog"].
    std::map<std::string, PlainValue> fog;
    std::vector<std::pair<std::string, std::string>> bindings;
    std::vector<PlainTextureStage> stages;
};

struct PlainSubShader
{
    int lod = 0;
    std::map<std::string, std::string> tags;
    std::vector<PlainPass> passes;
};

struct PlainProperty
{
    std::string name, description, type, defaultTexture;
    // Filled only for the Range type, lower bound first: 0.01 and 1 for _Shininess.
    float range[2] = {};
    // Keeps its default when the property's default is a quoted texture name, which goes to
    // defaultTexture instead.
    PlainValue value;
};

struct PlainShader
{
    std::string name, fallback;
    std::vector<PlainProperty> properties;
    std::vector<PlainSubShader> subShaders;
};

// Tokens are words (letters, digits, '_', '.', '-'), quoted strings and single symbols.
class PlainShaderReader
{
public:
    // Reads the first token at once, because the matching methods test a current token that must
    // already be there. The text has to outlive the reader.
    explicit PlainShaderReader(const std::string& text) : m_Text(text) { Next(); }

    // Parses with one token of lookahead: the current token picks the block reader, which is
    // entered with its keyword still current and steps over it first. Any other token at this
    // level clears m_Ok and so ends the loop. When the result is false, the shader may be partly
    // filled.
    bool Read(PlainShader& shader)
    {
        if (!Word("Shader") || !String(shader.name) || !Symbol('{'))
            return false;
        while (m_Ok && !IsSymbol('}'))
        {
            if (IsWord("Properties"))
                ReadProperties(shader.properties);
            else if (IsWord("SubShader"))
                ReadSubShader(shader.subShaders.emplace_back());
            else if (IsWord("Fallback"))
                Next(), String(shader.fallback);
            else
                m_Ok = false;
        }
        return Symbol('}') && m_Ok;
    }

private:
    enum TokenKind
    {
        // Also the kind left by a quoted string that is never closed, in which case m_Ok is
        // cleared too.
        kEnd,
        kWord,
        kString,
        kSymbol
    };

    // Dots and minus signs count, so 0.02 and -1 are single words, and a word may start with a
    // digit, as the property type 2D does.
    static bool IsWordCharacter(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
               c == '-';
    }

    // Loops because spaces and comments can alternate. A line comment stops at its newline, which
    // the space branch then takes; without a newline, min turns npos into the text's size. A slash
    // that opens no comment is left to become a symbol.
    void SkipSpaceAndComments()
    {
        const size_t size = m_Text.size();
        while (m_Index < size)
        {
            const char c = m_Text[m_Index];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
                ++m_Index;
            else if (c == '/' && m_Index + 1 < size && m_Text[m_Index + 1] == '/')
                m_Index = std::min(size, m_Text.find('\n', m_Index));
            else if (c == '/' && m_Index + 1 < size && m_Text[m_Index + 1] == '*')
                m_Index = std::min(size, m_Text.find("*/", m_Index) + 2);
            else
                return;
        }
    }

    // Makes the next token current by setting m_Kind and m_Token and moving m_Index past it. At
    // the end of the text m_Token keeps its old contents, so m_Kind has to be tested before it.
    void Next()
    {
        SkipSpaceAndComments();
        const size_t size = m_Text.size();
        if (m_Index >= size)
        {
            m_Kind = kEnd;
            return;
        }
        const char c = m_Text[m_Index];
        size_t end = m_Index + 1;
        // Comments are skipped before a token, not inside quotes, so the slash in "Other/BASE"
        // stays part of the name. There are no escape sequences: the next quote ends the string.
        if (c == '"')
        {
            end = m_Text.find('"', end);
            if (end == std::string::npos)
            {
                m_Kind = kEnd;
                m_Ok = false;
                return;
            }
            m_Kind = kString;
            // The view leaves out both quotes: with "BASE" opening at index 10, end is 15, the
            // token is the 4 characters from 11, and m_Index moves to 16.
            m_Token = std::string_view(m_Text).substr(m_Index + 1, end - m_Index - 1);
            m_Index = end + 1;
            return;
        }
        if (IsWordCharacter(c))
        {
            while (end < size && IsWordCharacter(m_Text[end]))
                ++end;
            m_Kind = kWord;
        }
        else
            m_Kind = kSymbol;
        // For a symbol, end still stands one past m_Index, so the token is a single character.
        m_Token = std::string_view(m_Text).substr(m_Index, end - m_Index);
        m_Index = end;
    }

    bool IsWord(const char* word) const { return m_Kind == kWord && m_Token == word; }
    // The kind is tested first because an empty quoted string gives an empty token, which has no
    // first character to compare.
    bool IsSymbol(char symbol) const { return m_Kind == kSymbol && m_Token[0] == symbol; }

    // A failure sticks: once a match fails, the token no longer advances and later matches fail as
    // well. Callers can therefore run several steps in a row and test m_Ok once, at a loop's head
    // or at the end.
    bool Expect(bool matched)
    {
        m_Ok = m_Ok && matched;
        if (m_Ok)
            Next();
        return m_Ok;
    }
    bool Word(const char* word) { return Expect(IsWord(word)); }
    bool Symbol(char symbol) { return Expect(IsSymbol(symbol)); }
    bool AnyWord(std::string& out)
    {
        // The token is copied before Expect, which replaces it with the next one on a match.
        if (m_Kind == kWord)
            out = m_Token;
        return Expect(m_Kind == kWord);
    }
    bool String(std::string& out)
    {
        if (m_Kind == kString)
            out = m_Token;
        return Expect(m_Kind == kString);
    }
    bool Number(float& out)
    {
        // strtof needs a terminated string, which a view into the middle of the text is not, hence
        // the temporary copy.
        if (m_Kind == kWord)
            out = std::strtof(std::string(m_Token).c_str(), nullptr);
        return Expect(m_Kind == kWord);
    }

    // A number, a [property] or a (r, g, b, a) colour.
    bool Value(PlainValue& value)
    {
        if (IsSymbol('['))
        {
            value.kind = PlainValue::kReference;
            return Symbol('[') && AnyWord(value.reference) && Symbol(']');
        }
        if (IsSymbol('('))
        {
            value.kind = PlainValue::kColor;
            Symbol('(');
            // Takes exactly four components with a comma after each of the first three; a mismatch
            // clears m_Ok and stops the loop.
            for (int i = 0; i < 4 && m_Ok; ++i)
            {
                Number(value.numbers[i]);
                if (i < 3)
                    Symbol(',');
            }
            return Symbol(')');
        }
        value.kind = PlainValue::kNumber;
        return Number(value.numbers[0]);
    }

    void ReadTags(std::map<std::string, std::string>& tags)
    {
        Next();
        Symbol('{');
        while (m_Ok && !IsSymbol('}'))
        {
            std::string key, value;
            String(key) && Symbol('=') && String(value);
            // A repeated key keeps its last value. An entry may also be stored after a failed
            // match, but Read then returns false.
            tags[key] = value;
        }
        Symbol('}');
    }

    void ReadProperties(std::vector<PlainProperty>& properties)
    {
        Next();
        Symbol('{');
        while (m_Ok && !IsSymbol('}'))
        {
            PlainProperty& property = properties.emplace_back();
            AnyWord(property.name) && Symbol('(') && String(property.description) && Symbol(',') &&
                AnyWord(property.type);
            // The range's brackets sit inside the property's own: "(0.01, 1)" is read here, and
            // the outer closing bracket is matched below for all types alike.
            if (property.type == "Range")
                Symbol('(') && Number(property.range[0]) && Symbol(',') && Number(property.range[1]) && Symbol(')');
            Symbol(')') && Symbol('=');
            // A quoted default marks a texture property and must be followed by an empty pair of
            // braces. Other defaults go to Value, which tells a colour from a number by its
            // opening bracket.
            if (m_Kind == kString)
            {
                String(property.defaultTexture) && Symbol('{') && Symbol('}');
                continue;
            }
            Value(property.value);
        }
        Symbol('}');
    }

    void ReadSubShader(PlainSubShader& subShader)
    {
        Next();
        Symbol('{');
        while (m_Ok && !IsSymbol('}'))
        {
            if (IsWord("LOD"))
            {
                // Numbers are read as floats, so LOD 200 arrives as 200.0f and is cast afterwards.
                float lod = 0.0f;
                Next(), Number(lod);
                subShader.lod = static_cast<int>(lod);
            }
            else if (IsWord("Tags"))
                ReadTags(subShader.tags);
            else if (IsWord("Pass"))
                ReadPass(subShader.passes.emplace_back());
            else if (IsWord("UsePass"))
                Next(), String(subShader.passes.emplace_back().usePass);
            else
                m_Ok = false;
        }
        Symbol('}');
    }

    // A block of "Key value" lines: the material and fog blocks.
    void ReadValueBlock(std::map<std::string, PlainValue>& values, std::string* mode)
    {
        Next();
        Symbol('{');
        while (m_Ok && !IsSymbol('}'))
        {
            std::string key;
            AnyWord(key);
            // The mode's value is a word, not a number or colour, so it bypasses Value: "Mode Exp2
            // Density 0.02" sets *mode to Exp2 and values["Density"] to 0.02. With a null mode, as
            // for the material, the key is handled like the others.
            if (mode != nullptr && key == "Mode")
                AnyWord(*mode);
            else
                Value(values[key]);
        }
        Symbol('}');
    }

    void ReadBindings(std::vector<std::pair<std::string, std::string>>& bindings)
    {
        Next();
        Symbol('{');
        while (m_Ok && !IsSymbol('}'))
        {
            auto& binding = bindings.emplace_back();
            Word("Bind") && String(binding.first) && Symbol(',') && AnyWord(binding.second);
        }
        Symbol('}');
    }

    // "combine" colour [, alpha]: operands, operators, lerp(x) and the Double or Quad scale.
    void ReadCombine(std::vector<std::string>& color, std::vector<std::string>& alpha)
    {
        Next();
        // A comma switches the target from the colour list to the alpha list: "previous * texture
        // + primary, previous" gives five colour strings and one alpha string.
        std::vector<std::string>* target = &color;
        // A combine has no closing token of its own. It stops in front of the stage's brace or the
        // next command and leaves that token current for ReadTextureStage.
        while (m_Ok && !IsSymbol('}') && !IsWord("constantColor") && !IsWord("combine"))
        {
            if (IsSymbol(','))
            {
                target = &alpha;
                Next();
                continue;
            }
            target->emplace_back(m_Token);
            Next();
        }
    }

    void ReadTextureStage(PlainTextureStage& stage)
    {
        Next();
        Symbol('[') && AnyWord(stage.texture) && Symbol(']') && Symbol('{');
        while (m_Ok && !IsSymbol('}'))
        {
            if (IsWord("constantColor"))
                Next(), Value(stage.constantColor);
            else if (IsWord("combine"))
                ReadCombine(stage.colorCombine, stage.alphaCombine);
            else
                m_Ok = false;
        }
        Symbol('}');
    }

    void ReadPass(PlainPass& pass)
    {
        Next();
        Symbol('{');
        // Commands are split by their keywords, not by lines, so "Cull Off ZWrite Off ZTest
        // LEqual" takes three rounds of this loop.
        while (m_Ok && !IsSymbol('}'))
        {
            if (IsWord("Name"))
                Next(), String(pass.name);
            else if (IsWord("Tags"))
                ReadTags(pass.tags);
            else if (IsWord("Cull") || IsWord("ZWrite") || IsWord("ZTest") || IsWord("Lighting") ||
                     IsWord("SeparateSpecular") || IsWord("ColorMask"))
            {
                // The key needs its own copy, since Next replaces the token it comes from.
                std::string key(m_Token);
                Next(), AnyWord(pass.states[key]);
            }
            else if (IsWord("Blend"))
            {
                std::string source, destination;
                Next(), AnyWord(source) && AnyWord(destination);
                // Both factors share one entry, here "SrcAlpha OneMinusSrcAlpha".
                pass.states["Blend"] = source + " " + destination;
            }
            else if (IsWord("AlphaTest"))
                Next(), AnyWord(pass.alphaTestFunction) && Value(pass.alphaTestReference);
            else if (IsWord("Fog"))
                ReadValueBlock(pass.fog, &pass.states["Fog"]);
            else if (IsWord("Material"))
                ReadValueBlock(pass.material, nullptr);
            else if (IsWord("BindChannels"))
                ReadBindings(pass.bindings);
            else if (IsWord("SetTexture"))
                ReadTextureStage(pass.stages.emplace_back());
            else
                m_Ok = false;
        }
        Symbol('}');
    }

    const std::string& m_Text;
    size_t m_Index = 0;
    TokenKind m_Kind = kEnd;
    std::string_view m_Token;
    bool m_Ok = true;
};

void BM_ParseShaderAgainstPlainReader(benchmark::State& state)
{
    const std::string& text = ShaderText();
    ShaderMessages messages;
    // Cleared by a failed parse on either side and not set again, as both lambdas combine their
    // result with its old value.
    bool parsed = true;
    size_t subShaders = 0;
    const auto engine = [&] {
        for (int repeat = 0; repeat < kRepeats; ++repeat)
        {
            auto shader = ParseTessarineText(text.data(), text.size(), kRendererGLES1, messages);
            parsed = parsed && shader != nullptr;
            benchmark::DoNotOptimize(shader.get());
        }
    };
    const auto baseline = [&] {
        for (int repeat = 0; repeat < kRepeats; ++repeat)
        {
            PlainShader shader;
            // Read comes before the flag so that the reader still does its full work after an
            // earlier failure.
            parsed = PlainShaderReader(text).Read(shader) && parsed;
            subShaders = shader.subShaders.size();
            benchmark::DoNotOptimize(shader.subShaders.data());
        }
    };
    // One run of each side comes before the measurement, so a text that either side rejects ends
    // in an error instead of a ratio.
    engine();
    baseline();
    // In whole numbers (2000 - 10) / 24 is 82, the number of copies MakeShaderText appends; the 10
    // are the 8 header and 2 closing lines.
    if (!parsed || subShaders != (kShaderLines - 10) / 24)
    {
        state.SkipWithError("the benchmark shader does not parse on both sides");
        return;
    }
    MeasureAgainstBaseline(state, "parse of a 2000-line shader x 100 / hand-written recursive-descent reader", engine,
                           baseline);
    // Each iteration is counted as kRepeats texts, matching the loop inside the lambdas.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kRepeats * static_cast<int64_t>(text.size()));
}
// UseManualTime reports the times passed to SetIterationTime instead of the library's own clock,
// and Iterations fixes the count at 15.
BENCHMARK(BM_ParseShaderAgainstPlainReader)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksAndPrintRatios(argc, argv);
}
