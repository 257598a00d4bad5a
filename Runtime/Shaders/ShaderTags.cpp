// The process-wide tag map behind ShaderTagToID and ShaderTagIDToName.
#include "Runtime/Shaders/ShaderTags.h"

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/StringUtility.h"

#include <unordered_map>
#include <vector>

namespace
{

// Tag names and tag values share one map for the whole run. Parses may run on the
// loading thread as well as on the main thread, so the map is locked.
class ShaderTagRegistry
{
public:
    int ToID(const std::string& tag)
    {
        Mutex::AutoLock lock(m_Mutex);
        std::string key = ToLowerCopy(tag);
        auto found = m_IDs.find(key);
        if (found != m_IDs.end())
        {
            return found->second;
        }
        const int id = static_cast<int>(m_Names.size());
        m_IDs.emplace(std::move(key), id);
        m_Names.push_back(tag);
        return id;
    }

    std::string ToName(int id)
    {
        Mutex::AutoLock lock(m_Mutex);
        if (id < 0 || id >= static_cast<int>(m_Names.size()))
        {
            return "<unknown tag>";
        }
        return m_Names[id];
    }

private:
    Mutex m_Mutex;
    std::unordered_map<std::string, int> m_IDs;
    std::vector<std::string> m_Names;
};

ShaderTagRegistry& GetShaderTagRegistry()
{
    static ShaderTagRegistry registry;
    return registry;
}

} // namespace

int ShaderTagToID(const std::string& tag)
{
    return GetShaderTagRegistry().ToID(tag);
}

std::string ShaderTagIDToName(int id)
{
    return GetShaderTagRegistry().ToName(id);
}
