// The fixed joint: welds its body to the connected body or to the world (the kit's
// six-degree-of-freedom joint with every motion locked).
#pragma once

#include "Runtime/Dynamics/Joint.h"

class FixedJoint : public Joint
{
    VORIX_OBJECT_CLASS(FixedJoint, Joint)

public:
    FixedJoint(BaseAllocator* allocator, ObjectCreationMode mode) : Joint(allocator, mode) {}

    // The anchor and axis shape the kit joint's frames but are not stored in files.
    void SetAxis(const Vector3f& axis) override;
    void SetAnchor(const Vector3f& anchor) override;
    void Create() override;

    VORIX_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

template <class TransferFunction> inline void FixedJoint::Transfer(TransferFunction& transfer)
{
    TransferHead(transfer, false, false);
    TransferTail(transfer);
}
