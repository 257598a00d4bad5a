// Program variant sets: acceptance, shadow keywords and vertex channel needs.
#include "Runtime/Shaders/ProgramVariants.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/GpuProgram.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/VertexChannelBindings.h"

namespace
{
struct ShadowKeywordBits
{
    uint32_t depth;
    uint32_t screen;
    uint32_t cube;
};

uint32_t KeywordBit(const char* name)
{
    const int index = ShaderKeywordFromName(name);
    return index < 32 ? 1u << index : 0u;
}

const ShadowKeywordBits& ShadowBits()
{
    // Looked up once per run; the built-in keywords are registered first, so they are fixed.
    static const ShadowKeywordBits bits{KeywordBit("SHADOWS_DEPTH"), KeywordBit("SHADOWS_SCREEN"),
                                        KeywordBit("SHADOWS_CUBE")};
    return bits;
}

// This device runs fixed-function OpenGL ES only.
bool DeviceAcceptsGpuPrograms()
{
    return false;
}

enum
{
    kTargetTexCoord0 = 5,
    kSourceNormal = 1,
    kSourceTexCoord0 = 3,
    kTargetNormal = 3
};
constexpr size_t kMaxTexCoordTargets = 8;
} // namespace

ProgramVariants::ProgramVariants() = default;
ProgramVariants::~ProgramVariants() = default;

void ProgramVariants::Add(std::unique_ptr<GpuProgram> program)
{
    if (!program)
        return;
    m_Offered = true;
    if (program->GetCacheEntry() != nullptr && DeviceAcceptsGpuPrograms())
        m_Programs.push_back(std::move(program));
    else
        m_Refused = true;
}

void ProgramVariants::Release()
{
    if (--m_RefCount > 0)
        return;
    delete this;
}

void ProgramVariants::Prepare(VertexChannelBindings& passChannels)
{
    GetShadowKeywordMasks(*this);
    // Program objects that would add channel needs of their own do not exist on this device.
    for (const auto& program : m_Programs)
        passChannels.MergeFrom(program->channels);
}

uint32_t GetShadowKeywordMasks(ProgramVariants& variants)
{
    const ShadowKeywordBits& bits = ShadowBits();
    const uint32_t shadowMask = bits.depth | bits.screen | bits.cube;
    variants.m_UsesShadowKeywords = false;
    for (const auto& program : variants.m_Programs)
    {
        if ((program->keywordMask & shadowMask) != 0)
        {
            variants.m_UsesShadowKeywords = true;
            break;
        }
    }
    return bits.screen | bits.cube;
}

void BindSubprogramChannels(const GpuProgram& program, VertexChannelBindings& passChannels, const PropertySheet* sheet)
{
    const auto& textures = program.GetTextureParams();
    // Texture coordinate targets exist for eight units only.
    for (size_t i = 0; i < textures.size() && i < kMaxTexCoordTargets; ++i)
    {
        const int texGen = GetShaderPropertyTexGen(sheet, textures[i].nameId).second;
        if (texGen == kTexGenObject)
            continue;
        if (texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal)
            passChannels.Bind(kSourceNormal, kTargetNormal);
        else
            passChannels.Bind(kSourceTexCoord0, kTargetTexCoord0 + static_cast<int>(i));
    }
}
