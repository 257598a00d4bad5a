// Runtime passes: applying, the device support test, light-mode tags and vertex channels.
#include "Runtime/Shaders/Pass.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ProgramVariants.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Shaders/TextureCombiners.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <algorithm>

namespace
{
// Vertex channel sources and targets (see VertexChannelBindings).
enum
{
    kSourceVertex = 0,
    kSourceNormal = 1,
    kSourceColor = 2,
    kSourceTexCoord0 = 3,
    kTargetVertex = 1,
    kTargetColor = 2,
    kTargetNormal = 3,
    kTargetTexCoord = 4,
    kTargetTexCoord0 = 5,
    // Stages map to targets from kTargetTexCoord0 up: stage 2 binds 5 + 2 = 7, and the last stage
    // allowed, 7, binds 12.
    kMaxTexCoordTargets = 8
};

// The index in this table is the light mode's number, so the order must follow the mode constants.
// ParseTags searches the table and GetLightModeName reads it back.
const char* const kLightModeNames[kLightModeCount] = {"ALWAYS",       "VERTEX",         "VERTEXLM",    "VERTEXLMRGBM",
                                                      "FORWARDBASE",  "FORWARDADD",     "PREPASSBASE", "PREPASSFINAL",
                                                      "SHADOWCASTER", "SHADOWCOLLECTOR"};

bool IsConstantColorFactor(int factor)
{
    // Holds only while the constant-colour and constant-alpha factors form one unbroken run in the
    // enum.
    return factor >= kBlendConstantColor && factor <= kBlendOneMinusConstantAlpha;
}

// Binds what a stage's texgen mode reads: nothing for object-linear, the normal for the
// reflection and sphere modes, else the first texture coordinates.
void BindStageTexCoords(VertexChannelBindings& channels, int stage, int texGen)
{
    if (texGen == kTexGenObject)
        return;
    if (texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal)
        channels.Bind(kSourceNormal, kTargetNormal);
    else if (stage < kMaxTexCoordTargets)
        channels.Bind(kSourceTexCoord0, kTargetTexCoord0 + stage);
}
} // namespace

const char* GetLightModeName(int mode)
{
    return mode >= 0 && mode < kLightModeCount ? kLightModeNames[mode] : "";
}

GrabPassHooks& GetGrabPassHooks()
{
    static GrabPassHooks hooks;
    return hooks;
}

namespace Tessarine
{
Pass::Pass(Type type) : m_Type(type)
{
}

Pass::~Pass()
{
    DeleteTextureCombiners(m_Combiners);
}

void Pass::Release()
{
    // The last release destroys the pass, so a caller must not use its pointer after giving up its
    // reference.
    if (--m_RefCount > 0)
        return;
    delete this;
}

const VertexChannelBindings* Pass::Apply(const PropertySheet* sheet)
{
    // Passes other than normal ones return null instead of channel bindings. The pointer returned
    // below points into this pass and is valid only while the pass lives.
    if (m_Type != kNormalPass)
    {
        // Grab passes copy the screen for the camera being rendered into _GrabTexture.
        const GrabPassHooks& hooks = GetGrabPassHooks();
        if (m_Type == kGrabPass && hooks.grab != nullptr)
            hooks.grab();
        return nullptr;
    }
    // The sheet's values are gathered once, and both the device state and the combiners read that
    // record. m_Combiners is created by IsSupported, so that test comes before the first Apply of
    // a normal pass.
    const LocatedValues& at = Locate(sheet);
    ApplyLocated(at);
    SetTextureCombiners(GetGfxDevice(), m_Combiners, sheet, at.stages);
    return &channels;
}

void Pass::LocateStages(const PropertySheet* sheet, LocatedValues& located) const
{
    // The combiners run at most the device's units, never more than a record holds.
    static_assert(kMaxLocatedStages >= kMaxSupportedTextureUnits);
    const size_t count = std::min<size_t>(textureStages.size(), kMaxLocatedStages);
    for (size_t i = 0; i < count; ++i)
        located.stages[i] = textureStages[i].Locate(sheet);
}

bool Pass::IsSupported(const PropertySheet* sheet)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (m_Type == kGrabPass)
    {
        const GrabPassHooks& hooks = GetGrabPassHooks();
        return hooks.grab != nullptr && hooks.canGrab != nullptr && hooks.canGrab();
    }
    if (m_Type == kUsePass)
        return false;
    if (!caps.fixedFunctionPassesCanRun &&
        (programs[kVertexProgram] == nullptr || programs[kFragmentProgram] == nullptr))
        return false;
    if (!CanBlend())
        return false;
    // The combiners are built once and kept. Later calls that get this far return true at once,
    // even for another sheet or after textureStages has changed.
    if (m_Combiners != nullptr)
        return true;
    m_Combiners = CreateTextureCombiners(static_cast<int>(textureStages.size()), textureStages.data(), sheet);
    return m_Combiners != nullptr;
}

