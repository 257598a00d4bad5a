// Sub-shaders: pass lists, lighting paths, vertex channels and the device support test.
#include "Runtime/Shaders/SubShader.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/ProgramVariants.h"
#include "Runtime/Utilities/StringUtility.h"

using Tessarine::Pass;

namespace
{
// Returns the id of the pass's light mode value, or -1 without the tag. The tag name is interned
// once, on the first call.
int LightModeTagValue(const Pass& pass)
{
    static const int lightModeTag = ShaderTagToID("LIGHTMODE");
    const auto found = pass.tags.find(lightModeTag);
    return found != pass.tags.end() ? found->second : -1;
}

bool LightModeTagIs(const Pass& pass, const char* mode)
{
    const int value = LightModeTagValue(pass);
    // The name returned is the spelling interned first, which may be in any letter case, hence the
    // comparison without regard to case.
    return value != -1 && StrICmp(ShaderTagIDToName(value).c_str(), mode) == 0;
}

bool PassUsesShadowKeywords(const Pass& pass)
{
    for (const ProgramVariants* variants : pass.programs)
    {
        if (variants != nullptr && variants->UsesShadowKeywords())
            return true;
    }
    return false;
}
} // namespace

SubShader::~SubShader()
{
    for (Pass* pass : m_Passes)
        pass->Release();
}

void SubShader::CopyFrom(const SubShader& other)
{
    for (Pass* pass : m_Passes)
        pass->Release();
    m_Passes = other.m_Passes;
    for (Pass* pass : m_Passes)
        pass->Retain();
    // Counted afresh from the list, so shadow passes that CanRun had left out of other's count are
    // included again.
    m_PassCount = static_cast<int>(m_Passes.size());
    tags = other.tags;
    m_Channels = other.m_Channels;
    lod = other.lod;
    m_LightingPathMask = 0;
    m_HasForwardAddPass = m_UsesShadowKeywords = m_ShadowOnly = false;
}

void SubShader::AddPass(Pass* pass)
{
    pass->Retain();
    m_Passes.push_back(pass);
    ++m_PassCount;
}

void SubShader::AddPassFront(Pass* pass)
{
    pass->Retain();
    m_Passes.insert(m_Passes.begin(), pass);
    ++m_PassCount;
}

// Each pass in out carries a reference that the caller must release. Clearing out releases
// nothing, so it must not come in holding references.
void SubShader::FindPassesByName(const std::string& name, std::vector<Pass*>& out) const
{
    out.clear();
    for (Pass* pass : m_Passes)
    {
        if (pass->name == name)
        {
            pass->Retain();
            out.push_back(pass);
        }
    }
}

bool SubShader::IsShadowPass(const Pass& pass)
{
    return LightModeTagIs(pass, "SHADOWCASTER") || LightModeTagIs(pass, "SHADOWCOLLECTOR");
}

void SubShader::ComputeLightingPaths()
{
    m_LightingPathMask = 0;
    m_UsesShadowKeywords = false;
    bool hasAlwaysPass = false;
    for (Pass* pass : m_Passes)
    {
        switch (pass->ParseTags())
        {
        case kLightModeVertex:
            m_LightingPathMask |= 1 << kPathVertexLit;
            break;
        case kLightModeVertexLM:
        case kLightModeVertexLMRGBM:
            m_LightingPathMask |= 1 << kPathVertexLightmapped;
            break;
        case kLightModeForwardBase:
            m_LightingPathMask |= 1 << kPathForward;
            break;
        case kLightModePrepassBase:
        case kLightModePrepassFinal:
            m_LightingPathMask |= 1 << kPathDeferredPrepass;
            break;
        // An additive pass sets only the flag and no path bit, so it cannot make the sub-shader
        // serve the forward path by itself.
        case kLightModeForwardAdd:
            m_HasForwardAddPass = true;
            break;
        case kLightModeAlways:
            hasAlwaysPass = true;
            break;
        default:
            break;
        }
        if (PassUsesShadowKeywords(*pass))
            m_UsesShadowKeywords = true;
    }
    // Always passes matter only when no other pass set a bit: alone they give bits 0 and 2, a mask
    // of 5, while beside a forward base pass the mask stays 4.
    if (m_LightingPathMask == 0 && hasAlwaysPass)
        m_LightingPathMask = (1 << kPathVertexLit) | (1 << kPathForward);
}

