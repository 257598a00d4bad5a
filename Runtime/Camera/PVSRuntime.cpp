// Decoding of the visibility-data stream (header, index tables, the quadtree-coded bit
// matrix, bounds and the two trees) and the cell, object and box queries over it.
#include "Runtime/Camera/PVSRuntime.h"

#include "Runtime/Camera/PVSBitReader.h"

#include <algorithm>
#include <cstring>

namespace
{
// Turns a packed bit stream into flat arrays and answers visibility queries from them. Load reads
// the counts, allocates one zeroed block sized from them, points the arrays into it and lets the
// decoder fill them in stream order, then checks both trees. FindCell walks the cell tree to a
// cell number, which selects a matrix row through one index table, while an object number selects
// a column through the other. Box queries walk the target tree and end in that same matrix lookup.
// Size computation, array layout and decoding all rest on the same header counts, so a change to
// one must be made in the others.
constexpr uint32_t kStreamVersion = 5;
// Decoded data beyond this is refused as malformed: real levels need a small fraction of it.
constexpr uint64_t kMaxArraysBytes = 64u * 1024u * 1024u;
// Deeper target trees than this are treated as visible rather than walked further.
constexpr int kMaxTargetTreeDepth = 128;
// A binary tree with 256 leaves, one for each byte value, has 511 nodes, so it fits.
constexpr uint32_t kCodeTreeCapacity = 512;
// Keeps the low 30 bits of word0; the two bits above them hold the kind.
constexpr uint32_t kChildMask = 0x3FFFFFFFu;
// Bits an encoded tree node takes at the least (a leaf: flag and value).
constexpr uint64_t kMinTreeNodeBits = 33;

uint32_t NodeKind(const PVSRuntime::TreeNode& node)
{
    return node.word0 >> 30;
}

// A result of 0 means no child: node 0 is the root and is nobody's child.
uint32_t FirstChild(const PVSRuntime::TreeNode& node)
{
    return node.word0 & kChildMask;
}
} // namespace

// Reads the body of the stream after the header into the runtime's arrays.
class PVSRuntime::StreamDecoder
{
public:
    StreamDecoder(PVSRuntime& runtime, PVSBitReader& reader) : m_Runtime(runtime), m_Reader(reader) {}

    // The order of the calls is the stream's layout. Failure is sticky in the reader and the loops
    // stop on it, so one test at the end covers every read.
    bool DecodeBody()
    {
        const Header& header = m_Runtime.m_Header;
        ReadIndexTable(m_Runtime.m_CellRows, header.cellCount);
        ReadIndexTable(m_Runtime.m_ObjectColumns, header.objectCount);
        ReadObjectList();
        // An empty matrix takes no bits from the stream, not even the three tree flags; reading
        // them here would shift everything after it.
        if (m_Runtime.GetMatrixByteCount() > 0)
            ReadMatrix();
        ReadVector(m_Runtime.m_BoundsMin);
        ReadVector(m_Runtime.m_BoundsMax);
        ReadTree(m_Runtime.m_CellTree, header.cellNodeCount);
        if (header.targetNodeCount > 0)
            ReadTree(m_Runtime.m_TargetTree, header.targetNodeCount);
        return !m_Reader.Failed();
    }

private:
    // On an inner node a 1 bit leads to first and a 0 bit to second. Both are indices into the
    // tree's node array, and symbol is meaningful on a leaf.
    struct CodeNode
    {
        bool leaf = false;
        uint8_t symbol = 0;
        uint16_t first = 0;
        uint16_t second = 0;
    };
    struct CodeTree
    {
        CodeNode nodes[kCodeTreeCapacity];
        uint32_t count = 0;
        bool present = false;
    };

    // One read per statement: the stream order must not depend on argument evaluation order.
    void ReadVector(Vector3f& value)
    {
        value.x = m_Reader.ReadFloat();
        value.y = m_Reader.ReadFloat();
        value.z = m_Reader.ReadFloat();
    }

    // Five bits give the width of the values, then each entry is a flag with a value behind it if
    // the flag is set. A width of at most 31 keeps values non-negative, so -1 can stand for no
    // entry. With width 3, the bits 1, 0, 1, 1 give 6.
    void ReadIndexTable(int32_t* entries, uint32_t count)
    {
        const int width = static_cast<int>(m_Reader.Read(5));
        for (uint32_t i = 0; i < count && !m_Reader.Failed(); ++i)
            entries[i] = m_Reader.ReadBit() ? static_cast<int32_t>(m_Reader.Read(width)) : -1;
    }

