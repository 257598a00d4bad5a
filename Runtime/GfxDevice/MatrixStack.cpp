// The matrix stacks and the push and pop of the device's matrices.
#include "Runtime/GfxDevice/MatrixStack.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"

// Saves and restores the device's three matrices through three process-wide stacks, each a fixed
// array whose top is the entry at m_Depth - 1. The depth stays between 1 and 16, so Top has an
// entry to read at any time. A push or pop at the limit logs an error and changes nothing.
void MatrixStack::Reset()
{
    m_Depth = 1;
    m_Matrices[0].SetIdentity();
}

void MatrixStack::Push(const Matrix4x4f& m)
{
    if (m_Depth >= kMaxDepth)
    {
        ErrorString("Matrix stack full depth reached");
        return;
    }
    // From depth 1, m goes into entry 0 and the depth becomes 2; the matching Pop returns to depth
    // 1, where Top reads m.
    m_Matrices[m_Depth - 1] = m;
    ++m_Depth;
}

void MatrixStack::Pop()
{
    if (m_Depth <= 1)
    {
        ErrorString("Matrix stack empty");
        return;
    }
    --m_Depth;
}

MatrixStack& GetViewMatrixStack()
{
    static MatrixStack stack;
    return stack;
}

MatrixStack& GetWorldMatrixStack()
{
    static MatrixStack stack;
    return stack;
}

MatrixStack& GetProjectionMatrixStack()
{
    static MatrixStack stack;
    return stack;
}

void PushDeviceMatrices()
{
    const GfxDevice& device = GetGfxDevice();
    GetViewMatrixStack().Push(device.GetViewMatrix());
    GetWorldMatrixStack().Push(device.GetWorldMatrix());
    GetProjectionMatrixStack().Push(device.GetProjectionMatrix());
}

void PopDeviceMatrices()
{
    MatrixStack& view = GetViewMatrixStack();
    MatrixStack& world = GetWorldMatrixStack();
    MatrixStack& projection = GetProjectionMatrixStack();
    view.Pop();
    world.Pop();
    projection.Pop();
    GfxDevice& device = GetGfxDevice();
    // Setting the view resets the world matrix, so the world follows the view.
    device.SetViewMatrix(view.Top());
    device.SetWorldMatrix(world.Top());
    device.SetProjectionMatrix(projection.Top());
}
