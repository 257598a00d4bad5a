#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Tests/MathTestUtility.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
Matrix4x4f MakeMatrix(std::initializer_list<float> columnMajor)
{
    Matrix4x4f m;
    int i = 0;
    for (float value : columnMajor)
        m[i++] = value;
    return m;
}

Matrix4x4f SampleTRS()
{
    Matrix4x4f m;
    m.SetTRSMatrix(Vector3f(1, -2, 3), AxisAngleToQuaternion(NormalizeVector3(Vector3f(1, 2, -1)), 0.9f),
                   Vector3f(2, 0.5f, 3));
    return m;
}
} // namespace

TEST(Matrix4x4, ProductsApplyTheRightFactorFirst)
{
    Matrix4x4f translate, scale;
    translate.SetTranslateMatrix(Vector3f(1, 2, 3));
    scale.SetScaleMatrix(Vector3f(2, 2, 2));
    Matrix4x4f product;
    MultiplyMatrices4x4(translate, scale, product);
    EXPECT_EQ(product.MultiplyPoint3(Vector3f(1, 1, 1)), Vector3f(3, 4, 5));

    Matrix4x4f inPlace = translate;
    inPlace.MultiplyMatrixInPlace(scale);
    EXPECT_TRUE(MatrixNear(inPlace, product, 0));
    Matrix4x4f translated = scale;
    translated.Translate(Vector3f(1, 2, 3));
    EXPECT_TRUE(MatrixNear(translated, scale * translate, 0));
    Matrix4x4f scaled = translate;
    scaled.Scale(Vector3f(2, 2, 2));
    EXPECT_TRUE(MatrixNear(scaled, product, 0));

    Matrix4x4f a[2] = {translate, scale};
    Matrix4x4f b[2] = {scale, SampleTRS()};
    Matrix4x4f out[2];
    MultiplyMatrixArrayWithBase4x4(SampleTRS(), a, b, out, 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(MatrixNear(out[i], SampleTRS() * a[i] * b[i], 1e-5f)) << i;
}

// Every element must be the left-to-right sum a0 * b0 + a1 * b1 + a2 * b2 + a3 * b3 to the bit:
// matrices feeding rendering and physics are compared across runs. Operands of very different
// sizes make any other grouping of the sums round differently; infinities and signed zeros
// must come out as the plain expression gives them.
TEST(Matrix4x4, ProductSumsEachElementLeftToRight)
{
    const float inf = std::numeric_limits<float>::infinity();
    const Matrix4x4f cases[][2] = {
        {SampleTRS(), MakeMatrix({1e8f, 1, -1e8f, 3, 0.1f, 0.2f, 0.3f, 0.4f, 1e-7f, 1, 1, 1e7f, 7, -3, 1e-3f, 1})},
        {MakeMatrix({1e-8f, 3e7f, -1, 0.7f, 1e8f, -3e7f, 5, 2, -1e8f, 1, 1e-5f, 3, 1, 1, 1, 1}), SampleTRS()},
        {MakeMatrix({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, inf, -0.0f, 2, 1}),
         MakeMatrix({-0.0f, 0, 0, 2, 0, 1, 0, 0.5f, 0, 0, -1, -1, 3, 4, 5, 1})},
    };
    for (size_t n = 0; n < sizeof(cases) / sizeof(cases[0]); ++n)
    {
        const Matrix4x4f& a = cases[n][0];
        const Matrix4x4f& b = cases[n][1];
        Matrix4x4f product;
        MultiplyMatrices4x4(a, b, product);
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
            {
                volatile float sum = a[r] * b[c * 4];
                sum = sum + a[4 + r] * b[c * 4 + 1];
                sum = sum + a[8 + r] * b[c * 4 + 2];
                sum = sum + a[12 + r] * b[c * 4 + 3];
                const float expected = sum;
                EXPECT_EQ(std::memcmp(&product[c * 4 + r], &expected, sizeof(float)), 0)
                    << "case " << n << " element " << c * 4 + r << ": " << product[c * 4 + r] << " vs " << expected;
            }
    }
}

TEST(Matrix4x4, TransformsPointsAndDirections)
{
    const Matrix4x4f m = SampleTRS();
    Vector3f points[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0.5f, -1, 2)};
    Vector3f directions[3];
    TransformDirections3(m, points, directions, 3);
    TransformPoints3(m, points, points, 3);
    EXPECT_EQ(points[0], Vector3f(1, -2, 3));
    EXPECT_TRUE(Vector3Near(points[1] - points[0], m.GetAxisX(), 1e-6f));
    EXPECT_TRUE(Vector3Near(points[2] - points[0], directions[2], 1e-6f));
}