    void ReadObjectList()
    {
        const int width = static_cast<int>(m_Reader.Read(6));
        // Six bits can state a width up to 63, while one read takes at most 32. Testing it here
        // also rejects a bad width when the list is empty and no entry would be read.
        if (width > 32)
        {
            m_Reader.Fail();
            return;
        }
        for (uint32_t i = 0; i < m_Runtime.m_Header.listCount && !m_Reader.Failed(); ++i)
            m_Runtime.m_ObjectList[i] = static_cast<int32_t>(m_Reader.Read(width));
    }

    void ReadMatrix()
    {
        for (CodeTree& tree : m_CodeTrees)
        {
            tree.present = m_Reader.ReadBit();
            if (tree.present)
                ReadCodeNode(tree);
        }
        const Header& header = m_Runtime.m_Header;
        // The matrix is decoded as a square whose side is a power of two, and at least 2 because
        // that is the smallest block. A 5 by 3 matrix gets side 8.
        uint64_t side = 2;
        while (side < std::max(header.width, header.height))
            side *= 2;
        DecodeBlock(0, 0, side);
    }

    // Pre-order: a node's index is taken before its children are read.
    uint16_t ReadCodeNode(CodeTree& tree)
    {
        // The node limit also bounds the recursion, since each call that goes deeper has taken a
        // node.
        if (tree.count >= kCodeTreeCapacity || m_Reader.Failed())
        {
            m_Reader.Fail();
            return 0;
        }
        const uint16_t index = static_cast<uint16_t>(tree.count++);
        if (!m_Reader.ReadBit())
        {
            tree.nodes[index].leaf = true;
            tree.nodes[index].symbol = static_cast<uint8_t>(m_Reader.Read(8));
            return index;
        }
        // The first subtree is stored whole before the second one starts, so both indices are
        // known only after both calls return.
        const uint16_t first = ReadCodeNode(tree);
        const uint16_t second = ReadCodeNode(tree);
        tree.nodes[index].first = first;
        tree.nodes[index].second = second;
        return index;
    }

    uint32_t ReadSymbol(const CodeTree& tree)
    {
        if (!tree.present)
        {
            m_Reader.Fail();
            return 0;
        }
        // Walks from the root to a leaf, one bit a step. A tree that is a single leaf gives its
        // symbol without taking a bit.
        const CodeNode* node = &tree.nodes[0];
        while (!node->leaf && !m_Reader.Failed())
            node = &tree.nodes[m_Reader.ReadBit() ? node->first : node->second];
        return node->symbol;
    }

    // A block that starts outside the matrix takes no bits, even when its parent marked it for
    // decoding, so the stream must hold none for it.
    void DecodeBlock(uint64_t x, uint64_t y, uint64_t size)
    {
        const Header& header = m_Runtime.m_Header;
        if (x >= header.width || y >= header.height || m_Reader.Failed())
            return;
        // Blocks of side 2, side 4 and anything larger each have their own code tree, as their
        // symbols mean different things or differ in frequency.
        const CodeTree& tree = m_CodeTrees[size == 2 ? 0 : (size == 4 ? 1 : 2)];
        uint32_t symbol = ReadSymbol(tree);
        if (size == 2)
        {
            // The low four bits are the block's cells: bit 0 at (x, y), bit 1 to its right, bits 2
            // and 3 in the next row. Symbol 9 sets (x, y) and (x + 1, y + 1).
            for (uint32_t bit = 0; bit < 4; ++bit)
            {
                if ((symbol & (1u << bit)) != 0)
                    SetBit(x + (bit & 1), y + (bit >> 1));
            }
            return;
        }
        const uint64_t half = size / 2;
        // The symbol holds four base-3 digits, quadrant 3 in the lowest: 0 leaves the quadrant
        // clear, 1 fills it, 2 decodes it from the stream. Symbol 5 decodes quadrant 3 (5 % 3 =
        // 2), fills quadrant 2 (5 / 3 = 1) and leaves the others clear. Nested blocks are read in
        // this same descending order, so the loop's direction is part of the format.
        for (int quadrant = 3; quadrant >= 0; --quadrant)
        {
            const uint64_t qx = x + ((quadrant & 1) != 0 ? half : 0);
            const uint64_t qy = y + ((quadrant & 2) != 0 ? half : 0);
            const uint32_t code = symbol % 3;
            symbol /= 3;
            if (code == 1)
                FillBlock(qx, qy, half);
            else if (code == 2)
                DecodeBlock(qx, qy, half);
        }
    }

