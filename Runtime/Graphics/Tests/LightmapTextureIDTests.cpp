// The lightmap settings' texture references resolved to the loaded textures' device IDs.
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Tests/TextureTestFixture.h"

#include <cstdint>

namespace
{
LightmapData Lightmaps(const Texture* lightmap, int32_t indirectInstanceID)
{
    LightmapData data;
    data.m_Lightmap.SetInstanceID(lightmap != nullptr ? lightmap->GetInstanceID() : 0);
    data.m_IndirectLightmap.SetInstanceID(indirectInstanceID);
    return data;
}

class LightmapTextureIDTest : public TextureTest
{
protected:
    template <class T> T* NewManager(int32_t classID)
    {
        T* manager = static_cast<T*>(Object::Produce(classID, 0, nullptr, kCreateObjectDefault));
        created.push_back(manager);
        return manager;
    }
};
} // namespace

TEST_F(LightmapTextureIDTest, LightmapCacheHoldsTheDeviceIDsOfLoadedTexturesAndZeroOtherwise)
{
    Texture2D* lightmap = NewTexture(4, 4, kTexFormatRGBA32, false);
    Texture2D* indirect = NewTexture(4, 4, kTexFormatRGBA32, false);
    ASSERT_NE(lightmap->GetTextureID(), 0u);
    ASSERT_NE(indirect->GetTextureID(), lightmap->GetTextureID());
    auto* settings = NewManager<LightmapSettings>(ClassID::LightmapSettings);

    // A null indirect lightmap, a loaded pair, an ID nothing answers to, and an object that is
    // not a texture (the settings themselves).
    settings->SetLightmaps({Lightmaps(lightmap, 0), Lightmaps(lightmap, indirect->GetInstanceID()),
                            Lightmaps(nullptr, 987654), Lightmaps(nullptr, settings->GetInstanceID())});
    ASSERT_EQ(settings->GetLightmapTextureIDCount(), 4);
    const LightmapSettings::TextureIDPair* ids = settings->GetLightmapTextureIDs();
    EXPECT_EQ(ids[0].lightmap, static_cast<int>(lightmap->GetTextureID()));
    EXPECT_EQ(ids[0].indirectLightmap, 0);
    EXPECT_EQ(ids[1].lightmap, static_cast<int>(lightmap->GetTextureID()));
    EXPECT_EQ(ids[1].indirectLightmap, static_cast<int>(indirect->GetTextureID()));
    EXPECT_EQ(ids[2].indirectLightmap, 0);
    EXPECT_EQ(ids[3].indirectLightmap, 0);

    // Appending rebuilds the cache for the old and the new entries.
    settings->ExtendLightmaps({Lightmaps(indirect, 0)});
    ASSERT_EQ(settings->GetLightmapTextureIDCount(), 5);
    EXPECT_EQ(settings->GetLightmapTextureIDs()[4].lightmap, static_cast<int>(indirect->GetTextureID()));
    EXPECT_EQ(settings->GetLightmapTextureIDs()[1].indirectLightmap, static_cast<int>(indirect->GetTextureID()));
}
