// Plain value types of the physics kit (vectors, quaternions, matrices, poses, bounds,
// rays and primitive volumes), independent of the engine's own math and of Bullet.
#pragma once

#include <cmath>
#include <cstdint>

namespace PhysicsKit
{

struct Vec3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

inline Vec3 operator+(const Vec3& a, const Vec3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(const Vec3& a, const Vec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator-(const Vec3& a)
{
    return {-a.x, -a.y, -a.z};
}
inline Vec3 operator*(const Vec3& a, float s)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline Vec3 operator*(float s, const Vec3& a)
{
    return {a.x * s, a.y * s, a.z * s};
}
inline bool operator==(const Vec3& a, const Vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline float Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Magnitude(const Vec3& a)
{
    return std::sqrt(Dot(a, a));
}
inline bool IsFinite(const Vec3& a)
{
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}

// Position in double precision, used for character controller positions.
struct ExtendedVec3
{
    double x = 0.0, y = 0.0, z = 0.0;
};

// Unit quaternion (x, y, z, w); the default is the identity.
struct Quat
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

// 3x3 matrix stored by rows; the default is the identity. Columns of a rotation matrix are
// the rotated frame's axes.
struct Mat33
{
    float m[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
};

Mat33 MatrixFromQuat(const Quat& q);
Quat QuatFromMatrix(const Mat33& m);

// Rigid pose: rotation M then translation t.
struct Mat34
{
    Mat33 M;
    Vec3 t;
};

struct Bounds3
{
    Vec3 min, max;
};

struct Ray
{
    Vec3 orig;
    Vec3 dir; // unit length
};

struct Sphere
{
    Vec3 center;
    float radius = 0.0f;
};

struct Segment
{
    Vec3 p0, p1;
};

// A segment swept by a sphere.
struct Capsule
{
    Vec3 p0, p1;
    float radius = 0.0f;
};

} // namespace PhysicsKit
