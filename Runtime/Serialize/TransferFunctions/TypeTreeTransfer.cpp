// The type-tree backend's node building.
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"

// Builds a tree of nodes describing an object's fields while its field list runs, without moving
// data. BeginTransfer opens a node below the active one and EndTransfer closes it, so the calls
// must be paired and their nesting becomes the tree's. Metaflags pass down as nodes open; sizes
// and the aligned mark pass up as they close.
TypeTreeTransfer::TypeTreeTransfer(TypeTree& root, int options, const void* objectBase, size_t objectSize)
    : m_Root(root), m_Options(options), m_ObjectBase(objectBase), m_ObjectSize(objectSize)
{
}

int32_t TypeTreeTransfer::ByteOffsetOf(const void* address) const
{
    if (m_ObjectBase == nullptr || address == nullptr)
        return -1;
    const uintptr_t base = reinterpret_cast<uintptr_t>(m_ObjectBase);
    const uintptr_t field = reinterpret_cast<uintptr_t>(address);
    // Checking the order first keeps the unsigned subtraction from wrapping. In a 64-byte object,
    // an address 16 bytes in gives 16, while one 64 bytes in gives -1.
    if (field < base || field - base >= m_ObjectSize)
        return -1;
    return static_cast<int32_t>(field - base);
}

void TypeTreeTransfer::BeginTransfer(const char* name, const char* typeName, const void* address,
                                     TransferMetaFlags metaFlags)
{
    TypeTree* node = &m_Root;
    if (m_ActiveNode == nullptr)
    {
        m_Root.m_Father = nullptr;
        m_Root.m_MetaFlag = metaFlags;
    }
    else
    {
        node = &m_ActiveNode->AddChild();
        // Without the mask, a child opened after an aligned sibling would inherit the aligned
        // mark: father 0x8001 and own flags 0 give 0x1.
        node->m_MetaFlag = (metaFlags | m_ActiveNode->m_MetaFlag) & ~TransferMetaFlags(kMetaFlagAnyChildUsesAlignBytes);
    }
    node->m_Type = typeName;
    node->m_Name = name;
    node->m_ByteSize = 0;
    node->m_Index = m_Index++;
    node->m_ByteOffset = ByteOffsetOf(address);
    node->m_DirectPtr = address;
    m_ActiveNode = node;
}

void TypeTreeTransfer::EndTransfer()
{
    TypeTree* ended = m_ActiveNode;
    m_ActiveNode = ended->m_Father;
    if (m_ActiveNode == nullptr)
        return;
    // -1 stands for a variable size and is sticky: one such child makes every enclosing node -1 as
    // it closes.
    if (m_ActiveNode->m_ByteSize == -1 || ended->m_ByteSize == -1)
        m_ActiveNode->m_ByteSize = -1;
    else
        m_ActiveNode->m_ByteSize += ended->m_ByteSize;
    if ((ended->m_MetaFlag & kMetaFlagAnyChildUsesAlignBytes) != 0)
        m_ActiveNode->m_MetaFlag |= kMetaFlagAnyChildUsesAlignBytes;
}

void TypeTreeTransfer::BeginArrayTransfer(const char* name, const char* typeName, const void* countAddress,
                                          TransferMetaFlags metaFlags)
{
    BeginTransfer(name, typeName, nullptr, metaFlags);
    m_ActiveNode->m_IsArray = 1;
    TransferLeaf("size", "SInt32", 4, countAddress, 0);
}

void TypeTreeTransfer::EndArrayTransfer()
{
    // The leaves have summed to a single element's worth, such as 4 + 1 = 5, which must be
    // replaced before EndTransfer passes it to the father.
    m_ActiveNode->m_ByteSize = -1;
    EndTransfer();
}

void TypeTreeTransfer::SetVersion(int version)
{
    if (m_ActiveNode != nullptr)
        m_ActiveNode->m_Version = version;
}

void TypeTreeTransfer::Align()
{
    if (m_ActiveNode == nullptr || m_ActiveNode->m_Children.empty())
        return;
    m_ActiveNode->m_Children.back().m_MetaFlag |= kMetaFlagAlignBytes;
    m_ActiveNode->m_MetaFlag |= kMetaFlagAnyChildUsesAlignBytes;
}

void TypeTreeTransfer::TransferLeaf(const char* name, const char* typeName, int32_t byteSize, const void* address,
                                    TransferMetaFlags metaFlags)
{
    BeginTransfer(name, typeName, address, metaFlags);
    m_ActiveNode->m_ByteSize = byteSize;
    EndTransfer();
}

void TypeTreeTransfer::TransferTypelessData(int32_t& byteCount, const char* name, TransferMetaFlags metaFlags)
{
    BeginArrayTransfer(name, "TypelessData", &byteCount, metaFlags);
    TransferLeaf("data", "UInt8", 1, nullptr, 0);
    EndArrayTransfer();
    // The array is closed by now, so the enclosing node is active and the array is its last child.
    Align();
}

std::string TypeTreeTransfer::ReferenceTypeName(const char* className)
{
    return std::string("PPtr<") + className + ">";
}

void TypeTreeTransfer::TransferReferenceNode(const std::string& typeName, const void* address, const char* name,
                                             TransferMetaFlags metaFlags)
{
    BeginTransfer(name, typeName.c_str(), address, metaFlags);
    // The two parts add up to a stored size of 8 for the reference.
    TransferLeaf("m_FileID", "SInt32", 4, nullptr, 1);
    TransferLeaf("m_PathID", "SInt32", 4, nullptr, 1);
    EndTransfer();
}
