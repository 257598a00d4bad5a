// Compact text dumps of parse trees for the tests.
#include "Runtime/Shaders/Tests/ParserShaderDump.h"

#include "Runtime/Shaders/ParserGrabPass.h"
#include "Runtime/Shaders/ParserPass.h"
#include "Runtime/Shaders/ParserShader.h"
#include "Runtime/Shaders/ParserUsePass.h"
#include "Runtime/Utilities/StringUtility.h"

#include <algorithm>
#include <vector>

namespace
{

// Builds a plain-text dump of a parsed shader, one indented line per item, for comparing parse
// trees as strings. DumpParserShader walks the tree from header lines through properties and
// sub-shaders, and hands each pass to DumpPass, which appends to the same output string. State
// blocks and texture stages go through DumpParserState and DumpParserTexEnv, which can also be
// called alone. The helpers underneath return text and keep no shared state, so a dump depends
// only on the tree it is given.
std::string Number(float value)
{
    return FormatToString("%g", value);
}

std::string Float(const ParserFloat& value)
{
    // A reference prints as its bracketed name, such as [_Cutoff], and its literal value is not
    // shown. A literal 0.5 prints as 0.5.
    return value.isReference ? "[" + value.name + "]" : Number(value.value);
}

std::string Color(const ParserColor& color)
{
    // A colour can be one reference as a whole, or four components that may each be a reference,
    // as in (1,[_G],0,1).
    if (color.isReference)
    {
        return "[" + color.name + "]";
    }
    return "(" + Float(color.components[0]) + "," + Float(color.components[1]) + "," + Float(color.components[2]) +
           "," + Float(color.components[3]) + ")";
}

bool SameFloat(const ParserFloat& a, const ParserFloat& b)
{
    // The comparison is exact and covers all three members, so a reference whose unused literal
    // value differs still counts as different, although Float would print both alike.
    return a.isReference == b.isReference && a.name == b.name && a.value == b.value;
}

bool SameColor(const ParserColor& a, const ParserColor& b)
{
    if (a.isReference != b.isReference || a.name != b.name)
    {
        return false;
    }
    // The components are compared for references too, while Color prints just the name in that
    // case.
    for (int index = 0; index < 4; ++index)
    {
        if (!SameFloat(a.components[index], b.components[index]))
        {
            return false;
        }
    }
    return true;
}

// Lower-cased and sorted by name: the tag map is shared by the whole process and keeps the
// spelling seen first, so the dump must not depend on what other tests interned before.
std::string Tags(const ShaderTagMap& tags)
{
    std::vector<std::string> pairs;
    for (const auto& [name, value] : tags)
    {
        // Each pair becomes text before sorting, because the order of the map's ids depends on
        // interning. Lower-casing covers both name and value: LightMode=Vertex becomes
        // lightmode=vertex.
        pairs.push_back(ToLowerCopy(ShaderTagIDToName(name) + "=" + ShaderTagIDToName(value)));
    }
    // The sort key is the whole pair, so the equals sign takes part: tag1=x comes before tag=x,
    // because '1' sorts below '='.
    std::sort(pairs.begin(), pairs.end());
    std::string result = "tags{";
    for (size_t index = 0; index < pairs.size(); ++index)
    {
        result += (index ? "," : "") + pairs[index];
    }
    return result + "}";
}

std::string Channels(const VertexChannelBindings& channels)
{
    std::string result = "channels{";
    bool first = true;
    for (int target = 0; target < VertexChannelBindings::kTargetCount; ++target)
    {
        // Bit n of the mask says whether slots[n] is bound; unbound targets are skipped. Mask 9
        // with slots[0]=0 and slots[3]=2 gives channels{0:0,3:2}.
        if (channels.targetMask & (1u << target))
        {
            result += FormatToString("%s%d:%d", first ? "" : ",", target, channels.slots[target]);
            // The flag drops only once something was written, because target 0 may be unbound and
            // the index can't tell where commas belong.
            first = false;
        }
    }
    return result + "}";
}

// Collects the fields that changed into one line separated by single spaces, in the order of the
// Add calls. Reordering those calls changes the expected text of the tests.
class FieldList
{
public:
    // The value argument is evaluated by the caller even when changed is false, so it has to be
    // printable for defaults as well.
    template <typename T> void Add(bool changed, const char* name, const T& value)
    {
        if (changed)
        {
            m_Text += (m_Text.empty() ? "" : " ") + std::string(name) + "=" + Text(value);
        }
    }
    // For text that already carries its own label, such as channels{...} or tags{...}, where
    // name=value would repeat it.
    void AddRaw(bool changed, const std::string& text)
    {
        if (changed)
        {
            m_Text += (m_Text.empty() ? "" : " ") + text;
        }
    }
    const std::string& Get() const { return m_Text; }

private:
    // Bools and unscoped enums reach this overload by promotion, so true prints as 1. A float
    // would convert here too and lose its fraction, so floats have to pass through Number or Float
    // first.
    static std::string Text(int value) { return FormatInt(value); }
    static std::string Text(const std::string& value) { return value; }
    static std::string Text(const char* value) { return value; }

