// The immediate-mode and Graphics calls from scripts: a quad drawn with a material's pass
// reaches the screen, a refused primitive mode, the matrix stacks at their limits, and
// scripted mesh and texture draws.
#include <gtest/gtest.h>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MatrixStack.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/Tests/MonoTestEnvironment.h"
#include "Runtime/Mono/Tests/RenderingScriptFixture.h"

namespace
{
// Each test starts from a 64 x 32 viewport cleared to opaque black and ends with the view, world
// and projection stacks reset. The tests call managed probe methods by name, then check the effect
// from the native side: pixels read back, stack depths, captured log messages or the camera's
// queue of renderers.
class GLScriptTests : public RenderingScriptFixture
{
protected:
    void SetUp() override
    {
        RenderingScriptFixture::SetUp();
        GetGfxDevice().SetViewport(0, 0, 64, 32);
        GetGfxDevice().Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    }

    void TearDown() override
    {
        // These stacks are reached through global accessors, so pushes left behind by a test that
        // stops half-way would otherwise shift the depths the next test counts on.
        GetViewMatrixStack().Reset();
        GetWorldMatrixStack().Reset();
        GetProjectionMatrixStack().Reset();
        RenderingScriptFixture::TearDown();
    }

    // The count goes in by address, as the argument array holds pointers; the returned string is
    // dropped, so callers check side effects instead.
    void Repeat(const char* method, int count)
    {
        void* arguments[] = {&count};
        CallProbeClassString("GLProbes", method, arguments, 1);
    }

    // Green of the screen pixel, 0 to 255.
    static int GreenAt(int x, int y)
    {
        // Starts at zero, so a failed read is reported and then yields 0 rather than garbage.
        uint8_t pixel[4] = {};
        EXPECT_TRUE(GetGfxDevice().ReadPixels(x, y, 1, 1, pixel));
        return pixel[1];
    }
};
} // namespace

TEST_F(GLScriptTests, AQuadWithAMaterialPassDrawsPixels)
{
    ASSERT_EQ(GreenAt(32, 16), 0);
    Repeat("DrawQuad", 7);
    EXPECT_EQ(GreenAt(32, 16), 255);
    EXPECT_EQ(GreenAt(2, 2), 255);
    // Depth 1 is a stack with nothing pushed: the drawing has to pop whatever it pushes.
    EXPECT_EQ(GetViewMatrixStack().GetDepth(), 1);
    EXPECT_EQ(CallProbeClassString("GLProbes", "RefusedMode", nullptr, 0), "Invalid mode for GL.Begin");
}

TEST_F(GLScriptTests, MatrixStacksRefuseOverflowAndUnderflowOnAllThree)
{
    EXPECT_EQ(CallProbeClassString("GLProbes", "PopRestoresTheProjection", nullptr, 0), "True");
    {
        TestLogRecorder capture(TestLogRecorder::kMainThreadOnly);
        // The bottom entry counts too: 15 pushes take each stack from depth 1 to 16 silently, and
        // one more is refused once per stack, hence 3 messages.
        Repeat("Push", 15);
        EXPECT_EQ(capture.CountContaining("Matrix stack full depth reached"), 0u);
        Repeat("Push", 1);
        EXPECT_EQ(capture.CountContaining("Matrix stack full depth reached"), 3u);
    }
    // The refused push added nothing, so 15 pops lead back to depth 1. The recorder starts after
    // them and counts only the extra pop, which leaves the bottom entry in place.
    Repeat("Pop", 15);
    TestLogRecorder capture(TestLogRecorder::kMainThreadOnly);
    Repeat("Pop", 1);
    EXPECT_EQ(capture.CountContaining("Matrix stack empty"), 3u);
    EXPECT_EQ(GetProjectionMatrixStack().GetDepth(), 1);
}

TEST_F(GLScriptTests, ScriptedDrawsRefuseWhatTheyCannotDrawAndQueueOnTheCamera)
{
    {
        TestLogRecorder capture(TestLogRecorder::kMainThreadOnly);
        CallProbeClassString("GraphicsProbes", "Refusals", nullptr, 0);
        EXPECT_TRUE(capture.HasMessage("DrawMesh requires material.SetPass before!"));
        EXPECT_TRUE(capture.HasMessage("Graphics.Blit: material is null"));
        EXPECT_TRUE(capture.HasMessage("Graphics.BlitMultiTap: material is null"));
        EXPECT_TRUE(capture.HasMessage("DrawGUITexture: texture is null"));
    }
    GameObject* holder = MakeGameObject("Camera");
    std::string error;
    auto* camera = static_cast<Camera*>(AddComponentFromName(*holder, "Camera", &error));
    ASSERT_NE(camera, nullptr) << error;
    auto* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh, 0, nullptr, kCreateObjectDefault));
    void* arguments[] = {WrapperOf(*camera), WrapperOf(*mesh)};
    CallProbeClassString("GraphicsProbes", "Queue", arguments, 2);
    IntermediateRendererList& queued = camera->GetIntermediateRenderers();
    // Stops the test here on a wrong count, because the lines below index both entries.
    ASSERT_EQ(queued.size(), 2u);
    auto* withBlock = static_cast<IntermediateRenderer*>(queued[1]);
    EXPECT_EQ(withBlock->GetLayer(), 3);
    EXPECT_TRUE(withBlock->HasPropertyBlock());
    EXPECT_EQ(static_cast<IntermediateRenderer*>(queued[0])->GetMesh(), mesh);
    // The queued renderers still refer to the mesh, so they are cleared before it is destroyed.
    camera->ClearIntermediateRenderers();
    DestroyObjectNow(mesh);
}
