// The managed mirror of a wheel's ground contact as scripts receive it.
#pragma once

#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoIncludes.h"

// VorixEngine.WheelGroundHit: 64 bytes on the device; 72 here, where the 64-bit collider
// reference starts at offset 64.
struct ManagedWheelGroundHit
{
    Vector3f point;
    Vector3f normal;
    Vector3f forwardDir;
    Vector3f sidewaysDir;
    float force;
    float forwardSlip;
    float sidewaysSlip;
    MonoObject* collider;
};