    std::string m_Text;
};

std::string Param(const ParserParam& param)
{
    // Name, index and size: a parameter _Tint with index 2 and size 4 prints as _Tint@2/4.
    return FormatToString("%s@%d/%d", param.name.c_str(), param.index, param.size);
}

std::string Params(const char* label, const std::vector<ParserParam>& params)
{
    // The leading space belongs to the result, so SubProgram appends it directly, while it adds
    // the space for keywords and channels itself.
    std::string result = std::string(" ") + label + "{";
    for (size_t index = 0; index < params.size(); ++index)
    {
        result += (index ? "," : "") + Param(params[index]);
    }
    return result + "}";
}

std::string SubProgram(const ParserSubProgram& program)
{
    // The program text is copied without escaping, so quotes or line breaks in it appear unchanged
    // in the dump. Empty keyword, channel and parameter lists leave no trace.
    std::string result = "subprogram \"" + program.text + "\"";
    if (!program.keywords.empty())
    {
        result += " keywords{";
        for (size_t index = 0; index < program.keywords.size(); ++index)
        {
            result += (index ? "," : "") + program.keywords[index];
        }
        result += "}";
    }
    if (program.channels.targetMask != 0)
    {
        result += " " + Channels(program.channels);
    }
    if (!program.vectorParams.empty())
    {
        result += Params("vector", program.vectorParams);
    }
    if (!program.matrixParams.empty())
    {
        result += Params("matrix", program.matrixParams);
    }
    if (!program.textureParams.empty())
    {
        result += Params("texture", program.textureParams);
    }
    return result;
}

// The type field alone picks the cast, and static_cast does not check it, so the field must agree
// with the real class. Whatever is neither a use pass nor a grab pass is treated as a ParserPass.
void DumpPass(const Tessarine::ParserBasePass& base, std::string& out)
{
    if (base.type == Tessarine::kParserPassUse)
    {
        out += "  usepass \"" + static_cast<const Tessarine::ParserUsePass&>(base).name + "\"\n";
        return;
    }
    if (base.type == Tessarine::kParserPassGrab)
    {
        const auto& grab = static_cast<const Tessarine::ParserGrabPass&>(base);
        out += "  grabpass \"" + grab.name + "\"" + (grab.tags.empty() ? "" : " " + Tags(grab.tags)) + "\n";
        return;
    }
    const auto& pass = static_cast<const Tessarine::ParserPass&>(base);
    const std::string state = DumpParserState(pass.state);
    // A pass whose state equals the defaults prints as the bare word, without a trailing space.
    out += "  pass" + (state.empty() ? "" : " " + state) + "\n";
    for (const ParserTexEnv& stage : pass.textures)
    {
        out += "    " + DumpParserTexEnv(stage) + "\n";
    }
    // Indexed by program type, so the names must follow the enum's order and there must be at
    // least kParserProgramTypeCount of them.
    static const char* const kProgramNames[] = {"none", "vp", "fp"};
    for (int type = 0; type < Tessarine::kParserProgramTypeCount; ++type)
    {
        // A null entry prints nothing, but a program block that exists with no sub-programs still
        // gets its heading.
        if (!pass.programs[type])
        {
            continue;
        }
        out += std::string("    program ") + kProgramNames[type] + "\n";
        for (const auto& program : *pass.programs[type])
        {
            out += "      " + SubProgram(*program) + "\n";
        }
    }
}

std::string Property(const ParserProperty& property)
{
    std::string result = "property " + property.name + " \"" + property.description + "\" ";
    const float* v = property.values;
    switch (property.type)
    {
    case kParserPropertyColor:
    case kParserPropertyVector:
        // Colours and vectors share the four-number form; the word in front is the only
        // difference.
        result += property.type == kParserPropertyColor ? "color" : "vector";
        result += "(" + Number(v[0]) + "," + Number(v[1]) + "," + Number(v[2]) + "," + Number(v[3]) + ")";
        break;
    case kParserPropertyFloat:
        result += "float " + Number(v[0]);
        break;
    case kParserPropertyRange:
        // The default comes first, then the limits: values 0.5, 0, 1 print as range 0.5 [0,1].
        result += "range " + Number(v[0]) + " [" + Number(v[1]) + "," + Number(v[2]) + "]";
        break;
    // Each type not named above is dumped as a texture, so a new non-texture property type needs
    // its own case.
    default:
        result += FormatToString("texture %d \"%s\"", property.texture.dimension, property.texture.defaultName.c_str());
        if (!property.texture.matrixName.empty())
        {
            result += " matrix=" + property.texture.matrixName;
        }
        if (property.texture.texGenMode != 0)
        {
            result += FormatToString(" texgen=%d", property.texture.texGenMode);
        }
        break;
    }
    return result;
}

} // namespace

