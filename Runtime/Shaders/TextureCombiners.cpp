// Checking and applying texture combiner sets through the OpenGL ES 1.1 GL_COMBINE environment.
#include "Runtime/Shaders/TextureCombiners.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderTexEnv.h"
#include "Runtime/Shaders/TexEnv.h"

#include <GLES/gl.h>

#include <algorithm>

namespace
{
// Lets SetTextureCombiners trust its record of the last applied set; a function-local static is
// ready on first use.
bool& RenderLoopDrawingFlag()
{
    static bool drawing = false;
    return drawing;
}

// Set in a combiner word when it interpolates. Bits 8 and 9 then name the source of the factor and
// bits 10 to 12 its operand, instead of bits 8 to 10 naming a function.
constexpr uint32_t kInterpolateBit = 1u << 15;

// The order of these three tables is part of the word format, since bit fields index them
// directly. Reordering an entry would change the meaning of existing words.
const GLint kSources[4] = {GL_PREVIOUS, GL_TEXTURE, GL_CONSTANT, GL_PRIMARY_COLOR};
const GLint kOperands[4] = {GL_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_SRC_ALPHA};
const GLint kFunctions[8] = {GL_REPLACE,  GL_MODULATE,    GL_ADD,      GL_ADD_SIGNED,
                             GL_SUBTRACT, GL_INTERPOLATE, GL_DOT3_RGB, GL_DOT3_RGBA};

// The GL names of one half of the combiner, so that ApplyWord can serve both colour and alpha.
struct CombinerTargets
{
    GLenum combine;
    GLenum source[3];
    GLenum operand[3];
    GLenum scale;
};

const CombinerTargets kColorTargets = {GL_COMBINE_RGB,
                                       {GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB},
                                       {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB},
                                       GL_RGB_SCALE};
const CombinerTargets kAlphaTargets = {GL_COMBINE_ALPHA,
                                       {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA},
                                       {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA},
                                       GL_ALPHA_SCALE};

// Operand indices select from a table of four; the alpha form turns a colour operand into the
// matching alpha operand.
GLint Operand(uint32_t index, bool alphaForm)
{
    // Setting the low bit turns index 0 into 1 and 2 into 3, that is, each colour operand into its
    // alpha partner. The mask keeps the index within the table whatever higher bits the caller
    // left in.
    return kOperands[(index | (alphaForm ? 1u : 0u)) & 3u];
}

// The low bits hold the second argument, bits 8 to 15 the function or factor, bits 16 to 23 the
// first argument and the top byte the scale. For example, 0x01010100 has function 1 (modulate),
// first source 1 (texture), second source 0 (previous) and scale 1: texture times previous.
void ApplyWord(GfxDevice& device, int unit, const CombinerTargets& targets, uint32_t word, bool alphaWord)
{
    device.SetTexEnvi(unit, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    if (word & kInterpolateBit)
    {
        device.SetTexEnvi(unit, targets.combine, GL_INTERPOLATE);
        device.SetTexEnvi(unit, targets.source[2], kSources[(word >> 8) & 3u]);
        // The factor uses the alpha form even in a colour word.
        device.SetTexEnvi(unit, targets.operand[2], Operand((word >> 10) & 7u, true));
    }
    else
    {
        device.SetTexEnvi(unit, targets.combine, kFunctions[(word >> 8) & 7u]);
    }
    device.SetTexEnvi(unit, targets.source[0], kSources[(word >> 16) & 3u]);
    device.SetTexEnvi(unit, targets.operand[0], Operand((word >> 18) & 63u, alphaWord));
    device.SetTexEnvi(unit, targets.source[1], kSources[word & 3u]);
    device.SetTexEnvi(unit, targets.operand[1], Operand((word >> 2) & 63u, alphaWord));
    device.SetTexEnvf(unit, targets.scale, static_cast<float>(word >> 24));
}

// The declared dimension of the stage's texture property in the sheet, else in the global
// sheet; -1 when neither has it.
int StageDimension(const ShaderTexEnv& stage, const PropertySheet* sheet)
{
    const TexEnv* env = sheet != nullptr ? sheet->GetTexEnv(stage.textureNameId) : nullptr;
    if (env == nullptr)
    {
        const PropertySheet* global = GetGlobalPropertySheetIfExists();
        env = global != nullptr ? global->GetTexEnv(stage.textureNameId) : nullptr;
    }
    // This is the current dimension, which SetTexture replaces along with the texture.
    return env != nullptr ? env->GetDimension() : -1;
}

bool StageIsSupported(const ShaderTexEnv& stage, const PropertySheet* sheet)
{
    const uint32_t color = stage.colorCombine;
    // The multiply-add forms share the interpolate bit and have no GL_COMBINE equivalent.
    if ((color & kInterpolateBit) && (color & ((1u << 13) | (1u << 14))))
        return false;
    const std::pair<int, int> texGen = stage.GetTexGen(sheet);
    return TexEnvStageIsSupported(stage.textureNameId, StageDimension(stage, sheet), texGen.second);
}
} // namespace

bool IsRenderLoopDrawing()
{
    return RenderLoopDrawingFlag();
}

void SetRenderLoopDrawing(bool drawing)
{
    RenderLoopDrawingFlag() = drawing;
}

// Returns null if the set needs more units than the device has or if one stage cannot be sampled.
// Otherwise the caller owns the result and releases it with DeleteTextureCombiners. A count of 0
// gives a valid set without stages.
TextureCombiners* CreateTextureCombiners(int count, const ShaderTexEnv* stages, const PropertySheet* sheet)
{
    if (count > GetGraphicsCaps().maxTexUnits)
        return nullptr;
    for (int i = 0; i < count; ++i)
    {
        if (!StageIsSupported(stages[i], sheet))
            return nullptr;
    }
    return new TextureCombiners{count, stages};
}

void SetTextureCombiners(GfxDevice& device, const TextureCombiners* combiners, const PropertySheet* sheet,
                         const LocatedTexEnv* located)
{
    AppliedCombiners& applied = device.GetAppliedCombiners();
    // The comparison is by address, so new values inside the same sheet go unnoticed while the
    // render loop draws. Outside it the whole set is applied each time.
    if (IsRenderLoopDrawing() && applied.combiners == combiners && applied.sheet == sheet)
    {
        device.ActivateTextureUnit(0);
        return;
    }
    applied.combiners = combiners;
    applied.sheet = sheet;

    const int stageCount = combiners != nullptr ? combiners->count : 0;
    // Both the device and the engine limit the units that may be touched.
    const int unitCount = std::min<int>(GetGraphicsCaps().maxTexUnits, kMaxSupportedTextureUnits);
    for (int unit = 0; unit < unitCount; ++unit)
    {
        if (unit >= stageCount)
        {
            // The first unit without a stage turns off the rest in one call. A null set has no
            // stages, so it disables every unit from 0 on.
            device.DisableTextureUnits(unit, unitCount);
            break;
        }
        const ShaderTexEnv& stage = combiners->stages[unit];
        // Located environments are parallel to the stages, so located needs an entry for each of
        // them.
        TexEnv& env = located != nullptr ? stage.GetLocatedTexEnv(located[unit]) : stage.GetTexEnv(sheet);
        env.ApplyToUnit(unit, stage.textureNameId, sheet);
        const Vector2f scale = env.GetScale();
        const Vector2f uvScale = env.GetUVScale();
        const Vector2f offset = env.GetOffset();
        // The texture's UV scale goes into the scale only: a scale of 2 with a UV scale of 0.5 is
        // published as 1, and the offset is passed on as it is. ApplyToUnit comes first, but these
        // values do not depend on whether it skipped the load.
        const float scaleOffset[4] = {scale.x * uvScale.x, scale.y * uvScale.y, offset.x, offset.y};
        GfxDevice::SetTexEnvVectorProperty(device.GetTexEnvVectorTable(), stage.textureNameId, scaleOffset);
        if (stage.hasConstantColor)
        {
            const ColorRGBAf color = located != nullptr
                                         ? stage.constantColor.ResolveLocated(located[unit].constantColor)
                                         : stage.constantColor.Resolve(sheet);
            const GLfloat values[4] = {color.r, color.g, color.b, color.a};
            // This call acts on the active unit. ApplyToUnit leaves its unit active on both of its
            // paths, so it has to run before this.
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, values);
        }
        ApplyTextureCombiner(device, unit, stage.colorCombine, stage.alphaCombine);
    }
    // Both ways out of the function leave unit 0 active.
    device.ActivateTextureUnit(0);
}

