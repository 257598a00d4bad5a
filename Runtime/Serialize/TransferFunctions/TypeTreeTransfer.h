// The type-tree backend: runs a field list and records one node per field (type name, field
// name, stored size, metaflags, offset inside the object) instead of moving any data.
#pragma once

#include "Runtime/Serialize/TransferFunctions/TransferBase.h"
#include "Runtime/Serialize/TypeTree.h"

#include <cstddef>
#include <cstdint>
#include <string>

class Object;

class TypeTreeTransfer : public TransferBase<TypeTreeTransfer>
{
public:
    // Fills root; fields whose address lies in [objectBase, objectBase + objectSize) get their
    // byte offset.
    TypeTreeTransfer(TypeTree& root, int options, const void* objectBase, size_t objectSize);
    TypeTreeTransfer(const TypeTreeTransfer&) = delete;
    TypeTreeTransfer& operator=(const TypeTreeTransfer&) = delete;

    static constexpr bool IsReading() { return false; }
    static constexpr bool IsWriting() { return false; }
    static constexpr bool IsTypeTree() { return true; }
    static constexpr bool IsRemapPPtrTransfer() { return false; }
    bool NeedsInstanceIDRemapping() const { return false; }
    int GetOptions() const { return m_Options; }

    // Opens a node under the active one (or fills the root) and makes it active. A child
    // takes its father's metaflags too, except kMetaFlagAnyChildUsesAlignBytes.
    void BeginTransfer(const char* name, const char* typeName, const void* address, TransferMetaFlags metaFlags);
    // Closes the active node and adds its size to its father's.
    void EndTransfer();
    // An array node ("Array", "TypelessData") with its "size" leaf; the caller transfers one
    // element as "data", then ends it. Arrays are of variable size.
    void BeginArrayTransfer(const char* name, const char* typeName, const void* countAddress,
                            TransferMetaFlags metaFlags);
    void EndArrayTransfer();
    void SetVersion(int version);
    // Marks the last child as followed by padding and the active node as aligned.
    void Align();
    void TransferTypelessData(int32_t& byteCount, const char* name, TransferMetaFlags metaFlags = 0);
    void TypelessDataDone(int32_t, const void*) {}

    void TransferLeaf(const char* name, const char* typeName, int32_t byteSize, const void* address,
                      TransferMetaFlags metaFlags);

    template <class T>
    void TransferBasicData(T& value, const char* name, const char* typeName, TransferMetaFlags metaFlags)
    {
        TransferLeaf(name, typeName, static_cast<int32_t>(sizeof(T)), &value, metaFlags);
    }

    template <class TString> void TransferString(TString& value, const char* name, TransferMetaFlags metaFlags)
    {
        BeginTransfer(name, "string", &value, metaFlags);
        int32_t length = static_cast<int32_t>(value.size());
        BeginArrayTransfer("Array", "Array", &length, 1);
        char element = 0;
        TransferLeaf("data", "char", 1, &element, 0);
        EndArrayTransfer();
        Align();
        EndTransfer();
    }

    template <class TVector> void TransferVector(TVector& value, const char* name, TransferMetaFlags metaFlags)
    {
        using Element = typename TVector::value_type;
        BeginTransfer(name, "vector", &value, metaFlags);
        int32_t count = static_cast<int32_t>(value.size());
        BeginArrayTransfer("Array", "Array", &count, 0);
        Element element{};
        Transfer(element, "data");
        EndArrayTransfer();
        if constexpr (kIsByteArrayElement<Element>)
            Align();
        EndTransfer();
    }

    template <class TPair> void TransferPair(TPair& value, const char* name, TransferMetaFlags metaFlags)
    {
        BeginTransfer(name, "pair", &value, metaFlags);
        Transfer(value.first, "first");
        Transfer(value.second, "second");
        EndTransfer();
    }

    template <class TMap> void TransferMap(TMap& value, const char* name, TransferMetaFlags metaFlags)
    {
        BeginTransfer(name, "map", &value, metaFlags);
        int32_t count = static_cast<int32_t>(value.size());
        BeginArrayTransfer("Array", "Array", &count, 0);
        std::pair<typename TMap::key_type, typename TMap::mapped_type> entry{};
        Transfer(entry, "data");
        EndArrayTransfer();
        EndTransfer();
    }

    template <class TReference> void TransferPPtr(TReference& value, const char* name, TransferMetaFlags metaFlags)
    {
        TransferReferenceNode(ReferenceTypeName(ReferencedClassName(&value)), &value, name, metaFlags);
    }

    template <class T>
    void TransferNested(T& value, const char* name, const char* typeName, TransferMetaFlags metaFlags)
    {
        BeginTransfer(name, typeName, &value, metaFlags | SerializeTraits<T>::kTypeTreeNodeFlags);
        SerializeTraits<T>::Transfer(value, *this);
        EndTransfer();
    }

    TypeTree* GetActiveNode() { return m_ActiveNode; }

private:
    template <class T> static const char* ReferencedClassName(const PPtr<T>*) { return T::GetClassStringStatic(); }
    template <class T> static const char* ReferencedClassName(const LazyPPtr<T>*) { return T::GetClassStringStatic(); }
    // "PPtr<" + class name + ">".
    static std::string ReferenceTypeName(const char* className);
    // The reference node with its "m_FileID" and "m_PathID" parts.
    void TransferReferenceNode(const std::string& typeName, const void* address, const char* name,
                               TransferMetaFlags metaFlags);
    int32_t ByteOffsetOf(const void* address) const;

    TypeTree& m_Root;
    TypeTree* m_ActiveNode = nullptr;
    int m_Options;
    const void* m_ObjectBase;
    size_t m_ObjectSize;
    int32_t m_Index = 0;
};
