// Recognising program texts and the shared program cache.
#include "Runtime/Shaders/GpuProgramCache.h"

#include "Runtime/Shaders/ShaderMessages.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>

namespace
{
// Recognises program texts by their prefix and keeps one cache entry per distinct text.
// GetOrCreate answers from the map when it can; otherwise it checks the text, reports a bad one
// and stores a null entry. Release drops one reference and removes the entry with the last.
constexpr const char* kObsoleteATIPrefix = "!!ATIfs1.0";

bool StartsWith(const std::string& text, const char* prefix)
{
    return std::strncmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// The prefixes of every program kind, in the order tested.
bool IsRecognisedProgramText(const std::string& text)
{
    static const char* const kPrefixes[] = {"!!ARBvp1.0", "3.0-!!ARBvp1.0",   "!!ARBfp1.0", "3.0-!!ARBfp1.0", "!!GLSL",
                                            "!!GLES",     kObsoleteATIPrefix, "vs_1_1",     "vs_2_0",         "vs_3_0",
                                            "ps_2_0",     "ps_3_0",           "vs_dx11",    "ps_dx11",        "vs_360",
                                            "ps_360",     "sce_vp_rsx",       "sce_fp_rsx"};
    for (const char* prefix : kPrefixes)
    {
        if (!StartsWith(text, prefix))
            continue;
        // Comparing addresses is enough, because the table holds this very pointer. The text still
        // counts as recognised.
        if (prefix == kObsoleteATIPrefix)
            PrintConsole("@TODO: found ATIfs1.0 shader; those are not supported anymore\n");
        return true;
    }
    return false;
}

void ReportUnrecognised(const std::string& text, ShaderMessages& errors)
{
    // This marker is only printed to the console; the other two cases are added to the caller's
    // messages.
    if (text == "!!error")
        PrintConsole("Shader had programs with errors, disabling subshader\n");
    else if (text.empty())
        errors.Add("Empty program string", 0, false, true);
    else
        errors.Add("Unrecognized program string: " + text.substr(0, 10) + " ...", 0, false, true);
}
} // namespace

int ClassifyGpuProgramText(const std::string& text)
{
    return IsRecognisedProgramText(text) ? 0 : 1;
}

GpuProgramObject* GpuProgramCache::GetOrCreate(const std::string& text, ShaderMessages& errors)
{
    const auto found = m_Programs.find(text);
    if (found != m_Programs.end())
    {
        ++m_Hits;
        // A hit on an object hands the caller a new reference, to be paired with Release. Null
        // entries count as hits too, so a bad text is reported only the first time it is seen.
        if (found->second != nullptr)
            ++found->second->refCount;
        return found->second;
    }
    if (!IsRecognisedProgramText(text))
        ReportUnrecognised(text, errors);
    // No program kind runs on this device: the text is remembered without an object.
    m_Programs.emplace(text, nullptr);
    ++m_Misses;
    return nullptr;
}

void GpuProgramCache::Release(GpuProgramObject* program)
{
    if (program == nullptr || --program->refCount > 0)
        return;
    // The entry is erased first because cacheEntry is read from the program that the next line
    // destroys.
    m_Programs.erase(program->cacheEntry);
    delete program;
}

GpuProgramCache& GetGpuProgramCache()
{
    static GpuProgramCache cache;
    return cache;
}