bool Pass::CanBlend() const
{
    if (programFailed)
        return false;
    const BlendStateDesc desc = blendState != nullptr ? blendState->desc : BlendStateDesc();
    const GraphicsCaps& caps = GetGraphicsCaps();
    if ((IsConstantColorFactor(desc.srcBlend) || IsConstantColorFactor(desc.dstBlend)) && !caps.hasBlendConstantColor)
        return false;
    // A source factor taken from the source colour, or a destination factor from the destination
    // colour, multiplies a colour by itself or its complement, for example 0.5 * 0.5 = 0.25. This
    // needs its own device capability; the crossed combinations do not count.
    const bool usesSrcDstColor = desc.srcBlend == kBlendSrcColor || desc.srcBlend == kBlendOneMinusSrcColor ||
                                 desc.dstBlend == kBlendDstColor || desc.dstBlend == kBlendOneMinusDstColor;
    if (usesSrcDstColor && !caps.hasSrcDstColorBlend)
        return false;
    if (caps.hasSeparateAlphaBlend)
        return true;
    // Without separate alpha blending one factor pair serves colour and alpha, so the pairs must
    // agree: the parser's default of 1, 0 for both passes, while 1, 1 for colour with 1, 0 for
    // alpha fails.
    return desc.srcBlendAlpha == desc.srcBlend && desc.dstBlendAlpha == desc.dstBlend;
}

int Pass::ParseTags()
{
    static const int lightModeTag = ShaderTagToID("LIGHTMODE");
    static const int requireOptionsTag = ShaderTagToID("REQUIREOPTIONS");

    int mode = lighting ? kLightModeVertex : kLightModeAlways;
    const auto lightModeValue = tags.find(lightModeTag);
    if (lightModeValue != tags.end())
    {
        const std::string value = ShaderTagIDToName(lightModeValue->second);
        // -1 means no match yet; it keeps the loop running and afterwards tells an unknown name
        // from a found one. An unknown name becomes Always even when lighting is on.
        mode = -1;
        for (int m = 0; m < kLightModeCount && mode < 0; ++m)
        {
            if (StrICmp(value.c_str(), kLightModeNames[m]) == 0)
                mode = m;
        }
        if (mode < 0)
        {
            ErrorString("Invalid lightMode: " + value);
            mode = kLightModeAlways;
        }
    }
    // The mode sits from bit 16 up and bit 0 is the soft vegetation option: mode 4, FORWARDBASE,
    // gives 0x40000, or 0x40001 with the option.
    m_LightModeAndOptions = mode << 16;
    const auto options = tags.find(requireOptionsTag);
    if (options != tags.end() &&
        ToUpperCopy(ShaderTagIDToName(options->second)).find("SOFTVEGETATION") != std::string::npos)
        m_LightModeAndOptions |= 1;
    return mode;
}

void Pass::SpreadGenericTexCoords(const PropertySheet* sheet)
{
    const int source = channels.slots[kTargetTexCoord];
    for (size_t i = 0; i < textureStages.size() && i < kMaxTexCoordTargets; ++i)
    {
        const TexEnv* env = sheet != nullptr ? sheet->GetTexEnv(textureStages[i].textureNameId) : nullptr;
        // Only stages whose texture has texgen disabled take the generic source. With source 3 and
        // two such stages, targets 5 and 6 both read 3; without a sheet nothing is bound.
        if (env != nullptr && env->GetTexGenMode() == kTexGenDisabled)
            channels.Bind(source, kTargetTexCoord0 + static_cast<int>(i));
    }
}

void Pass::SetupDefaultChannels(const PropertySheet* sheet)
{
    channels.Bind(kSourceVertex, kTargetVertex);
    if (lighting)
        channels.Bind(kSourceNormal, kTargetNormal);
    if (colorMaterial != kColorMatDisabled)
        channels.Bind(kSourceColor, kTargetColor);
    for (size_t i = 0; i < textureStages.size(); ++i)
        BindStageTexCoords(channels, static_cast<int>(i), textureStages[i].GetTexGen(sheet).second);
    // With a fragment program but no vertex program, each program of the set adds its own
    // channels, so the bindings cover them all.
    if (programs[kFragmentProgram] != nullptr && programs[kVertexProgram] == nullptr)
    {
        for (const auto& program : programs[kFragmentProgram]->GetPrograms())
            BindSubprogramChannels(*program, channels, sheet);
    }
}

void Pass::SetupChannels(VertexChannelBindings& accumulator, const PropertySheet* sheet)
{
    if (channels.targetMask != 0)
    {
        if (programs[kVertexProgram] == nullptr)
        {
            // -1 marks an unbound slot. Explicit bindings without a generic texture coordinate are
            // already complete and merge unchanged.
            if (channels.slots[kTargetTexCoord] == -1)
            {
                accumulator.MergeFrom(channels);
                return;
            }
            SpreadGenericTexCoords(sheet);
        }
        // The generic target never reaches the accumulator from this branch: it has been spread
        // over the stages, or a vertex program is present and it is dropped without spreading.
        channels.Unbind(kTargetTexCoord);
    }
    else
        SetupDefaultChannels(sheet);
    accumulator.MergeFrom(channels);
}

void Pass::SetProgram(int type, ProgramVariants* variants)
{
    if (variants == nullptr || type <= 0 || type >= kProgramTypeCount)
        return;
    if (!variants->IsValid())
    {
        // The flag makes CanBlend fail, and with it IsSupported. The refused set is not retained,
        // and a set already in the slot stays.
        programFailed = true;
        return;
    }
    // Retaining before the old set is released keeps the set alive when the same one is assigned
    // again.
    variants->Retain();
    if (programs[type] != nullptr)
        programs[type]->Release();
    programs[type] = variants;
    variants->Prepare(channels);
}

bool Pass::Resolve(std::vector<Pass*>& /*passes*/, std::vector<int>& /*referencedShaders*/,
                   ShaderMessages& /*messages*/)
{
    // A plain pass refers to no other shader, so it leaves all three arguments untouched.
    return false;
}
} // namespace Tessarine
