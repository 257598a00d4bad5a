// Halos: handles of the halo manager, halo components and lights with a halo, and the strip the
// manager builds for a camera (fading, culling and the drawn limit).
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/Tests/LightCameraTestScene.h"
#include "Runtime/Graphics/Transform.h"

#include <cstring>

namespace
{
// Checks halos from two sides: the entries the manager keeps for handles, components and lights,
// and the vertex strip it writes for a camera. A test adds entries through AddHaloAt, a component
// or a light, then reads GetHalos or calls Build, which refills the shared vertex buffer and
// returns the number of halos drawn. StripVertex is laid over the raw bytes of BuildHaloStrip, so
// its field order and size must match what the manager writes.
struct StripVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};

class HaloTest : public LightCameraTestScene
{
protected:
    // The strip of the halos as a camera at the origin looking down -z sees them.
    int Build(uint32_t cullingMask = 0xFFFFFFFFu)
    {
        // Sized for the largest strip, so a build that reaches the drawn limit still fits, and
        // zeroed on each call, so no vertex left by an earlier build can satisfy a check.
        vertices.assign(static_cast<size_t>(HaloManager::kMaxDrawnHalos * HaloManager::kVerticesPerHalo),
                        StripVertex{});
        return haloManager->BuildHaloStrip(Matrix4x4f::identity, cullingMask,
                                           reinterpret_cast<uint8_t*>(vertices.data()));
    }
    // AddHalo takes no data, so the entry is filled through its handle afterwards. The colour has
    // three different channels, which lets a check on red notice swapped channels.
    int AddHaloAt(const Vector3f& position, float size, int32_t layerMask = 1)
    {
        const int32_t handle = haloManager->AddHalo();
        haloManager->UpdateHalo(handle, position, ColorRGBA32(200, 100, 50, 255), size, layerMask);
        return handle;
    }

    std::vector<StripVertex> vertices;
};

TEST_F(HaloTest, HandlesFollowTheLastEntry)
{
    EXPECT_EQ(haloManager->AddHalo(), 1);
    EXPECT_EQ(haloManager->AddHalo(), 2);
    EXPECT_EQ(haloManager->AddHalo(), 3);
    haloManager->DeleteHalo(2);
    ASSERT_EQ(haloManager->GetHalos().size(), 2u);
    EXPECT_EQ(haloManager->GetHalos()[0].handle, 1);
    EXPECT_EQ(haloManager->GetHalos()[1].handle, 3);
    // A new handle is the last entry's plus one: 3 + 1 = 4. Once 4 is deleted, 3 is last again, so
    // 4 is given out a second time; a handle is unique only among the living entries.
    EXPECT_EQ(haloManager->AddHalo(), 4);
    haloManager->DeleteHalo(4);
    EXPECT_EQ(haloManager->AddHalo(), 4);
    // Unknown handles change nothing.
    haloManager->DeleteHalo(99);
    haloManager->UpdateHalo(99, Vector3f(1, 1, 1), ColorRGBA32(1, 1, 1, 1), 3.0f, 1);
    EXPECT_EQ(haloManager->GetHalos().size(), 3u);
}

TEST_F(HaloTest, HaloColourFadesWithinTwoSizesOfTheCameraAndVanishesWithinOne)
{
    struct Case
    {
        float distanceInSizes;
        bool drawn;
        uint32_t red;
    };
    // With size 2 the first case lies 3 units away, halfway between one and two sizes, so the
    // colour is scaled by 128/256: 200 * 128 >> 8 = 100. From two sizes on, red keeps its full
    // 200.
    for (const Case& c :
         {Case{1.5f, true, (200u * 128u) >> 8}, Case{2.0f, true, 200u}, Case{3.0f, true, 200u}, Case{0.5f, false, 0u}})
    {
        // Removes the halo of the previous case, so the next one gets handle 1 again and is alone
        // in the strip. In the first case handle 1 is unknown and the call does nothing.
        haloManager->DeleteHalo(1);
        const int handle = AddHaloAt(Vector3f(0, 0, -2.0f * c.distanceInSizes), 2.0f);
        ASSERT_EQ(handle, 1);
        ASSERT_EQ(Build(), c.drawn ? 1 : 0) << c.distanceInSizes;
        if (c.drawn)
        {
            EXPECT_EQ(vertices[0].color.rgba & 0xFFu, c.red) << c.distanceInSizes;
        }
    }
}

