// Object copies through memory buffers, reference collection and reference remapping, and the
// type tree of a whole object.
#include "Runtime/Serialize/TransferUtility.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/IDCollectorFunctor.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

void WriteObjectToBuffer(Object& object, std::vector<uint8_t>& bytes, uint32_t flags)
{
    bytes.clear();
    MemoryCacher cache(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.SetupWrite(cache, 0);
    object.VirtualTransferWrite(transfer);
    const int64_t end = transfer.GetCachedWriter().End();
    if (end != static_cast<int64_t>(bytes.size()))
        ErrorString("Error while writing serialized data.", object.GetInstanceID());
}

void ReadObjectFromBuffer(Object& object, const std::vector<uint8_t>& bytes, uint32_t flags)
{
    // The cache only reads here; it takes a mutable vector because it can also write.
    std::vector<uint8_t>& source = const_cast<std::vector<uint8_t>&>(bytes);
    MemoryCacher cache(source);
    BinaryReadTransfer transfer(flags);
    transfer.SetupRead(cache, 0, static_cast<int64_t>(bytes.size()));
    object.VirtualTransferRead(transfer);
    // The reader never moves past its range (a read beyond it is reported as corruption), so
    // what is left to catch is a field list that reads less than the buffer holds.
    const int64_t end = transfer.GetCachedReader().End();
    if (end != static_cast<int64_t>(bytes.size()))
        ErrorString("Error while reading serialized data.", object.GetInstanceID());
}

void CopyObjectThroughSerialization(Object& source, Object& destination)
{
    std::vector<uint8_t> bytes;
    WriteObjectToBuffer(source, bytes, 0);
    ReadObjectFromBuffer(destination, bytes, 0);
    destination.ClearCopiedLinks();
    destination.PostLoadAwake(kAwakeCreatedFromCode);
    destination.SetDirty();
}

void CollectReferencedObjects(Object& object, std::set<int32_t>& collected)
{
    IDCollectorFunctor collector(collected);
    collector.GenerateInstanceID(object.GetInstanceID(), kMetaFlagOwnedReference);
}

void CollectReferencedInstanceIDs(Object& object, std::set<int32_t>& collected)
{
    IDCollectorFunctor collector(collected, IDCollectorFunctor::Follow::kAllReferences);
    collector.GenerateInstanceID(object.GetInstanceID(), kMetaFlagOwnedReference);
}

void RemapObjectReferences(Object& object, std::span<const InstanceIDRemapPair> table, uint32_t options)
{
    RemapFunctorVectorMap functor(table, options);
    PPtrRemapTransfer transfer(functor, true);
    object.VirtualTransferRemap(transfer);
}

void GenerateTypeTreeOfObject(Object& object, TypeTree& tree, int options)
{
    tree = TypeTree();
    const ClassInfo* info = FindClassInfo(object.GetClassID());
    TypeTreeTransfer transfer(tree, options, &object, info != nullptr ? info->size : 0);
    object.VirtualTransferTypeTree(transfer);
}
