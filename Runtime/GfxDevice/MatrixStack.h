// A fixed 16-deep stack of 4x4 matrices, and the view, world and projection stacks behind the
// scripts' matrix push and pop of the device matrices.
#pragma once

#include "Runtime/Math/Matrix4x4.h"

class MatrixStack
{
public:
    static constexpr int kMaxDepth = 16;

    // Depth 1 with identity in the first entry.
    MatrixStack() { Reset(); }

    void Reset();
    // Stores m in the current top and opens a new top above it, so that Pop returns to m.
    // At full depth nothing is stored and an error is logged.
    void Push(const Matrix4x4f& m);
    // At depth 1 an error is logged and the depth stays 1.
    void Pop();
    const Matrix4x4f& Top() const { return m_Matrices[m_Depth - 1]; }
    int GetDepth() const { return m_Depth; }

private:
    Matrix4x4f m_Matrices[kMaxDepth];
    int m_Depth = 1;
};

// The process-wide stacks of the device's view, world and projection matrices.
MatrixStack& GetViewMatrixStack();
MatrixStack& GetWorldMatrixStack();
MatrixStack& GetProjectionMatrixStack();

// Pushes the device's view, world and projection matrices onto their stacks.
void PushDeviceMatrices();
// Pops the three stacks and gives the device their tops (view first, then world, then projection).
void PopDeviceMatrices();