std::string DumpParserState(const ParserState& state)
{
    // The baseline is a freshly constructed state, so changing a default in ParserState changes
    // which fields appear in the dumps.
    const ParserState d;
    FieldList fields;
    fields.Add(state.name != d.name, "name", state.name);
    fields.Add(state.zTest != d.zTest, "zTest", state.zTest);
    fields.Add(state.alphaTestFunc != d.alphaTestFunc, "alphaTest", state.alphaTestFunc);
    fields.Add(!SameFloat(state.alphaTestRef, d.alphaTestRef), "alphaRef", Float(state.alphaTestRef));
    fields.Add(!SameFloat(state.shininess, d.shininess), "shininess", Float(state.shininess));
    fields.Add(state.cull != d.cull, "cull", state.cull);
    fields.Add(state.zWrite != d.zWrite, "zWrite", state.zWrite);
    fields.Add(state.lighting != d.lighting, "lighting", state.lighting);
    fields.Add(state.alphaToMask != d.alphaToMask, "alphaToMask", state.alphaToMask);
    // The four factors form one field: if just one differs from its default, all four are printed.
    const bool blendChanged = state.blendSrc != d.blendSrc || state.blendDst != d.blendDst ||
                              state.blendSrcAlpha != d.blendSrcAlpha || state.blendDstAlpha != d.blendDstAlpha;
    fields.Add(blendChanged, "blend",
               FormatToString("%d,%d,%d,%d", state.blendSrc, state.blendDst, state.blendSrcAlpha, state.blendDstAlpha));
    fields.Add(state.colorMask != d.colorMask, "colorMask", state.colorMask);
    fields.Add(!SameColor(state.color, d.color), "color", Color(state.color));
    fields.Add(!SameColor(state.diffuse, d.diffuse), "diffuse", Color(state.diffuse));
    fields.Add(!SameColor(state.ambient, d.ambient), "ambient", Color(state.ambient));
    fields.Add(!SameColor(state.specular, d.specular), "specular", Color(state.specular));
    fields.Add(!SameColor(state.emission, d.emission), "emission", Color(state.emission));
    fields.Add(state.separateSpecular != d.separateSpecular, "separateSpecular", state.separateSpecular);
    fields.Add(!SameFloat(state.fogStart, d.fogStart), "fogStart", Float(state.fogStart));
    fields.Add(!SameFloat(state.fogEnd, d.fogEnd), "fogEnd", Float(state.fogEnd));
    fields.Add(!SameFloat(state.fogDensity, d.fogDensity), "fogDensity", Float(state.fogDensity));
    fields.Add(!SameColor(state.fogColor, d.fogColor), "fogColor", Color(state.fogColor));
    fields.Add(state.fogMode != d.fogMode, "fogMode", state.fogMode);
    // Factor and units are printed together when either changed, formatted as floats before they
    // reach the list.
    fields.Add(state.offsetFactor != d.offsetFactor || state.offsetUnits != d.offsetUnits, "offset",
               Number(state.offsetFactor) + "," + Number(state.offsetUnits));
    fields.Add(state.colorMaterial != d.colorMaterial, "colorMaterial", state.colorMaterial);
    // Channels and tags are tested for being empty, not compared with the default state.
    fields.AddRaw(state.channels.targetMask != 0, Channels(state.channels));
    fields.AddRaw(!state.tags.empty(), Tags(state.tags));
    fields.Add(state.lod != d.lod, "lod", state.lod);
    return fields.Get();
}

std::string DumpParserTexEnv(const ParserTexEnv& stage)
{
    // A dash marks a stage without a texture name, which keeps the column filled.
    std::string result = "stage " + (stage.textureName.empty() ? std::string("-") : stage.textureName);
    if (!stage.matrixName.empty())
    {
        result += " matrix=" + stage.matrixName;
    }
    if (stage.hasConstantColor)
    {
        result += " constant=" + Color(stage.constantColor);
    }
    // The combiner words are printed even when zero, padded to eight hex digits: 0x1100 becomes
    // 00001100.
    return result + FormatToString(" combine=%08x,%08x", stage.colorCombine, stage.alphaCombine);
}

// Example: a shader T with one sub-shader of lod 200 holding one default pass gives the lines
// shader "T", subshader lod=200 and, indented by two spaces, pass.
std::string DumpParserShader(const ParserShader& shader)
{
    std::string out = "shader \"" + shader.name + "\"\n";
    if (!shader.fallbackName.empty())
    {
        out += "fallback \"" + shader.fallbackName + "\"\n";
    }
    // Tested apart from the fallback name, so a tree with both set shows both lines.
    if (shader.fallbackOff)
    {
        out += "fallback off\n";
    }
    for (const auto& [name, shaderName] : shader.dependencies)
    {
        out += "dependency \"" + name + "\" \"" + shaderName + "\"\n";
    }
    for (const ParserProperty& property : shader.properties)
    {
        out += Property(property) + "\n";
    }
    for (const auto& subShader : shader.subShaders)
    {
        out += "subshader";
        // A lod of 0 is left out, the same as an empty tag map, so a plain sub-shader is a single
        // word.
        if (subShader->lod != 0)
        {
            out += FormatToString(" lod=%d", subShader->lod);
        }
        if (!subShader->tags.empty())
        {
            out += " " + Tags(subShader->tags);
        }
        out += "\n";
        for (const auto& pass : subShader->passes)
        {
            DumpPass(*pass, out);
        }
    }
    return out;
}
