// Matrix4x4's managed members, Rect, Bounds, Ray and Plane: index rules, products, per-column
// tolerance, edge setters, half-open containment, box arithmetic and plane sides.
using NUnit.Framework;
using VorixEngine;

namespace VorixEngineTests
{
    [TestFixture]
    public class GeometryTests
    {
        static Matrix4x4 Sample()
        {
            Matrix4x4 m = new Matrix4x4();
            for (int i = 0; i < 16; i++)
                m[i] = i + 1;
            return m;
        }

        [Test]
        public void MatrixIndicesProductsAndEquality()
        {
            Matrix4x4 m = Matrix4x4.zero;
            m[1, 2] = 5f;
            Assert.AreEqual(5f, m[9]);
            Assert.AreEqual(5f, m.m12);
            Matrix4x4 s = Sample();
            Assert.AreEqual(s[0, 1], s[4, 0]);
            Assert.AreEqual(s[3, 0], s[-1, 1]);
            Assert.Throws<System.IndexOutOfRangeException>(() => { float unused = s[0, 4]; });

            Assert.IsTrue(Matrix4x4.identity * s == s);
            Assert.IsTrue(s * Matrix4x4.identity == s);
            Matrix4x4 squared = s * s;
            Assert.AreEqual(s.GetRow(2).x * s[0, 3] + s[2, 1] * s[1, 3] + s[2, 2] * s[2, 3] + s[2, 3] * s[3, 3],
                            squared[2, 3]);
            Vector4 column = s * new Vector4(0f, 0f, 1f, 0f);
            Assert.IsTrue(column.Equals(s.GetColumn(2)));

            Matrix4x4 nudged = s;
            nudged[5] += 1e-6f;
            Assert.IsTrue(nudged == s);
            Assert.IsFalse(nudged.Equals(s));
            Matrix4x4 withNaN = s;
            withNaN[0] = float.NaN;
            Matrix4x4 sameBits = withNaN;
            Assert.IsTrue(withNaN != sameBits);

            Matrix4x4 rows = Matrix4x4.zero;
            rows.SetRow(1, new Vector4(1f, 2f, 3f, 4f));
            rows.SetColumn(3, new Vector4(7f, 8f, 9f, 10f));
            Assert.IsTrue(rows.GetRow(1).Equals(new Vector4(1f, 2f, 3f, 8f)));
        }

        [Test]
        public void MatrixTransformsPointsAndVectors()
        {
            Matrix4x4 scale = Matrix4x4.Scale(new Vector3(2f, 3f, 4f));
            Assert.IsTrue(scale.MultiplyPoint(new Vector3(1f, 1f, 1f)).Equals(new Vector3(2f, 3f, 4f)));
            Matrix4x4 moved = Matrix4x4.identity;
            moved.SetColumn(3, new Vector4(1f, 2f, 3f, 1f));
            Assert.IsTrue(moved.MultiplyPoint3x4(Vector3.zero).Equals(new Vector3(1f, 2f, 3f)));
            Assert.IsTrue(moved.MultiplyVector(new Vector3(1f, 0f, 0f)).Equals(new Vector3(1f, 0f, 0f)));
            Matrix4x4 flat = moved;
            flat.SetRow(3, Vector4.zero);
            Vector3 projected = flat.MultiplyPoint(new Vector3(1f, 1f, 1f));
            Assert.IsTrue(float.IsInfinity(projected.x) || float.IsNaN(projected.x));
            Assert.IsTrue(flat.MultiplyPoint3x4(Vector3.zero).Equals(new Vector3(1f, 2f, 3f)));
        }

        [Test]
        public void RectEdgesContainmentAndExactEquality()
        {
            Rect r = new Rect(0f, 0f, 10f, 10f);
            Assert.IsTrue(r.Contains(new Vector2(0f, 0f)));
            Assert.IsTrue(r.Contains(new Vector2(9.99f, 9.99f)));
            Assert.IsFalse(r.Contains(new Vector2(10f, 5f)));
            Assert.IsFalse(r.Contains(new Vector3(5f, 10f, 0f)));
            r.xMin = 2f;
            Assert.IsTrue(r == new Rect(2f, 0f, 8f, 10f));
            r.xMax = 4f;
            Assert.IsTrue(r == new Rect(2f, 0f, 2f, 10f));
            r.yMin = 4f;
            Assert.IsTrue(r == new Rect(2f, 4f, 2f, 6f));

            Rect inverted = Rect.MinMaxRect(5f, 5f, 1f, 1f);
            Assert.IsTrue(inverted == new Rect(5f, 5f, -4f, -4f));
            Assert.IsFalse(inverted.Contains(new Vector2(3f, 3f)));
            Assert.IsTrue(new Rect(0f, 0f, 1f, 1f) != new Rect(1e-7f, 0f, 1f, 1f));
            Rect nan = new Rect(float.NaN, 0f, 1f, 1f);
            Rect sameBits = nan;
            Assert.IsTrue(nan != sameBits);
            Assert.AreNotEqual(new Rect(1f, 2f, 3f, 4f).GetHashCode(), new Rect(3f, 2f, 1f, 4f).GetHashCode());
        }

