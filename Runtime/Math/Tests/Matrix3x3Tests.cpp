#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Tests/MathTestUtility.h"

#include <gtest/gtest.h>

TEST(Matrix3x3, AxisAngleMatchesTheQuaternionMatrix)
{
    const Vector3f axis = NormalizeVector3(Vector3f(1, -2, 0.5f));
    Matrix3x3f fromAxis, fromQuaternion;
    fromAxis.SetAxisAngle(axis, 0.8f);
    QuaternionToMatrix(AxisAngleToQuaternion(axis, 0.8f), fromQuaternion);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(fromAxis[i], fromQuaternion[i], 1e-6f) << i;

    fromAxis.SetAxisAngle(Vector3f::zAxis, kHalfPI);
    EXPECT_TRUE(Vector3Near(fromAxis * Vector3f::xAxis, Vector3f::yAxis, 1e-6f));
    EXPECT_NEAR(fromAxis.Get(0, 1), -1.0f, 1e-6f); // column-major: element (0, 1) at index 3
    EXPECT_EQ(&fromAxis.Get(0, 1), &fromAxis[3]);
}

TEST(Matrix3x3, MatrixToEulerReportsThePoles)
{
    struct Case
    {
        float angleAboutX;
        bool unique;
        Vector3f expected;
    };
    const Case cases[] = {
        {kHalfPI, false, Vector3f(1.5707964f, 0, 0)},
        // -pi/2 is wrapped like every other angle below -0.0001.
        {-kHalfPI, false, Vector3f(-1.5707964f + 6.2831855f, 0, 0)},
        {0.5f, true, Vector3f(0.5f, 0, 0)},
    };
    for (const Case& c : cases)
    {
        Matrix3x3f m;
        m.SetAxisAngle(Vector3f::xAxis, c.angleAboutX);
        Vector3f euler;
        EXPECT_EQ(MatrixToEuler(m, euler), c.unique) << c.angleAboutX;
        EXPECT_TRUE(Vector3Near(euler, c.expected, 1e-6f)) << c.angleAboutX;
    }

    // At the pole only y - z is known: the whole turn about the vertical lands in y.
    Matrix3x3f m;
    QuaternionToMatrix(EulerToQuaternion(Vector3f(kHalfPI, 0.25f, 0.0f)), m);
    Vector3f euler;
    EXPECT_FALSE(MatrixToEuler(m, euler));
    EXPECT_NEAR(euler.y, 0.25f, 1e-3f);
    EXPECT_EQ(euler.z, 0.0f);
}

TEST(Matrix3x3, InvertAndInvertTranspose)
{
    Matrix3x3f m;
    m.SetScale(Vector3f(2, 4, 8));
    ASSERT_TRUE(m.InvertTranspose());
    EXPECT_TRUE(Vector3Near(m * Vector3f(1, 1, 1), Vector3f(0.5f, 0.25f, 0.125f), 1e-7f));

    // The normal matrix of a rotation is the rotation itself.
    Matrix3x3f rotation, normal;
    rotation.SetAxisAngle(NormalizeVector3(Vector3f(1, 1, 0)), 0.6f);
    normal = rotation;
    ASSERT_TRUE(normal.InvertTranspose());
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(normal[i], rotation[i], 1e-6f) << i;

    // A sheared matrix times its inverse is the identity.
    Matrix3x3f shear(1, 2, 0, 0, 1, 0, 3, 0, 1);
    Matrix3x3f inverse = shear;
    ASSERT_TRUE(inverse.Invert());
    Matrix3x3f product = shear * inverse;
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(product[i], Matrix3x3f::Identity()[i], 1e-6f) << i;

    Matrix3x3f singular;
    singular.SetRows(Vector3f(1, 2, 3), Vector3f(2, 4, 6), Vector3f(0, 1, 0));
    EXPECT_FALSE(singular.Invert());
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(singular[i], 0.0f);
}

TEST(Matrix3x3, RowsColumnsAndEmbedding)
{
    Matrix3x3f rows, columns;
    rows.SetRows(Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9));
    columns.SetColumns(Vector3f(1, 4, 7), Vector3f(2, 5, 8), Vector3f(3, 6, 9));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(rows[i], columns[i]);
    EXPECT_EQ(rows.GetRow(1), Vector3f(4, 5, 6));
    EXPECT_EQ(rows * Vector3f(1, 0, 0), Vector3f(1, 4, 7));

    Matrix4x4f embedded;
    rows.ToMatrix4x4(embedded);
    EXPECT_EQ(embedded.Get(2, 1), 8.0f);
    EXPECT_EQ(embedded.Get(3, 3), 1.0f);
    EXPECT_EQ(embedded.Get(0, 3), 0.0f);
    EXPECT_EQ(embedded.Get(3, 0), 0.0f);

    rows.Transpose();
    EXPECT_EQ(rows.GetRow(0), Vector3f(1, 4, 7));
    Matrix3x3f back(embedded);
    EXPECT_EQ(back.Get(1, 2), 6.0f);
}
