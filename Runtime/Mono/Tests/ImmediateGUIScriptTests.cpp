// The managed immediate-mode GUI driven through the GUI manager: stable control IDs, buttons,
// toggles, grids and sliders reacting to the pointer, windows dragged and brought to the
// front, tab focus; and skins, styles and text measured through the native style.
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
constexpr int32_t kMouseDrag = 3;

struct ImmediateGUIScriptTest : ScriptSceneFixture
{
    void SetUp() override
    {
        GUIManager::Create();
        ScriptSceneFixture::SetUp();
        // The pointer and keyboard owners are shared by every script and outlive a test.
        CallProbeClassString("ImmediateGUIProbes", "ResetState", nullptr, 0);
    }
    void TearDown() override
    {
        ScriptSceneFixture::TearDown();
        GUIManager::Destroy();
    }

    MonoBehaviour* AddGUIScript(const char* className) { return AddScript(*MakeGameObject(className), className); }

    // Sends one pointer event (with the layout pass before it) and takes the journal.
    std::string Pointer(int32_t type, float x, float y)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        GetGUIManager().QueueEvent(event);
        GetGUIManager().SendQueuedEvents();
        return TakeJournal();
    }

    void Tab(bool shift)
    {
        InputEvent event;
        event.type = GUIManager::kKeyDown;
        event.keyCode = 9;
        event.character = 9;
        event.modifiers = shift ? GUIManager::kShiftModifier : 0;
        GetGUIManager().QueueEvent(event);
        GetGUIManager().SendQueuedEvents();
        TakeJournal();
    }
};

// A GUI manager scene that draws on a headless 64 x 64 screen. Everything the drawing makes
// (the GUI's clip texture, materials and shaders, the test's textures) goes with the device.
struct ImmediateGUIDrawTest : ImmediateGUIScriptTest
{
    static constexpr int kSize = 64;

    void SetUp() override
    {
        ImmediateGUIScriptTest::SetUp();
        surface = HeadlessSurface::Create(kSize, kSize, LogHostMessage);
        ASSERT_NE(surface, nullptr);
        savedCaps = GetGraphicsCaps();
        InitGLESCaps(GetGraphicsCaps());
        SetGfxDevice(std::make_unique<GfxDevice>(*surface));
        savedWidth = GetScreenManager().GetWidth();
        savedHeight = GetScreenManager().GetHeight();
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
        SetScreenSize(savedWidth, savedHeight);
        ImmediateGUIScriptTest::TearDown();
    }

    // The shaders, materials and textures alive now.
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

    // Red, 4 x 4.
    Texture2D* RedTexture()
    {
        Texture2D* texture = CreateBuiltinTexture(4, 4, kTexFormatRGBA32, [](uint8_t* pixel, int, int, int, int) {
            pixel[0] = 255;
            pixel[1] = 0;
            pixel[2] = 0;
            pixel[3] = 255;
        });
        return texture;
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
    int32_t savedWidth = 0;
    int32_t savedHeight = 0;
    std::set<Object*> existing;
};

} // namespace

TEST_F(ImmediateGUIScriptTest, ControlIDsStayTheSameFromEventToEvent)
{
    AddGUIScript("GUIControlIDProbe");
    // The control drawn only on repaint finds no entry after the cursor and is appended, so
    // the control after it gets a new ID too; both are found again in every later repaint.
    for (int frame = 0; frame < 2; ++frame)
    {
        GetGUIManager().Repaint();
        EXPECT_EQ(TakeJournal(), "Layout True 1 2 -,Repaint True 1 4 3");
    }
    // Once the event is used no more IDs are handed out.
    EXPECT_EQ(Pointer(GUIManager::kMouseDown, 5, 5), "Layout True 1 2 -,MouseDown -1 -1 -1");
}

TEST_F(ImmediateGUIScriptTest, AButtonReportsTheReleaseOverItselfAfterAPressOnIt)
{
    AddGUIScript("GUIButtonProbe");
    EXPECT_EQ(Pointer(GUIManager::kMouseDown, 20, 20), "MouseDown False True True");
    EXPECT_EQ(Pointer(GUIManager::kMouseUp, 20, 20), "MouseUp True True False");
    // Pressed on it and released elsewhere: no click, but the interaction ends.
    EXPECT_EQ(Pointer(GUIManager::kMouseDown, 20, 20), "MouseDown False True True");
    EXPECT_EQ(Pointer(GUIManager::kMouseUp, 200, 200), "MouseUp False True False");
    // A release without a press on the button is not its business.
    EXPECT_EQ(Pointer(GUIManager::kMouseUp, 20, 20), "MouseUp False False False");
}

