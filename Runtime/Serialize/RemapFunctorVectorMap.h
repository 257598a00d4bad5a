// The reference functor that re-points the references of copies: old instance IDs found in a
// sorted table become their new IDs, and the options and metaflags decide about the rest.
#pragma once

#include "Runtime/Serialize/TransferFunctions/GenerateIDFunctor.h"

#include <cstdint>
#include <span>
#include <utility>

// (old instance ID, new instance ID), the table sorted by the old ID.
using InstanceIDRemapPair = std::pair<int32_t, int32_t>;

class RemapFunctorVectorMap final : public GenerateIDFunctor
{
public:
    enum : uint32_t
    {
        // A reference outside the table whose target comes from no data file is cleared.
        kClearNonFileReferences = 1,
        // A reference with metaflag 0x4 is cleared.
        kClearFlaggedReferences = 4,
    };

    // The table is the caller's and must outlive the functor.
    RemapFunctorVectorMap(std::span<const InstanceIDRemapPair> table, uint32_t options)
        : m_Table(table), m_Options(options)
    {
    }

    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override;

    // The new ID of an old one by binary search; 0 when the table lacks it.
    static int32_t FindNewInstanceID(std::span<const InstanceIDRemapPair> table, int32_t oldInstanceID);

private:
    std::span<const InstanceIDRemapPair> m_Table;
    uint32_t m_Options;
};