TEST(Matrix4x4, TRInverseUndoesTR)
{
    const Vector3f position(4, 5, -6);
    const Quaternionf rotation = AxisAngleToQuaternion(NormalizeVector3(Vector3f(0, 1, 1)), 1.1f);
    Matrix4x4f tr, inverse;
    tr.SetTRMatrix(position, rotation);
    inverse.SetTRInverse(position, rotation);
    EXPECT_TRUE(MatrixNear(inverse * tr, Matrix4x4f::identity, 1e-5f));
    EXPECT_TRUE((tr * inverse).IsIdentity(1e-5f));
}

TEST(Matrix4x4, GeneralInverse)
{
    struct Case
    {
        const char* name;
        Matrix4x4f m;
    };
    Matrix4x4f perspective;
    perspective.SetPerspectiveMatrix(60, 1.5f, 0.3f, 1000);
    const Case cases[] = {
        {"trs", SampleTRS()},
        {"perspective", perspective},
        // A zero first pivot that only row swapping can handle.
        {"permutation", MakeMatrix({0, 0, 1, 0, 3, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 1})},
    };
    for (const Case& c : cases)
    {
        Matrix4x4f inverse;
        ASSERT_TRUE(InvertMatrix4x4(c.m, inverse)) << c.name;
        EXPECT_TRUE(MatrixNear(c.m * inverse, Matrix4x4f::identity, 1e-4f)) << c.name;
        Matrix4x4f inPlace = c.m;
        ASSERT_TRUE(InvertMatrix4x4(inPlace, inPlace));
        EXPECT_TRUE(MatrixNear(inPlace, inverse, 0)) << c.name;
    }
}

TEST(Matrix4x4, SingularMatricesInvertToZero)
{
    Matrix4x4f zeroColumn = SampleTRS();
    for (int r = 0; r < 4; ++r)
        zeroColumn.Get(r, 1) = 0.0f;
    Matrix4x4f inverse = Matrix4x4f::identity;
    EXPECT_FALSE(InvertMatrix4x4(zeroColumn, inverse));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(inverse[i], 0.0f) << i;

    Matrix4x4f tiny;
    tiny.SetScaleMatrix(Vector3f(1e-9f, 1e-9f, 1e-9f));
    inverse = Matrix4x4f::identity;
    EXPECT_FALSE(InvertAffineMatrix4x4(tiny, inverse));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(inverse[i], 0.0f) << i;
}

TEST(Matrix4x4, AffineInverseAgreesWithTheGeneralInverse)
{
    Matrix4x4f general, affine;
    ASSERT_TRUE(InvertMatrix4x4(SampleTRS(), general));
    ASSERT_TRUE(InvertAffineMatrix4x4(SampleTRS(), affine));
    EXPECT_TRUE(MatrixNear(affine, general, 1e-5f));
    EXPECT_EQ(affine.Get(3, 3), 1.0f);
    EXPECT_EQ(affine.Get(3, 0), 0.0f);
}