    void FillBlock(uint64_t x, uint64_t y, uint64_t size)
    {
        const Header& header = m_Runtime.m_Header;
        // Clamping keeps a block that hangs over the edge inside the matrix: at x 4 with size 4
        // and width 5, just column 4 is filled.
        const uint64_t endX = std::min<uint64_t>(x + size, header.width);
        const uint64_t endY = std::min<uint64_t>(y + size, header.height);
        for (uint64_t row = y; row < endY; ++row)
        {
            for (uint64_t column = x; column < endX; ++column)
                SetBit(column, row);
        }
    }

    void SetBit(uint64_t x, uint64_t y)
    {
        const Header& header = m_Runtime.m_Header;
        if (x >= header.width || y >= header.height)
            return;
        // Rows follow each other without padding, so a row may start inside a byte. With width 10,
        // bit (3, 2) is number 23: byte 2, bit 7. Bits are only ever set here, which relies on the
        // storage starting zeroed.
        const uint64_t number = y * header.width + x;
        m_Runtime.m_Matrix[number >> 3] |= static_cast<uint8_t>(1u << (number & 7));
    }

    void ReadTree(TreeNode* nodes, uint32_t count)
    {
        for (uint32_t i = 0; i < count && !m_Reader.Failed(); ++i)
        {
            TreeNode& node = nodes[i];
            if (m_Reader.ReadBit())
            {
                // A leaf takes 33 bits, the flag and its value; a split node takes 99.
                node.word0 = kLeafKind << 30;
                node.word1 = m_Reader.Read(32);
                node.splitOffset = 0.0f;
                continue;
            }
            // Clears the two top bits to make room for the kind, which comes after both children
            // in the stream.
            const uint32_t first = m_Reader.Read(32) & kChildMask;
            node.word1 = m_Reader.Read(32);
            node.word0 = (m_Reader.Read(2) << 30) | first;
            node.splitOffset = m_Reader.ReadFloat();
        }
    }

    PVSRuntime& m_Runtime;
    PVSBitReader& m_Reader;
    CodeTree m_CodeTrees[3];
};

bool PVSRuntime::ReadHeader(PVSBitReader& reader, Header& header)
{
    reader.Read(32);
    if (reader.Read(16) != kStreamVersion)
        return false;
    // One five-bit width serves the next four counts, so each of them stays below 2^31; the counts
    // after them are full 32-bit values.
    const int width = static_cast<int>(reader.Read(5));
    header.width = reader.Read(width);
    header.height = reader.Read(width);
    header.objectCount = reader.Read(width);
    header.cellCount = reader.Read(width);
    header.listCount = reader.Read(32);
    header.cellNodeCount = reader.Read(32);
    header.reserved = reader.Read(32);
    header.targetNodeCount = reader.Read(32);
    if (reader.Failed())
        return false;
    // Every index-table entry takes a bit and every tree node at least 33: counts beyond what
    // the rest of the stream can hold are malformed.
    const uint64_t remaining = reader.GetRemainingBits();
    const uint64_t nodes = uint64_t(header.cellNodeCount) + header.targetNodeCount;
    // The sums and the product are formed in 64 bits and cannot wrap. The list count is not
    // compared here because its entries may be zero bits wide; the limit on the arrays' total size
    // bounds it.
    return uint64_t(header.cellCount) + header.objectCount <= remaining && nodes * kMinTreeNodeBits <= remaining;
}

// Must add up to what LayOutArrays hands out: 12 bytes a tree node, 4 an index or list entry, and
// the matrix bits rounded up to whole bytes. A 10 by 5 matrix has 50 bits and takes 7 bytes.
uint64_t PVSRuntime::ComputeArraysSize(const Header& header)
{
    const uint64_t matrixBytes = (uint64_t(header.width) * header.height + 7) / 8;
    return 12 * (uint64_t(header.cellNodeCount) + header.targetNodeCount) +
           4 * (uint64_t(header.objectCount) + header.cellCount + header.listCount) + matrixBytes;
}

