// The physics manager's record of one interpolated or extrapolated rigid body: the pose of
// the previous fixed step and whether this frame's blend is skipped after a teleport.
#pragma once

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>

class Rigidbody;

struct InterpolationRecord
{
    explicit InterpolationRecord(Rigidbody* owner) : node(this), body(owner) {}

    ListNode<InterpolationRecord> node;
    Vector3f previousPosition;
    Quaternionf previousRotation;
    Rigidbody* body;
    int32_t skip = 1;
};
