// The callback of the reference-remapping backend: it sees every instance ID an object
// references, with the field's metaflags, and answers the ID to keep.
#pragma once

#include "Runtime/Serialize/TransferFunctions/TransferFlags.h"

#include <cstdint>

class GenerateIDFunctor
{
public:
    // metaFlags are the field's own flags combined with those of every enclosing field.
    virtual int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};
