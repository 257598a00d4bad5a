// The managed automatic layout driven through the GUI manager: controls drawn without
// rectangles get stacked, shared-out and nested rectangles in the events after the layout
// event, in areas, scroll views and windows; and images drawn in each scale mode.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <GLES/gl.h>

#include "Platform/Host/HeadlessSurface.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIDrawingState.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/HostMessageLog.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedWrappers.h"
#include "Runtime/Mono/Tests/MeasuringFont.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/ScriptSceneFixture.h"
#include "Runtime/Shaders/BuiltinTextures.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
struct GUIAutoLayoutScriptTest : ScriptSceneFixture
{
    void SetUp() override
    {
        GUIManager::Create();
        ScriptSceneFixture::SetUp();
        CallProbeClassString("ImmediateGUIProbes", "ResetState", nullptr, 0);
        savedWidth = GetScreenManager().GetWidth();
        savedHeight = GetScreenManager().GetHeight();
        SetScreenSize(400, 300);
    }
    void TearDown() override
    {
        SetScreenSize(savedWidth, savedHeight);
        ScriptSceneFixture::TearDown();
        GUIManager::Destroy();
    }

    MonoBehaviour* AddLayoutScript(const char* scenario, int32_t variant = 0)
    {
        MonoBehaviour* script = AddScript(*MakeGameObject("layout"), "GUIAutoLayoutProbe");
        void* arguments[] = {CreateManagedStringFromCString(scenario), &variant};
        CallOnScript(*script, "Setup", arguments, 2);
        return script;
    }

    // One frame's GUI: the layout pass, then the repaint; the rectangles noted in the repaint.
    std::string Repaint()
    {
        GetGUIManager().Repaint();
        return TakeJournal();
    }

    std::string Pointer(int32_t type, float x, float y)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        GetGUIManager().QueueEvent(event);
        GetGUIManager().SendQueuedEvents();
        return TakeJournal();
    }

    int32_t savedWidth = 0;
    int32_t savedHeight = 0;
};
} // namespace

TEST_F(GUIAutoLayoutScriptTest, ColumnsStackTheirControlsWithMarginsPaddingAndSpacing)
{
    struct Case
    {
        const char* scenario;
        const char* expected;
    };
    // Buttons are 50 x 20 with margins left 4, right 6, top 3, bottom 5: neighbours are the
    // larger of the bottom and top margins apart. A padded column (10, 10, 8, 8) with a spacing
    // of 4 keeps its children inside the padding and adds the spacing between them; its own
    // rectangle holds them. A fixed gap adds its height but no margins.
    const Case cases[] = {
        {"column", "0,0,50,20,0,25,50,20,0,50,50,20"},
        {"padded", "10,8,50,20,10,37,50,20,10,66,50,20,0,0,70,94"},
        {"gap", "0,0,50,20,-4,20,0,10,0,35,50,20"},
    };
    for (const Case& c : cases)
    {
        MonoBehaviour* script = AddLayoutScript(c.scenario);
        EXPECT_EQ(Repaint(), c.expected) << c.scenario;
        DestroyGameObject(script->GetGameObjectPtr());
    }
}

TEST_F(GUIAutoLayoutScriptTest, RowsShareTheirWidthBetweenMinimumsMaximumsAndStretchWeights)
{
    struct Case
    {
        int32_t width;
        const char* expected;
    };
    // Entries (10..30) and (20..20), both stretching: between the sums of the minimums (30)
    // and the maximums (50) each gets the same fraction of its range; beyond, the rest is
    // shared by weight; a row fixed narrower still gives each its minimum. Sizes round halves
    // to even: two entries (2..3) in 5 pixels get 2.5 each.
    const Case cases[] = {
        {40, "0,0,20,20,20,0,20,20"},
        {100, "0,0,55,20,55,0,45,20"},
        {20, "0,0,10,20,10,0,20,20"},
        {5, "0,0,2,20,2,0,2,20"},
    };
    for (const Case& c : cases)
    {
        MonoBehaviour* script = AddLayoutScript("row", c.width);
        EXPECT_EQ(Repaint(), c.expected) << c.width;
        DestroyGameObject(script->GetGameObjectPtr());
    }
    // Two flexible gaps around a fixed control centre it and take the rest between them.
    MonoBehaviour* flexible = AddLayoutScript("flexible");
    EXPECT_EQ(Repaint(), "0,0,40,0,40,0,20,20,60,0,40,0");
    DestroyGameObject(flexible->GetGameObjectPtr());
}

