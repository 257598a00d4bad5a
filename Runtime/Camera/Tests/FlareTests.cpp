// The flare asset and the flare manager: image rectangles of the texture layouts, the stored
// element list, handles and per-camera fades, and flares drawn on the screen.
#include "Runtime/BaseClasses/Tests/FieldListTestSupport.h"
#include "Runtime/Camera/Tests/FlareTestScene.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/BuiltinTextures.h"

namespace
{
using FlareAssetTest = FlareTestScene;

// One element stored without flags of its own, to show the flags the element writes.
struct ElementHolder
{
    FlareElement element;
    static const char* GetClassStringStatic() { return "ElementHolder"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The name is the key that DefaultsAndStoredFields looks up with NodeAt, so both have to
        // change together.
        transfer.Transfer(element, "element");
    }
};

// Sets every field, so no default shows through. The four flags are easily swapped at a call:
// light colour, rotate, zoom, fade.
FlareElement Element(uint32_t image, float position, float size, const ColorRGBAf& color, bool useLightColor,
                     bool rotate, bool zoom, bool fade)
{
    FlareElement element;
    element.m_ImageIndex = image;
    element.m_Position = position;
    element.m_Size = size;
    element.m_Color = color;
    element.m_UseLightColor = useLightColor;
    element.m_Rotate = rotate;
    element.m_Zoom = zoom;
    element.m_Fade = fade;
    return element;
}
} // namespace

TEST_F(FlareAssetTest, ElementRectanglesFollowTheTextureLayout)
{
    struct Case
    {
        int32_t layout;
        uint32_t image;
        Vector2f min, max;
    };
    // Without a texture there is no half-texel inset.
    const Case cases[] = {
        {0, 0, {0.0f, 0.0f}, {1.0f, 0.5f}},  {0, 4, {0.5f, 0.75f}, {1.0f, 1.0f}},    {1, 0, {0.0f, 0.0f}, {1.0f, 0.5f}},
        {1, 2, {0.0f, 0.75f}, {0.5f, 1.0f}}, {1, 10, {0.75f, 0.875f}, {1.0f, 1.0f}}, {2, 0, {0.0f, 0.0f}, {1.0f, 1.0f}},
        {3, 3, {0.5f, 0.5f}, {1.0f, 1.0f}},  {5, 6, {0.5f, 0.25f}, {0.75f, 0.5f}},
    };
    // One flare serves all cases, and only its layout changes between them. Layout 5 with image 6,
    // for example, matches a four by four grid counted row by row from the origin: column 2, row
    // 1, so x runs from 0.5 to 0.75 and y from 0.25 to 0.5.
    Flare& flare = MakeFlare();
    for (const Case& c : cases)
    {
        flare.SetTextureLayout(c.layout);
        Vector2f min, max;
        flare.GetElementUV(c.image, min, max);
        EXPECT_FLOAT_EQ(min.x, c.min.x) << c.layout << "/" << c.image;
        EXPECT_FLOAT_EQ(min.y, c.min.y) << c.layout << "/" << c.image;
        EXPECT_FLOAT_EQ(max.x, c.max.x) << c.layout << "/" << c.image;
        EXPECT_FLOAT_EQ(max.y, c.max.y) << c.layout << "/" << c.image;
    }

    // With a texture every rectangle is inset by half a texel, except the large images' corner
    // at the origin in layout 1.
    Flare& textured = MakeFlare();
    textured.SetTexture(GetWhiteTexture());
    const Vector2f offset(0.5f * GetWhiteTexture()->GetTexelSize().x, 0.5f * GetWhiteTexture()->GetTexelSize().y);
    // With a zero offset the checks below would pass even if no inset were applied.
    ASSERT_GT(offset.x, 0.0f);
    Vector2f min, max;
    textured.SetTextureLayout(3);
    textured.GetElementUV(3, min, max);
    // The inset shrinks the rectangle from all sides: the minimum grows by the offset and the
    // maximum drops by it. For a texture four texels wide the offset would be 0.125, giving 0.625
    // to 0.875.
    EXPECT_FLOAT_EQ(min.x, 0.5f + offset.x);
    EXPECT_FLOAT_EQ(min.y, 0.5f + offset.y);
    EXPECT_FLOAT_EQ(max.x, 1.0f - offset.x);
    EXPECT_FLOAT_EQ(max.y, 1.0f - offset.y);
    textured.SetTextureLayout(1);
    textured.GetElementUV(0, min, max);
    EXPECT_FLOAT_EQ(min.x, 0.0f);
    EXPECT_FLOAT_EQ(min.y, 0.0f);
    // Only the corner at the origin is exempt; the far corner of the same image is still inset.
    EXPECT_FLOAT_EQ(max.x, 1.0f - offset.x);
    EXPECT_FLOAT_EQ(max.y, 0.5f - offset.y);
}

