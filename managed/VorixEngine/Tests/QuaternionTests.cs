// The managed arithmetic of Quaternion: the product's order, the rotation of a point, the
// signed-dot equality and the angle between rotations.
using System;
using NUnit.Framework;
using VorixEngine;

namespace VorixEngineTests
{
    [TestFixture]
    public class QuaternionTests
    {
        const float kHalfRoot2 = 0.70710677f;

        static readonly Quaternion QuarterAboutY = new Quaternion(0f, kHalfRoot2, 0f, kHalfRoot2);
        static readonly Quaternion QuarterAboutX = new Quaternion(kHalfRoot2, 0f, 0f, kHalfRoot2);

        static Quaternion Negated(Quaternion q)
        {
            return new Quaternion(-q.x, -q.y, -q.z, -q.w);
        }

        static void AreNear(Vector3 expected, Vector3 actual, string what)
        {
            Assert.AreEqual(expected.x, actual.x, 1e-6f, what + " x");
            Assert.AreEqual(expected.y, actual.y, 1e-6f, what + " y");
            Assert.AreEqual(expected.z, actual.z, 1e-6f, what + " z");
        }

        [Test]
        public void PointRotationAndProductOrder()
        {
            AreNear(new Vector3(0f, 0f, -1f), QuarterAboutY * new Vector3(1f, 0f, 0f), "about y");
            AreNear(new Vector3(0f, -1f, 0f), QuarterAboutX * new Vector3(0f, 0f, 1f), "about x");
            Vector3 p = new Vector3(1f, 2f, 3f);
            Assert.IsTrue((Quaternion.identity * p).Equals(p));
            Assert.IsTrue(Quaternion.identity * QuarterAboutY == QuarterAboutY);
            Assert.IsTrue(QuarterAboutY * Quaternion.identity == QuarterAboutY);

            // The product turns by its right operand first.
            AreNear(QuarterAboutY * (QuarterAboutX * p), (QuarterAboutY * QuarterAboutX) * p, "y after x");
            AreNear(new Vector3(1f, 0f, 0f), (QuarterAboutY * QuarterAboutX) * new Vector3(0f, 1f, 0f), "up to x");

            // No normalisation: twice the length scales by four.
            Quaternion doubled = new Quaternion(0f, 0f, 0f, 2f);
            AreNear(new Vector3(1f, 2f, 3f), doubled * p, "scalar part only touches the diagonal");
        }

        [Test]
        public void EqualityIsOnTheSignedDotProduct()
        {
            Quaternion q = QuarterAboutY;
            Quaternion same = QuarterAboutY;
            Assert.IsTrue(q == same);
            Assert.IsFalse(q == Negated(q));
            Assert.IsTrue(q != Negated(q));
            Assert.IsFalse(q.Equals(Negated(q)));
            Assert.IsTrue(q.Equals(new Quaternion(0f, kHalfRoot2, 0f, kHalfRoot2)));
            Assert.IsTrue(new Quaternion(0f, 0f, 0f, 2f) == Quaternion.identity);
            Quaternion half = new Quaternion(0f, 0f, 0f, 0.5f);
            Quaternion otherHalf = half;
            Assert.IsFalse(half == otherHalf);
            Quaternion nan = new Quaternion(float.NaN, 0f, 0f, 1f);
            Quaternion otherNan = nan;
            Assert.IsFalse(nan == otherNan);
            Assert.IsFalse(nan != otherNan);
            Assert.AreEqual(1f, Quaternion.Dot(Quaternion.identity, Quaternion.identity));
        }

        [Test]
        public void AngleIgnoresTheSignAndStaysInTheDomain()
        {
            Assert.AreEqual(0f, Quaternion.Angle(QuarterAboutY, QuarterAboutY), 0.05f);
            Assert.AreEqual(0f, Quaternion.Angle(QuarterAboutY, Negated(QuarterAboutY)), 0.05f);
            Assert.AreEqual(90f, Quaternion.Angle(Quaternion.identity, QuarterAboutY), 1e-3f);
            Assert.AreEqual(0f, Quaternion.Angle(new Quaternion(0f, 0f, 0f, 2f), Quaternion.identity));
        }

        [Test]
        public void IndexerAndHash()
        {
            Quaternion q = new Quaternion(1f, 2f, 3f, 4f);
            Assert.AreEqual(4f, q[3]);
            q[0] = 5f;
            Assert.AreEqual(5f, q.x);
            Assert.Throws<IndexOutOfRangeException>(() => { float unused = q[4]; });
            Assert.Throws<IndexOutOfRangeException>(() => { q[-1] = 9f; });
            Assert.IsTrue(q.Equals(new Quaternion(5f, 2f, 3f, 4f)));
            Assert.AreEqual(new Quaternion(5f, 2f, 3f, 4f).GetHashCode(), q.GetHashCode());
            Assert.AreNotEqual(new Quaternion(0f, 0f, 0f, 1f).GetHashCode(), new Quaternion(1f, 0f, 0f, 0f).GetHashCode());
        }
    }
}
