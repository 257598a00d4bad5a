// Quaternion conversions (axis-angle, Euler angles, rotation matrices), interpolation and
// the rotations built from directions.
#include "Runtime/Math/Quaternion.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/QuaternionColumns.h"

#include <cmath>

namespace
{
// Below this length an axis has no usable direction.
constexpr float kAxisEpsilon = 0.000001f;
// Above this cosine slerp falls back to the normalised lerp.
constexpr float kSlerpLerpCosine = 0.95f;

Quaternionf NormalizedLerpSameHemisphere(const Quaternionf& a, const Quaternionf& b, float t)
{
    return Normalize(a + (b - a) * t);
}
} // namespace

Quaternionf NormalizeSafeQuaternion(const Quaternionf& q)
{
    float length = Magnitude(q);
    if (length < kEpsilon)
        return Quaternionf::identity();
    return q / length;
}

Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    // Row r is m(r, 0) * x + m(r, 1) * y + m(r, 2) * z, summed left to right, a row a lane.
    const QuaternionColumns columns = QuaternionToColumns(q);
    const __m128 rotated = _mm_add_ps(
        _mm_add_ps(_mm_mul_ps(columns.column[0], _mm_set1_ps(v.x)), _mm_mul_ps(columns.column[1], _mm_set1_ps(v.y))),
        _mm_mul_ps(columns.column[2], _mm_set1_ps(v.z)));
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, rotated);
    return Vector3f(lanes[0], lanes[1], lanes[2]);
}

Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    float halfAngle = angle * 0.5f;
    float s = std::sin(halfAngle);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(halfAngle));
}

Quaternionf AxisAngleToQuaternionSafe(const Vector3f& axis, float angle)
{
    float length = Magnitude(axis);
    if (length <= kAxisEpsilon)
        return Quaternionf::identity();
    return AxisAngleToQuaternion(axis / length, angle);
}

void QuaternionToAxisAngle(const Quaternionf& q, Vector3f* axis, float* angle)
{
    // Rounding can push w of a unit quaternion just past +-1, where acos and the square root
    // below give NaN; a half turn (w = -1) has no recoverable axis either.
    float w = Clamp(q.w, -1.0f, 1.0f);
    *angle = 2.0f * std::acos(w);
    float sinHalfAngle = std::sqrt(1.0f - w * w);
    if (std::fabs(*angle) < kAxisEpsilon || sinHalfAngle < kEpsilon)
    {
        *axis = Vector3f::xAxis;
        return;
    }
    *axis = Vector3f(q.x, q.y, q.z) / sinHalfAngle;
}

Quaternionf EulerToQuaternion(const Vector3f& euler)
{
    Quaternionf qx(std::sin(euler.x * 0.5f), 0.0f, 0.0f, std::cos(euler.x * 0.5f));
    Quaternionf qy(0.0f, std::sin(euler.y * 0.5f), 0.0f, std::cos(euler.y * 0.5f));
    Quaternionf qz(0.0f, 0.0f, std::sin(euler.z * 0.5f), std::cos(euler.z * 0.5f));
    return qy * qx * qz;
}

Vector3f QuaternionToEuler(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    Vector3f euler;
    MatrixToEuler(m, euler);
    return euler;
}

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m)
{
    // Columns of three floats back to back: each store's fourth lane is overwritten by the next
    // column, and the last column goes out in two parts so nothing past the matrix is written.
    const QuaternionColumns columns = QuaternionToColumns(q);
    _mm_storeu_ps(m.m_Data, columns.column[0]);
    _mm_storeu_ps(m.m_Data + 3, columns.column[1]);
    _mm_storel_pi(reinterpret_cast<__m64*>(m.m_Data + 6), columns.column[2]);
    _mm_store_ss(m.m_Data + 8, _mm_movehl_ps(columns.column[2], columns.column[2]));
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m)
{
    // The columns' fourth lanes and the last column are the identity's.
    const QuaternionColumns columns = QuaternionToColumns(q);
    _mm_storeu_ps(m.m_Data, columns.column[0]);
    _mm_storeu_ps(m.m_Data + 4, columns.column[1]);
    _mm_storeu_ps(m.m_Data + 8, columns.column[2]);
    _mm_storeu_ps(m.m_Data + 12, _mm_setr_ps(0.0f, 0.0f, 0.0f, 1.0f));
}

void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q)
{
    float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0f)
    {
        float root = std::sqrt(trace + 1.0f);
        q.w = 0.5f * root;
        root = 0.5f / root;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * root;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * root;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * root;
    }
    else
    {
        // Shoemake: start from the largest diagonal element for a well-conditioned root.
        static constexpr int kNext[3] = {1, 2, 0};
        int i = 0;
        if (m.Get(1, 1) > m.Get(0, 0))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        int j = kNext[i];
        int k = kNext[j];
        float root = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        q[i] = 0.5f * root;
        root = 0.5f / root;
        q.w = (m.Get(k, j) - m.Get(j, k)) * root;
        q[j] = (m.Get(j, i) + m.Get(i, j)) * root;
        q[k] = (m.Get(k, i) + m.Get(i, k)) * root;
    }
    q = Normalize(q);
}

void MatrixToQuaternion(const Matrix4x4f& m, Quaternionf& q)
{
    MatrixToQuaternion(Matrix3x3f(m), q);
}

Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    float cosine = Dot(a, b);
    Quaternionf target = b;
    if (cosine < 0.0f)
    {
        cosine = -cosine;
        target = -b;
    }
    if (cosine >= kSlerpLerpCosine)
        return NormalizedLerpSameHemisphere(a, target, t);

    float angle = std::acos(cosine);
    return (a * std::sin(angle * (1.0f - t)) + target * std::sin(angle * t)) / std::sin(angle);
}

Quaternionf Lerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    return NormalizedLerpSameHemisphere(a, Dot(a, b) < 0.0f ? -b : b, t);
}

Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to)
{
    float lengthFrom = Magnitude(from);
    float lengthTo = Magnitude(to);
    if (lengthFrom < Vector3f::epsilon || lengthTo < Vector3f::epsilon)
        return Quaternionf::identity();

    Matrix3x3f m;
    FromToRotation(from / lengthFrom, to / lengthTo, m);
    Quaternionf q;
    MatrixToQuaternion(m, q);
    return q;
}

bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf* result)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(forward, up, &m))
        return false;
    MatrixToQuaternion(m, *result);
    return true;
}
