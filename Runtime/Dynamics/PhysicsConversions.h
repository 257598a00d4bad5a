// Conversions between the engine's math types and the physics kit's value types, and the
// finiteness test of poses handed to the kit.
#pragma once

#include "Platform/PhysicsKit/PhysicsTypes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cmath>

inline PhysicsKit::Vec3 ToKit(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

inline Vector3f FromKit(const PhysicsKit::Vec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

inline PhysicsKit::Quat ToKit(const Quaternionf& q)
{
    return {q.x, q.y, q.z, q.w};
}

inline Quaternionf FromKit(const PhysicsKit::Quat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

// The rotation and translation of an affine matrix (its scale is expected to be 1).
inline PhysicsKit::Mat34 ToKitPose(const Matrix4x4f& m)
{
    PhysicsKit::Mat34 pose;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            pose.M.m[row][column] = m.Get(row, column);
    }
    pose.t = ToKit(m.GetPosition());
    return pose;
}

inline PhysicsKit::Mat34 ToKitPose(const Vector3f& position, const Quaternionf& rotation)
{
    PhysicsKit::Mat34 pose;
    pose.M = PhysicsKit::MatrixFromQuat(ToKit(rotation));
    pose.t = ToKit(position);
    return pose;
}

inline PhysicsKit::Mat33 ToKitRotation(const Quaternionf& rotation)
{
    return PhysicsKit::MatrixFromQuat(ToKit(rotation));
}

// The rotation entries, the translation and the last diagonal entry are all finite.
inline bool IsFinitePoseMatrix(const Matrix4x4f& m)
{
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            if (!std::isfinite(m.Get(row, column)))
                return false;
        }
    }
    return std::isfinite(m.Get(3, 3));
}
