// 4x4 matrix set-ups (translation, scale, rotation, projections), inverses and comparisons.
#include "Runtime/Math/Matrix4x4.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Quaternion.h"

#include <cmath>
#include <utility>

namespace
{
// Below this squared determinant an affine matrix counts as singular.
constexpr float kAffineSingularDeterminantSqr = 1e-25f;

// Adds the term to exactly one of the two sums, chosen by its sign.
void AddSignedTerm(float term, float& positive, float& negative)
{
    if (term >= 0.0f)
        positive += term;
    else
        negative += term;
}

// The view looks down negative z: element 11 makes w = -z, and the divide by w then takes depth to
// [-1, 1]. With zNear 1 and zFar 3, elements 10 and 14 are -2 and -3, so z = -1 gives -1 / 1 = -1
// and z = -3 gives 3 / 3 = 1. The two distances must differ and aspect must not be 0.
Matrix4x4f& SetPerspectiveCotanAndAspect(Matrix4x4f& m, float cotangent, float aspect, float zNear, float zFar)
{
    m.SetZero();
    m[0] = cotangent / aspect;
    m[5] = cotangent;
    m[10] = (zFar + zNear) / (zNear - zFar);
    m[11] = -1.0f;
    m[14] = 2.0f * zNear * zFar / (zNear - zFar);
    return m;
}
} // namespace

