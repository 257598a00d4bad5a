// Source files of assets: content first, then generated; names stay inside their folder.
#include "tools/DataBuilder/AssetSources.h"

#include <filesystem>
#include <system_error>

namespace
{
// The name is relative and never climbs out of the folder it is read against.
bool StaysInside(const std::filesystem::path& relative)
{
    if (relative.empty() || relative.is_absolute())
        return false;
    for (const std::filesystem::path& part : relative.lexically_normal())
    {
        if (part == "..")
            return false;
    }
    return true;
}
} // namespace

std::string AssetSources::Find(const std::string& relativePath) const
{
    const std::filesystem::path relative(relativePath);
    if (!StaysInside(relative))
        return std::string();
    for (const std::string* folder : {&m_ContentFolder, &m_GeneratedFolder})
    {
        if (folder->empty())
            continue;
        const std::filesystem::path candidate = std::filesystem::path(*folder) / relative;
        std::error_code ignored;
        if (std::filesystem::is_regular_file(candidate, ignored))
            return candidate.string();
    }
    return std::string();
}
