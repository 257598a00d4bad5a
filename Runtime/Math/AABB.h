// Axis-aligned bounding boxes: AABB (centre and half size), MinMaxBox (corners) and the
// box operations used by culling, lights, colliders and the scripts' Bounds.
#pragma once

#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <limits>

struct Matrix3x3f;
struct Matrix4x4f;
struct Quaternionf;
struct MinMaxBox;

struct AABB
{
    // Serialized as "m_Center" and "m_Extent".
    Vector3f m_Center;
    // Half the size on each axis; non-negative in a valid box.
    Vector3f m_Extent;

    constexpr AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}
    explicit AABB(const MinMaxBox& box);

    Vector3f& GetCenter() { return m_Center; }
    const Vector3f& GetCenter() const { return m_Center; }
    Vector3f& GetExtent() { return m_Extent; }
    const Vector3f& GetExtent() const { return m_Extent; }
    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }

    void SetCenterAndExtent(const Vector3f& center, const Vector3f& extent)
    {
        m_Center = center;
        m_Extent = extent;
    }

    // Faces included.
    bool IsInside(const Vector3f& p) const
    {
        for (int i = 0; i < 3; ++i)
        {
            if (p[i] < m_Center[i] - m_Extent[i] || p[i] > m_Center[i] + m_Extent[i])
                return false;
        }
        return true;
    }

    // Corner i takes +extent on x when bit 0 is set, on y for bit 1, on z for bit 2.
    void GetCorners(Vector3f corners[8]) const;

    bool operator==(const AABB& b) const { return m_Center == b.m_Center && m_Extent == b.m_Extent; }
    bool operator!=(const AABB& b) const { return !(*this == b); }

    // The failure result: centre and extent both zero.
    static const AABB zero;
};
static_assert(sizeof(AABB) == 24, "AABB must match the managed and serialized layout");

constexpr AABB AABB::zero{Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f)};

struct MinMaxBox
{
    Vector3f m_Min;
    Vector3f m_Max;

    // An empty box ready to grow: min +infinity, max -infinity.
    constexpr MinMaxBox()
        : m_Min(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                std::numeric_limits<float>::infinity()),
          m_Max(-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                -std::numeric_limits<float>::infinity())
    {
    }
    constexpr MinMaxBox(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}
    explicit MinMaxBox(const AABB& box) : m_Min(box.m_Center - box.m_Extent), m_Max(box.m_Center + box.m_Extent) {}

    void Init() { *this = MinMaxBox(); }
    // True once at least one point was added.
    bool IsValid() const { return m_Min.x <= m_Max.x && m_Min.y <= m_Max.y && m_Min.z <= m_Max.z; }

    const Vector3f& GetMin() const { return m_Min; }
    const Vector3f& GetMax() const { return m_Max; }
    Vector3f GetCenter() const { return (m_Min + m_Max) * 0.5f; }
    Vector3f GetExtent() const { return (m_Max - m_Min) * 0.5f; }

    void Encapsulate(const Vector3f& p)
    {
        m_Min = Min(m_Min, p);
        m_Max = Max(m_Max, p);
    }
};
static_assert(sizeof(MinMaxBox) == 24, "MinMaxBox is two corners");

inline AABB::AABB(const MinMaxBox& box) : m_Center(box.GetCenter()), m_Extent(box.GetExtent())
{
}

// Squared distance from p to the box; 0 inside or on it.
float CalculateSqrDistance(const Vector3f& p, const AABB& box);
// p clamped to the box and its squared distance; p itself when it is inside.
void CalculateClosestPoint(const Vector3f& p, const AABB& box, Vector3f& outPoint, float& outSqrDistance);

// Centre m x centre, extent |m| x extent (no translation).
void TransformAABBByMatrix3x3(const AABB& box, const Matrix3x3f& m, AABB& result);
// Centre R x centre + position, extent |R| x extent.
void TransformAABBByRotationTranslation(const AABB& box, const Quaternionf& rotation, const Vector3f& position,
                                        AABB& result);
// The box in the local space of (position, rotation).
void InverseTransformAABBByRotationTranslation(const AABB& box, const Quaternionf& rotation, const Vector3f& position,
                                               AABB& result);
// transformType holds the transform's type flags (2 uniform scale, 4 non-uniform scale); a
// scaled matrix transforms the eight corners, otherwise centre and extent are transformed
// directly. result may be box.
void TransformAABBByMatrix4x4(const AABB& box, const Matrix4x4f& m, uint32_t transformType, AABB& result);