size_t PVSRuntime::ComputeSize(const std::vector<uint8_t>& data)
{
    PVSBitReader reader(data.data(), data.size());
    Header header;
    // These are the tests Load makes before it allocates, so a stream refused there for its header
    // or size counts as having no arrays.
    if (!ReadHeader(reader, header) || ComputeArraysSize(header) > kMaxArraysBytes)
        return sizeof(PVSRuntime);
    return sizeof(PVSRuntime) + static_cast<size_t>(ComputeArraysSize(header));
}

size_t PVSRuntime::GetMatrixByteCount() const
{
    return static_cast<size_t>((uint64_t(m_Header.width) * m_Header.height + 7) / 8);
}

void PVSRuntime::LayOutArrays()
{
    uint8_t* cursor = m_Storage.get();
    auto take = [&cursor](size_t bytes) {
        uint8_t* start = cursor;
        cursor += bytes;
        return start;
    };
    // Everything ahead of the matrix is a multiple of four bytes long, which keeps the integer and
    // node arrays aligned without padding. The matrix has no such need and goes last.
    m_CellRows = reinterpret_cast<int32_t*>(take(4 * size_t(m_Header.cellCount)));
    m_ObjectColumns = reinterpret_cast<int32_t*>(take(4 * size_t(m_Header.objectCount)));
    m_CellTree = reinterpret_cast<TreeNode*>(take(sizeof(TreeNode) * m_Header.cellNodeCount));
    m_TargetTree = reinterpret_cast<TreeNode*>(take(sizeof(TreeNode) * m_Header.targetNodeCount));
    m_ObjectList = reinterpret_cast<int32_t*>(take(4 * size_t(m_Header.listCount)));
    m_Matrix = take(GetMatrixByteCount());
}

// Children lie after their parent and no node has two parents, so every walk ends and a
// subtree is visited once.
bool PVSRuntime::TreeIsWellFormed(const TreeNode* nodes, uint32_t count)
{
    std::vector<bool> hasParent(count, false);
    for (uint32_t i = 0; i < count; ++i)
    {
        if (NodeKind(nodes[i]) == kLeafKind)
            continue;
        for (uint32_t child : {FirstChild(nodes[i]), nodes[i].word1})
        {
            // Zero marks a missing child. A leaf is skipped above because its word1 is a value and
            // not an index.
            if (child == 0)
                continue;
            if (child <= i || child >= count || hasParent[child])
                return false;
            // Marking the child at once also rejects a node that names the same child on both
            // sides.
            hasParent[child] = true;
        }
    }
    return true;
}

bool PVSRuntime::Load(const std::vector<uint8_t>& data)
{
    // Cleared first, so that every early return leaves the runtime marked as not loaded.
    m_Loaded = false;
    m_Storage.reset();
    PVSBitReader reader(data.data(), data.size());
    m_Header = Header();
    if (!ReadHeader(reader, m_Header))
        return false;
    const uint64_t arraysBytes = ComputeArraysSize(m_Header);
    if (arraysBytes > kMaxArraysBytes)
        return false;
    const size_t arraysSize = static_cast<size_t>(arraysBytes);
    m_Storage = std::make_unique<uint8_t[]>(arraysSize);
    std::memset(m_Storage.get(), 0, arraysSize);
    LayOutArrays();
    StreamDecoder decoder(*this, reader);
    // The trees are checked only once decoding has succeeded, before any query may follow their
    // indices.
    if (!decoder.DecodeBody() || !TreeIsWellFormed(m_CellTree, m_Header.cellNodeCount) ||
        !TreeIsWellFormed(m_TargetTree, m_Header.targetNodeCount))
        return false;
    m_Loaded = true;
    return true;
}

int PVSRuntime::FindCell(const Vector3f& position) const
{
    if (m_Header.cellNodeCount == 0)
        return -1;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Positions exactly on the bounds still count as inside.
        if (position[axis] < m_BoundsMin[axis] || position[axis] > m_BoundsMax[axis])
            return -1;
    }
    uint32_t index = 0;
    for (;;)
    {
        const TreeNode& node = m_CellTree[index];
        const uint32_t kind = NodeKind(node);
        if (kind == kLeafKind)
            return static_cast<int>(node.word1);
        // The split plane lies at minus splitOffset, and a position on it goes to the first child.
        // With offset -5, x = 5 goes first and x = 6 goes second.
        const uint32_t child =
            position[static_cast<int>(kind)] + node.splitOffset <= 0.0f ? FirstChild(node) : node.word1;
        // Children always lie after their parent (checked at load), so the walk ends.
        if (child == 0)
            return -1;
        index = child;
    }
}

