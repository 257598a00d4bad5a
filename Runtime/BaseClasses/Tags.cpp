// Tag and layer tables, their lookups and registration.
#include "Runtime/BaseClasses/Tags.h"

#include "Runtime/Utilities/LogAssert.h"

#include <array>
#include <map>

namespace
{
// Tags are held in two maps, one for each direction of lookup, which are filled separately and
// need not mirror each other. Layers use a map for names and an array for indices.
struct TagTables
{
    std::map<std::string, int32_t> tagNameToValue;
    std::map<int32_t, std::string> tagValueToName;
    std::map<std::string, int32_t> layerNameToIndex;
    std::array<std::string, kLayerCount> layerNames;
};

TagTables& Tables()
{
    // Created on first use, so names can be registered without depending on the order of static
    // initialisers.
    static TagTables tables;
    return tables;
}
} // namespace

int32_t TagValueOfName(const std::string& name)
{
    const auto& map = Tables().tagNameToValue;
    auto found = map.find(name);
    return found == map.end() ? -1 : found->second;
}

std::string TagToString(int32_t tag)
{
    const auto& map = Tables().tagValueToName;
    auto found = map.find(tag);
    return found == map.end() ? std::string() : found->second;
}

int32_t NameToLayer(const std::string& name)
{
    const auto& map = Tables().layerNameToIndex;
    auto found = map.find(name);
    return found == map.end() ? -1 : found->second;
}

std::string LayerToName(int32_t layer)
{
    if (layer < 0 || layer >= kLayerCount)
        return std::string();
    return Tables().layerNames[static_cast<size_t>(layer)];
}

void ClearTagsAndLayers()
{
    TagTables& tables = Tables();
    tables.tagNameToValue.clear();
    tables.tagValueToName.clear();
    tables.layerNameToIndex.clear();
    for (std::string& name : tables.layerNames)
        name.clear();
}

// Each map refuses a repeat by itself. If "Player" is registered as 6 and then as 20000, the name
// still gives 6, but the value 20000 gives "Player" too. A repeated empty name is not logged as a
// repeated name.
void RegisterTagName(int32_t value, const std::string& name, int32_t instanceID)
{
    TagTables& tables = Tables();
    if (!tables.tagNameToValue.emplace(name, value).second && !name.empty())
        LogString("Default GameObject Tag: " + name + " already registered", instanceID);
    if (!tables.tagValueToName.emplace(value, name).second)
        LogString("Default GameObject Tag for name: " + name + " already registered", instanceID);
}

// An index outside 0-31 is dropped without a message. Several unnamed layers are normal, so a
// repeated empty name is not reported as a repeat.
void RegisterLayerName(int32_t index, const std::string& name, int32_t instanceID)
{
    if (index < 0 || index >= kLayerCount)
        return;
    TagTables& tables = Tables();
    if (!tables.layerNameToIndex.emplace(name, index).second && !name.empty())
        LogString("Default GameObject BitMask: " + name + " already registered", instanceID);
    std::string& slot = tables.layerNames[static_cast<size_t>(index)];
    // An empty slot counts as free, so registering an empty name leaves the layer open for a later
    // one.
    if (!slot.empty())
        LogString("Default GameObject BitMask for name: " + name + " already registered", instanceID);
    else
        slot = name;
}

std::vector<std::string> GetUserTagNames()
{
    const auto& map = Tables().tagValueToName;
    std::vector<std::string> names;
    // The map is sorted by value, so starting at 20000 skips the built-in tags and yields the
    // names in the order in which they were stored.
    for (auto it = map.lower_bound(kFirstUserTag); it != map.end() && it->first <= kLastUserTag; ++it)
        names.push_back(it->second);
    return names;
}
