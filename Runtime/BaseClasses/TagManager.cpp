// The tag manager's built-in names and its stored user tags and layer names.
#include "Runtime/BaseClasses/TagManager.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Utilities/StringUtility.h"

#include <array>

namespace
{
// Messages are attributed to the tag manager once it exists.
int32_t TagManagerInstanceID()
{
    // During start-up the default names can be registered before any manager exists; the instance
    // ID is then 0, so the static registration functions need no instance.
    TagManager* manager = GetTagManagerIfExists();
    return manager != nullptr ? manager->GetInstanceID() : 0;
}
} // namespace

// The default registration has to run first, because it empties the tables and so drops the names
// of an earlier load. Each tag's value comes from its position: the stored list {"Enemy", ""}
// gives 20000 "Enemy" and 20001 an empty name.
void TagManager::RegisterStoredTagsAndLayers(const std::vector<std::string>& tags, const LayerNames& layers)
{
    RegisterDefaultTagsAndLayers();
    for (size_t j = 0; j < tags.size(); ++j)
        RegisterTag(kFirstUserTag + static_cast<int32_t>(j), tags[j]);
    // The stored names of the built-in layers are ignored.
    for (int index = kFirstUserLayer; index < kLayerCount; ++index)
        RegisterLayer(index, layers[static_cast<size_t>(index)]);
}

std::vector<std::string> TagManager::UserTagsForWriting()
{
    std::vector<std::string> tags = GetUserTagNames();
    // A list that was read back already ends with the empty name, so none is added and repeated
    // loading and saving does not lengthen it.
    if (tags.empty() || !tags.back().empty())
        tags.emplace_back();
    return tags;
}

void TagManager::RegisterDefaultTagsAndLayers()
{
    // Clearing comes first because the first registration wins: old entries would keep their
    // places and each default would be logged as a repeat.
    ClearTagsAndLayers();
    RegisterTag(0, "Untagged");
    RegisterTag(1, "Respawn");
    RegisterTag(2, "Finish");
    RegisterTag(3, "EditorOnly");
    RegisterTag(5, "MainCamera");
    RegisterTag(7, "GameController");
    RegisterTag(6, "Player");
    RegisterLayer(0, "Default");
    RegisterLayer(1, "TransparentFX");
    RegisterLayer(2, "Ignore Raycast");
    RegisterLayer(4, "Water");
}

void TagManager::RegisterTag(int32_t value, const std::string& name)
{
    RegisterTagName(value, name, TagManagerInstanceID());
}

void TagManager::RegisterLayer(int32_t index, const std::string& name)
{
    RegisterLayerName(index, name, TagManagerInstanceID());
}

const char* TagManager::GetLayerKey(int index)
{
    // Built once and kept for the life of the process, so the returned pointers stay valid. The
    // index must be 0-31 and is not checked here.
    static const std::array<std::string, kLayerCount> keys = [] {
        std::array<std::string, kLayerCount> texts;
        for (int i = 0; i < kLayerCount; ++i)
            texts[static_cast<size_t>(i)] =
                FormatToString(i < kFirstUserLayer ? "Builtin Layer %d" : "User Layer %d", i);
        return texts;
    }();
    return keys[static_cast<size_t>(index)].c_str();
}

TagManager& GetTagManager()
{
    return *static_cast<TagManager*>(GetManagerFromContext(ManagerContext::kTagManager));
}

TagManager* GetTagManagerIfExists()
{
    return static_cast<TagManager*>(LookupManagerFromContext(ManagerContext::kTagManager));
}

VORIX_IMPLEMENT_OBJECT_SERIALIZE(TagManager)
