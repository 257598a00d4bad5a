// 3x3 matrix operations and the rotation matrices built from vectors and angles.
#include "Runtime/Math/Matrix3x3.h"

#include "Runtime/Math/Matrix4x4.h"

#include <cmath>
#include <utility>

namespace
{
// Keeps an angle in [-0.0001, 6.2830853] so that tiny negative angles stay as they are.
float MakeAnglePositive(float angle)
{
    // One wrap is enough because MatrixToEuler passes asin and atan2 results, which lie in [-pi,
    // pi]: -1.5707964 becomes about 4.712389, while -0.00005 is returned as it is.
    if (angle < -0.0001f)
        return angle + kTwoPI;
    if (angle > 6.2830853f)
        return angle - kTwoPI;
    return angle;
}

// Sine of about 87.4 degrees; beyond it cos x nears 0, and with it both atan2 arguments for y and
// for z in MatrixToEuler.
constexpr float kPoleSine = 0.999f;
// Cosine of about 0.08 degrees; nearer than that to parallel or opposite, the cross product in
// FromToRotation is too short to divide by.
constexpr float kParallelCosine = 0.999999f;
} // namespace

// Element by element: the column loop became three calls to copy twelve bytes each.
Matrix3x3f::Matrix3x3f(const Matrix4x4f& m)
    : m_Data{m.Get(0, 0), m.Get(1, 0), m.Get(2, 0), m.Get(0, 1), m.Get(1, 1),
             m.Get(2, 1), m.Get(0, 2), m.Get(1, 2), m.Get(2, 2)}
{
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    *this = Identity();
    return *this;
}

Matrix3x3f& Matrix3x3f::SetZero()
{
    for (float& value : m_Data)
        value = 0.0f;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetColumns(const Vector3f& c0, const Vector3f& c1, const Vector3f& c2)
{
    for (int r = 0; r < 3; ++r)
    {
        Get(r, 0) = c0[r];
        Get(r, 1) = c1[r];
        Get(r, 2) = c2[r];
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::SetRows(const Vector3f& r0, const Vector3f& r1, const Vector3f& r2)
{
    for (int c = 0; c < 3; ++c)
    {
        Get(0, c) = r0[c];
        Get(1, c) = r1[c];
        Get(2, c) = r2[c];
    }
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& s)
{
    SetZero();
    Get(0, 0) = s.x;
    Get(1, 1) = s.y;
    Get(2, 2) = s.z;
    return *this;
}

// Sums c times the identity, t times the outer product of the axis with itself, and s times its
// cross-product matrix. The axis must be unit length. For axis (0, 0, 1) and a quarter turn, c = 0
// and s = t = 1, so column 0 is (0, 1, 0): x turns onto y.
Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    Get(0, 0) = c + t * x * x;
    Get(0, 1) = t * x * y - s * z;
    Get(0, 2) = t * x * z + s * y;
    Get(1, 0) = t * x * y + s * z;
    Get(1, 1) = c + t * y * y;
    Get(1, 2) = t * y * z - s * x;
    Get(2, 0) = t * x * z - s * y;
    Get(2, 1) = t * y * z + s * x;
    Get(2, 2) = c + t * z * z;
    return *this;
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b)
{
    // A separate result keeps a and b intact while they are read, so operator*= also works when m
    // is this matrix.
    Matrix3x3f out;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 3; ++c)
            out.Get(r, c) = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
    }
    return out;
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& m)
{
    *this = *this * m;
    return *this;
}

void Matrix3x3f::ToMatrix4x4(Matrix4x4f& m) const
{
    m = Matrix4x4f(*this);
}

// The added row and column are the identity's, so the upper 3x3 of the 4x4 inverse is the inverse
// of this matrix. Only an exactly zero pivot counts as singular.
bool Matrix3x3f::Invert()
{
    Matrix4x4f embedded(*this);
    if (!InvertMatrix4x4(embedded, embedded))
    {
        SetZero();
        return false;
    }
    *this = Matrix3x3f(embedded);
    return true;
}

bool Matrix3x3f::InvertTranspose()
{
    if (!Invert())
        return false;
    Transpose();
    return true;
}

