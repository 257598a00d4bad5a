// GUI textures and texts placed, drawn and hit-tested through a camera's GUI layer, on the
// headless 64 x 64 screen with a stand-in camera.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RenderLayers/GUIElementRegistry.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/RenderLayerCameraHooks.h"
#include "Runtime/GUI/GUIText.h"
#include "Runtime/GUI/GUITexture.h"
#include "Runtime/GUI/Tests/GUIDrawTestFixture.h"
#include "Runtime/GUI/Tests/GUIElementTestClasses.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/BuiltinTextures.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"

#include <vector>

namespace
{
// Glyph coverage from the font texture's alpha in white.
constexpr const char* kTextShader = R"(Shader "Hidden/Test-GUIText" {
Properties {
	_MainTex ("Font Texture", 2D) = "white" { }
	_Color ("Text Color", Color) = (1, 1, 1, 1)
}
SubShader {
	Lighting Off
	Cull Off
	ZWrite Off
	ZTest Always
	Fog { Mode Off }
	Blend SrcAlpha OneMinusSrcAlpha
	BindChannels {
		Bind "vertex", vertex
		Bind "texcoord", texcoord
	}
	Pass {
		SetTexture [_MainTex] { constantColor [_Color] combine constant, constant * texture }
	}
}
})";

// The texel's position is ignored. Alpha is full, so blending shows the plain colour unless the
// element's own colour lowers it.
void FillRed(uint8_t* pixel, int, int, int, int)
{
    pixel[0] = 255;
    pixel[1] = 0;
    pixel[2] = 0;
    pixel[3] = 255;
}

void FillGreen(uint8_t* pixel, int, int, int, int)
{
    pixel[0] = 0;
    pixel[1] = 255;
    pixel[2] = 0;
    pixel[3] = 255;
}

const GUIPixel kBlack{0, 0, 0};
const GUIPixel kRed{255, 0, 0};
const GUIPixel kGreen{0, 255, 0};
const GUIPixel kWhite{255, 255, 255};

// Gives each test a fresh camera object carrying a GUI layer, and helpers that create elements on
// objects of their own. Elements reach the screen through layer->Render(), which also applies
// queued registrations, and the pixels are then read back with y up.
class GUIElementTest : public GUIDrawTest
{
protected:
    void SetUp() override
    {
        GUIDrawTest::SetUp();
        ClearScreen();
        GameObject* cameraObject = NewObject("camera");
        camera = static_cast<GUIElementTestCamera*>(AddComponent(*cameraObject, ClassID::Camera, nullptr, nullptr));
        layer = static_cast<GUILayer*>(AddComponent(*cameraObject, ClassID::GUILayer, nullptr, nullptr));
        ASSERT_NE(camera, nullptr);
        ASSERT_NE(layer, nullptr);
        // The hooks hand out this camera, so it has to exist before they are installed.
        InstallTestCameraHooks(camera);
    }

    // The order matters: objects go first, then the registry applies the removals they queued, so
    // no element of this test stays listed for the next. The camera hooks are cleared after that,
    // since destroying the components may still call them.
    void TearDown() override
    {
        for (int32_t id : objects)
            DestroyGameObjectWithComponents(static_cast<GameObject*>(InstanceIDToObject(id)));
        objects.clear();
        GetGUIElementRegistry().ApplyPendingChanges();
        GetRenderLayerCameraHooks().Clear();
        GUIDrawTest::TearDown();
    }

    // Records the instance ID so that TearDown destroys the object together with its components.
    GameObject* NewObject(const char* name)
    {
        GameObject* gameObject = CreateGameObject(name, {"Transform"});
        objects.push_back(gameObject->GetInstanceID());
        return gameObject;
    }

    // Position and scale x and y are shares of the camera's viewport, position z is the drawing
    // depth, and the inset is in pixels. With a zero scale the inset alone gives the size.
    GUITexture* NewTexture(Texture* texture, const Vector3f& position, const Vector3f& scale, const Rectf& inset)
    {
        GameObject* gameObject = NewObject("texture");
        gameObject->QueryComponent<Transform>()->SetLocalPosition(position);
        gameObject->QueryComponent<Transform>()->SetLocalScale(scale);
        auto* element = static_cast<GUITexture*>(AddComponent(*gameObject, ClassID::GUITexture, nullptr, nullptr));
        element->SetTexture(texture);
        element->SetPixelInset(inset);
        // Opaque white leaves the texture's own colours unchanged, so tests can compare pixels
        // with the texels.
        element->SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        return element;
    }

