// Column-major 4x4 float matrix acting on column vectors (element of row r, column c at
// c * 4 + r, translation at 12..14): transforms, cameras and projections.
#pragma once

#include "Runtime/Math/MatrixColumns.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <cstddef>

struct Matrix3x3f;
struct Quaternionf;

struct Matrix4x4f
{
    float m_Data[16];

    // Uninitialised, like the other plain math structs used in bulk.
    Matrix4x4f() = default;
    explicit Matrix4x4f(const Matrix3x3f& m);
    constexpr explicit Matrix4x4f(const float (&data)[16]) : m_Data{}
    {
        for (int i = 0; i < 16; ++i)
            m_Data[i] = data[i];
    }

    float& Get(int row, int column) { return m_Data[column * 4 + row]; }
    const float& Get(int row, int column) const { return m_Data[column * 4 + row]; }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    Vector4f GetRow(int row) const { return Vector4f(m_Data[row], m_Data[4 + row], m_Data[8 + row], m_Data[12 + row]); }
    Vector4f GetColumn(int column) const
    {
        return Vector4f(m_Data[column * 4], m_Data[column * 4 + 1], m_Data[column * 4 + 2], m_Data[column * 4 + 3]);
    }
    void SetPosition(const Vector3f& v)
    {
        m_Data[12] = v.x;
        m_Data[13] = v.y;
        m_Data[14] = v.z;
    }

    Matrix4x4f& SetIdentity();
    Matrix4x4f& SetZero();
    Matrix4x4f& Transpose();
    // this = this x m.
    Matrix4x4f& MultiplyMatrixInPlace(const Matrix4x4f& m);
    Matrix4x4f& operator*=(const Matrix4x4f& m) { return MultiplyMatrixInPlace(m); }

    // Identity with translation v.
    Matrix4x4f& SetTranslateMatrix(const Vector3f& v);
    // Diagonal (v.x, v.y, v.z, 1).
    Matrix4x4f& SetScaleMatrix(const Vector3f& v);
    // Columns 0, 1, 2 multiplied by v.x, v.y, v.z.
    Matrix4x4f& Scale(const Vector3f& v);
    // this = this x translation(v).
    Matrix4x4f& Translate(const Vector3f& v);
    // Rotation of the quaternion with translation position.
    Matrix4x4f& SetTRMatrix(const Vector3f& position, const Quaternionf& rotation);
    // SetTRMatrix with columns 0, 1, 2 multiplied by scale.x, scale.y, scale.z.
    Matrix4x4f& SetTRSMatrix(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // The inverse of SetTRMatrix: a world-to-local matrix without scale.
    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& rotation);
    Matrix4x4f& SetOrthoMatrix(float left, float right, float bottom, float top, float zNear, float zFar);
    // Vertical field of view in degrees.
    Matrix4x4f& SetPerspectiveMatrix(float fovDegrees, float aspect, float zNear, float zFar);
    // The same projection from the cotangent of half the field of view (m0 = m5 = cotangent).
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);

    // Every element within epsilon of the identity's.
    bool IsIdentity(float epsilon = kEpsilon) const;

    // Affine transform of a point: M x (p, 1) without the projective row.
    Vector3f MultiplyPoint3(const Vector3f& p) const
    {
        return Vector3f(m_Data[0] * p.x + m_Data[4] * p.y + m_Data[8] * p.z + m_Data[12],
                        m_Data[1] * p.x + m_Data[5] * p.y + m_Data[9] * p.z + m_Data[13],
                        m_Data[2] * p.x + m_Data[6] * p.y + m_Data[10] * p.z + m_Data[14]);
    }
    // The upper 3x3 only.
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    Vector4f MultiplyVector4(const Vector4f& v) const
    {
        return Vector4f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12] * v.w,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13] * v.w,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14] * v.w,
                        m_Data[3] * v.x + m_Data[7] * v.y + m_Data[11] * v.z + m_Data[15] * v.w);
    }

    static const Matrix4x4f identity;
};
static_assert(sizeof(Matrix4x4f) == 64, "Matrix4x4f must match the managed and serialized layout");

inline constexpr float kIdentityMatrixData[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
inline constexpr Matrix4x4f Matrix4x4f::identity{kIdentityMatrixData};

// out = a x b (b applied first); out must be distinct from a and b. Each element is
// a0 * b0 + a1 * b1 + a2 * b2 + a3 * b3, summed left to right; the lanes form a column of out
// with the same products and sums in the same order, so both forms give the same bits.
inline void MultiplyMatrices4x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    StoreColumns(MultiplyColumns(LoadColumns(a.m_Data), LoadColumns(b.m_Data)), out.m_Data);
}

inline Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    return out;
}

// out[i] = base x a[i] x b[i] for each i.
void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                    size_t count);

// Affine transform of each point; in and out may be the same array.
inline void TransformPoints3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out[i] = m.MultiplyPoint3(in[i]);
}

// The upper 3x3 applied to each direction; in and out may be the same array.
inline void TransformDirections3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        out[i] = m.MultiplyVector3(in[i]);
}

// Gauss-Jordan with partial pivoting. False and the zero matrix when a pivot is exactly 0.
// in and out may be the same matrix.
bool InvertMatrix4x4(const Matrix4x4f& in, Matrix4x4f& out);
// Inverse of an affine matrix (bottom row 0, 0, 0, 1); false and the zero matrix when the
// upper 3x3 is (nearly) singular. in and out may be the same matrix.
bool InvertAffineMatrix4x4(const Matrix4x4f& in, Matrix4x4f& out);

// Rows 0, 1, 2 are the axes, no translation, element (3, 3) = 1.
Matrix4x4f MatrixFromAxisRows(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis);

// Element-wise |a - b| < epsilon.
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon = kEpsilon);