TEST_F(ImmediateGUIScriptTest, TogglesFlipOnReleaseOverThemAndGridsPickTheNearestCell)
{
    MonoBehaviour* toggle = AddGUIScript("GUIButtonProbe");
    void* toggleKind[] = {CreateManagedStringFromCString("toggle")};
    CallOnScript(*toggle, "Setup", toggleKind, 1);
    EXPECT_EQ(Pointer(GUIManager::kMouseDown, 20, 20), "MouseDown False False True True");
    EXPECT_EQ(Pointer(GUIManager::kMouseUp, 20, 20), "MouseUp True True True False");
    EXPECT_EQ(Pointer(GUIManager::kMouseDown, 20, 20), "MouseDown True False True True");
    EXPECT_EQ(Pointer(GUIManager::kMouseUp, 200, 20), "MouseUp True False True False");
    DestroyGameObject(toggle->GetGameObjectPtr());

    MonoBehaviour* grid = AddGUIScript("GUIButtonProbe");
    void* gridKind[] = {CreateManagedStringFromCString("grid")};
    CallOnScript(*grid, "Setup", gridKind, 1);
    // Five 50 x 10 cells in two columns; the last row holds one cell.
    EXPECT_EQ(Pointer(GUIManager::kMouseDown, 60, 15), "MouseDown -1 False True True");
    EXPECT_EQ(Pointer(GUIManager::kMouseUp, 60, 15), "MouseUp 3 True True False");
    // Beside the last cell, as far from cell 3 as from cell 4: the earlier one wins.
    EXPECT_EQ(Pointer(GUIManager::kMouseDown, 55, 25), "MouseDown 3 False True True");
    EXPECT_EQ(Pointer(GUIManager::kMouseUp, 55, 25), "MouseUp 3 True True False");
    EXPECT_EQ(Pointer(GUIManager::kMouseDown, 20, 25), "MouseDown 3 False True True");
    EXPECT_EQ(Pointer(GUIManager::kMouseUp, 20, 25), "MouseUp 4 True True False");
}

TEST_F(ImmediateGUIScriptTest, SlidersDragTheThumbAndJumpToATroughPress)
{
    struct Case
    {
        const char* name;
        float value, start, end;
        float downX, dragX;
        const char* expected;
    };
    // 110 pixels, a 10 pixel thumb: one unit is 10 pixels and value 5 puts the thumb at 50.
    const Case cases[] = {
        {"drag the thumb", 5, 0, 10, 55, 75, "MouseDown 5 True,MouseDrag 7 True,MouseUp 7 False"},
        {"a narrow thumb is grabbed within 12 pixels", 5, 0, 10, 49.5f, 69.5f,
         "MouseDown 5 True,MouseDrag 7 True,MouseUp 7 False"},
        {"jump to the trough and drag on", 5, 0, 10, 95, 85, "MouseDown 9 True,MouseDrag 8 True,MouseUp 8 False"},
        {"a reversed slider", 5, 10, 0, 55, 75, "MouseDown 5 True,MouseDrag 3 True,MouseUp 3 False"},
        {"an empty range", 5, 3, 3, 55, 75, "MouseDown 5 False,MouseDrag 5 False,MouseUp 5 False"},
    };
    for (const Case& c : cases)
    {
        MonoBehaviour* slider = AddGUIScript("GUISliderProbe");
        float value = c.value;
        float start = c.start;
        float end = c.end;
        void* arguments[] = {&value, &start, &end};
        CallOnScript(*slider, "Setup", arguments, 3);
        std::string journal = Pointer(GUIManager::kMouseDown, c.downX, 10);
        journal += "," + Pointer(kMouseDrag, c.dragX, 10);
        journal += "," + Pointer(GUIManager::kMouseUp, c.dragX, 10);
        EXPECT_EQ(journal, c.expected) << c.name;
        DestroyGameObject(slider->GetGameObjectPtr());
    }
}

TEST_F(ImmediateGUIScriptTest, ScrollAreasOffsetAndClipTheirContents)
{
    MonoBehaviour* area = AddGUIScript("GUIScrollAreaProbe");
    float y = 100;
    void* arguments[] = {&y};
    CallOnScript(*area, "Setup", arguments, 1);
    // Scrolled down by 100, the button at 150 in the view shows at 50 on the screen.
    EXPECT_EQ(Pointer(GUIManager::kMouseDown, 10, 55), "MouseDown 100 False True True");
    EXPECT_EQ(Pointer(GUIManager::kMouseUp, 10, 55), "MouseUp 100 True False True");
    // Not scrolled, the button lies below the area, clipped away: a press there misses it.
    y = 0;
    CallOnScript(*area, "Setup", arguments, 1);
    EXPECT_EQ(Pointer(GUIManager::kMouseDown, 10, 155), "MouseDown 0 False False False");
    // The wheel over the area scrolls by 20 pixels a step, handed back at the next begin.
    InputEvent wheel;
    wheel.type = 6;
    wheel.mousePosition = Vector2f(50, 50);
    wheel.delta = Vector2f(0, 3);
    GetGUIManager().QueueEvent(wheel);
    GetGUIManager().SendQueuedEvents();
    EXPECT_EQ(TakeJournal(), "ScrollWheel 0 False False True");
    EXPECT_EQ(Pointer(GUIManager::kMouseUp, 300, 300), "MouseUp 60 False False False");
}