bool PVSRuntime::IsObjectVisible(int object, int cell) const
{
    // The casts turn negative numbers into huge ones, so one comparison rejects both ends of the
    // range, including the -1 that FindCell returns.
    if (static_cast<uint32_t>(object) >= m_Header.objectCount || static_cast<uint32_t>(cell) >= m_Header.cellCount)
        return false;
    const int32_t column = m_ObjectColumns[object];
    const int32_t row = m_CellRows[cell];
    // An object without a column or a cell without a row counts as not visible.
    if (column < 0 || row < 0)
        return false;
    return GetMatrixBit(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
}

bool PVSRuntime::GetMatrixBit(uint32_t x, uint32_t y) const
{
    if (x >= m_Header.width || y >= m_Header.height)
        return false;
    const uint64_t number = uint64_t(y) * m_Header.width + x;
    return (m_Matrix[number >> 3] & (1u << (number & 7))) != 0;
}

int PVSRuntime::GetVisibleCount(int cell) const
{
    if (static_cast<uint32_t>(cell) >= m_Header.cellCount)
        return static_cast<int>(m_Header.listCount);
    int count = 0;
    // The loop index is both the position in the object list and the object number looked up, so
    // entries past objectCount are not counted for a valid cell.
    for (uint32_t i = 0; i < m_Header.listCount; ++i)
        count += IsObjectVisible(static_cast<int>(i), cell) ? 1 : 0;
    return count;
}

void PVSRuntime::GetVisibleObjects(int cell, int* out) const
{
    const bool all = static_cast<uint32_t>(cell) >= m_Header.cellCount;
    for (uint32_t i = 0; i < m_Header.listCount; ++i)
    {
        // Has to accept the same entries as GetVisibleCount, whose result tells the caller how
        // large the output must be.
        if (all || IsObjectVisible(static_cast<int>(i), cell))
            *out++ = m_ObjectList[i];
    }
}

bool PVSRuntime::IsBoxVisible(int cell, const Vector3f& boxMin, const Vector3f& boxMax) const
{
    if (static_cast<uint32_t>(cell) >= m_Header.cellCount || m_Header.targetNodeCount == 0)
        return true;
    for (int axis = 0; axis < 3; ++axis)
    {
        // The baked data says nothing about space outside the bounds, so a box that sticks out is
        // reported visible.
        if (boxMin[axis] < m_BoundsMin[axis] || boxMax[axis] > m_BoundsMax[axis])
            return true;
    }
    const Vector3f center = (boxMin + boxMax) * 0.5f;
    const Vector3f extent = boxMax - center;
    return BoxVisibleInSubtree(0, center, extent, cell, 0);
}

bool PVSRuntime::BoxVisibleInSubtree(uint32_t index, const Vector3f& center, const Vector3f& extent, int cell,
                                     int depth) const
{
    if (depth > kMaxTargetTreeDepth)
        return true;
    const TreeNode& node = m_TargetTree[index];
    const uint32_t kind = NodeKind(node);
    // A target leaf's value is an object number, looked up like any static object.
    if (kind == kLeafKind)
        return IsObjectVisible(static_cast<int>(node.word1), cell);
    const float distance = center[static_cast<int>(kind)] + node.splitOffset;
    const float reach = extent[static_cast<int>(kind)];
    const uint32_t first = FirstChild(node);
    // The box touches the first side when its near edge is below the plane. With offset -5, a box
    // from 4 to 8 has distance 1 and reach 2 and visits both sides; one from 7 to 9 has distance 3
    // and reach 1 and visits only the second. A hit on the first side ends the search.
    if (distance < reach && first != 0 && BoxVisibleInSubtree(first, center, extent, cell, depth + 1))
        return true;
    if (distance > -reach)
        return node.word1 != 0 && BoxVisibleInSubtree(node.word1, center, extent, cell, depth + 1);
    return false;
}