TEST_F(GUIAutoLayoutScriptTest, WidthOptionsLimitAControlInItsColumn)
{
    // A 20-pixel control under a 100-pixel one; later options override earlier ones.
    const char* expected[] = {
        "30",  // at least 50, then at most 30: the maximum pulls the minimum down
        "50",  // at most 30, then at least 50
        "40",  // a fixed width
        "100", // a stretch weight fills the column
        "0",   // at most 0
        "150", // at least 150 widens the whole column
    };
    for (int32_t variant = 0; variant < 6; ++variant)
    {
        MonoBehaviour* script = AddLayoutScript("options", variant);
        EXPECT_EQ(Repaint(), expected[variant]) << variant;
        DestroyGameObject(script->GetGameObjectPtr());
    }
}

TEST_F(GUIAutoLayoutScriptTest, ARowInAColumnPassesItsChildrensMarginsOut)
{
    // The row's buttons sit 6 apart (the larger margin); the row takes the margins of its
    // children as its own, so it lines up with the button above it.
    AddLayoutScript("nested");
    EXPECT_EQ(Repaint(), "0,0,50,20,0,25,50,20,56,25,50,20,0,25,106,20");
}

TEST_F(GUIAutoLayoutScriptTest, AnAreaKeepsItsRectangleAndStartsItsContentAtItsCorner)
{
    AddLayoutScript("area");
    EXPECT_EQ(Repaint(), "0,0,100,50,corner 10,20");
}

TEST_F(GUIAutoLayoutScriptTest, AScrollViewLaysItsContentOutAtTheContentsOwnWidthWhenTooNarrow)
{
    // In a 150-pixel column; then the scroll view's own rectangle. Content of 200 needs the
    // horizontal bar (10 high, margin 2), which the view's height makes room for; stretching
    // content fills the view, less the vertical bar (10 wide, margin 2) when it is always shown.
    const char* expected[] = {
        "0,0,200,20,0,0,150,32",
        "0,0,150,20,0,0,150,20",
        "0,0,138,20,0,0,150,20",
    };
    for (int32_t variant = 0; variant < 3; ++variant)
    {
        MonoBehaviour* script = AddLayoutScript("scroll", variant);
        EXPECT_EQ(Repaint(), expected[variant]) << variant;
        DestroyGameObject(script->GetGameObjectPtr());
    }
}

TEST_F(GUIAutoLayoutScriptTest, ALayoutWindowGrowsToItsContentAndKeepsTheGrownRectangle)
{
    // A 30 x 30 window with padding (5, 5, 15, 5) holding a 100 x 20 control grows to
    // 110 x 40; the script gets the grown rectangle back and the control sits in the padding.
    AddLayoutScript("window");
    EXPECT_EQ(Repaint(), "window 10,20,110,40,5,15,100,20");
    EXPECT_EQ(Repaint(), "window 10,20,110,40,5,15,100,20");
}

TEST_F(GUIAutoLayoutScriptTest, AspectAndGridEntriesSizeThemselves)
{
    // An aspect of 2 in a 100-pixel column is 50 high. A grid of 50 x 20 cells, 2 columns and
    // 3 rows, has the larger side margin (6) between columns and the larger of top and bottom
    // (5) between rows.
    MonoBehaviour* aspect = AddLayoutScript("aspect");
    EXPECT_EQ(Repaint(), "0,0,100,50");
    DestroyGameObject(aspect->GetGameObjectPtr());
    AddLayoutScript("grid");
    EXPECT_EQ(Repaint(), "0,0,106,70");
}

TEST_F(GUIAutoLayoutScriptTest, WrappedTextIsMeasuredForTheWidthItIsPlacedAt)
{
    Font* font = MakeMeasuringFont();
    // "AB CD EFG" with padding (2, 3, 1, 4): two lines of 12 in a 45-pixel column, three in a
    // 40-pixel one; a fixed height stays whatever the width.
    const int32_t widths[] = {45, 40, -40};
    const char* expected[] = {"0,0,45,29", "0,0,40,41", "0,0,40,40"};
    for (int i = 0; i < 3; ++i)
    {
        MonoBehaviour* script = AddLayoutScript("wrap", widths[i]);
        void* arguments[] = {GetOrCreateManagedWrapper(font)};
        CallOnScript(*script, "SetFont", arguments, 1);
        EXPECT_EQ(Repaint(), expected[i]) << widths[i];
        DestroyGameObject(script->GetGameObjectPtr());
    }
    DestroyObjectNow(font);
}

TEST_F(GUIAutoLayoutScriptTest, InputEventsReachTheControlsAtTheirPlacedRectangles)
{
    AddLayoutScript("click");
    // The second button is at (0, 25); once it used the event, requests get the placeholder.
    EXPECT_EQ(Pointer(GUIManager::kMouseDown, 10, 30), "MouseDown False 0,0,50,20 False 0,0,1,1");
    EXPECT_EQ(Pointer(GUIManager::kMouseUp, 10, 30), "MouseUp False 0,0,50,20 True 0,0,1,1");
}

