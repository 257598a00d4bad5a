// Runs a class's field list through the serialization backends for the field-list tests:
// memory-copy bytes, type trees and reference remapping. Engine objects go through their
// virtual transfer operations, as the persistent manager and cloning call them.
#pragma once

#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

template <class T> std::vector<uint8_t> WriteFields(T& object, uint32_t flags = 0)
{
    std::vector<uint8_t> bytes;
    MemoryCacher cache(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.SetupWrite(cache);
    if constexpr (std::is_base_of_v<Object, T>)
        static_cast<Object&>(object).VirtualTransferWrite(transfer);
    else
        object.Transfer(transfer);
    transfer.GetCachedWriter().End();
    return bytes;
}

// Reads the fields from the whole vector; answers whether every byte was used.
template <class T> bool ReadFields(T& object, std::vector<uint8_t> bytes, uint32_t flags = 0)
{
    MemoryCacher cache(bytes);
    BinaryReadTransfer transfer(flags);
    transfer.SetupRead(cache, 0, static_cast<int64_t>(bytes.size()));
    if constexpr (std::is_base_of_v<Object, T>)
        static_cast<Object&>(object).VirtualTransferRead(transfer);
    else
        object.Transfer(transfer);
    return transfer.GetCachedReader().End() == static_cast<int64_t>(bytes.size());
}

template <class T> TypeTree FieldTree(T& object)
{
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &object, sizeof(T));
    if constexpr (std::is_base_of_v<Object, T>)
        static_cast<Object&>(object).VirtualTransferTypeTree(transfer);
    else
        TransferObjectTypeTree(transfer, object, "Base", 0);
    return tree;
}

// "name:type:metaflags" for each child of the node, in order; the metaflags without the marks
// that the type-tree backend adds itself (alignment, math vectors).
inline std::vector<std::string> ChildrenOf(const TypeTree& node)
{
    std::vector<std::string> children;
    for (const TypeTree& child : node.m_Children)
    {
        const uint32_t flags =
            child.m_MetaFlag &
            ~static_cast<uint32_t>(kMetaFlagAlignBytes | kMetaFlagAnyChildUsesAlignBytes | kVectorNodeMetaFlag);
        children.push_back(child.m_Name + ":" + child.m_Type + ":" + std::to_string(flags));
    }
    return children;
}

inline const TypeTree& NodeAt(const TypeTree& root, const char* path)
{
    static const TypeTree missing;
    const TypeTree* node = TypeTree::FindByPath(root, path);
    EXPECT_NE(node, nullptr) << path;
    return node != nullptr ? *node : missing;
}

// Records every reference the remapping pass visits, with its flags, and maps IDs as told.
class RecordingIDFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override
    {
        visited.emplace_back(instanceID, metaFlags);
        for (const auto& [from, to] : remap)
        {
            if (from == instanceID)
                return to;
        }
        return instanceID;
    }

    std::vector<std::pair<int32_t, TransferMetaFlags>> visited;
    std::vector<std::pair<int32_t, int32_t>> remap;
};

template <class T> void RemapFields(T& object, GenerateIDFunctor& functor, bool writeBack)
{
    // The remap backend runs on the main thread; the test thread is it for the call.
    const bool wasMainThread = Thread::CurrentThreadIsMainThread();
    if (!wasMainThread)
        Thread::SetMainThreadID(Thread::GetCurrentThreadID());
    {
        PPtrRemapTransfer transfer(functor, writeBack);
        if constexpr (std::is_base_of_v<Object, T>)
            static_cast<Object&>(object).VirtualTransferRemap(transfer);
        else
            object.Transfer(transfer);
    }
    if (!wasMainThread)
        Thread::ClearMainThreadID();
}