    // The transform's scale is left alone; it counts only for text that is not pixel-correct.
    GUIText* NewText(const std::string& text, const Vector3f& position, const Vector2f& pixelOffset)
    {
        GameObject* gameObject = NewObject("text");
        gameObject->QueryComponent<Transform>()->SetLocalPosition(position);
        auto* element = static_cast<GUIText*>(AddComponent(*gameObject, ClassID::GUIText, nullptr, nullptr));
        element->SetFont(TestFont());
        element->SetMaterial(TextMaterial());
        element->SetText(text);
        element->SetPixelOffset(pixelOffset);
        return element;
    }

    Vorix::Material* TextMaterial()
    {
        // Made once and shared by the tests. The lambda uses this during the first call alone, and
        // the font it takes the texture from is static too, so nothing kept here depends on one
        // fixture object.
        static Vorix::Material* material = [this] {
            Vorix::Material* made = Vorix::Material::CreateFromShaderText(kTextShader, 13);
            FastPropertyName mainTex;
            mainTex.Init("_MainTex");
            made->SetTexture(mainTex.index, TestFont()->GetTexture());
            return made;
        }();
        return material;
    }

    // Both textures are created on the first call, whichever is asked for, and live until the
    // process ends.
    static Texture2D* Solid(bool red)
    {
        static Texture2D* redTexture = CreateBuiltinTexture(4, 4, kTexFormatRGBA32, FillRed);
        static Texture2D* greenTexture = CreateBuiltinTexture(4, 4, kTexFormatRGBA32, FillGreen);
        return red ? redTexture : greenTexture;
    }

    // Screen pixels with y up, as GUI elements place themselves.
    GUIPixel PixelAt(int x, int yUp) const { return ReadPixel(x, kSize - 1 - yUp); }

    GUIElementTestCamera* camera = nullptr;
    GUILayer* layer = nullptr;
    // Instance IDs rather than pointers, looked up again in TearDown.
    std::vector<int32_t> objects;
};

// Size is scale times viewport plus the inset's size; the scaled part is centred on the position
// and the inset's x and y are added. First case: width 0.5 * 320 = 160 and x = 160 - 80 = 80;
// height 0.25 * 480 = 120 and y = 240 - 60 = 180. The last case has a negative inset height: 480 -
// 10 = 470, with y = -240 + 5 = -235.
TEST_F(GUIElementTest, TextureRectComesFromPositionScaleAndInsetInTheCameraViewport)
{
    struct Case
    {
        Vector3f position;
        Vector3f scale;
        Rectf inset;
        Rectf expected;
    };
    const Case cases[] = {
        {Vector3f(0.5f, 0.5f, 0.0f), Vector3f(0.5f, 0.25f, 1.0f), Rectf(0, 0, 0, 0), Rectf(80, 180, 160, 120)},
        {Vector3f(0.25f, 0.5f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f), Rectf(10, 20, 64, 32), Rectf(90, 260, 64, 32)},
        {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f), Rectf(-5, 5, 10, -10), Rectf(-165, -235, 330, 470)},
    };
    // Larger than the real screen, which is fine because nothing is drawn, and not square, so that
    // mixing up width and height would show.
    camera->pixelRect = Rectf(0, 0, 320, 480);
    for (const Case& c : cases)
    {
        GUITexture* element = NewTexture(Solid(true), c.position, c.scale, c.inset);
        const Rectf rect = element->GetScreenRect(camera);
        EXPECT_FLOAT_EQ(rect.x, c.expected.x);
        EXPECT_FLOAT_EQ(rect.y, c.expected.y);
        EXPECT_FLOAT_EQ(rect.width, c.expected.width);
        EXPECT_FLOAT_EQ(rect.height, c.expected.height);
    }
}

