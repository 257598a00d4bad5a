// The in-memory description of a class's serialized fields: one node per field with its type
// name, field name, stored size, metaflags and place inside the object. Built on demand by
// the type-tree backend, never stored; found by dotted field paths.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <string_view>

class TypeTree
{
public:
    TypeTree() = default;
    // Copies the whole subtree; the copied children's father is the copy.
    TypeTree(const TypeTree& other);
    TypeTree(TypeTree&& other) noexcept;
    TypeTree& operator=(const TypeTree& other);
    TypeTree& operator=(TypeTree&& other) noexcept;
    ~TypeTree() = default;

    // Appends a fresh node whose father is this one.
    TypeTree& AddChild();

    // The descendant named by field names separated by '.', matched exactly in transfer
    // order at each level; null when a name is missing.
    static const TypeTree* FindByPath(const TypeTree& node, std::string_view path);
    static TypeTree* FindByPath(TypeTree& node, std::string_view path);

    // Children in transfer order.
    std::list<TypeTree> m_Children;
    TypeTree* m_Father = nullptr;
    // "int", "string", "vector", "Array", "PPtr<Texture>", a class name, ...
    std::string m_Type;
    // "Base" for the root, else the transferred name.
    std::string m_Name;
    // Stored bytes; -1 for a field of variable size. Alignment padding is not counted.
    int32_t m_ByteSize = -1;
    // Creation order, the root being 0.
    int32_t m_Index = -1;
    // 1 for array nodes ("Array", "TypelessData").
    int32_t m_IsArray = 0;
    int32_t m_Version = 1;
    uint32_t m_MetaFlag = 0;
    // Offset of the field from the start of the object, -1 when it lies outside the object.
    int32_t m_ByteOffset = -1;
    // The field's address when the tree was built; for parts of containers, a temporary's.
    const void* m_DirectPtr = nullptr;

private:
    void AdoptChildren();
};