        [Test]
        public void BoundsArithmetic()
        {
            Bounds b = new Bounds(Vector3.zero, new Vector3(2f, 2f, 2f));
            Assert.IsTrue(b.min.Equals(new Vector3(-1f, -1f, -1f)));
            Assert.IsTrue(b.max.Equals(new Vector3(1f, 1f, 1f)));
            b.Encapsulate(new Vector3(3f, 0f, 0f));
            Assert.IsTrue(b.center.Equals(new Vector3(1f, 0f, 0f)));
            Assert.IsTrue(b.extents.Equals(new Vector3(2f, 1f, 1f)));
            b.Expand(2f);
            Assert.IsTrue(b.extents.Equals(new Vector3(3f, 2f, 2f)));

            Bounds left = new Bounds(Vector3.zero, new Vector3(2f, 2f, 2f));
            Assert.IsTrue(left.Intersects(new Bounds(new Vector3(2f, 0f, 0f), new Vector3(2f, 2f, 2f))));
            Assert.IsFalse(left.Intersects(new Bounds(new Vector3(2.0001f, 0f, 0f), new Vector3(2f, 2f, 2f))));
            Bounds grown = left;
            grown.Encapsulate(new Bounds(new Vector3(5f, 0f, 0f), new Vector3(2f, 2f, 2f)));
            Assert.IsTrue(grown.max.Equals(new Vector3(6f, 1f, 1f)));
            left.max = new Vector3(3f, 1f, 1f);
            Assert.IsTrue(left.center.Equals(new Vector3(1f, 0f, 0f)));
        }

        [Test]
        public void RaysAndPlanes()
        {
            Ray ray = new Ray(Vector3.zero, new Vector3(0f, 0f, 5f));
            Assert.IsTrue(ray.direction.Equals(new Vector3(0f, 0f, 1f)));
            Assert.IsTrue(ray.GetPoint(2f).Equals(new Vector3(0f, 0f, 2f)));

            Plane plane = new Plane(new Vector3(0f, 2f, 0f), new Vector3(0f, 3f, 0f));
            Assert.IsTrue(plane.normal.Equals(new Vector3(0f, 1f, 0f)));
            Assert.AreEqual(-3f, plane.distance);
            Assert.AreEqual(2f, plane.GetDistanceToPoint(new Vector3(0f, 5f, 0f)));
            Assert.IsTrue(plane.GetSide(new Vector3(0f, 5f, 0f)));
            Assert.IsFalse(plane.GetSide(new Vector3(0f, 1f, 0f)));
            Assert.IsTrue(plane.SameSide(new Vector3(0f, 5f, 0f), new Vector3(0f, 4f, 0f)));
            Assert.IsFalse(plane.SameSide(new Vector3(0f, 5f, 0f), new Vector3(0f, 1f, 0f)));
            Assert.IsFalse(plane.SameSide(new Vector3(0f, 3f, 0f), new Vector3(0f, 3f, 0f)));

            // Direction along the normal, along the plane, away from it.
            float[][] cases = { new[] { 0f, 1f, 0f, 1f, 3f }, new[] { 1f, 0f, 0f, 0f, 0f }, new[] { 0f, -1f, 0f, 0f, -3f } };
            foreach (float[] c in cases)
            {
                float enter;
                bool hit = plane.Raycast(new Ray(Vector3.zero, new Vector3(c[0], c[1], c[2])), out enter);
                Assert.AreEqual(c[3] == 1f, hit);
                Assert.AreEqual(c[4], enter);
            }

            Plane triangle = new Plane(Vector3.zero, new Vector3(0f, 0f, 1f), new Vector3(1f, 0f, 0f));
            Assert.IsTrue(triangle.normal.Equals(new Vector3(0f, 1f, 0f)));
        }
    }
}
