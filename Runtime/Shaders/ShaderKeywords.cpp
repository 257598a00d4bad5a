// The keyword map, created on first use with the built-in keywords.
#include "Runtime/Shaders/ShaderKeywords.h"

#include "Runtime/Utilities/LogAssert.h"

#include <map>

namespace
{
// Gives each keyword name a stable bit index, kept in one map for the whole process. The position
// in this array is the index, so SPOT is 0 and SOFTPARTICLES_ON is 14; reordering the array
// changes the masks. Lookups fill the map with these names first, so new names start at 15.
const char* const kBuiltinKeywords[] = {
    "SPOT",           "DIRECTIONAL",   "DIRECTIONAL_COOKIE", "POINT",          "POINT_COOKIE",
    "SHADOWS_OFF",    "SHADOWS_DEPTH", "SHADOWS_SCREEN",     "SHADOWS_CUBE",   "SHADOWS_SOFT",
    "SHADOWS_NATIVE", "LIGHTMAP_OFF",  "LIGHTMAP_ON",        "VERTEXLIGHT_ON", "SOFTPARTICLES_ON",
};

std::map<std::string, ShaderKeyword>& KeywordMap()
{
    static std::map<std::string, ShaderKeyword> keywords;
    return keywords;
}

void ReportKeywordLimitOnce(const std::string& name)
{
    static bool reported = false;
    if (reported)
        return;
    // Set before the warning and never reset, so only the first name over the limit is reported.
    reported = true;
    WarningString("Maximum number of shader keywords exceeded: keyword " + name +
                  " and every further new keyword share the last keyword bit.");
}
} // namespace

void RegisterBuiltinShaderKeywords()
{
    std::map<std::string, ShaderKeyword>& keywords = KeywordMap();
    if (!keywords.empty())
        return;
    ShaderKeyword index = 0;
    for (const char* name : kBuiltinKeywords)
        keywords.emplace(name, index++);
}

ShaderKeyword ShaderKeywordFromName(const std::string& name)
{
    RegisterBuiltinShaderKeywords();
    std::map<std::string, ShaderKeyword>& keywords = KeywordMap();
    auto found = keywords.find(name);
    if (found != keywords.end())
        return found->second;
    // Nothing is ever removed, so the map's size is the next free index. Names get 0 to 30; once
    // 31 exist, each new name is not stored and answers 31, sharing bit 1 << 31.
    const ShaderKeyword count = static_cast<ShaderKeyword>(keywords.size());
    if (count >= kMaxRegisteredShaderKeywords)
    {
        ReportKeywordLimitOnce(name);
        return count;
    }
    keywords.emplace(name, count);
    return count;
}

int GetRegisteredShaderKeywordCount()
{
    RegisterBuiltinShaderKeywords();
    return static_cast<int>(KeywordMap().size());
}

ShaderKeywordSet ShaderKeywordSetFromNames(const std::vector<std::string>& names)
{
    ShaderKeywordSet set;
    // Unknown names are registered by this call, so building a set can use up indices.
    for (const std::string& name : names)
        set.Enable(ShaderKeywordFromName(name));
    return set;
}

ShaderKeywordSet& GetGlobalShaderKeywordSet()
{
    static ShaderKeywordSet set;
    return set;
}
