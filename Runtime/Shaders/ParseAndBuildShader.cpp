// Parse tree to runtime shader: properties, sub-shaders, passes with their shared device state
// objects, texture stages and GPU program sets, then fallback, UsePass and dependency resolution.
#include "Runtime/Shaders/ParseAndBuildShader.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GpuProgram.h"
#include "Runtime/Shaders/GpuProgramCache.h"
#include "Runtime/Shaders/IntShader.h"
#include "Runtime/Shaders/ParserGrabPass.h"
#include "Runtime/Shaders/ParserUsePass.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/ProgramVariants.h"
#include "Runtime/Shaders/PropertyDescriptionList.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderMessages.h"
#include "Runtime/Shaders/SubShader.h"
#include "Runtime/Shaders/TessarineParser.h"
#include "Runtime/Shaders/UsePass.h"

using Tessarine::Pass;

namespace
{
// Turns a property name of the parse tree into the integer index that run-time state, texture
// stages and descriptions store in its place. Vector parameters of GPU programs are the exception:
// BuildGpuProgram hands their names on as text.
int PropertyID(const std::string& name)
{
    return FastPropertyName(name.c_str()).index;
}

ShaderFloat ConvertFloat(const ParserFloat& parsed)
{
    // A reference keeps only the property's id, to be resolved against a property sheet later. Its
    // parsed value is just the default 0, which is why isReference decides before the value is
    // read.
    return parsed.isReference ? ShaderFloat::Reference(PropertyID(parsed.name)) : ShaderFloat::Literal(parsed.value);
}

ShaderColor ConvertColor(const ParserColor& parsed)
{
    ShaderColor result;
    // A whole-colour reference sets nameId alone and returns before the loop, since its parsed
    // components are only defaults. Otherwise each component converts by itself, so one colour can
    // mix a literal red of 0.5 with a referenced alpha.
    if (parsed.isReference)
    {
        result.nameId = PropertyID(parsed.name);
        return result;
    }
    for (int i = 0; i < 4; ++i)
        result.components[i] = ConvertFloat(parsed.components[i]);
    return result;
}

void AddPropertyDescription(PropertyDescriptionList& list, const ParserProperty& property)
{
    const int nameId = PropertyID(property.name);
    const float* v = property.values;
    switch (property.type)
    {
    case kParserPropertyColor:
        list.AddColor(nameId, property.description, v[0], v[1], v[2], v[3]);
        break;
    case kParserPropertyVector:
        list.AddVector(nameId, property.description, v[0], v[1], v[2], v[3]);
        break;
    case kParserPropertyFloat:
        list.AddFloat(nameId, property.description, v[0]);
        break;
    case kParserPropertyRange:
        // The order is default, minimum, maximum, as the parser stores it: a range from 0 to 1
        // with default 0.5 arrives as 0.5, 0, 1.
        list.AddRange(nameId, property.description, v[0], v[1], v[2]);
        break;
    case kParserPropertyTexture: {
        TexEnvDescription texture;
        texture.hasMatrix = !property.texture.matrixName.empty();
        if (texture.hasMatrix)
            texture.matrixNameId = PropertyID(property.texture.matrixName);
        texture.defaultTextureNameId = PropertyID(property.texture.defaultName);
        texture.declaredDimension = property.texture.dimension;
        texture.dimension = property.texture.dimension;
        texture.texGenMode = property.texture.texGenMode;
        list.AddTexture(nameId, property.description, texture);
        break;
    }
    default:
        break;
    }
}

ShaderTexEnv BuildTextureStage(const ParserTexEnv& parsed)
{
    ShaderTexEnv stage;
    stage.textureNameId = PropertyID(parsed.textureName);
    // -1 marks a stage without a texture matrix, so no name lookup is made for it.
    stage.matrixNameId = parsed.matrixName.empty() ? -1 : PropertyID(parsed.matrixName);
    stage.colorCombine = parsed.colorCombine;
    stage.alphaCombine = parsed.alphaCombine;
    if (parsed.hasConstantColor)
    {
        stage.constantColor = ConvertColor(parsed.constantColor);
        stage.hasConstantColor = true;
    }
    return stage;
}
} // namespace