Matrix4x4f::Matrix4x4f(const Matrix3x3f& m)
{
    // Sets the fourth row and column, which the loop below does not touch.
    SetIdentity();
    for (int c = 0; c < 3; ++c)
    {
        for (int r = 0; r < 3; ++r)
            Get(r, c) = m.Get(r, c);
    }
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetZero()
{
    for (float& value : m_Data)
        value = 0.0f;
    return *this;
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    for (int r = 0; r < 4; ++r)
    {
        // Starting right of the diagonal swaps each pair once; a full loop would swap it back.
        for (int c = r + 1; c < 4; ++c)
            std::swap(Get(r, c), Get(c, r));
    }
    return *this;
}

Matrix4x4f& Matrix4x4f::MultiplyMatrixInPlace(const Matrix4x4f& m)
{
    // MultiplyMatrices4x4 needs an output distinct from its inputs, so the product cannot go
    // straight into this matrix.
    Matrix4x4f product;
    MultiplyMatrices4x4(*this, m, product);
    *this = product;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslateMatrix(const Vector3f& v)
{
    SetIdentity();
    SetPosition(v);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScaleMatrix(const Vector3f& v)
{
    SetIdentity();
    m_Data[0] = v.x;
    m_Data[5] = v.y;
    m_Data[10] = v.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& v)
{
    // All four rows are scaled, so this equals this x scale for a projection too; SetTRSMatrix
    // scales only the upper three.
    for (int r = 0; r < 4; ++r)
    {
        m_Data[r] *= v.x;
        m_Data[4 + r] *= v.y;
        m_Data[8 + r] *= v.z;
    }
    return *this;
}

// The offset passes through the existing axes before it is added: with a uniform scale of 2, v =
// (1, 0, 0) moves the position by 2 along x.
Matrix4x4f& Matrix4x4f::Translate(const Vector3f& v)
{
    for (int r = 0; r < 4; ++r)
        m_Data[12 + r] = m_Data[r] * v.x + m_Data[4 + r] * v.y + m_Data[8 + r] * v.z + m_Data[12 + r];
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRMatrix(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix(rotation, *this);
    SetPosition(position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRSMatrix(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    // Scaling the columns after this call leaves the translation unscaled, so a point is scaled,
    // then rotated, then moved.
    SetTRMatrix(position, rotation);
    for (int r = 0; r < 3; ++r)
    {
        m_Data[r] *= scale.x;
        m_Data[4 + r] *= scale.y;
        m_Data[8 + r] *= scale.z;
    }
    return *this;
}

// Inverts p' = R p + t as R^-1 p' - R^-1 t. The conjugate is the inverse only for a unit
// quaternion, and the rotation must be written first because MultiplyVector3 reads it from this
// matrix.
Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix(Conjugate(rotation), *this);
    SetPosition(MultiplyVector3(-position));
    return *this;
}

// Maps each range to [-1, 1], with z negated: left 0 and right 4 give scale 0.5 and offset -1, so
// x = 0 goes to -1 and x = 4 to 1. The two ends of a range must differ.
Matrix4x4f& Matrix4x4f::SetOrthoMatrix(float left, float right, float bottom, float top, float zNear, float zFar)
{
    SetIdentity();
    m_Data[0] = 2.0f / (right - left);
    m_Data[12] = -(right + left) / (right - left);
    m_Data[5] = 2.0f / (top - bottom);
    m_Data[13] = -(top + bottom) / (top - bottom);
    m_Data[10] = -2.0f / (zFar - zNear);
    m_Data[14] = -(zFar + zNear) / (zFar - zNear);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspectiveMatrix(float fovDegrees, float aspect, float zNear, float zFar)
{
    // Degrees to radians: 90 becomes about 1.5708 and the cotangent of its half is 1. A field of
    // view of 0 would divide by zero.
    float fov = fovDegrees / 360.0f * 2.0f * kPI;
    float cotangent = std::cos(fov / 2.0f) / std::sin(fov / 2.0f);
    return SetPerspectiveCotanAndAspect(*this, cotangent, aspect, zNear, zFar);
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    return SetPerspectiveCotanAndAspect(*this, cotangent, 1.0f, zNear, zFar);
}

bool Matrix4x4f::IsIdentity(float epsilon) const
{
    return CompareApproximately(*this, identity, epsilon);
}

void MultiplyMatrixArrayWithBase4x4(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                    size_t count)
{
    // out may be the same array as a, since a[i] is used up before out[i] is written, but it must
    // not overlap b, or base, which is read again for each element.
    for (size_t i = 0; i < count; ++i)
    {
        Matrix4x4f baseTimesA;
        MultiplyMatrices4x4(base, a[i], baseTimesA);
        MultiplyMatrices4x4(baseTimesA, b[i], out[i]);
    }
}

bool InvertMatrix4x4(const Matrix4x4f& in, Matrix4x4f& out)
{
    // Rows of [in | identity], reduced until the left half is the identity.
    float rows[4][8];
    // The input is copied whole before out is written, which is what lets in and out be the same
    // matrix.
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            rows[r][c] = in.Get(r, c);
            rows[r][4 + c] = r == c ? 1.0f : 0.0f;
        }
    }

    for (int column = 0; column < 4; ++column)
    {
        int pivot = column;
        // Taking the largest remaining value as pivot limits the growth of rounding errors; the
        // rows above already hold earlier pivots.
        for (int r = column + 1; r < 4; ++r)
        {
            if (std::fabs(rows[r][column]) > std::fabs(rows[pivot][column]))
                pivot = r;
        }
        // The largest candidate being 0 means the whole rest of the column is 0, so no inverse
        // exists.
        if (rows[pivot][column] == 0.0f)
        {
            out.SetZero();
            return false;
        }
        if (pivot != column)
            std::swap(rows[pivot], rows[column]);

        const float scale = 1.0f / rows[column][column];
        for (int c = 0; c < 8; ++c)
            rows[column][c] *= scale;

        // Clearing the column above the pivot as well as below leaves no back substitution to do.
        for (int r = 0; r < 4; ++r)
        {
            if (r == column)
                continue;
            // Copied first because the loop below overwrites rows[r][column] while the factor is
            // still needed.
            const float factor = rows[r][column];
            if (factor == 0.0f)
                continue;
            for (int c = 0; c < 8; ++c)
                rows[r][c] -= factor * rows[column][c];
        }
    }

    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
            out.Get(r, c) = rows[r][4 + c];
    }
    return true;
}

// Divides the transposed cofactors of the upper 3x3 by its determinant. The bottom row of in is
// not read but taken as 0, 0, 0, 1.
bool InvertAffineMatrix4x4(const Matrix4x4f& in, Matrix4x4f& out)
{
    const float m00 = in.Get(0, 0), m01 = in.Get(0, 1), m02 = in.Get(0, 2);
    const float m10 = in.Get(1, 0), m11 = in.Get(1, 1), m12 = in.Get(1, 2);
    const float m20 = in.Get(2, 0), m21 = in.Get(2, 1), m22 = in.Get(2, 2);
    const Vector3f translation = in.GetPosition();

    // Summing the positive and negative products separately keeps the cancellation to one
    // final subtraction.
    float positive = 0.0f;
    float negative = 0.0f;
    AddSignedTerm(m00 * m11 * m22, positive, negative);
    AddSignedTerm(m10 * m21 * m02, positive, negative);
    AddSignedTerm(m20 * m01 * m12, positive, negative);
    AddSignedTerm(-m20 * m11 * m02, positive, negative);
    AddSignedTerm(-m10 * m01 * m22, positive, negative);
    AddSignedTerm(-m00 * m21 * m12, positive, negative);
    const float determinant = positive + negative;
    // Squaring ignores the sign, so mirroring matrices pass; the limit is a determinant of about
    // 3.2e-13 in size. A uniform scale of 0.0001 (determinant 1e-12) is inverted, 0.00005
    // (1.25e-13) is rejected.
    if (determinant * determinant < kAffineSingularDeterminantSqr)
    {
        out.SetZero();
        return false;
    }

    const float invDet = 1.0f / determinant;
    Matrix4x4f result;
    result.SetIdentity();
    result.Get(0, 0) = (m11 * m22 - m21 * m12) * invDet;
    result.Get(0, 1) = -(m01 * m22 - m21 * m02) * invDet;
    result.Get(0, 2) = (m01 * m12 - m11 * m02) * invDet;
    result.Get(1, 0) = -(m10 * m22 - m20 * m12) * invDet;
    result.Get(1, 1) = (m00 * m22 - m20 * m02) * invDet;
    result.Get(1, 2) = -(m00 * m12 - m10 * m02) * invDet;
    result.Get(2, 0) = (m10 * m21 - m20 * m11) * invDet;
    result.Get(2, 1) = -(m00 * m21 - m20 * m01) * invDet;
    result.Get(2, 2) = (m00 * m11 - m10 * m01) * invDet;
    // Needs the inverted 3x3 above: a scale of 2 at position (4, 0, 0) gives scale 0.5 and
    // position (-2, 0, 0).
    result.SetPosition(-result.MultiplyVector3(translation));
    out = result;
    return true;
}

Matrix4x4f MatrixFromAxisRows(const Vector3f& xAxis, const Vector3f& yAxis, const Vector3f& zAxis)
{
    Matrix4x4f m;
    m.SetIdentity();
    for (int c = 0; c < 3; ++c)
    {
        // With the axes as rows, multiplying a vector gives its dot product with each axis.
        m.Get(0, c) = xAxis[c];
        m.Get(1, c) = yAxis[c];
        m.Get(2, c) = zAxis[c];
    }
    return m;
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    for (int i = 0; i < 16; ++i)
    {
        // Written as a negated comparison so that a NaN element makes the matrices differ.
        if (!(std::fabs(a[i] - b[i]) < epsilon))
            return false;
    }
    return true;
}