TEST_F(FlareAssetTest, DefaultsAndStoredFields)
{
    Flare& flare = MakeFlare();
    // Fatal, because the next line indexes the list.
    ASSERT_EQ(flare.GetElements().size(), 1u);
    const FlareElement& element = flare.GetElements()[0];
    EXPECT_EQ(element.m_ImageIndex, 0u);
    EXPECT_EQ(element.m_Size, 0.5f);
    EXPECT_EQ(element.m_Color.a, 0.0f);
    // Rotation is the only one of the four switches that starts off.
    EXPECT_TRUE(element.m_UseLightColor && element.m_Zoom && element.m_Fade && !element.m_Rotate);
    EXPECT_TRUE(flare.GetUseFog());

    const TypeTree tree = FieldTree(flare);
    // Each string is name, type and flags. The comparison is of whole vectors, so the order of the
    // stored fields is checked as well.
    EXPECT_EQ(ChildrenOf(tree),
              (std::vector<std::string>{"m_Name:string:1", "m_FlareTexture:PPtr<Texture>:2048",
                                        "m_TextureLayout:SInt32:2048", "m_Elements:vector:2048", "m_UseFog:bool:0"}));
    // The element's own flags; under "m_Elements" its fields also carry the vector's.
    ElementHolder holder;
    EXPECT_EQ(ChildrenOf(NodeAt(FieldTree(holder), "element")),
              (std::vector<std::string>{"m_ImageIndex:unsigned int:2048", "m_Position:float:2048", "m_Size:float:2048",
                                        "m_Color:ColorRGBA:2048", "m_UseLightColor:bool:0", "m_Rotate:bool:0",
                                        "m_Zoom:bool:0", "m_Fade:bool:0"}));
}

TEST_F(FlareAssetTest, ElementListRoundTripsThroughTheWriter)
{
    // The second element's switches are the inverse of the first's, so a switch that is lost and
    // keeps a fixed value fails in one of the two.
    Flare& source = MakeFlare({Element(3, 0.25f, 2.0f, ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f), false, true, false, true),
                               Element(7, 2.0f, 0.75f, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f), true, false, true, false)});
    source.SetTexture(GetWhiteTexture());
    source.SetTextureLayout(4);
    // Fog is on by default, so only a stored false can show that the field travels.
    source.SetUseFog(false);

    // The copy starts with one default element. Ending with exactly two shows that reading
    // replaces the list and does not append to it.
    Flare& copy = MakeFlare();
    ASSERT_TRUE(ReadFields(copy, WriteFields(source)));
    EXPECT_EQ(copy.GetTexture(), GetWhiteTexture());
    EXPECT_EQ(copy.GetTextureLayout(), 4);
    EXPECT_FALSE(copy.GetUseFog());
    ASSERT_EQ(copy.GetElements().size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        const FlareElement& a = source.GetElements()[i];
        const FlareElement& b = copy.GetElements()[i];
        EXPECT_EQ(b.m_ImageIndex, a.m_ImageIndex) << i;
        EXPECT_EQ(b.m_Position, a.m_Position) << i;
        EXPECT_EQ(b.m_Size, a.m_Size) << i;
        EXPECT_TRUE(b.m_Color.r == a.m_Color.r && b.m_Color.g == a.m_Color.g && b.m_Color.b == a.m_Color.b &&
                    b.m_Color.a == a.m_Color.a)
            << i;
        EXPECT_EQ(b.m_UseLightColor, a.m_UseLightColor) << i;
        EXPECT_EQ(b.m_Rotate, a.m_Rotate) << i;
        EXPECT_EQ(b.m_Zoom, a.m_Zoom) << i;
        EXPECT_EQ(b.m_Fade, a.m_Fade) << i;
    }
}

