// Gathering the objects an object owns through its owned references, or all it reaches.
#include "Runtime/Serialize/IDCollectorFunctor.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/TransferFunctions/PPtrRemapTransfer.h"

int32_t IDCollectorFunctor::GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags)
{
    if (m_Follow == Follow::kOwnedReferences && (metaFlags & kMetaFlagOwnedReference) == 0)
        return instanceID;
    // A target that cannot be found adds nothing and ends this branch of the walk.
    Object* object = PPtrDereference(instanceID);
    if (object == nullptr)
        return instanceID;
    // The set makes a cycle of owned references stop at the first object seen again.
    if (!m_Collected->insert(instanceID).second)
        return instanceID;
    PPtrRemapTransfer transfer(*this, false);
    object->VirtualTransferRemap(transfer);
    return instanceID;
}
