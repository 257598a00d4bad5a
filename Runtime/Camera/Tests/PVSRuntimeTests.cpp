// The visibility-data decoder and its queries: the quadtree-coded bit matrix, cell lookup,
// visible objects per cell, box visibility against target volumes, and refused streams.
#include "Runtime/Camera/PVSRuntime.h"
#include "Runtime/Camera/Tests/PVSTestStream.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Decodes small hand-built visibility streams and checks the answers the runtime gives from them.
// A test adjusts the two-cell stream, builds its bytes and loads them; Load must succeed before
// the matrix, cell or visibility queries mean anything. In the matrix a row stands for what a cell
// sees, and a set bit is reported as y * width + x, so x = 1, y = 2 at width 3 is 7. The refused
// streams each spoil one thing and must leave the runtime unloaded.
std::vector<uint32_t> SetMatrixBits(const PVSRuntime& runtime)
{
    std::vector<uint32_t> bits;
    const PVSRuntime::Header& header = runtime.GetHeader();
    for (uint32_t y = 0; y < header.height; ++y)
    {
        for (uint32_t x = 0; x < header.width; ++x)
        {
            if (runtime.GetMatrixBit(x, y))
                bits.push_back(y * header.width + x);
        }
    }
    return bits;
}

TEST(PVSRuntimeTest, TwoByTwoMatrixComesFromTheFirstCodeTree)
{
    PVSRuntime runtime;
    ASSERT_TRUE(runtime.Load(TwoCellStream().Build()));
    ASSERT_EQ(runtime.GetMatrixByteCount(), 1u);
    // Bits 0 and 3 are set: row 0 sees column 0 and row 1 sees column 1.
    EXPECT_EQ(runtime.GetMatrix()[0], 0x09);
    // The size is found from the stream without loading it: 72 + 24 + 1 = 97 bytes on top of the
    // runtime object, the last one being the matrix.
    EXPECT_EQ(PVSRuntime::ComputeSize(TwoCellStream().Build()), sizeof(PVSRuntime) + 12 * 6 + 4 * (2 + 2 + 2) + 1);
}

// Side 4: the first symbol from tree 1, its quadrant codes taken least-significant trit
// first for quadrants 3, 2, 1, 0; code 2 reads the quadrant's own symbol from tree 0 at once.
TEST(PVSRuntimeTest, ThreeByThreeMatrixDecodesQuadrantsClippedToTheArea)
{
    PVSTestStream stream = TwoCellStream();
    stream.width = 3;
    stream.height = 3;
    stream.writeMatrix = [](BitStreamWriter& writer) {
        writer.Write(1, 1);
        writer.WriteSingleLeafCodeTree(3);
        writer.Write(1, 1);
        // Quadrant 3 full, 2 recursed, 1 empty, 0 full: 1 + 2 * 3 + 0 * 9 + 1 * 27.
        writer.WriteSingleLeafCodeTree(34);
        writer.Write(0, 1);
    };
    PVSRuntime runtime;
    ASSERT_TRUE(runtime.Load(stream.Build()));
    // Quadrant 0 is full and gives 0, 1, 3 and 4. Quadrant 1 is empty, so 2 and 5 are missing.
    // Quadrant 2 reads symbol 3, whose two low bits fill its upper row, 6 and 7. Quadrant 3 is
    // full too, but only its first bit, 8, lies inside the 3 by 3 area.
    EXPECT_EQ(SetMatrixBits(runtime), (std::vector<uint32_t>{0, 1, 3, 4, 6, 7, 8}));
}

// A point on the outer bounds still counts as inside: x = 10 finds cell 1, while 10.01 gives -1. A
// point at x = 0 goes to cell 0.
TEST(PVSRuntimeTest, FindCellFollowsTheSplitsInsideInclusiveBounds)
{
    PVSRuntime runtime;
    ASSERT_TRUE(runtime.Load(TwoCellStream().Build()));
    struct Case
    {
        Vector3f position;
        int cell;
    };
    for (const Case& c :
         {Case{Vector3f(-5, 0, 0), 0}, Case{Vector3f(0, 0, 0), 0}, Case{Vector3f(5, 0, 0), 1},
          Case{Vector3f(10, 10, 10), 1}, Case{Vector3f(10.01f, 0, 0), -1}, Case{Vector3f(0, 0, 20), -1}})
        EXPECT_EQ(runtime.FindCell(c.position), c.cell) << c.position.x << " " << c.position.z;
}

