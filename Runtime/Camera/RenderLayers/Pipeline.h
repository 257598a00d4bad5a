// A component with no data and no behaviour, kept so that files containing it load.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Serialize/SerializeUtility.h"

class Pipeline : public Component
{
    VORIX_OBJECT_CLASS(Pipeline, Component)

public:
    Pipeline(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode) {}

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }
};
