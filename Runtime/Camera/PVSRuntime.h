// The decoded visibility cells of a level: a tree that finds the view cell of a position, a
// bit matrix of which static objects each cell sees, and a tree of target volumes that
// answers whether a box is visible from a cell. Decoded from the "m_PVSData" stream.
#pragma once

#include "Runtime/Math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class PVSBitReader;

class PVSRuntime
{
public:
    // Tree node: word0 bits 30-31 kind (0, 1, 2 split axis x, y, z; 3 leaf) and bits 0-29 the
    // first child; word1 the second child, or a leaf's value; the split plane's offset.
    struct TreeNode
    {
        uint32_t word0 = 0;
        uint32_t word1 = 0;
        float splitOffset = 0.0f;
    };
    static_assert(sizeof(TreeNode) == 12, "tree nodes are three words");
    static constexpr uint32_t kLeafKind = 3;

    // Counts read from the stream's header.
    struct Header
    {
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t objectCount = 0;
        uint32_t cellCount = 0;
        uint32_t listCount = 0;
        uint32_t cellNodeCount = 0;
        uint32_t reserved = 0;
        uint32_t targetNodeCount = 0;
    };

    PVSRuntime() = default;
    PVSRuntime(const PVSRuntime&) = delete;
    PVSRuntime& operator=(const PVSRuntime&) = delete;

    // Bytes of the decoded runtime for the stream: the runtime itself and its arrays; the
    // runtime alone when the header cannot be read, is not version 5 or asks for too much.
    static size_t ComputeSize(const std::vector<uint8_t>& data);
    // Decodes the stream. False for data that is not version 5 or is malformed; the runtime
    // must not be used then.
    bool Load(const std::vector<uint8_t>& data);
    bool IsLoaded() const { return m_Loaded; }

    // The view cell of the position, or -1 outside the bounds or without a cell tree.
    int FindCell(const Vector3f& position) const;
    bool IsObjectVisible(int object, int cell) const;
    // For a cell out of range: the whole object list.
    int GetVisibleCount(int cell) const;
    // Writes GetVisibleCount(cell) object-list entries.
    void GetVisibleObjects(int cell, int* out) const;
    // True for a cell out of range, without target volumes, or for a box that reaches
    // outside the bounds.
    bool IsBoxVisible(int cell, const Vector3f& boxMin, const Vector3f& boxMax) const;

    const Header& GetHeader() const { return m_Header; }
    const Vector3f& GetBoundsMin() const { return m_BoundsMin; }
    const Vector3f& GetBoundsMax() const { return m_BoundsMax; }
    // Bit (x, y) of the matrix: x the object column, y the cell row.
    bool GetMatrixBit(uint32_t x, uint32_t y) const;
    const uint8_t* GetMatrix() const { return m_Matrix; }
    size_t GetMatrixByteCount() const;

private:
    class StreamDecoder;
    static bool ReadHeader(PVSBitReader& reader, Header& header);
    // Bytes of the arrays the header asks for.
    static uint64_t ComputeArraysSize(const Header& header);
    void LayOutArrays();
    bool BoxVisibleInSubtree(uint32_t index, const Vector3f& center, const Vector3f& extent, int cell, int depth) const;
    static bool TreeIsWellFormed(const TreeNode* nodes, uint32_t count);

    Header m_Header;
    Vector3f m_BoundsMin;
    Vector3f m_BoundsMax;
    // One block holds every array, in this order.
    std::unique_ptr<uint8_t[]> m_Storage;
    int32_t* m_CellRows = nullptr;
    int32_t* m_ObjectColumns = nullptr;
    TreeNode* m_CellTree = nullptr;
    TreeNode* m_TargetTree = nullptr;
    int32_t* m_ObjectList = nullptr;
    uint8_t* m_Matrix = nullptr;
    bool m_Loaded = false;
};