TEST(PVSRuntimeTest, VisibleObjectsAndTargetVolumesPerCell)
{
    PVSTestStream stream = TwoCellStream();
    // A third cell whose row is negative sees nothing.
    stream.cellRows = {0, 1, -1};
    PVSRuntime runtime;
    ASSERT_TRUE(runtime.Load(stream.Build()));

    // Filled with a value that is no object index, so an entry that was not written is noticed.
    // The caller provides the room, and GetVisibleCount tells how much is needed.
    int objects[4] = {-7, -7, -7, -7};
    // Cell -1 is what FindCell returns outside the bounds. There everything counts as visible, so
    // nothing is hidden by mistake.
    EXPECT_EQ(runtime.GetVisibleCount(-1), 2);
    runtime.GetVisibleObjects(-1, objects);
    EXPECT_EQ(objects[0], 0);
    EXPECT_EQ(objects[1], 1);
    EXPECT_EQ(runtime.GetVisibleCount(1), 1);
    runtime.GetVisibleObjects(1, objects);
    // Object indices are packed from the start of the array: object 1 is in entry 0, not entry 1.
    EXPECT_EQ(objects[0], 1);
    EXPECT_EQ(runtime.GetVisibleCount(2), 0);

    const Vector3f half(0.5f, 0.5f, 0.5f);
    const Vector3f left(-5, 0, -20);
    const Vector3f right(5, 0, -20);
    const Vector3f straddling(0, 0, -20);
    EXPECT_TRUE(runtime.IsBoxVisible(0, left - half, left + half));
    EXPECT_FALSE(runtime.IsBoxVisible(0, right - half, right + half));
    EXPECT_TRUE(runtime.IsBoxVisible(1, right - half, right + half));
    // The box runs from -0.5 to 0.5 in x and so touches the volumes on both sides; one that the
    // cell sees is enough.
    EXPECT_TRUE(runtime.IsBoxVisible(1, straddling - half, straddling + half));
    // A known cell without a row sees nothing, unlike a cell number that does not exist, for which
    // everything is visible.
    EXPECT_FALSE(runtime.IsBoxVisible(2, left - half, left + half));
    // Reaching outside the bounds, or a cell out of range: visible.
    EXPECT_TRUE(runtime.IsBoxVisible(0, right - Vector3f(20, 0, 0), right + half));
    EXPECT_TRUE(runtime.IsBoxVisible(7, right - half, right + half));
}

struct RefusedStreamCase
{
    const char* name;
    // Changes the description before the bytes are built, so the rest of the stream stays well
    // formed.
    std::function<void(PVSTestStream&)> spoil;
    // Whether the header itself is refused (ComputeSize gives the runtime alone).
    bool headerRefused;
};

class PVSRefusedStreamTest : public ::testing::TestWithParam<RefusedStreamCase>
{
};

TEST_P(PVSRefusedStreamTest, IsNotUsed)
{
    PVSTestStream stream = TwoCellStream();
    GetParam().spoil(stream);
    std::vector<uint8_t> data = stream.Build();
    // This case cuts the finished bytes, which spoil cannot reach, so it is chosen by name;
    // renaming it in the list would leave the stream whole.
    if (std::string(GetParam().name) == "truncated")
        data.resize(data.size() - 4);
    PVSRuntime runtime;
    EXPECT_FALSE(runtime.Load(data));
    EXPECT_FALSE(runtime.IsLoaded());
    // The size comes from the header's counts. A stream that is only wrong further on still gets
    // its full size, so a size alone does not mean that Load will succeed.
    EXPECT_EQ(PVSRuntime::ComputeSize(data) == sizeof(PVSRuntime), GetParam().headerRefused);
}

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Streams, PVSRefusedStreamTest,
    ::testing::Values(
        RefusedStreamCase{"version4", [](PVSTestStream& s) { s.version = 4; }, true},
        RefusedStreamCase{"truncated", [](PVSTestStream&) {}, false},
        RefusedStreamCase{"childBeforeParent",
                          [](PVSTestStream& s) {
                              // The root names itself as both children, so a walk down this tree
                              // would never reach a leaf.
                              s.cellTree[0] = PVSTestTreeNode::Split(0, 0, 0, 0);
                              s.cellTree[1] = PVSTestTreeNode::Split(0, 0, 2, 1);
                          },
                          false},
        RefusedStreamCase{"childBeyondTree",
                          [](PVSTestStream& s) { s.targetTree[0] = PVSTestTreeNode::Split(0, 0, 1, 9); }, false},
        RefusedStreamCase{"sharedChild", [](PVSTestStream& s) { s.targetTree[0] = PVSTestTreeNode::Split(0, 0, 1, 1); },
                          false},
        RefusedStreamCase{"matrixWithoutItsCodeTree",
                          [](PVSTestStream& s) { s.writeMatrix = [](BitStreamWriter& w) { w.Write(0, 3); }; }, false},
        RefusedStreamCase{"hugeMatrix",
                          [](PVSTestStream& s) {
                              // A count of 2^19 needs 20 bits to be written. The matrix would have
                              // 2^38 bits, or 32 GiB, so it must be refused from the header,
                              // before any memory is set aside for it.
                              s.countBits = 20;
                              s.width = 1u << 19;
                              s.height = 1u << 19;
                          },
                          true}),
    [](const ::testing::TestParamInfo<RefusedStreamCase>& info) { return std::string(info.param.name); });
} // namespace