TEST(Matrix4x4, Projections)
{
    Matrix4x4f p;
    p.SetPerspectiveMatrix(60, 1.5f, 0.3f, 1000);
    EXPECT_FLOAT_EQ(p[5], 1.7320508f);
    EXPECT_FLOAT_EQ(p[0], 1.1547005f);
    EXPECT_FLOAT_EQ(p[10], 1000.3f / -999.7f);
    EXPECT_FLOAT_EQ(p[14], 600.0f / -999.7f);
    EXPECT_EQ(p[11], -1.0f);
    EXPECT_EQ(p[15], 0.0f);
    EXPECT_EQ(p[1], 0.0f);

    Matrix4x4f cotan;
    cotan.SetPerspectiveCotan(2.0f, 0.3f, 1000);
    EXPECT_EQ(cotan[0], 2.0f);
    EXPECT_EQ(cotan[5], 2.0f);
    EXPECT_EQ(cotan[10], p[10]);

    // The near/far corners of an ortho box land on the clip cube's corners.
    Matrix4x4f ortho;
    ortho.SetOrthoMatrix(-2, 6, -1, 3, 1, 11);
    EXPECT_TRUE(Vector3Near(ortho.MultiplyPoint3(Vector3f(-2, -1, -1)), Vector3f(-1, -1, -1), 1e-6f));
    EXPECT_TRUE(Vector3Near(ortho.MultiplyPoint3(Vector3f(6, 3, -11)), Vector3f(1, 1, 1), 1e-6f));
}

TEST(Matrix4x4, FrustumPlanesFaceInwards)
{
    Matrix4x4f ortho;
    ortho.SetOrthoMatrix(-1, 1, -1, 1, 1, 10);
    Plane planes[6];
    ExtractFrustumPlanes(ortho, planes);
    EXPECT_TRUE(Vector3Near(planes[0].normal, Vector3f(1, 0, 0), 1e-6f));
    EXPECT_NEAR(planes[0].d, 1.0f, 1e-6f);
    EXPECT_TRUE(Vector3Near(planes[4].normal, Vector3f(0, 0, -1), 1e-6f));
    EXPECT_NEAR(planes[4].d, -1.0f, 1e-6f);
    EXPECT_NEAR(planes[5].d, 10.0f, 1e-5f);

    Matrix4x4f projection, view, viewProjection;
    projection.SetPerspectiveMatrix(90, 1, 1, 100);
    view.SetTRInverse(Vector3f(0, 0, 10), Quaternionf::identity());
    MultiplyMatrices4x4(projection, view, viewProjection);
    ExtractFrustumPlanes(viewProjection, planes);
    const Vector3f inside(0, 0, 0), outside[] = {Vector3f(0, 0, 20), Vector3f(200, 0, 0), Vector3f(0, 0, -95)};
    for (const Plane& plane : planes)
    {
        EXPECT_NEAR(Magnitude(plane.normal), 1.0f, 1e-6f);
        EXPECT_GT(plane.GetDistanceToPoint(inside), 0.0f);
    }
    for (const Vector3f& p : outside)
    {
        bool rejected = false;
        for (const Plane& plane : planes)
            rejected = rejected || !plane.GetSide(p);
        EXPECT_TRUE(rejected) << p;
    }
}

TEST(Matrix4x4, AxisRowsAndComparison)
{
    Matrix4x4f m = MatrixFromAxisRows(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    EXPECT_EQ(m.GetRow(1), Vector4f(4, 5, 6, 0));
    EXPECT_EQ(m.GetRow(3), Vector4f(0, 0, 0, 1));
    EXPECT_EQ(m.GetPosition(), Vector3f(0, 0, 0));

    Matrix4x4f nearIdentity = Matrix4x4f::identity;
    nearIdentity[13] = 0.000009f;
    EXPECT_TRUE(nearIdentity.IsIdentity(0.00001f));
    nearIdentity[13] = 0.00001f;
    EXPECT_FALSE(nearIdentity.IsIdentity(0.00001f));
    EXPECT_FALSE(CompareApproximately(nearIdentity, Matrix4x4f::identity, 0.00001f));

    Matrix4x4f t = m;
    t.Transpose();
    EXPECT_EQ(t.GetColumn(1), Vector4f(4, 5, 6, 0));
}
