// Triangle strips: counting and expanding strips with degenerate triangles, the radix sorter
// behind the adjacency table, and stripifying lists into one strip with the same triangles.
#include "Runtime/Filters/Mesh/RadixSorter.h"
#include "Runtime/Filters/Mesh/TriangleStrips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace
{
using Triangle = std::array<uint32_t, 3>;

// Triangles rotated to start at their smallest index, so that equal windings compare equal.
std::vector<Triangle> CanonicalTriangles(const std::vector<uint32_t>& list)
{
    std::vector<Triangle> out;
    for (size_t i = 0; i + 2 < list.size(); i += 3)
    {
        Triangle t = {list[i], list[i + 1], list[i + 2]};
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        out.push_back(t);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<uint32_t> Expand(const std::vector<uint32_t>& strip)
{
    std::vector<uint32_t> list;
    StripToTriangleList(strip.data(), strip.size(), list);
    return list;
}

// A grid of quads, two consistently wound triangles each.
std::vector<uint32_t> Grid(uint32_t columns, uint32_t rows)
{
    std::vector<uint32_t> list;
    for (uint32_t y = 0; y < rows; ++y)
    {
        for (uint32_t x = 0; x < columns; ++x)
        {
            const uint32_t a = y * (columns + 1) + x;
            const uint32_t b = a + 1;
            const uint32_t c = a + columns + 1;
            const uint32_t d = c + 1;
            list.insert(list.end(), {a, b, c, c, b, d});
        }
    }
    return list;
}
} // namespace

TEST(TriangleStrips, ExpansionKeepsWindingAndSkipsDegenerates)
{
    struct Case
    {
        std::vector<uint32_t> strip;
        std::vector<uint32_t> list;
        uint32_t count;
    };
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}, 2},
        // Positions 0 and 1 are degenerate; position 2 is even.
        {{0, 1, 1, 2, 3}, {1, 2, 3}, 1},
        {{0, 1, 2, 2, 3}, {0, 1, 2}, 1},
        {{0, 1, 2, 2, 3, 3, 4, 5, 6}, {0, 1, 2, 4, 3, 5, 4, 5, 6}, 3},
        {{0, 1}, {}, 0},
        {{}, {}, 0},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Expand(c.strip), c.list);
        EXPECT_EQ(CountStripTriangles(c.strip.data(), c.strip.size()), c.count);
        std::vector<uint16_t> narrow(c.strip.begin(), c.strip.end());
        EXPECT_EQ(CountStripTriangles(narrow.data(), narrow.size()), c.count);
        std::vector<uint32_t> fromNarrow;
        StripToTriangleList(narrow.data(), narrow.size(), fromNarrow);
        EXPECT_EQ(fromNarrow, c.list);
    }
}

TEST(TriangleStrips, RadixSortRanksSignedKeysAndIsStableAcrossPasses)
{
    RadixSorter sorter;
    const uint32_t keys[] = {3, uint32_t(-1), 2, uint32_t(-5)};
    sorter.Sort(keys, 4, true);
    const uint32_t* ranks = sorter.GetRanks();
    EXPECT_EQ(std::vector<uint32_t>(ranks, ranks + 4), (std::vector<uint32_t>{3, 1, 2, 0}));

    // Sorting keys already in rank order leaves the ranks as they are.
    const uint32_t ordered[] = {uint32_t(-5), uint32_t(-1), 2, 3};
    const uint32_t reordered[] = {ordered[3], ordered[1], ordered[2], ordered[0]};
    sorter.Sort(reordered, 4, true);
    EXPECT_EQ(std::vector<uint32_t>(ranks, ranks + 4), (std::vector<uint32_t>{3, 1, 2, 0}));

    // Minor key first, then major: equal majors keep the minor order.
    RadixSorter multi;
    const uint32_t minor[] = {2, 1, 0, 1, 0x10000};
    const uint32_t major[] = {1, 0, 1, 0, 0};
    multi.Sort(minor, 5, false);
    multi.Sort(major, 5, false);
    const uint32_t* order = multi.GetRanks();
    EXPECT_EQ(std::vector<uint32_t>(order, order + 5), (std::vector<uint32_t>{1, 3, 4, 2, 0}));
}

TEST(TriangleStrips, StripifyGivesOneStripWithTheSameTriangles)
{
    const std::vector<std::vector<uint32_t>> lists = {
        {0, 1, 2},
        {0, 1, 2, 2, 1, 3},
        // Two separate triangles are joined by degenerates.
        {0, 1, 2, 3, 4, 5},
        // A fan around vertex 0.
        {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6},
        Grid(1, 3),
        Grid(4, 3),
        Grid(7, 5),
    };
    for (size_t i = 0; i < lists.size(); ++i)
    {
        SCOPED_TRACE(i);
        std::vector<uint32_t> strip;
        ASSERT_EQ(Stripify(lists[i].data(), lists[i].size(), strip), 1);
        const std::vector<uint32_t> expanded = Expand(strip);
        EXPECT_EQ(CanonicalTriangles(expanded), CanonicalTriangles(lists[i]));
        EXPECT_EQ(CountStripTriangles(strip.data(), strip.size()), lists[i].size() / 3);
    }

    std::vector<uint32_t> single;
    Stripify(lists[0].data(), 3, single);
    EXPECT_EQ(single.size(), 3u);
    std::vector<uint32_t> pair;
    Stripify(lists[1].data(), 6, pair);
    EXPECT_EQ(pair.size(), 4u);
}

TEST(TriangleStrips, AnEdgeSharedByThreeTrianglesCannotBeStripified)
{
    const std::vector<uint32_t> list = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    std::vector<uint32_t> strip = {9, 9};
    EXPECT_EQ(Stripify(list.data(), list.size(), strip), 0);
    EXPECT_EQ(strip, (std::vector<uint32_t>{9, 9}));
}
