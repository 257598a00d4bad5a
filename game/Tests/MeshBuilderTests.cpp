// The procedural mesh builders: the nine-slice panel's grid, anchors and texture region, the
// quad's corners and alpha, the frame selector, and a panel without a mesh filter.
#include <gtest/gtest.h>

#include <string>

#include "game/Tests/GameScriptFixture.h"

namespace
{
using MeshBuilderTest = GameScriptFixture;
} // namespace

TEST_F(MeshBuilderTest, PanelGridKeepsItsBordersAndFollowsTheAnchor)
{
    struct Case
    {
        const char* setting; // size, border, anchor
        const char* result;  // vertices 0, 5, 15 and the index count
    };
    const Case cases[] = {
        {"10 4 1 1 0", "(0, 0, 0) (1, 1, 0) (10, 4, 0) 54"},
        {"10 4 1 1 4", "(-5, -2, 0) (-4, -1, 0) (5, 2, 0) 54"},
        {"10 4 1 1 3", "(-10, 4, 0) (-9, 5, 0) (0, 8, 0) 54"},
        {"10 4 1 1 7", "(0, 0, 0) (1, 1, 0) (10, 4, 0) 54"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Probe("MeshBuilderProbes", "Box", std::string(c.setting)), c.result) << c.setting;
    EXPECT_EQ(Probe("MeshBuilderProbes", "BoxUv"), "(0, 1) (0.25, 0.75) (1, 0)");
}

TEST_F(MeshBuilderTest, QuadHangsFromItsAnchorAndAlphaChangesOnlyAlpha)
{
    // Mesh colours are kept in bytes: an alpha of 0.5 reads back as 128/255.
    EXPECT_EQ(Probe("MeshBuilderProbes", "Quad"), "(-1, 0.5, 0) (1, 0.5, 0) (1, -0.5, 0) (-1, -0.5, 0) 1,1,1,0.502 1");
    // Built as soon as it is added: another script's Start may set its alpha before its own.
    EXPECT_EQ(Probe("MeshBuilderProbes", "QuadAlphaAtOnce"), "0.251");
}

TEST_F(MeshBuilderTest, FrameSelectorAppliesOnlyFramesInRange)
{
    // Frame 0, the one wanted from the start, is applied in the first frame.
    Probe("MeshBuilderProbes", "Selector");
    Frame();
    for (int outOfRange : {-1, 2})
    {
        Probe("MeshBuilderProbes", "Want", outOfRange);
        Frame();
        EXPECT_EQ(Probe("MeshBuilderProbes", "Shown"), "0 (0, 0) (0, 1)") << outOfRange;
    }
    Probe("MeshBuilderProbes", "Want", 1);
    Frame();
    EXPECT_EQ(Probe("MeshBuilderProbes", "Shown"), "1 (0.5, 0.5) (0.5, 0.5)");
}

TEST_F(MeshBuilderTest, PanelWithoutAMeshFilterFailsAfterMakingItsMesh)
{
    EXPECT_EQ(Probe("MeshBuilderProbes", "BoxWithoutFilter"), "null reference 1");
}