// The rectangle spans x 10 to 40 and y 20 to 60. Counting the left and bottom edges but not the
// right and top ones means that two elements sharing an edge never both claim a point on it.
TEST_F(GUIElementTest, HitTestTakesLeftAndBottomEdgesButNotRightAndTop)
{
    GUITexture* element = NewTexture(Solid(true), Vector3f(0, 0, 0), Vector3f(0, 0, 1), Rectf(10, 20, 30, 40));
    struct Case
    {
        Vector2f point;
        bool hit;
    };
    const Case cases[] = {{{10.0f, 20.0f}, true},  {{39.9f, 59.9f}, true}, {{40.0f, 30.0f}, false},
                          {{20.0f, 60.0f}, false}, {{9.9f, 30.0f}, false}, {{20.0f, 19.9f}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(element->HitTest(c.point, camera), c.hit) << c.point.x << ", " << c.point.y;
}

TEST_F(GUIElementTest, TextureDrawsAtItsInsetWithUnstretchedBordersAndItsColour)
{
    // The 16 x 16 texture: a 4-texel red ring around green, stretched over 48 x 32 pixels.
    GUITexture* element = NewTexture(BorderTexture(), Vector3f(0, 0, 0), Vector3f(0, 0, 1), Rectf(8, 8, 48, 32));
    // The 8 x 8 green centre stretches to 40 x 24 pixels while the ring stays 4 pixels wide. The
    // element covers x 8 to 55 and y 8 to 39, so red ends at column 11 and starts again at 52.
    element->SetBorders(4, 4, 4, 4);
    layer->Render();
    struct Case
    {
        int x;
        int y;
        GUIPixel expected;
    };
    const Case cases[] = {
        {9, 24, kRed},   {11, 24, kRed},   {12, 24, kGreen}, {30, 24, kGreen}, {51, 24, kGreen},
        {52, 24, kRed},  {55, 24, kRed},   {30, 9, kRed},    {30, 12, kGreen}, {30, 38, kRed},
        {6, 24, kBlack}, {57, 24, kBlack}, {30, 6, kBlack},  {30, 41, kBlack},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(PixelIs(PixelAt(c.x, c.y), c.expected)) << "at " << c.x << ", " << c.y;

    // The colour tints the texture and blends by its alpha.
    ClearScreen();
    element->SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    layer->Render();
    // Green is 255 * 0.5 from the tint, then times 0.5 from the alpha over black, which gives
    // about 64.
    EXPECT_TRUE(PixelIs(PixelAt(30, 24), GUIPixel{0, 64, 0}));
}

// The element with the greater z is drawn later and hit first. The two squares overlap from 20 to
// 39, so (30, 30) tells them apart, (50, 50) lies in the back one alone and (62, 5) in neither.
TEST_F(GUIElementTest, LayerDrawsByDepthAndHitsTheNearestElementItsCameraSees)
{
    GUITexture* front = NewTexture(Solid(true), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Rectf(0, 0, 40, 40));
    GUITexture* back = NewTexture(Solid(false), Vector3f(0, 0, 0), Vector3f(0, 0, 1), Rectf(20, 20, 40, 40));
    // Queued changes are seen by hit tests only after a layer render applied them.
    EXPECT_EQ(layer->HitTest(Vector2f(30, 30)), nullptr);
    layer->Render();
    EXPECT_TRUE(PixelIs(PixelAt(30, 30), kRed));
    EXPECT_TRUE(PixelIs(PixelAt(50, 50), kGreen));
    EXPECT_EQ(layer->HitTest(Vector2f(30, 30)), front);
    EXPECT_EQ(layer->HitTest(Vector2f(50, 50)), back);
    EXPECT_EQ(layer->HitTest(Vector2f(62, 5)), nullptr);

    // Layer 2 is drawn but never hit.
    front->GetGameObject().SetLayer(2);
    ClearScreen();
    layer->Render();
    EXPECT_TRUE(PixelIs(PixelAt(30, 30), kRed));
    // The front element still covers this point on screen, but the hit passes through it to the
    // one behind.
    EXPECT_EQ(layer->HitTest(Vector2f(30, 30)), back);

    // A camera that does not see a layer neither draws nor hits its elements.
    camera->cullingMask = ~(1u << 2);
    ClearScreen();
    layer->Render();
    // With bit 2 cleared from the mask the front element is no longer drawn, so the green one
    // shows where both overlap.
    EXPECT_TRUE(PixelIs(PixelAt(30, 30), kGreen));

    // Outside the camera's viewport nothing is hit, whatever the element's rectangle.
    camera->pixelRect = Rectf(0, 0, 32, 64);
    // The point is inside the back element, which spans 20 to 59, but x 40 lies beyond the
    // 32-pixel viewport.
    EXPECT_EQ(layer->HitTest(Vector2f(40, 50)), nullptr);

    // A disabled element leaves at the next render.
    back->SetEnabled(false);
    ClearScreen();
    layer->Render();
    // The front element is still masked out, so with the back one gone nothing covers this pixel.
    EXPECT_TRUE(PixelIs(PixelAt(30, 30), kBlack));
}

TEST_F(GUIElementTest, PixelCorrectTextRectFollowsPixelOffsetAndAnchor)
{
    // "AB" in the test font: 16 pixels wide, one 12-pixel line.
    struct Case
    {
        int anchor;
        Rectf expected;
    };
    // The position gives y = 32 and the offset rounds to x = 6. Anchor 0 puts the block's top left
    // there, so y = 32 - 12 = 20. Anchor 4 centres it: x = 6 - 8 = -2 and y = 32 - 6 = 26. Anchor
    // 8 uses the bottom right: x = 6 - 16 = -10 and y = 32.
    const Case cases[] = {{0, Rectf(6, 20, 16, 12)}, {4, Rectf(-2, 26, 16, 12)}, {8, Rectf(-10, 32, 16, 12)}};
    GUIText* text = NewText("AB", Vector3f(0.0f, 0.5f, 0.0f), Vector2f(5.6f, 0.0f));
    for (const Case& c : cases)
    {
        text->SetAnchor(c.anchor);
        const Rectf rect = text->GetScreenRect(camera);
        EXPECT_FLOAT_EQ(rect.x, c.expected.x) << "anchor " << c.anchor;
        EXPECT_FLOAT_EQ(rect.y, c.expected.y) << "anchor " << c.anchor;
        EXPECT_FLOAT_EQ(rect.width, c.expected.width) << "anchor " << c.anchor;
        EXPECT_FLOAT_EQ(rect.height, c.expected.height) << "anchor " << c.anchor;
    }

    // Not pixel-correct: a tenth of the character size, then 0.05 of the transform's scale;
    // the pixel offset is a share of the camera's width.
    text->SetAnchor(0);
    text->SetPixelCorrect(false);
    text->GetGameObject().QueryComponent<Transform>()->SetLocalPosition(Vector3f(0.5f, 0.5f, 0.0f));
    // Width is 16 * 0.1 * 0.05 = 0.08 of the 64-pixel viewport, or 5.12, and height 12 * 0.1 *
    // 0.05 * 64 = 3.84. The offset is not rounded here, so x = 32 + 5.6 = 37.6, and the top at 32
    // gives y = 32 - 3.84 = 28.16.
    const Rectf rect = text->GetScreenRect(camera);
    EXPECT_NEAR(rect.x, 37.6f, 1e-3f);
    EXPECT_NEAR(rect.y, 28.16f, 1e-3f);
    EXPECT_NEAR(rect.width, 5.12f, 1e-3f);
    EXPECT_NEAR(rect.height, 3.84f, 1e-3f);
}

// The two glyphs fill columns 6 to 21 and rows 22 to 31, so the samples sit just inside and just
// outside that block.
TEST_F(GUIElementTest, PixelCorrectTextDrawsAtTheRoundedOffsetWithItsLineAlignment)
{
    // Glyphs hang 10 pixels below the pen at y 32; the pen starts at x floor(5.6 + 0.5) = 6.
    GUIText* text = NewText("AB", Vector3f(0.0f, 0.5f, 0.0f), Vector2f(5.6f, 0.0f));
    layer->Render();
    EXPECT_TRUE(PixelIs(PixelAt(5, 27), kBlack));
    EXPECT_TRUE(PixelIs(PixelAt(6, 27), kWhite));
    EXPECT_TRUE(PixelIs(PixelAt(21, 23), kWhite));
    EXPECT_TRUE(PixelIs(PixelAt(22, 27), kBlack));
    EXPECT_TRUE(PixelIs(PixelAt(10, 33), kBlack));

    // Right alignment moves the shorter first line to the block's right edge.
    text->SetText("A\nBB");
    // The block is 16 pixels wide and "A" takes 8, so it moves to columns 14 to 21 and leaves
    // column 8 black. The second line's pen is 12 lower, at y 20, so "BB" fills rows 10 to 19 from
    // column 6.
    text->SetAlignment(2);
    ClearScreen();
    layer->Render();
    EXPECT_TRUE(PixelIs(PixelAt(8, 27), kBlack));
    EXPECT_TRUE(PixelIs(PixelAt(15, 27), kWhite));
    EXPECT_TRUE(PixelIs(PixelAt(8, 15), kWhite));
}
} // namespace