std::unique_ptr<IntShader> ParseAndBuildShader(const char* text, size_t length, std::unique_ptr<ParserShader>& parsed,
                                               ShaderMessages& messages, std::string* outShaderName)
{
    messages.ClearTransient();
    // Every parse is made for this device's kind, fixed-function OpenGL ES 1.x.
    TessarineParser parser(kRendererGLES1, messages);
    parsed = parser.ParseText(text, length);
    // Written before the failure check, so the caller has the name to report even when the result
    // is null.
    if (outShaderName != nullptr)
        *outShaderName = parser.GetCurrentShaderName();
    // A tree can exist although errors were reported, so both are tested. The tree stays in parsed
    // for the caller either way; only the runtime shader is withheld.
    if (!parsed || messages.HasErrors())
        return nullptr;

    std::unique_ptr<IntShader> shader = BuildRuntimeShader(*parsed, messages);
    // Each parse has a context of its own, so the nested parses that fallback resolution may
    // start cannot overwrite this shader's name.
    shader->ResolveFallbacks(parsed->name, messages);
    // Tested after fallback resolution, because what is left then decides, not what the text
    // itself held. With Fallback Off the result is still null, but no message is added here.
    if (shader->GetSubShaders().empty())
    {
        if (!shader->fallbackOff)
            messages.Add("No subshaders can run on this graphics card", -1, true, false);
        return nullptr;
    }
    return shader;
}

std::unique_ptr<IntShader> BuildRuntimeShader(const ParserShader& parsed, ShaderMessages& messages)
{
    auto shader = std::make_unique<IntShader>();
    // A shader that names itself would lead fallback resolution back to the same shader, so the
    // name is not taken over and an error is recorded. The build still goes on:
    // ParseAndBuildShader tests for errors before this call, so this message alone does not make
    // its result null.
    if (parsed.name != parsed.fallbackName)
        shader->fallbackName = parsed.fallbackName;
    else
        messages.Add("can't fallback to the same shader name '" + parsed.fallbackName + "'", 0, true, false);
    shader->dependencies = parsed.dependencies;
    shader->fallbackOff = parsed.fallbackOff;

    auto descriptions = std::make_unique<PropertyDescriptionList>();
    for (const ParserProperty& property : parsed.properties)
        AddPropertyDescription(*descriptions, property);
    shader->SetPropertyDescriptions(std::move(descriptions));

    for (const auto& subShader : parsed.subShaders)
        shader->AddSubShader(BuildSubShader(*subShader, messages));
    return shader;
}

std::unique_ptr<SubShader> BuildSubShader(const ParserSubShader& parsed, ShaderMessages& messages)
{
    auto subShader = std::make_unique<SubShader>();
    for (const auto& parsedPass : parsed.passes)
    {
        Pass* pass = nullptr;
        // The type field picks the static_cast, so it must match the real class of the parsed
        // pass; the constructors of the parsed passes set it.
        switch (parsedPass->type)
        {
        case Tessarine::kParserPassNormal:
            pass = BuildPass(static_cast<const Tessarine::ParserPass&>(*parsedPass), messages);
            break;
        case Tessarine::kParserPassUse:
            pass = new Tessarine::UsePass(static_cast<const Tessarine::ParserUsePass&>(*parsedPass).name);
            break;
        case Tessarine::kParserPassGrab: {
            const auto& grab = static_cast<const Tessarine::ParserGrabPass&>(*parsedPass);
            pass = new Pass(Pass::kGrabPass);
            pass->name = grab.name;
            pass->tags = grab.tags;
            break;
        }
        default:
            // Goes on with the outer loop, since pass is still null here and must reach neither
            // AddPass nor Release.
            continue;
        }
        // The sub-shader takes its own reference; the build's goes.
        subShader->AddPass(pass);
        pass->Release();
    }
    for (const auto& [tag, value] : parsed.tags)
        subShader->tags.insert({tag, value});
    subShader->lod = parsed.lod;
    return subShader;
}

Pass* BuildPass(const Tessarine::ParserPass& parsed, ShaderMessages& messages)
{
    auto* pass = new Pass(Pass::kNormalPass);
    // State comes first because it fills pass->channels, which SetProgram hands to the program
    // set's Prepare. In the other order Prepare would not see the parsed bindings, and copying
    // them afterwards would overwrite any change it had made.
    CreatePassStateObjects(*pass, parsed.state);
    for (int type = 0; type < Tessarine::kParserProgramTypeCount; ++type)
    {
        if (!parsed.programs[type])
            continue;
        ProgramVariants* variants = BuildProgramVariants(*parsed.programs[type], messages);
        pass->SetProgram(type, variants);
        // SetProgram takes a reference of its own for a valid set and none for an invalid one.
        // Dropping the build's reference therefore leaves 2 - 1 = 1 holder in the first case and
        // no holder in the second.
        variants->Release();
    }
    for (const ParserTexEnv& stage : parsed.textures)
        pass->textureStages.push_back(BuildTextureStage(stage));
    return pass;
}

