// Kit-internal conversions between the kit's value types and Bullet's.
#pragma once

#include "Platform/PhysicsKit/PhysicsTypes.h"

#include <LinearMath/btTransform.h>

namespace PhysicsKit
{

// Converts vectors, quaternions, matrices and poses in both directions by copying their elements,
// with no normalising or transposing. The pose overloads are built from the matrix and vector
// ones.
inline btVector3 ToBullet(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 FromBullet(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBullet(const Quat& q)
{
    // Bullet's constructor takes w last.
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat FromBullet(const btQuaternion& q)
{
    return {q.x(), q.y(), q.z(), q.w()};
}

// The nine values go in row by row, so an element keeps its indices: m[0][2] becomes row 0, column
// 2.
inline btMatrix3x3 ToBullet(const Mat33& m)
{
    return btMatrix3x3(m.m[0][0], m.m[0][1], m.m[0][2], m.m[1][0], m.m[1][1], m.m[1][2], m.m[2][0], m.m[2][1],
                       m.m[2][2]);
}

inline Mat33 FromBullet(const btMatrix3x3& b)
{
    Mat33 m;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            m.m[row][column] = b[row][column];
    return m;
}

inline btTransform ToBullet(const Mat34& pose)
{
    return btTransform(ToBullet(pose.M), ToBullet(pose.t));
}
inline Mat34 FromBullet(const btTransform& t)
{
    return {FromBullet(t.getBasis()), FromBullet(t.getOrigin())};
}

// Fails on the first NaN or infinity. It does not test for a rotation, so a scaled matrix passes.
inline bool IsFinite(const Mat33& m)
{
    for (const auto& row : m.m)
        for (float value : row)
            if (!std::isfinite(value))
                return false;
    return true;
}

inline bool IsFinite(const Mat34& pose)
{
    return IsFinite(pose.M) && IsFinite(pose.t);
}

} // namespace PhysicsKit
