// Runtime shaders: fallbacks, sub-shader choice per lighting path, render queue, and the
// shader-system globals.
#include "Runtime/Shaders/IntShader.h"

#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/PropertyDescriptionList.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

#include <climits>
#include <cstdlib>

namespace
{
// The finder sits in a function-local static created on the first call, so it can be used whatever
// order other statics start in. SetShaderFinder writes it and FindShaderByName reads it.
ShaderFinderFunction& InstalledFinder()
{
    static ShaderFinderFunction finder = nullptr;
    return finder;
}

int& GlobalMaximumLOD()
{
    // INT_MAX lets every sub-shader pass the lod <= limit test until a lower limit is set.
    static int lod = INT_MAX;
    return lod;
}

bool& ShaderSystemStarted()
{
    static bool started = false;
    return started;
}

struct RenderQueueName
{
    const char* name;
    int queue;
};

// The names are upper-case because ParseRenderQueueName upper-cases its input before comparing. No
// name is a prefix of another, so the order of the table does not affect the result.
const RenderQueueName kRenderQueues[] = {
    {"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000}};
} // namespace

IntShader::IntShader() = default;

IntShader::~IntShader() = default;

void IntShader::AddSubShader(std::unique_ptr<SubShader> subShader)
{
    m_SubShaders.push_back(std::move(subShader));
}

// Takes effect at the next ResolveFallbacks, which builds the default sheet from these
// descriptions.
void IntShader::SetPropertyDescriptions(std::unique_ptr<PropertyDescriptionList> descriptions)
{
    m_PropertyDescriptions = std::move(descriptions);
}

bool IntShader::ResolveFallbacks(const std::string& shaderName, ShaderMessages& messages)
{
    if (!fallbackName.empty())
    {
        int32_t instanceID = 0;
        const IntShader* fallback = FindShaderByName(fallbackName, &instanceID);
        // A shader that names itself as fallback is skipped without a message: appending to
        // m_SubShaders while looping over that same vector would invalidate the loop.
        if (fallback != nullptr && fallback != this)
        {
            for (const auto& subShader : fallback->m_SubShaders)
            {
                // The fallback keeps ownership of its sub-shaders, so this shader gets copies it
                // can expand and drop on its own. They go after its own sub-shaders, which
                // therefore stay preferred.
                auto copy = std::make_unique<SubShader>();
                copy->CopyFrom(*subShader);
                m_SubShaders.push_back(std::move(copy));
            }
        }
        else if (fallback == nullptr)
            PrintConsole("Shader '%s': fallback shader '%s' not found\n", shaderName.c_str(), fallbackName.c_str());
        if (instanceID != 0)
            m_ReferencedShaders.push_back(instanceID);
    }

    // Runs after the fallback's sub-shaders were appended, so that UsePass is expanded in the
    // copies too.
    for (const auto& subShader : m_SubShaders)
        subShader->ExpandUsePasses(m_ReferencedShaders, messages);

    for (const auto& [name, dependencyShader] : dependencies)
    {
        // Dependencies are only looked up and recorded by instance ID; none of their sub-shaders
        // are merged in.
        int32_t instanceID = 0;
        if (FindShaderByName(dependencyShader, &instanceID) != nullptr && instanceID != 0)
            m_ReferencedShaders.push_back(instanceID);
        else if (instanceID == 0)
            PrintConsole("Shader '%s': dependency '%s' shader '%s' not found\n", shaderName.c_str(), name.c_str(),
                         dependencyShader.c_str());
    }

    if (!m_PropertyDescriptions)
        m_PropertyDescriptions = std::make_unique<PropertyDescriptionList>();
    m_PropertySheet = PropertySheet::CreateFromDescriptions(*m_PropertyDescriptions);

    // Walks backwards so that erasing index i only shifts entries already tested.
    for (size_t i = m_SubShaders.size(); i-- > 0;)
    {
        if (!m_SubShaders[i]->CanRun(m_PropertySheet.get()))
            m_SubShaders.erase(m_SubShaders.begin() + static_cast<std::ptrdiff_t>(i));
    }

    VertexChannelBindings discarded;
    for (const auto& subShader : m_SubShaders)
        subShader->ComputeChannels(discarded, m_PropertySheet.get());
    return true;
}

// The first sub-shader within the limit that supports the path wins. With limit 300, sub-shaders
// of LOD 600 and 200 that both support the path give index 1; -1 means none fits.
int IntShader::FindActiveSubShader(int path, int limit) const
{
    for (size_t i = 0; i < m_SubShaders.size(); ++i)
    {
        const SubShader& subShader = *m_SubShaders[i];
        if (subShader.lod <= limit && (subShader.GetLightingPathMask() & (1 << path)) != 0)
            return static_cast<int>(i);
    }
    return -1;
}

void IntShader::PostLoad()
{
    for (const auto& subShader : m_SubShaders)
        subShader->ComputeLightingPaths();
    const int limit = m_MaximumLOD == -1 ? GlobalMaximumLOD() : m_MaximumLOD;
    for (int path = 0; path < kLightingPathCount; ++path)
    {
        int chosen = FindActiveSubShader(path, limit);
        // The earliest suitable sub-shader decides: a lower path that chose an earlier
        // sub-shader takes this path's choice away (the lightmapped path keeps its own).
        if (chosen != -1 && path != kPathVertexLightmapped)
        {
            for (int lower = 0; lower < path; ++lower)
            {
                // If path 0 chose sub-shader 0 and this path found sub-shader 1, then 0 < 1 and
                // this path ends with -1. Had both found sub-shader 1, both would keep it.
                if (m_ActiveSubShader[lower] != -1 && m_ActiveSubShader[lower] < chosen)
                    chosen = -1;
            }
        }
        // Stored only now, in ascending path order, so the loop above compares with choices of
        // this run and not with those of an earlier PostLoad.
        m_ActiveSubShader[path] = chosen;
    }
    ReadQueueTag();
    static const int ignoreProjectorTag = ShaderTagToID("IGNOREPROJECTOR");
    const int ignoreProjector = FindTag(ignoreProjectorTag, true);
    m_IgnoreProjector = ignoreProjector != -1 && StrICmp(ShaderTagIDToName(ignoreProjector).c_str(), "true") == 0;
}

void IntShader::ReadQueueTag()
{
    static const int queueTag = ShaderTagToID("QUEUE");
    // Set again on each run, because PostLoad can be repeated; it stays when the first sub-shader
    // has no queue tag or the name cannot be parsed.
    m_RenderQueue = 2000;
    const int value = FindTag(queueTag, true);
    if (value == -1)
        return;
    const std::string name = ShaderTagIDToName(value);
    int queue = 0;
    if (ParseRenderQueueName(name, queue))
        m_RenderQueue = queue;
    else
        ErrorString("Undefined Queue: '" + name + "'");
}

void IntShader::SetMaximumLOD(int lod)
{
    // An unchanged limit would give the same choice, so PostLoad is skipped. Setting -1 goes back
    // to the global limit.
    if (lod == m_MaximumLOD)
        return;
    m_MaximumLOD = lod;
    PostLoad();
}

// Returns the tag's value ID from the earliest sub-shader that has it, or -1. With firstOnly, a
// miss in the first sub-shader ends the search.
int IntShader::FindTag(int tagNameId, bool firstOnly) const
{
    for (const auto& subShader : m_SubShaders)
    {
        const auto found = subShader->tags.find(tagNameId);
        if (found != subShader->tags.end())
            return found->second;
        if (firstOnly)
            break;
    }
    return -1;
}

std::unique_ptr<PropertySheet> IntShader::CreatePropertySheet() const
{
    if (!m_PropertySheet)
        return std::make_unique<PropertySheet>();
    return std::make_unique<PropertySheet>(*m_PropertySheet);
}

bool ParseRenderQueueName(const std::string& name, int& queue)
{
    const std::string upper = ToUpperCopy(name);
    for (const RenderQueueName& entry : kRenderQueues)
    {
        const size_t length = std::strlen(entry.name);
        if (upper.compare(0, length, entry.name) != 0)
            continue;
        if (upper.size() == length)
        {
            queue = entry.queue;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        const long offset = std::strtol(rest, &end, 10);
        // No number follows the name, as in "GeometryX"; no other entry matches either, so the
        // result is false and queue is left unchanged.
        if (end == rest)
            continue;
        // "Geometry-10" leaves "-10" as rest, so the queue is 2000 - 10 = 1990.
        queue = entry.queue + static_cast<int>(offset);
        return true;
    }
    return false;
}

void SetShaderFinder(ShaderFinderFunction finder)
{
    InstalledFinder() = finder;
}

IntShader* FindShaderByName(const std::string& name, int32_t* outInstanceID)
{
    // Cleared before any early return, so callers can take 0 to mean that no shader was found.
    if (outInstanceID != nullptr)
        *outInstanceID = 0;
    if (InstalledFinder() != nullptr)
        return InstalledFinder()(name, outInstanceID);
    // Before the global managers are loaded there is no shader to find.
    if (GetScriptMapperIfExists() == nullptr)
        return nullptr;
    return FindShaderAndParse(name, outInstanceID);
}

void InitShaderSystem()
{
    // Repeated calls do nothing until CleanupShaderSystem resets the flag; the next call then
    // starts the system again.
    if (ShaderSystemStarted())
        return;
    ShaderSystemStarted() = true;
    GlobalMaximumLOD() = INT_MAX;
    GetGlobalPropertySheet().AddFastMatrixSlot(PropertySheet::kLightMatrix0Slot);
    for (int dimension = kTexDimNone; dimension <= kTexDimAny; ++dimension)
        TexEnv::GetDefault(dimension);
}

void CleanupShaderSystem()
{
    DestroyGlobalPropertySheet();
    FastPropertyName::Cleanup();
    ShaderSystemStarted() = false;
}

int GetGlobalMaximumShaderLOD()
{
    return GlobalMaximumLOD();
}

void SetGlobalMaximumShaderLOD(int lod)
{
    // Only stores the limit. A shader without its own limit picks it up when its PostLoad next
    // runs.
    GlobalMaximumLOD() = lod;
}
