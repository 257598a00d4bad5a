// The tag manager: the global manager that registers the built-in tags and layers and
// carries the project's user tags and layer names in the main data file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Serialize/SerializeUtility.h"

class TagManager : public GlobalGameManager
{
    VORIX_OBJECT_CLASS(TagManager, GlobalGameManager)

public:
    TagManager(BaseAllocator* allocator, ObjectCreationMode mode) : GlobalGameManager(allocator, mode) {}

    // The manager's per-frame operation: nothing to do.
    virtual void Update() {}

    // Resets the tables to the built-in tags and layers.
    static void RegisterDefaultTagsAndLayers();
    static void RegisterTag(int32_t value, const std::string& name);
    static void RegisterLayer(int32_t index, const std::string& name);

    // Reading replaces the user tags and layers 8-31; layers 0-7 keep their built-in names.
    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The keys of the 32 layer fields: "Builtin Layer %d" below 8, "User Layer %d" from 8 on.
    static const char* GetLayerKey(int index);

private:
    using LayerNames = std::array<std::string, kLayerCount>;
    static constexpr uint32_t kBuiltinLayerFlags = 2064;
    static constexpr uint32_t kUserLayerFlags = 2048;

    // The stored form of the user tags ends with one empty name.
    static std::vector<std::string> UserTagsForWriting();
    static void RegisterStoredTagsAndLayers(const std::vector<std::string>& tags, const LayerNames& layers);
};

// The global tag manager; the slot is not checked.
TagManager& GetTagManager();
TagManager* GetTagManagerIfExists();

// The field list, written once for every transfer backend.
template <class TransferFunction> inline void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    std::vector<std::string> tags;
    LayerNames layers;
    if constexpr (TransferFunction::IsWriting())
    {
        tags = UserTagsForWriting();
        for (int index = 0; index < kLayerCount; ++index)
            layers[static_cast<size_t>(index)] = LayerToName(index);
    }
    transfer.Transfer(tags, "tags", 2048);
    for (int index = 0; index < kLayerCount; ++index)
    {
        transfer.Transfer(layers[static_cast<size_t>(index)], GetLayerKey(index),
                          index < kFirstUserLayer ? kBuiltinLayerFlags : kUserLayerFlags);
    }
    if constexpr (TransferFunction::IsReading())
        RegisterStoredTagsAndLayers(tags, layers);
}