// Rebuilds the channels from the current passes, then merges them into the accumulator, which
// keeps what earlier calls gathered.
void SubShader::ComputeChannels(VertexChannelBindings& accumulator, const PropertySheet* sheet)
{
    m_Channels = VertexChannelBindings();
    for (Pass* pass : m_Passes)
        pass->SetupChannels(m_Channels, sheet);
    accumulator.MergeFrom(m_Channels);
}

// Leaves m_PassCount alone, so the caller must lower it. Later passes move down one index.
void SubShader::RemovePassAt(size_t index)
{
    m_Passes[index]->Release();
    m_Passes.erase(m_Passes.begin() + static_cast<std::ptrdiff_t>(index));
}

// Tests each pass and edits the list as it goes, so a false result can leave passes already
// removed and the count lowered.
bool SubShader::CanRun(const PropertySheet* sheet)
{
    const bool fixedFunctionRuns = GetGraphicsCaps().fixedFunctionPassesCanRun;
    bool removedUnsupported = false;
    for (size_t i = 0; i < m_Passes.size();)
    {
        Pass& pass = *m_Passes[i];
        if (pass.IsSupported(sheet))
        {
            ++i;
            continue;
        }
        if (IsShadowPass(pass))
        {
            // An unsupported shadow pass stays in the list but is not counted: three passes with
            // one such pass give a list of 3 and a count of 2.
            --m_PassCount;
            ++i;
            continue;
        }
        if (fixedFunctionRuns)
        {
            // Only the RGBM-lightmapped variant may be left out; any other pass is essential.
            if (!LightModeTagIs(pass, "VERTEXLMRGBM"))
                return false;
            RemovePassAt(i);
            --m_PassCount;
            continue;
        }
        // The index stays put, as the next pass has moved into this position.
        RemovePassAt(i);
        --m_PassCount;
        removedUnsupported = true;
    }
    if (!removedUnsupported)
        return true;
    if (m_Passes.empty())
        return false;
    // Once a pass was dropped here, the sub-shader is usable only if shadow passes alone remain.
    // An unsupported forward pass beside a supported shadow caster leaves the caster and sets
    // m_ShadowOnly; a remaining ordinary pass gives false.
    for (const Pass* pass : m_Passes)
    {
        if (!IsShadowPass(*pass))
            return false;
    }
    m_ShadowOnly = true;
    return true;
}

void SubShader::ExpandUsePasses(std::vector<int>& referencedShaders, ShaderMessages& messages)
{
    for (size_t i = 0; i < m_Passes.size();)
    {
        std::vector<Pass*> found;
        // A pass that does not resolve, or resolves to nothing, keeps its position.
        if (!m_Passes[i]->Resolve(found, referencedShaders, messages) || found.empty())
        {
            ++i;
            continue;
        }
        m_Passes[i]->Release();
        m_Passes.erase(m_Passes.begin() + static_cast<std::ptrdiff_t>(i));
        // The list takes over the references held in found, so there is no Retain here; each pass
        // must arrive with one, as FindPassesByName supplies.
        m_Passes.insert(m_Passes.begin() + static_cast<std::ptrdiff_t>(i), found.begin(), found.end());
        // One entry replaced by three raises the count by 2.
        m_PassCount += static_cast<int>(found.size()) - 1;
        // Steps past the inserted passes so that they are not resolved in turn.
        i += found.size();
    }
}
