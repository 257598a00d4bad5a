// The property-name map: names to ids in order of first registration. The loading
// thread registers names while it reads materials, so every access takes the map's lock.
#include "Runtime/Shaders/FastPropertyName.h"

#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace
{
struct FastPropertyNameMap
{
    // Byte-wise order, as strcmp.
    std::map<std::string, int32_t> ids;
    // The names by id, pointing into the map's own copies.
    std::vector<const std::string*> names;
};

Mutex& MapMutex()
{
    static Mutex mutex;
    return mutex;
}

std::unique_ptr<FastPropertyNameMap>& MapStorage()
{
    static std::unique_ptr<FastPropertyNameMap> map;
    return map;
}

std::atomic<uint32_t>& Generation()
{
    static std::atomic<uint32_t> generation{0};
    return generation;
}

FastPropertyNameMap& GetMap()
{
    std::unique_ptr<FastPropertyNameMap>& map = MapStorage();
    if (!map)
        map = std::make_unique<FastPropertyNameMap>();
    return *map;
}
} // namespace

void FastPropertyName::Init(const char* name)
{
    Mutex::AutoLock lock(MapMutex());
    FastPropertyNameMap& map = GetMap();
    const int32_t nextID = static_cast<int32_t>(map.names.size());
    auto [entry, inserted] = map.ids.try_emplace(name, nextID);
    if (inserted)
        map.names.push_back(&entry->first);
    index = entry->second;
}

std::string FastPropertyName::GetName() const
{
    Mutex::AutoLock lock(MapMutex());
    const std::unique_ptr<FastPropertyNameMap>& map = MapStorage();
    if (!map || index < 0 || static_cast<size_t>(index) >= map->names.size())
        return "<noninit>";
    return *map->names[static_cast<size_t>(index)];
}

void FastPropertyName::Cleanup()
{
    Mutex::AutoLock lock(MapMutex());
    MapStorage().reset();
    Generation().fetch_add(1, std::memory_order_relaxed);
}

uint32_t FastPropertyName::GetGeneration()
{
    return Generation().load(std::memory_order_relaxed);
}

size_t FastPropertyName::GetRegisteredCount()
{
    Mutex::AutoLock lock(MapMutex());
    const std::unique_ptr<FastPropertyNameMap>& map = MapStorage();
    return map ? map->names.size() : 0;
}