// For Ry Rx Rz, m12 is -sin x, and the other four elements read in the first branch are sines and
// cosines of y and z times cos x. That factor is positive between the poles, so it cancels in
// atan2.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler)
{
    bool unique = true;
    const float m12 = m.Get(1, 2);
    if (m12 < kPoleSine && m12 > -kPoleSine)
    {
        euler.x = std::asin(-m12);
        euler.y = std::atan2(m.Get(0, 2), m.Get(2, 2));
        euler.z = std::atan2(m.Get(1, 0), m.Get(1, 1));
    }
    else if (m12 <= -kPoleSine)
    {
        // Looking straight down: only y - z is determined, so z is taken as 0.
        euler.x = kHalfPI;
        euler.y = std::atan2(m.Get(0, 1), m.Get(0, 0));
        euler.z = 0.0f;
        unique = false;
    }
    else
    {
        // Looking straight up: only y + z is determined, since m01 = -sin(y + z) and m00 = cos(y +
        // z), so z is again taken as 0.
        euler.x = -kHalfPI;
        euler.y = std::atan2(-m.Get(0, 1), m.Get(0, 0));
        euler.z = 0.0f;
        unique = false;
    }
    for (int i = 0; i < 3; ++i)
        euler[i] = MakeAnglePositive(euler[i]);
    return unique;
}

bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f* m)
{
    float viewLength = Magnitude(view);
    if (viewLength < Vector3f::epsilon)
        return false;
    Vector3f z = view / viewLength;

    // The length is that of up times the sine of its angle to view, so the test below also rejects
    // a zero up. The matrix behind m is written only on success.
    Vector3f x = Cross(up, z);
    float xLength = Magnitude(x);
    if (xLength < Vector3f::epsilon)
        return false;
    x /= xLength;

    // The cross product of two perpendicular unit vectors is already unit length; the check only
    // rejects accumulated rounding.
    Vector3f y = Cross(z, x);
    if (std::fabs(SqrMagnitude(y) - 1.0f) >= 0.000001f)
        return false;

    m->SetColumns(x, y, z);
    return true;
}

void FromToRotation(const Vector3f& from, const Vector3f& to, Matrix3x3f& m)
{
    const float e = Dot(from, to);
    if (e > kParallelCosine)
    {
        m.SetIdentity();
        return;
    }
    if (e < -kParallelCosine)
    {
        // Opposite vectors: a half turn about an axis perpendicular to from. The auxiliary
        // axis is perpendicular to from; the turn is about the third axis of the basis
        // (from, auxiliary, auxiliary x from), which keeps that axis and negates the others.
        Vector3f auxiliary(0.0f, from.z, -from.y);
        // The first choice vanishes when from lies along x: (1, 0, 0) falls back to (0, 0, 1), the
        // turn axis is (0, 1, 0), and the result is diagonal (-1, 1, -1).
        if (SqrMagnitude(auxiliary) < 0.000001f)
            auxiliary = Vector3f(-from.z, 0.0f, from.x);
        auxiliary = NormalizeVector3(auxiliary);
        Vector3f axis = Cross(auxiliary, from);
        for (int r = 0; r < 3; ++r)
        {
            for (int c = 0; c < 3; ++c)
                m.Get(r, c) = 2.0f * axis[r] * axis[c] - (r == c ? 1.0f : 0.0f);
        }
        return;
    }

    const Vector3f v = Cross(from, to);
    // Dot(v, v) is 1 - e * e for unit vectors, so h equals 1 / (1 + e). From x to y, e = 0, v =
    // (0, 0, 1) and h = 1, which makes column 0 (0, 1, 0).
    const float h = (1.0f - e) / Dot(v, v);
    const float hvx = h * v.x;
    const float hvz = h * v.z;
    const float hvxy = hvx * v.y;
    const float hvxz = hvx * v.z;
    const float hvyz = hvz * v.y;
    m.Get(0, 0) = e + hvx * v.x;
    m.Get(0, 1) = hvxy - v.z;
    m.Get(0, 2) = hvxz + v.y;
    m.Get(1, 0) = hvxy + v.z;
    m.Get(1, 1) = e + h * v.y * v.y;
    m.Get(1, 2) = hvyz - v.x;
    m.Get(2, 0) = hvxz - v.y;
    m.Get(2, 1) = hvyz + v.x;
    m.Get(2, 2) = e + hvz * v.z;
}
