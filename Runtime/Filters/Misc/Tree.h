// The tree: a component beside a mesh renderer that, whenever the renderer is about to be drawn,
// publishes the summed wind of the active wind zones as the "_Wind" property of its block.
#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Serialize/SerializeUtility.h"

class Tree : public Component
{
    VORIX_OBJECT_CLASS(Tree, Component)

public:
    Tree(BaseAllocator* allocator, ObjectCreationMode mode) : Component(allocator, mode) {}

    // The class init callback: the "OnWillRenderObject" handler.
    static void InitializeClass();
    // Only "OnWillRenderObject", so the renderer asks the culler for it.
    uint32_t GetSupportedMessages() override { return kSupportsWillRenderObject; }
    void OnWillRenderObject();

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { Super::Transfer(transfer); }
};
