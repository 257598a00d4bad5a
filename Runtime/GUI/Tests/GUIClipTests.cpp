// The clip stack: nesting and cutting of rectangles, scroll offsets, the event's mouse in the
// innermost level, balance checks, the GUI matrix, and clipped drawing read back as pixels.
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIDrawingState.h"
#include "Runtime/GUI/Tests/GUIDrawTestFixture.h"
#include "Runtime/Shaders/BuiltinTextures.h"

namespace
{
InputEvent MouseEvent(float x, float y, int type = 0)
{
    InputEvent event;
    event.type = type;
    event.mousePosition = Vector2f(x, y);
    return event;
}
} // namespace

TEST_F(GUIDrawTest, ClipStackNestsCutsAndConvertsPoints)
{
    GUIClip clip;
    EXPECT_EQ(clip.ClipPoint(Vector2f(3, 4)), Vector2f(0, 0));
    EXPECT_EQ(clip.UnclipPoint(Vector2f(3, 4)), Vector2f(0, 0));
    EXPECT_EQ(clip.GetTopmostRect(), Rectf());

    InputEvent event = MouseEvent(15, 25);
    clip.Begin(event, 0);
    EXPECT_EQ(clip.ClipPoint(Vector2f(15, 25)), Vector2f(15, 25));
    EXPECT_EQ(clip.GetTopmostRect(), Rectf(-10000, -10000, 40000, 40000));

    clip.Push(event, 0, Rectf(10, 10, 100, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(clip.GetTopmostRect(), Rectf(10, 10, 100, 50));
    EXPECT_EQ(event.mousePosition, Vector2f(5, 15));
    EXPECT_TRUE(clip.GetEnabled());

    // Cut on the left: the cut part moves into the scroll shift, so local points keep their place.
    clip.Push(event, 0, Rectf(-20, 0, 100, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(clip.GetTopmostRect(), Rectf(10, 10, 80, 50));
    EXPECT_EQ(clip.GetTop()->scrollShift, Vector2f(-20, 0));
    EXPECT_EQ(clip.UnclipPoint(Vector2f(20, 0)), Vector2f(10, 10));
    EXPECT_EQ(clip.ClipPoint(Vector2f(10, 10)), Vector2f(20, 0));
    EXPECT_EQ(clip.GetVisibleRect(), Rectf(20, 0, 80, 50));
    clip.Pop(event, 0);
    EXPECT_EQ(event.mousePosition, Vector2f(5, 15));

    // A scrolled level: local points shift by the scroll; rectangles clip by the global scroll.
    clip.Push(event, 0, Rectf(0, 0, 50, 20), Vector2f(-5, -7), Vector2f(0, 0), false);
    EXPECT_EQ(clip.UnclipPoint(Vector2f(5, 7)), Vector2f(10, 10));
    EXPECT_EQ(clip.UnclipRect(Rectf(5, 7, 3, 4)), Rectf(10, 10, 3, 4));
    EXPECT_EQ(clip.ClipRect(Rectf(10, 10, 3, 4)), Rectf(5, 7, 3, 4));
    EXPECT_EQ(clip.GetTop()->globalScrollShift, Vector2f(-5, -7));
    clip.Pop(event, 0);

    // Entirely outside its parent: no area, and the mouse is not inside.
    clip.Push(event, 0, Rectf(200, 0, 30, 30), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(clip.GetTopmostRect().width, 0.0f);
    EXPECT_FALSE(clip.GetEnabled());
    clip.Pop(event, 0);
    clip.Pop(event, 0);
    EXPECT_EQ(clip.GetDepth(), 1u);
    clip.End(0);
    EXPECT_EQ(clip.GetDepth(), 0u);
}

TEST_F(GUIDrawTest, ClipStackReportsUnbalancedUse)
{
    GUIClip clip;
    InputEvent event = MouseEvent(0, 0);
    clip.Push(event, 0, Rectf(0, 0, 1, 1), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_TRUE(log.HasErrorContaining("GUIClip pushing empty stack not allowed."));

    clip.Begin(event, 7);
    clip.Pop(event, 7);
    EXPECT_TRUE(log.HasErrorContaining("Invalid GUIClip stack popping"));
    EXPECT_EQ(clip.GetDepth(), 1u);

    clip.Push(event, 7, Rectf(0, 0, 1, 1), Vector2f(0, 0), Vector2f(0, 0), false);
    clip.End(7);
    EXPECT_TRUE(log.HasErrorContaining("You are pushing more GUIClips than you are popping. Make sure they are "
                                       "balanced (type:7)"));
    EXPECT_EQ(clip.GetDepth(), 1u);
    clip.End(7);
    clip.End(3);
    EXPECT_TRUE(log.HasErrorContaining("You are popping more GUIClips than you are pushing. Make sure they are "
                                       "balanced (type:3)"));

    const size_t before = log.Errors().size();
    clip.Begin(event, 12);
    clip.Push(event, 12, Rectf(0, 0, 1, 1), Vector2f(0, 0), Vector2f(0, 0), false);
    clip.End(12);
    EXPECT_EQ(log.Errors().size(), before);
    EXPECT_EQ(clip.GetDepth(), 1u);
    clip.EndThroughException();
    EXPECT_EQ(clip.GetDepth(), 0u);
}

TEST_F(GUIDrawTest, GUIMatrixMapsTheMouseAndRefusesSingularMatrices)
{
    GUIClip clip;
    InputEvent event = MouseEvent(40, 20, 2);
    event.delta = Vector2f(4, 2);
    clip.Begin(event, 2);
    Matrix4x4f scale;
    scale.SetScaleMatrix(Vector3f(2, 2, 1));
    clip.SetMatrix(event, 2, scale);
    EXPECT_EQ(event.mousePosition, Vector2f(20, 10));
    EXPECT_EQ(event.delta, Vector2f(2, 1));
    EXPECT_EQ(clip.UnclipPoint(Vector2f(20, 10)), Vector2f(40, 20));

    Matrix4x4f flat;
    flat.SetScaleMatrix(Vector3f(1, 1, 0));
    clip.SetMatrix(event, 2, flat);
    EXPECT_TRUE(log.HasErrorContaining("Ignoring invalid matrix assinged to GUI.matrix"));
    EXPECT_TRUE(CompareApproximately(clip.GetMatrix(), scale));

    // A scroll wheel's delta is the wheel's, not the mouse's.
    InputEvent wheel = MouseEvent(40, 20, 6);
    wheel.delta = Vector2f(0, 3);
    clip.Reapply(wheel, 6);
    EXPECT_EQ(wheel.delta, Vector2f(0, 3));
    clip.End(2);
}

TEST_F(GUIDrawTest, ClippedDrawingFollowsNestedLevelsScrollAndMatrix)
{
    InputEvent event = RepaintEvent();
    GUIClip& clip = GetGUIClip();
    auto fill = [] { DrawClippedTexture(Rectf(-100, -100, 400, 400), GetWhiteTexture(), 0, 0, 0, 0, {1, 1, 1, 1}); };

    // A level at (8, 8, 32, 16) inside a level at (4, 4, 40, 40): drawing is cut to the inner one.
    ClearScreen();
    clip.Begin(event, 7);
    clip.Push(event, 7, Rectf(4, 4, 40, 40), Vector2f(0, 0), Vector2f(0, 0), false);
    clip.Push(event, 7, Rectf(4, 4, 32, 16), Vector2f(0, 0), Vector2f(0, 0), false);
    fill();
    clip.Pop(event, 7);
    clip.Pop(event, 7);
    clip.End(7);
    EXPECT_TRUE(PixelIs(ReadPixel(8, 8), {255, 255, 255}));
    EXPECT_TRUE(PixelIs(ReadPixel(39, 23), {255, 255, 255}));
    EXPECT_TRUE(PixelIs(ReadPixel(7, 8), {0, 0, 0}));
    EXPECT_TRUE(PixelIs(ReadPixel(40, 10), {0, 0, 0}));
    EXPECT_TRUE(PixelIs(ReadPixel(20, 24), {0, 0, 0}));

    // A scrolled level draws its local origin at the level's corner plus the scroll.
    ClearScreen();
    clip.Begin(event, 7);
    clip.Push(event, 7, Rectf(16, 16, 32, 32), Vector2f(-8, -8), Vector2f(0, 0), false);
    DrawClippedTexture(Rectf(8, 8, 4, 4), GetWhiteTexture(), 0, 0, 0, 0, {1, 1, 1, 1});
    clip.Pop(event, 7);
    clip.End(7);
    EXPECT_TRUE(PixelIs(ReadPixel(16, 16), {255, 255, 255}));
    EXPECT_TRUE(PixelIs(ReadPixel(19, 19), {255, 255, 255}));
    EXPECT_TRUE(PixelIs(ReadPixel(20, 20), {0, 0, 0}));

    // The GUI matrix scales drawing: (4, 4, 8, 8) at scale 2 covers screen 8 to 24.
    ClearScreen();
    clip.Begin(event, 7);
    Matrix4x4f scale;
    scale.SetScaleMatrix(Vector3f(2, 2, 1));
    clip.SetMatrix(event, 7, scale);
    DrawClippedTexture(Rectf(4, 4, 8, 8), GetWhiteTexture(), 0, 0, 0, 0, {1, 1, 1, 1});
    clip.End(7);
    EXPECT_TRUE(PixelIs(ReadPixel(8, 8), {255, 255, 255}));
    EXPECT_TRUE(PixelIs(ReadPixel(23, 23), {255, 255, 255}));
    EXPECT_TRUE(PixelIs(ReadPixel(24, 24), {0, 0, 0}));
    EXPECT_TRUE(PixelIs(ReadPixel(7, 12), {0, 0, 0}));
}
