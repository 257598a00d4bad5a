// Rotation conversions of the kit's value types.
#include "Platform/PhysicsKit/PhysicsTypes.h"

#include "Platform/PhysicsKit/BulletConversions.h"

namespace PhysicsKit
{

Mat33 MatrixFromQuat(const Quat& q)
{
    return FromBullet(btMatrix3x3(ToBullet(q)));
}

Quat QuatFromMatrix(const Mat33& m)
{
    btQuaternion q;
    ToBullet(m).getRotation(q);
    return FromBullet(q);
}

} // namespace PhysicsKit
