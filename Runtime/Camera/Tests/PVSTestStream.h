// Test support: writes visibility-data streams bit by bit (least-significant bit first) from
// a description of the header, tables, matrix code, bounds and trees.
#pragma once

#include "Runtime/Math/Vector3.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <vector>

class BitStreamWriter
{
public:
    void Write(uint32_t value, int bitCount)
    {
        for (int bit = 0; bit < bitCount; ++bit, ++m_BitCount)
        {
            if ((m_BitCount & 7) == 0)
                bytes.push_back(0);
            if (((value >> bit) & 1u) != 0)
                bytes.back() |= static_cast<uint8_t>(1u << (m_BitCount & 7));
        }
    }
    void WriteFloat(float value) { Write(std::bit_cast<uint32_t>(value), 32); }
    // A code tree of one leaf: the symbol is taken without reading a bit.
    void WriteSingleLeafCodeTree(uint8_t symbol)
    {
        Write(0, 1);
        Write(symbol, 8);
    }

    std::vector<uint8_t> bytes;

private:
    uint64_t m_BitCount = 0;
};

struct PVSTestTreeNode
{
    bool leaf = true;
    // A leaf's value.
    uint32_t value = 0;
    uint32_t first = 0;
    uint32_t second = 0;
    // 0, 1, 2: split on x, y, z.
    uint32_t axis = 0;
    float splitOffset = 0.0f;

    static PVSTestTreeNode Leaf(uint32_t value) { return PVSTestTreeNode{true, value, 0, 0, 0, 0.0f}; }
    static PVSTestTreeNode Split(uint32_t axis, float offset, uint32_t first, uint32_t second)
    {
        return PVSTestTreeNode{false, 0, first, second, axis, offset};
    }
};

struct PVSTestStream
{
    uint32_t version = 5;
    int countBits = 8;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<int32_t> cellRows;
    std::vector<int32_t> objectColumns;
    std::vector<uint32_t> objectList;
    // The three code-tree presence bits, the trees and the block symbols.
    std::function<void(BitStreamWriter&)> writeMatrix;
    Vector3f boundsMin;
    Vector3f boundsMax;
    std::vector<PVSTestTreeNode> cellTree;
    std::vector<PVSTestTreeNode> targetTree;

    std::vector<uint8_t> Build() const
    {
        BitStreamWriter writer;
        writer.Write(0, 32);
        writer.Write(version, 16);
        writer.Write(static_cast<uint32_t>(countBits), 5);
        for (uint32_t count : {width, height, uint32_t(objectColumns.size()), uint32_t(cellRows.size())})
            writer.Write(count, countBits);
        for (uint32_t count : {uint32_t(objectList.size()), uint32_t(cellTree.size()), 0u, uint32_t(targetTree.size())})
            writer.Write(count, 32);
        WriteIndexTable(writer, cellRows);
        WriteIndexTable(writer, objectColumns);
        writer.Write(8, 6);
        for (uint32_t entry : objectList)
            writer.Write(entry, 8);
        if (writeMatrix)
            writeMatrix(writer);
        for (float value : {boundsMin.x, boundsMin.y, boundsMin.z, boundsMax.x, boundsMax.y, boundsMax.z})
            writer.WriteFloat(value);
        WriteTree(writer, cellTree);
        WriteTree(writer, targetTree);
        return writer.bytes;
    }

    // The matrix of a width and height of at most 2: tree 0 alone, holding the one symbol.
    static std::function<void(BitStreamWriter&)> SmallMatrix(uint8_t symbol)
    {
        return [symbol](BitStreamWriter& writer) {
            writer.Write(1, 1);
            writer.WriteSingleLeafCodeTree(symbol);
            writer.Write(0, 1);
            writer.Write(0, 1);
        };
    }

private:
    static void WriteIndexTable(BitStreamWriter& writer, const std::vector<int32_t>& entries)
    {
        writer.Write(8, 5);
        for (int32_t entry : entries)
        {
            writer.Write(entry >= 0 ? 1 : 0, 1);
            if (entry >= 0)
                writer.Write(static_cast<uint32_t>(entry), 8);
        }
    }

    static void WriteTree(BitStreamWriter& writer, const std::vector<PVSTestTreeNode>& nodes)
    {
        for (const PVSTestTreeNode& node : nodes)
        {
            writer.Write(node.leaf ? 1 : 0, 1);
            if (node.leaf)
            {
                writer.Write(node.value, 32);
                continue;
            }
            writer.Write(node.first, 32);
            writer.Write(node.second, 32);
            writer.Write(node.axis, 2);
            writer.WriteFloat(node.splitOffset);
        }
    }
};

// Two cells split at x = 0 inside (-10, -10, -50) to (10, 10, 10): cell 0 (x <= 0) sees object
// 0, cell 1 sees object 1; the target volumes are split the same way (volume 0 for x <= 0).
inline PVSTestStream TwoCellStream()
{
    PVSTestStream stream;
    stream.width = 2;
    stream.height = 2;
    stream.cellRows = {0, 1};
    stream.objectColumns = {0, 1};
    stream.objectList = {0, 1};
    // Bits (0, 0) and (1, 1).
    stream.writeMatrix = PVSTestStream::SmallMatrix(9);
    stream.boundsMin = Vector3f(-10, -10, -50);
    stream.boundsMax = Vector3f(10, 10, 10);
    stream.cellTree = {PVSTestTreeNode::Split(0, 0.0f, 1, 2), PVSTestTreeNode::Leaf(0), PVSTestTreeNode::Leaf(1)};
    stream.targetTree = stream.cellTree;
    return stream;
}
