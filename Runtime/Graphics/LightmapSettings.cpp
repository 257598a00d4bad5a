// Lightmap settings: the level's lightmap list, its texture-ID cache and additive appending, and
// the merge of an additive level's settings.
#include "Runtime/Graphics/LightmapSettings.h"

#include <algorithm>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/SaveAndLoadHelper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// The graphics texture ID of a lightmap texture; 0 for no texture, for one that cannot be
// loaded and for an object that is not a texture.
int LightmapTextureID(const Texture2DReference& texture)
{
    const Texture* loaded = dynamic_pptr_cast<Texture*>(PPtrDereference(texture.GetInstanceID()));
    return loaded != nullptr ? static_cast<int>(loaded->GetTextureID()) : 0;
}
} // namespace

LightmapSettings::LightmapSettings(BaseAllocator* allocator, ObjectCreationMode mode)
    : LevelGameManager(allocator, mode)
{
}

void LightmapSettings::PostLoadAwake(AwakeFromLoadMode mode)
{
    Super::PostLoadAwake(mode);
    RebuildTextureIDs();
}

void LightmapSettings::RebuildTextureIDs()
{
    m_LightmapTextureIDs.assign(m_Lightmaps.size(), TextureIDPair());
    for (size_t i = 0; i < m_Lightmaps.size(); ++i)
    {
        m_LightmapTextureIDs[i].lightmap = LightmapTextureID(m_Lightmaps[i].m_Lightmap);
        m_LightmapTextureIDs[i].indirectLightmap = LightmapTextureID(m_Lightmaps[i].m_IndirectLightmap);
    }
}

void LightmapSettings::SetLightmaps(const std::vector<LightmapData>& lightmaps)
{
    m_Lightmaps = lightmaps;
    RebuildTextureIDs();
    SetDirty();
}

void LightmapSettings::ExtendLightmaps(const std::vector<LightmapData>& lightmaps)
{
    const int current = static_cast<int>(m_Lightmaps.size());
    const int added = static_cast<int>(lightmaps.size());
    int copied = added;
    if (current + added > kMaxLightmaps)
    {
        // A list that is already past the limit (after an earlier over-limit append) takes no
        // more filled entries: the count to copy never goes below 0.
        copied = std::max(0, kMaxLightmaps - current);
        ErrorString(FormatToString("Can't append %i lightmaps, since that would exceed the %i lightmaps limit. "
                                   "Appending only %i lightmaps. Objects that use lightmaps past that limit won't "
                                   "get proper lightmaps.",
                                   added, kMaxLightmaps, copied));
    }
    m_Lightmaps.resize(static_cast<size_t>(current + added));
    std::copy_n(lightmaps.begin(), copied, m_Lightmaps.begin() + current);
    RebuildTextureIDs();
    SetDirty();
}

template <class TransferFunction> void LightmapSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Lightmaps, "m_Lightmaps");
    transfer.Transfer(m_LightmapsMode, "m_LightmapsMode");
}
VORIX_IMPLEMENT_OBJECT_SERIALIZE(LightmapSettings)

LightmapSettings& GetLightmapSettings()
{
    return *static_cast<LightmapSettings*>(GetManagerFromContext(ManagerContext::kLightmapSettings));
}

LightmapSettings* GetLightmapSettingsIfExists()
{
    return static_cast<LightmapSettings*>(LookupManagerFromContext(ManagerContext::kLightmapSettings));
}

void MergeAdditiveLightmaps(const std::vector<int32_t>& instanceIDs)
{
    LightmapSettings* loaded = nullptr;
    for (int32_t instanceID : instanceIDs)
    {
        loaded = dynamic_pptr_cast<LightmapSettings*>(InstanceIDToObject(instanceID));
        if (loaded != nullptr)
            break;
    }
    LightmapSettings* current = GetLightmapSettingsIfExists();
    if (loaded == nullptr || loaded == current)
        return;
    if (!loaded->GetLightmaps().empty() && current != nullptr)
    {
        ShiftLightmapIndices(instanceIDs, static_cast<int32_t>(current->GetLightmaps().size()));
        current->ExtendLightmaps(loaded->GetLightmaps());
    }
    DestroyObjectNow(loaded);
}