void CreatePassStateObjects(Pass& pass, const ParserState& parsed)
{
    pass.name = parsed.name;
    pass.shininess = ConvertFloat(parsed.shininess);
    pass.lighting = parsed.lighting;
    pass.alphaToMask = parsed.alphaToMask;
    pass.color = ConvertColor(parsed.color);
    pass.diffuse = ConvertColor(parsed.diffuse);
    pass.ambient = ConvertColor(parsed.ambient);
    pass.specular = ConvertColor(parsed.specular);
    pass.emission = ConvertColor(parsed.emission);
    pass.separateSpecular = parsed.separateSpecular;
    pass.fogStart = ConvertFloat(parsed.fogStart);
    pass.fogEnd = ConvertFloat(parsed.fogEnd);
    pass.fogDensity = ConvertFloat(parsed.fogDensity);
    pass.fogColor = ConvertColor(parsed.fogColor);
    pass.fogMode = parsed.fogMode;
    pass.colorMaterial = parsed.colorMaterial;
    pass.alphaTestRef = ConvertFloat(parsed.alphaTestRef);

    GfxDevice& device = GetGfxDevice();
    DepthStateDesc depth;
    depth.depthWrite = parsed.zWrite;
    // The parser's codes are cast straight to the device enums, here and for culling, blending and
    // the alpha test below. The two numberings must stay equal; changing one alone would silently
    // alter the render state.
    depth.depthFunc = static_cast<CompareFunction>(parsed.zTest);
    pass.depthState = device.CreateDepthState(depth);

    RasterStateDesc raster;
    raster.cullMode = static_cast<CullMode>(parsed.cull);
    raster.depthBias = TessarineParser::NumberToInt(parsed.offsetUnits);
    raster.slopeScaledDepthBias = parsed.offsetFactor;
    pass.rasterState = device.CreateRasterState(raster);

    // The alpha-test reference stays in the pass and is resolved when the pass is applied.
    BlendStateDesc blend;
    blend.srcBlend = static_cast<BlendFactor>(parsed.blendSrc);
    blend.dstBlend = static_cast<BlendFactor>(parsed.blendDst);
    blend.srcBlendAlpha = static_cast<BlendFactor>(parsed.blendSrcAlpha);
    blend.dstBlendAlpha = static_cast<BlendFactor>(parsed.blendDstAlpha);
    // The mask is a sum of R 8, G 4, B 2 and A 1, so the default 15 writes all four channels, and
    // the value fits a byte.
    blend.renderTargetWriteMask = static_cast<uint8_t>(parsed.colorMask);
    blend.alphaTest = static_cast<CompareFunction>(parsed.alphaTestFunc);
    pass.blendState = device.CreateBlendState(blend);

    pass.channels = parsed.channels;
    for (const auto& [tag, value] : parsed.tags)
        pass.tags.insert({tag, value});
}

ProgramVariants* BuildProgramVariants(const std::vector<std::unique_ptr<ParserSubProgram>>& list,
                                      ShaderMessages& messages)
{
    auto* variants = new ProgramVariants();
    for (const auto& subProgram : list)
        variants->Add(BuildGpuProgram(*subProgram, messages));
    return variants;
}

std::unique_ptr<GpuProgram> BuildGpuProgram(const ParserSubProgram& parsed, ShaderMessages& messages)
{
    // Tested before the cache is asked, so a text that is left out creates no program and is never
    // looked up there.
    if (ClassifyGpuProgramText(parsed.text) == 0)
        return nullptr;
    // The cache is asked by text, while the keyword mask, channels and parameters set below belong
    // to this GpuProgram object.
    auto program = std::make_unique<GpuProgram>(GetGpuProgramCache().GetOrCreate(parsed.text, messages));
    program->keywordMask = ShaderKeywordSetFromNames(parsed.keywords).GetMask();
    program->channels = parsed.channels;
    for (const ParserParam& param : parsed.vectorParams)
        program->AddVectorParam(param.index, param.size, param.name);
    for (const ParserParam& param : parsed.matrixParams)
        program->AddMatrixParam(param.index, PropertyID(param.name), param.size, 4);
    for (const ParserParam& param : parsed.textureParams)
        program->AddTextureParam(param.index, PropertyID(param.name), param.size);
    return program;
}