// Needed when texture state has changed behind the record that SetTextureCombiners compares with.
void ResetTextureCombinerCache(GfxDevice& device)
{
    device.GetAppliedCombiners().Clear();
}

// Clears the caller's pointer too, so a second call is harmless; deleting null does nothing.
void DeleteTextureCombiners(TextureCombiners*& combiners)
{
    delete combiners;
    combiners = nullptr;
}

// Sends a word to the device only if it differs from the one cached for the unit, so stages with
// equal words cost no GL state changes.
void ApplyTextureCombiner(GfxDevice& device, int unit, uint32_t colorWord, uint32_t alphaWord)
{
    uint32_t& colorCache = device.GetUnitColorCombiner(unit);
    uint32_t& alphaCache = device.GetUnitAlphaCombiner(unit);
    if (colorWord != colorCache)
    {
        ApplyWord(device, unit, kColorTargets, colorWord, false);
        colorCache = colorWord;
        // The dot-product functions write alpha too: the alpha word is not applied. (Bits 8-10
        // of the interpolate form name its factor, not a function, so they do not count here.)
        if (!(colorWord & kInterpolateBit) && ((colorWord >> 8) & 7u) > 5)
        {
            alphaCache = alphaWord;
            return;
        }
    }
    if (alphaWord != alphaCache)
    {
        // The alpha flag turns colour operands in the word into alpha ones.
        ApplyWord(device, unit, kAlphaTargets, alphaWord, true);
        alphaCache = alphaWord;
    }
}
