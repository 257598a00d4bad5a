// The lightmap settings: the level manager that holds the level's lightmaps, indexed by the
// lightmap index renderers store, with the graphics texture IDs kept beside them for binding.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/Graphics/LightmapData.h"
#include "Runtime/Serialize/SerializeUtility.h"

class LightmapSettings : public LevelGameManager
{
    VORIX_OBJECT_CLASS(LightmapSettings, LevelGameManager)

public:
    // Appending stops filling entries past this many in total.
    static constexpr int kMaxLightmaps = 254;

    // Graphics texture IDs of one lightmap slot; 0 for a texture that cannot be loaded.
    struct TextureIDPair
    {
        int lightmap = 0;
        int indirectLightmap = 0;
    };

    LightmapSettings(BaseAllocator* allocator, ObjectCreationMode mode);

    void PostLoadAwake(AwakeFromLoadMode mode) override;

    const std::vector<LightmapData>& GetLightmaps() const { return m_Lightmaps; }
    // Replaces the list by a copy of the entries.
    void SetLightmaps(const std::vector<LightmapData>& lightmaps);
    // Appends the entries of an additively loaded level. The list always grows by their
    // count; past kMaxLightmaps the added entries stay empty and the overflow is reported.
    void ExtendLightmaps(const std::vector<LightmapData>& lightmaps);

    int32_t GetLightmapsMode() const { return m_LightmapsMode; }
    void SetLightmapsMode(int32_t mode) { m_LightmapsMode = mode; }

    // One pair per lightmap slot, valid after every awake, set and append.
    const TextureIDPair* GetLightmapTextureIDs() const { return m_LightmapTextureIDs.data(); }
    int GetLightmapTextureIDCount() const { return static_cast<int>(m_LightmapTextureIDs.size()); }
    void RebuildTextureIDs();

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    std::vector<TextureIDPair> m_LightmapTextureIDs;
    std::vector<LightmapData> m_Lightmaps;
    int32_t m_LightmapsMode = 1;
};

// The loaded level's lightmap settings; the level must have them.
LightmapSettings& GetLightmapSettings();
// Null while no level with lightmap settings is loaded.
LightmapSettings* GetLightmapSettingsIfExists();

// The level steps' merge of an additive level's lightmap settings (LevelLoadHooks).
void MergeAdditiveLightmaps(const std::vector<int32_t>& instanceIDs);