TEST_F(FlareAssetTest, HandlesFollowTheLastEntryAndFadesStayWithTheirFlares)
{
    Flare& flare = MakeFlare();
    Camera& camera = MakeFlareCamera();
    // Each flare is added one frame after the previous one, so their fades differ.
    std::vector<int32_t> handles;
    for (int i = 0; i < 3; ++i)
    {
        // The first handle is 1 only because the manager starts empty, which TearDown checks after
        // each test.
        handles.push_back(flares.AddFlare());
        flares.UpdateFlare(handles.back(), &flare, Vector3f(float(i), 0.0f, 10.0f), false, 1.0f,
                           ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 1, 6);
        AdvanceFrames(camera, 1);
    }
    EXPECT_EQ(handles, (std::vector<int32_t>{1, 2, 3}));
    // A reference to the manager's own vector, kept on purpose: the checks below watch it shrink
    // and grow as flares are removed and added.
    const std::vector<float>& fades = *flares.GetFades(camera);
    ASSERT_EQ(fades.size(), 3u);
    // The first flare saw three frames of 0.3 each, the last one only a single frame.
    EXPECT_NEAR(fades[0], 0.9f, 1e-4f);
    EXPECT_NEAR(fades[2], 0.3f, 1e-4f);

    flares.RemoveFlare(2);
    // An unknown handle has to be ignored by both calls, leaving the two remaining entries as they
    // were.
    flares.RemoveFlare(99);
    flares.UpdateFlare(99, &flare, Vector3f(), false, 1.0f, ColorRGBAf(), 1, 6);
    ASSERT_EQ(flares.GetEntries().size(), 2u);
    EXPECT_EQ(flares.GetEntries()[0].handle, 1);
    EXPECT_EQ(flares.GetEntries()[1].handle, 3);
    // The x of 2 belongs to the third flare, so entry and fade have moved down from index 2 to
    // index 1 together.
    EXPECT_EQ(flares.GetEntries()[1].position.x, 2.0f);
    ASSERT_EQ(fades.size(), 2u);
    EXPECT_NEAR(fades[0], 0.9f, 1e-4f);
    EXPECT_NEAR(fades[1], 0.3f, 1e-4f);

    // A new entry starts unseen in every camera; re-adding a camera starts it over.
    EXPECT_EQ(flares.AddFlare(), 4);
    // The next handle follows the last entry, 3 + 1 = 4; the freed handle 2 is not used again.
    EXPECT_EQ(fades.size(), 3u);
    EXPECT_EQ(fades[2], 0.0f);
    const FlareManager::Entry& fresh = flares.GetEntries()[2];
    EXPECT_TRUE(fresh.layerBit == -1 && fresh.ignoreLayers == -1 && fresh.brightness == 0.0f &&
                fresh.flare.GetInstanceID() == 0);
    flares.AddCamera(camera);
    EXPECT_EQ(*flares.GetFades(camera), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    // These flares were added directly to the manager and no component owns them, so destroying
    // the scene objects would not remove them and the check in TearDown would fail.
    for (int32_t handle : {1, 3, 4})
        flares.RemoveFlare(handle);
}

TEST_F(FlareAssetTest, ElementsDrawOnTheLineThroughTheViewCentre)
{
    // A light at (2, 1, 10) seen from the origin looking along +z lies at pixel (43.1, 37.5) of
    // the 64 x 64 screen; an element at line position 2 is mirrored through the centre, to
    // (20.9, 26.5). A directional light shining from the same direction puts them there too.
    struct Case
    {
        const char* name;
        bool directional;
    };
    for (const Case& c : {Case{"point", false}, Case{"directional", true}})
    {
        const Vector3f towardsLight(2.0f, 1.0f, 10.0f);
        // Both elements are white and take the light's colour, so any red on the screen comes from
        // the lens flare's own colour.
        const FlareElement atLight = Element(0, 0.0f, 10.0f, ColorRGBAf(1, 1, 1, 1), true, false, true, true);
        const FlareElement mirrored = Element(0, 2.0f, 10.0f, ColorRGBAf(1, 1, 1, 1), true, false, true, true);
        Flare& flare = MakeFlare({atLight, mirrored});
        flare.SetTexture(GetWhiteTexture());
        Camera& camera = MakeFlareCamera();
        // The directional flare sits at the camera's own position, so only its rotation can put
        // the elements where they are expected.
        LensFlare& lensFlare = MakeLensFlare(&flare, c.directional ? Vector3f(0, 0, 0) : towardsLight);
        lensFlare.SetColor(ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
        if (c.directional)
        {
            Quaternionf rotation;
            // The light shines from its place towards the origin, hence the negated direction.
            ASSERT_TRUE(LookRotationToQuaternion(-towardsLight, Vector3f(0, 1, 0), &rotation));
            lensFlare.GetGameObject().QueryComponent<Transform>()->SetRotation(rotation);
            lensFlare.SetDirectional(true);
        }
        // Four steps of 0.3 would make 1.2, and the fade stops at 1; three would leave it at 0.9
        // and the pixels darker.
        AdvanceFrames(camera, 4);
        ASSERT_NEAR(FadeOf(camera, lensFlare), 1.0f, 1e-4f) << c.name;
        RenderFrame();

        for (const auto& [x, y] : {std::pair{43, 37}, std::pair{21, 26}})
        {
            const std::array<int, 4> pixel = ReadPixel(x, y);
            // High red with low green tells the tinted element from an untinted white one, which
            // would pass the red check alone.
            EXPECT_GT(pixel[0], 200) << c.name << " at " << x << "," << y;
            EXPECT_LT(pixel[1], 40) << c.name << " at " << x << "," << y;
        }
        // The centre and the two pixels mirrored in one axis only have to stay black, which
        // catches an element flipped in x but not in y.
        for (const auto& [x, y] : {std::pair{32, 32}, std::pair{43, 26}, std::pair{21, 37}})
            EXPECT_LT(ReadPixel(x, y)[0], 40) << c.name << " at " << x << "," << y;
        // RenderFrame draws the screen cameras of the scene, so the first pass must not leave its
        // camera or flare behind for the second. The flare asset stays until TearDown.
        DestroyObjectNow(&lensFlare.GetGameObject());
        DestroyObjectNow(&camera.GetGameObject());
    }
}
