// Column-major 3x3 float matrix (element of row r, column c at c * 3 + r): rotations,
// normal matrices, and the rotation matrices built from vectors and Euler angles.
#pragma once

#include "Runtime/Math/Vector3.h"

struct Matrix4x4f;

struct Matrix3x3f
{
    float m_Data[9];

    // Uninitialised, like the other plain math structs used in bulk.
    Matrix3x3f() = default;
    explicit Matrix3x3f(const Matrix4x4f& m);
    constexpr Matrix3x3f(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                         float m22)
        : m_Data{m00, m10, m20, m01, m11, m21, m02, m12, m22}
    {
    }

    float& Get(int row, int column) { return m_Data[column * 3 + row]; }
    const float& Get(int row, int column) const { return m_Data[column * 3 + row]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetColumn(int column) const
    {
        return Vector3f(m_Data[column * 3], m_Data[column * 3 + 1], m_Data[column * 3 + 2]);
    }
    Vector3f GetRow(int row) const { return Vector3f(m_Data[row], m_Data[3 + row], m_Data[6 + row]); }

    Matrix3x3f& SetIdentity();
    Matrix3x3f& SetZero();
    Matrix3x3f& SetColumns(const Vector3f& c0, const Vector3f& c1, const Vector3f& c2);
    Matrix3x3f& SetRows(const Vector3f& r0, const Vector3f& r1, const Vector3f& r2);
    // Diagonal (s.x, s.y, s.z).
    Matrix3x3f& SetScale(const Vector3f& s);
    // The rotation of angle radians about the unit axis.
    Matrix3x3f& SetAxisAngle(const Vector3f& axis, float angle);
    Matrix3x3f& Transpose();
    // this = this x m.
    Matrix3x3f& operator*=(const Matrix3x3f& m);
    // Upper 3x3 of m, the rest of the identity.
    void ToMatrix4x4(Matrix4x4f& m) const;
    // False (and the matrix zeroed) when singular.
    bool Invert();
    // Invert, then transpose: the normal matrix.
    bool InvertTranspose();

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    // Same as MultiplyVector3: a 3x3 matrix has no translation.
    Vector3f MultiplyPoint3(const Vector3f& v) const { return MultiplyVector3(v); }

    static Matrix3x3f Identity() { return Matrix3x3f(1, 0, 0, 0, 1, 0, 0, 0, 1); }
};
static_assert(sizeof(Matrix3x3f) == 36, "Matrix3x3f is nine floats");

inline Vector3f operator*(const Matrix3x3f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}

Matrix3x3f operator*(const Matrix3x3f& a, const Matrix3x3f& b);

// Decomposes a rotation into R = Ry(y) Rx(x) Rz(z); false at the poles (|m12| >= 0.999), where
// z is set to 0. Angles lie in [-0.0001, 6.2830853].
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler);
// Columns (x, y, z) of the rotation looking along view with y towards up; false when view is
// too short or parallel to up.
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f* m);
// The rotation that turns the unit vector from onto the unit vector to.
void FromToRotation(const Vector3f& from, const Vector3f& to, Matrix3x3f& m);
