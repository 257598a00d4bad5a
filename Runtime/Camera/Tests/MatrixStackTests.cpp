// The matrix stacks: depth limits with their errors, and the push and pop of the device matrices.
#include "Runtime/Camera/Tests/LightTestScene.h"
#include "Runtime/GfxDevice/MatrixStack.h"

namespace
{
// Tests a matrix stack by itself and then the shared stacks that save and restore the device's
// matrices. Matrices that only move along x serve as labels, so one number tells which matrix is
// on top or loaded. The first test works on a local stack; the second needs the scene's device,
// and TearDown clears the shared stacks.
Matrix4x4f Translation(float x)
{
    Matrix4x4f m;
    m.SetTranslateMatrix(Vector3f(x, 0.0f, 0.0f));
    return m;
}

class MatrixStackTest : public LightTestScene
{
protected:
    // The shared stacks outlive a test, so they are reset in case one stops between a push and its
    // pop.
    void TearDown() override
    {
        GetViewMatrixStack().Reset();
        GetWorldMatrixStack().Reset();
        GetProjectionMatrixStack().Reset();
        LightTestScene::TearDown();
    }
};

TEST_F(MatrixStackTest, AcceptsFifteenPushesAndRefusesOverflowAndUnderflow)
{
    MatrixStack stack;
    EXPECT_EQ(stack.GetDepth(), 1);
    EXPECT_TRUE(stack.Top().IsIdentity());
    // The stack starts at depth 1, so fifteen pushes fill its 16 levels.
    for (int i = 1; i <= 15; ++i)
        stack.Push(Translation(static_cast<float>(i)));
    EXPECT_EQ(stack.GetDepth(), 16);
    EXPECT_TRUE(errors.Errors().empty());
    stack.Push(Translation(99.0f));
    stack.Push(Translation(99.0f));
    EXPECT_EQ(stack.GetDepth(), 16);
    EXPECT_EQ(errors.Errors().size(), 2u);
    EXPECT_TRUE(errors.HasErrorContaining("Matrix stack full depth reached"));

    // Each pop returns to the matrix pushed last; the refused pushes stored nothing.
    for (int i = 15; i >= 1; --i)
    {
        // A push saves its matrix at the current level and then goes one deeper. The first pop
        // therefore gives 15, not 14, and the last gives 1 where the identity was at first.
        stack.Pop();
        EXPECT_EQ(stack.Top().GetPosition().x, static_cast<float>(i));
    }
    errors.Clear();
    // At depth 1 a pop is refused and the top stays as it was.
    stack.Pop();
    EXPECT_EQ(stack.GetDepth(), 1);
    EXPECT_TRUE(errors.HasErrorContaining("Matrix stack empty"));
    EXPECT_EQ(stack.Top().GetPosition().x, 1.0f);
}

TEST_F(MatrixStackTest, PopRestoresTheDeviceMatricesPushedLast)
{
    GfxDevice& gfx = GetGfxDevice();
    gfx.SetProjectionMatrix(Translation(3.0f));
    gfx.SetViewMatrix(Translation(1.0f));
    gfx.SetWorldMatrix(Translation(2.0f));
    PushDeviceMatrices();
    // Different values in each of the three, so a matrix that is not restored, or is swapped with
    // another, is noticed.
    gfx.SetProjectionMatrix(Translation(30.0f));
    gfx.SetViewMatrix(Translation(10.0f));
    gfx.SetWorldMatrix(Translation(20.0f));
    PopDeviceMatrices();
    EXPECT_EQ(gfx.GetViewMatrix().GetPosition().x, 1.0f);
    EXPECT_EQ(gfx.GetWorldMatrix().GetPosition().x, 2.0f);
    EXPECT_EQ(gfx.GetProjectionMatrix().GetPosition().x, 3.0f);
    // The GL modelview is view x world again.
    Matrix4x4f modelview;
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview.GetPtr());
    // The view moves by 1 and the world by 2, which add up to 3.
    EXPECT_FLOAT_EQ(modelview.GetPosition().x, 3.0f);
}
} // namespace
