// Type-tree nodes: copying subtrees and finding fields by dotted path.
#include "Runtime/Serialize/TypeTree.h"

// Keeps a tree whose nodes own their children and point back at their father. A copied or moved
// node has a new address, so its direct children are re-pointed at it, while its own father
// pointer is carried over from the source. Lookup walks down from a given node, one name per path
// segment.
TypeTree::TypeTree(const TypeTree& other)
    : m_Children(other.m_Children), m_Father(other.m_Father), m_Type(other.m_Type), m_Name(other.m_Name),
      m_ByteSize(other.m_ByteSize), m_Index(other.m_Index), m_IsArray(other.m_IsArray), m_Version(other.m_Version),
      m_MetaFlag(other.m_MetaFlag), m_ByteOffset(other.m_ByteOffset), m_DirectPtr(other.m_DirectPtr)
{
    AdoptChildren();
}

TypeTree::TypeTree(TypeTree&& other) noexcept
    : m_Children(std::move(other.m_Children)), m_Father(other.m_Father), m_Type(std::move(other.m_Type)),
      m_Name(std::move(other.m_Name)), m_ByteSize(other.m_ByteSize), m_Index(other.m_Index), m_IsArray(other.m_IsArray),
      m_Version(other.m_Version), m_MetaFlag(other.m_MetaFlag), m_ByteOffset(other.m_ByteOffset),
      m_DirectPtr(other.m_DirectPtr)
{
    AdoptChildren();
}

TypeTree& TypeTree::operator=(const TypeTree& other)
{
    // The full copy exists before anything here is replaced, so other may be a node below this
    // one.
    if (this != &other)
        *this = TypeTree(other);
    return *this;
}

TypeTree& TypeTree::operator=(TypeTree&& other) noexcept
{
    if (this == &other)
        return *this;
    m_Children = std::move(other.m_Children);
    m_Father = other.m_Father;
    m_Type = std::move(other.m_Type);
    m_Name = std::move(other.m_Name);
    m_ByteSize = other.m_ByteSize;
    m_Index = other.m_Index;
    m_IsArray = other.m_IsArray;
    m_Version = other.m_Version;
    m_MetaFlag = other.m_MetaFlag;
    m_ByteOffset = other.m_ByteOffset;
    m_DirectPtr = other.m_DirectPtr;
    AdoptChildren();
    return *this;
}

void TypeTree::AdoptChildren()
{
    // One level is enough: a child that was itself copied or moved has already adopted its own
    // children.
    for (TypeTree& child : m_Children)
        child.m_Father = this;
}

TypeTree& TypeTree::AddChild()
{
    TypeTree& child = m_Children.emplace_back();
    child.m_Father = this;
    return child;
}

// The first child with a matching name wins at each level, and a missing segment gives null. The
// starting node's name is not part of the path: "a.b" means its child a, then b below that.
const TypeTree* TypeTree::FindByPath(const TypeTree& node, std::string_view path)
{
    const TypeTree* current = &node;
    while (true)
    {
        const size_t dot = path.find('.');
        const std::string_view name = path.substr(0, dot);
        const TypeTree* found = nullptr;
        for (const TypeTree& child : current->m_Children)
        {
            if (child.m_Name == name)
            {
                found = &child;
                break;
            }
        }
        if (found == nullptr || dot == std::string_view::npos)
            return found;
        current = found;
        path.remove_prefix(dot + 1);
    }
}

TypeTree* TypeTree::FindByPath(TypeTree& node, std::string_view path)
{
    // The cast to const selects the other overload; without it this would call itself endlessly.
    return const_cast<TypeTree*>(FindByPath(static_cast<const TypeTree&>(node), path));
}
