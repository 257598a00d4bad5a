// The per-field metaflags word of the transfer scheme and the option bits that a binary
// transfer is started with.
#pragma once

#include <cstdint>

// Given with every transferred field. The type-tree and remap backends combine the flags of
// enclosing fields with a field's own; the binary backends ignore them.
using TransferMetaFlags = uint32_t;

enum : TransferMetaFlags
{
    kNoTransferMetaFlags = 0,
    // The remap functor of cloning leaves this reference as it is, even when its target is copied.
    kMetaFlagKeepReferenceOnCopy = 0x2,
    // The remap functor clears this reference when the remap was started with option 4.
    kMetaFlagClearReferenceOnOption = 0x4,
    // The reference is part of the owning object; the reference collector follows it.
    kMetaFlagOwnedReference = 0x40,
    // The remap functor clears this reference when its target is not among the copied objects.
    kMetaFlagClearReferenceNotCopied = 0x80,
    // Type tree only: the last child before an alignment.
    kMetaFlagAlignBytes = 0x4000,
    // Type tree only: the node, or a node below it, is aligned.
    kMetaFlagAnyChildUsesAlignBytes = 0x8000,
};

// Option bits of the binary backends.
enum : uint32_t
{
    // References are stored file-relative (m_FileID, m_PathID) rather than as instance IDs.
    kTransferFileReferences = 0x1,
    // The data is in the other byte order; such data is read through VirtualTransferReadSwapped.
    kTransferOtherByteOrder = 0x200,
};