TEST_F(ImmediateGUIScriptTest, WindowsAreDraggedAndAPressBringsOneToTheFront)
{
    AddGUIScript("GUIWindowProbe");
    // A press where the two overlap goes to the front one, the first declared.
    EXPECT_EQ(Pointer(GUIManager::kMouseDown, 75, 75), "rects 0,0 50,50,window 1 MouseDown 75,75");
    EXPECT_EQ(Pointer(kMouseDrag, 85, 95), "rects 0,0 50,50,window 1 MouseDrag 85,95");
    // The dragged rectangle comes back from the next declaration; the pointer is over the
    // same point of the moved window.
    EXPECT_EQ(Pointer(GUIManager::kMouseUp, 85, 95), "rects 10,20 50,50,window 1 MouseUp 75,75");
    EXPECT_EQ(Pointer(GUIManager::kMouseDown, 140, 140), "rects 10,20 50,50,window 2 MouseDown 90,90");
    EXPECT_EQ(Pointer(GUIManager::kMouseUp, 140, 140), "rects 10,20 50,50,window 2 MouseUp 90,90");
    // The second window is in front now.
    EXPECT_EQ(Pointer(GUIManager::kMouseDown, 75, 75), "rects 10,20 50,50,window 2 MouseDown 25,25");
    EXPECT_EQ(Pointer(GUIManager::kMouseUp, 75, 75), "rects 10,20 50,50,window 2 MouseUp 25,25");
    // A press outside every window runs none.
    EXPECT_EQ(Pointer(GUIManager::kMouseDown, 300, 300), "rects 10,20 50,50");
}

TEST_F(ImmediateGUIScriptTest, TabMovesTheKeyboardControlOverTheFocusableControls)
{
    MonoBehaviour* probe = AddGUIScript("GUITabFocusProbe");
    auto focus = [&] { return CallStringOnScript(*probe, "Focus"); };
    // Nothing focused: forward focuses the first, backward the last.
    Tab(false);
    EXPECT_EQ(focus(), "0");
    Tab(false);
    EXPECT_EQ(focus(), "1");
    Tab(true);
    EXPECT_EQ(focus(), "0");
    Tab(true);
    EXPECT_EQ(focus(), "2");
    Tab(false);
    EXPECT_EQ(focus(), "0");
}

TEST_F(ImmediateGUIScriptTest, SkinsFindTheirStylesByName)
{
    EXPECT_EQ(CallProbeClassString("ImmediateGUIProbes", "SkinLookUp", nullptr, 0),
              "20 box verticalscrollbardownbutton True|True True True True True|2 True|error");
}

TEST_F(ImmediateGUIScriptTest, StylesStartPlainAndCopyTheirParts)
{
    EXPECT_EQ(CallProbeClassString("ImmediateGUIProbes", "StyleBasics", nullptr, 0),
              "1 True False '' True 0 0 0 1|15,5 40,5|40 2 0 True");
    EXPECT_EQ(CallProbeClassString("ImmediateGUIProbes", "OutsideAPass", nullptr, 0), "refused");
}

TEST_F(ImmediateGUIScriptTest, StylesMeasureTextThroughTheNativeStyle)
{
    Font* font = MakeMeasuringFont();
    void* arguments[] = {GetOrCreateManagedWrapper(font)};
    // "AB" is 16 wide; padding adds 5 each way. Wrapped into 40 pixels "AB CD EFG" takes three
    // lines; its longest word is 32 wide.
    EXPECT_EQ(CallProbeClassString("ImmediateGUIProbes", "Measure", arguments, 1), "21,17 12 41 37,69 31");
    DestroyObjectNow(font);
}

TEST_F(ImmediateGUIDrawTest, ABoxDrawsItsBackgroundOverItsRectangle)
{
    // The engine's shader state keeps what the first GUI drawing of the process set up, which
    // a later device does not have: the drawing is checked once per run.
    static bool drawn = false;
    if (drawn)
        GTEST_SKIP() << "drawn once in this process";
    drawn = true;
    MonoBehaviour* box = AddGUIScript("GUIBoxDrawProbe");
    void* arguments[] = {GetOrCreateManagedWrapper(RedTexture())};
    CallOnScript(*box, "Setup", arguments, 1);
    GetGUIManager().Repaint();
    EXPECT_EQ(Pixel(16, 16), "100");
    EXPECT_EQ(Pixel(31, 31), "100");
    EXPECT_EQ(Pixel(15, 20), "000");
    EXPECT_EQ(Pixel(20, 32), "000");
}