TEST_F(GUIAutoLayoutScriptTest, AControlDrawnOnlyAfterTheLayoutEventIsRefused)
{
    AddLayoutScript("extra");
    EXPECT_THAT(Repaint(),
                ::testing::HasSubstr("control 2's position in a group with only 2 controls when doing Repaint"));
}

namespace
{
// A GUI scene that draws on a headless 64 x 64 screen; what the drawing makes goes with the device.
struct GUIImageDrawTest : GUIAutoLayoutScriptTest
{
    static constexpr int kSize = 64;

    void SetUp() override
    {
        GUIAutoLayoutScriptTest::SetUp();
        surface = HeadlessSurface::Create(kSize, kSize, LogHostMessage);
        ASSERT_NE(surface, nullptr);
        savedCaps = GetGraphicsCaps();
        InitGLESCaps(GetGraphicsCaps());
        SetGfxDevice(std::make_unique<GfxDevice>(*surface));
        SetScreenSize(kSize, kSize);
        GetGfxDevice().SetViewport(0, 0, kSize, kSize);
        GetGfxDevice().Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        existing = GraphicsObjects();
    }

    void TearDown() override
    {
        TextMeshGenerator2::Flush();
        GUIDrawingState& state = GetGUIDrawingState();
        for (PPtr<Vorix::Material>* material :
             {&state.clipMaterial, &state.clipTextMaterial, &state.blitMaterial, &state.textureMaterial})
            *material = PPtr<Vorix::Material>();
        state.clipTexture = PPtr<Texture2D>();
        DestroyErrorShader();
        for (Object* object : GraphicsObjects())
        {
            if (existing.count(object) == 0)
                DestroyObjectNow(object);
        }
        SetGfxDevice(nullptr);
        surface.reset();
        GetGraphicsCaps() = savedCaps;
        GUIAutoLayoutScriptTest::TearDown();
    }

    static std::set<Object*> GraphicsObjects()
    {
        std::set<Object*> objects;
        for (int32_t classID : {ClassID::Shader, ClassID::Material, ClassID::Texture})
        {
            std::vector<Object*> found;
            Object::FindObjectsOfClassID(classID, &found);
            objects.insert(found.begin(), found.end());
        }
        return objects;
    }

    // Red, green and blue of the pixel at GUI coordinates (y down).
    static std::string Pixel(int x, int y)
    {
        uint8_t bytes[4] = {};
        glReadPixels(x, kSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
        auto level = [](uint8_t value) { return value > 200 ? "1" : value < 50 ? "0" : "?"; };
        return std::string(level(bytes[0])) + level(bytes[1]) + level(bytes[2]);
    }

    std::unique_ptr<HostSurface> surface;
    GraphicsCaps savedCaps;
    std::set<Object*> existing;
};
} // namespace

TEST_F(GUIImageDrawTest, ImagesAreCroppedFittedOrStretchedIntoTheirRectangles)
{
    // GUI drawing works only on the first device of a process (the engine keeps state made
    // for it): the drawing is checked once per run, as ctest runs every test on its own.
    static bool drawn = false;
    if (drawn)
        GTEST_SKIP() << "drawn once in this process";
    drawn = true;
    // Eight columns: two red, four green, two blue.
    Texture2D* stripes = CreateBuiltinTexture(8, 8, kTexFormatRGBA32, [](uint8_t* pixel, int x, int, int, int) {
        pixel[0] = x < 2 ? 255 : 0;
        pixel[1] = x >= 2 && x < 6 ? 255 : 0;
        pixel[2] = x >= 6 ? 255 : 0;
        pixel[3] = 255;
    });
    MonoBehaviour* probe = AddScript(*MakeGameObject("images"), "GUIImageDrawProbe");
    void* arguments[] = {GetOrCreateManagedWrapper(stripes)};
    CallOnScript(*probe, "Setup", arguments, 1);
    GetGUIManager().Repaint();
    // Cropped into (0, 0, 16, 32): only the middle half of the columns shows.
    EXPECT_EQ(Pixel(2, 16), "010");
    EXPECT_EQ(Pixel(13, 16), "010");
    // Fitted into (32, 0, 32, 16): a 16 x 16 image in the middle, black beside it.
    EXPECT_EQ(Pixel(37, 8), "000");
    EXPECT_EQ(Pixel(41, 8), "100");
    EXPECT_EQ(Pixel(54, 8), "001");
    EXPECT_EQ(Pixel(59, 8), "000");
    // Stretched over (0, 40, 64, 16).
    EXPECT_EQ(Pixel(4, 48), "100");
    EXPECT_EQ(Pixel(32, 48), "010");
    EXPECT_EQ(Pixel(60, 48), "001");
}
