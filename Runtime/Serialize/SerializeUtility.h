// Everything a class needs to write its field list once for the four transfer backends: the
// backends, the declare/implement helpers for object classes and the per-class forwarders.
//
//   class Behaviour : public Component
//   {
//   public:
//       VORIX_OBJECT_CLASS(Behaviour, Component)
//       VORIX_DECLARE_OBJECT_SERIALIZE()
//       template <class TransferFunction> void Transfer(TransferFunction& transfer);
//   };
//
//   template <class TransferFunction> void Behaviour::Transfer(TransferFunction& transfer)
//   {
//       Super::Transfer(transfer);
//       transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
//       transfer.Align();
//   }
//   VORIX_IMPLEMENT_OBJECT_SERIALIZE(Behaviour)
#pragma once

#include "Runtime/Serialize/TransferFunctions/BinaryReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeTransfer.h"

// The type-tree forwarder: the object's node (named, typed with the class name) around its fields.
template <class T>
void TransferObjectTypeTree(TypeTreeTransfer& transfer, T& object, const char* name, TransferMetaFlags metaFlags)
{
    transfer.BeginTransfer(name, T::GetClassStringStatic(), static_cast<const void*>(&object), metaFlags);
    object.Transfer(transfer);
    transfer.EndTransfer();
}

template <class T> void TransferObjectRead(BinaryReadTransfer& transfer, T& object)
{
    object.Transfer(transfer);
}

// The remap forwarder: non-zero metaflags are in force for every reference of the object.
template <class T> void TransferObjectRemap(PPtrRemapTransfer& transfer, T& object, TransferMetaFlags metaFlags)
{
    if (metaFlags == 0)
    {
        object.Transfer(transfer);
        return;
    }
    transfer.PushMetaFlag(metaFlags);
    object.Transfer(transfer);
    transfer.PopMetaFlag();
}

// In the class: overrides the four transfer operations of Object. The class declares its
// Transfer template itself, right after. Leaves the access at public.
// clang-format off
#define VORIX_DECLARE_OBJECT_SERIALIZE()                                                                              \
public:                                                                                                               \
    void VirtualTransferTypeTree(TypeTreeTransfer& transfer) override;                                                \
    void VirtualTransferWrite(BinaryWriteTransfer& transfer) override;                                                \
    void VirtualTransferRead(BinaryReadTransfer& transfer) override;                                                  \
    void VirtualTransferRemap(PPtrRemapTransfer& transfer) override;

// In the class's source file, after its Transfer template: defines the four operations under
// the root "Base" and instantiates Transfer for each backend, so derived classes in other
// files can run it as Super::Transfer.
#define VORIX_IMPLEMENT_OBJECT_SERIALIZE(ClassName)                                                                   \
    void ClassName::VirtualTransferTypeTree(TypeTreeTransfer& transfer)                                               \
    {                                                                                                                 \
        TransferObjectTypeTree(transfer, *this, "Base", 0);                                                           \
    }                                                                                                                 \
    void ClassName::VirtualTransferWrite(BinaryWriteTransfer& transfer) { Transfer(transfer); }                       \
    void ClassName::VirtualTransferRead(BinaryReadTransfer& transfer) { TransferObjectRead(transfer, *this); }        \
    void ClassName::VirtualTransferRemap(PPtrRemapTransfer& transfer) { TransferObjectRemap(transfer, *this, 0); }    \
    template void ClassName::Transfer<TypeTreeTransfer>(TypeTreeTransfer&);                                           \
    template void ClassName::Transfer<BinaryWriteTransfer>(BinaryWriteTransfer&);                                     \
    template void ClassName::Transfer<BinaryReadTransfer>(BinaryReadTransfer&);                                       \
    template void ClassName::Transfer<PPtrRemapTransfer>(PPtrRemapTransfer&);
// clang-format on
