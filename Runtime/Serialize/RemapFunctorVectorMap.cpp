// Re-pointing the references of copies through a sorted (old ID, new ID) table.
#include "Runtime/Serialize/RemapFunctorVectorMap.h"

#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>

namespace
{
// An object that lives in a data file can always be found again; one made at run time cannot.
bool ComesFromDataFile(int32_t instanceID)
{
    PersistentManager* manager = GetPersistentManagerIfExists();
    return manager != nullptr && !manager->GetPathNameOfInstanceID(instanceID).empty();
}
} // namespace

int32_t RemapFunctorVectorMap::FindNewInstanceID(std::span<const InstanceIDRemapPair> table, int32_t oldInstanceID)
{
    const auto found = std::lower_bound(table.begin(), table.end(), oldInstanceID,
                                        [](const InstanceIDRemapPair& pair, int32_t id) { return pair.first < id; });
    if (found == table.end() || found->first != oldInstanceID)
        return 0;
    return found->second;
}

int32_t RemapFunctorVectorMap::GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags)
{
    if ((metaFlags & kMetaFlagClearReferenceOnOption) != 0 && (m_Options & kClearFlaggedReferences) != 0)
        return 0;
    if ((metaFlags & kMetaFlagKeepReferenceOnCopy) != 0)
        return instanceID;
    if (instanceID != 0)
    {
        if (const int32_t remapped = FindNewInstanceID(m_Table, instanceID); remapped != 0)
            return remapped;
    }
    if ((metaFlags & kMetaFlagClearReferenceNotCopied) != 0)
        return 0;
    if ((m_Options & kClearNonFileReferences) == 0)
        return instanceID;
    return ComesFromDataFile(instanceID) ? instanceID : 0;
}