TEST_F(HaloTest, StripIsACentreFanJoinedByDoubledCentres)
{
    AddHaloAt(Vector3f(1, 2, -10), 1.0f);
    ASSERT_EQ(Build(), 1);
    // The centre is drawn a third of the size nearer to the camera than the rim: -10 + 0.333 along
    // z, while the rim stays at -10.
    const Vector3f centre(1, 2, -10 + 0.333f);
    EXPECT_EQ(vertices[0].position, centre);
    EXPECT_EQ(vertices[1].position, centre);
    EXPECT_EQ(vertices[20].position, centre);
    // Left, bottom-left, ..., top-left, left again, each followed by the centre.
    EXPECT_EQ(vertices[2].position, Vector3f(0, 2, -10));
    EXPECT_EQ(vertices[4].position, Vector3f(0, 1, -10));
    // The rim sits on the even indices 2 to 18, one size away from the centre along x, y or both.
    // Index 10 is the right point, x = 1 + 1 = 2, and index 12 the top-right corner with u and v
    // at 1.
    EXPECT_EQ(vertices[10].position, Vector3f(2, 2, -10));
    EXPECT_EQ(vertices[18].position, Vector3f(0, 2, -10));
    EXPECT_EQ(vertices[3].u, 0.5f);
    EXPECT_EQ(vertices[4].u, 0.0f);
    EXPECT_EQ(vertices[4].v, 0.0f);
    EXPECT_EQ(vertices[12].u, 1.0f);
    EXPECT_EQ(vertices[12].v, 1.0f);
}

TEST_F(HaloTest, HalosBehindTheCameraOrOnHiddenLayersAreSkippedAndAtMost3120Draw)
{
    AddHaloAt(Vector3f(0, 0, 10), 1.0f);
    AddHaloAt(Vector3f(0, 0, -10), 1.0f, 1 << 4);
    // The mask leaves out layer 4 only, which hides the second halo; the first is on a visible
    // layer but behind the camera. With the full mask the second one draws.
    EXPECT_EQ(Build(~(1u << 4)), 0);
    EXPECT_EQ(Build(), 1);
    for (int i = 0; i < 4000; ++i)
        AddHaloAt(Vector3f(0, 0, -10), 1.0f);
    // Of the 4002 entries 4001 are in front of the camera and visible, yet the expected count is
    // one below the limit, with the first entry being the one behind the camera.
    EXPECT_EQ(Build(), HaloManager::kMaxDrawnHalos - 1);
}

TEST_F(HaloTest, HaloComponentKeepsItsEntryUpToDate)
{
    GameObject& object = MakeObject({"Halo"}, Vector3f(1, 2, 3));
    Halo& halo = *object.QueryComponent<Halo>();
    EXPECT_EQ(halo.GetColor().rgba, ColorRGBA32(128, 128, 128, 255).rgba);
    EXPECT_EQ(halo.GetSize(), 5.0f);
    ASSERT_EQ(haloManager->GetHalos().size(), 1u);
    EXPECT_EQ(haloManager->GetHalos()[0].position, Vector3f(1, 2, 3));
    // Layer, position and size are changed in turn and read back together after SetSize, so the
    // checks do not tell which of the calls brought the layer mask up to date.
    object.SetLayer(3);
    object.QueryComponent<Transform>()->SetPosition(Vector3f(4, 5, 6));
    halo.SetSize(2.0f);
    EXPECT_EQ(haloManager->GetHalos()[0].position, Vector3f(4, 5, 6));
    EXPECT_EQ(haloManager->GetHalos()[0].size, 2.0f);
    EXPECT_EQ(haloManager->GetHalos()[0].layerMask, 1 << 3);
    halo.SetEnabled(false);
    EXPECT_TRUE(haloManager->GetHalos().empty());
    // Handle 0 means that the component has no entry.
    EXPECT_EQ(halo.GetHandle(), 0);
}

TEST_F(HaloTest, LightHaloTakesItsSizeAndColourFromTheHaloStrength)
{
    Light& light = MakeLight(kLightPoint, Vector3f(0, 0, -5), 4.0f);
    light.SetColor(ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
    EXPECT_TRUE(haloManager->GetHalos().empty());
    light.SetDrawHalo(true);
    ASSERT_EQ(haloManager->GetHalos().size(), 1u);
    // Halo strength 0.5: size 0.5 x range, colour 0.5 x intensity x alpha x colour.
    EXPECT_EQ(haloManager->GetHalos()[0].size, 2.0f);
    // Red is 0.5 x 255 = 127.5, rounded to 128, green 0.5 x 0.5 x 255 = 63.75, rounded to 64, and
    // alpha is scaled like red.
    EXPECT_EQ(haloManager->GetHalos()[0].color.rgba, ColorRGBA32(128, 64, 0, 128).rgba);
    // The new strength reaches the existing entry without a call on the light: 1.0 x range 4 gives
    // size 4.
    settings->SetHaloStrength(1.0f);
    EXPECT_EQ(haloManager->GetHalos()[0].size, 4.0f);
    light.SetDrawHalo(false);
    EXPECT_TRUE(haloManager->GetHalos().empty());
}
} // namespace
