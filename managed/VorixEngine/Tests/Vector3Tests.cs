// The managed arithmetic of Vector3: tolerance against exact equality, the normalisation and
// projection thresholds, clamped moves and the spring's overshoot rule.
using System;
using NUnit.Framework;
using VorixEngine;

namespace VorixEngineTests
{
    [TestFixture]
    public class Vector3Tests
    {
        static Vector3 V(float x, float y, float z)
        {
            return new Vector3(x, y, z);
        }

        static void AreNear(Vector3 expected, Vector3 actual, float tolerance, string what)
        {
            Assert.AreEqual(expected.x, actual.x, tolerance, what + " x");
            Assert.AreEqual(expected.y, actual.y, tolerance, what + " y");
            Assert.AreEqual(expected.z, actual.z, tolerance, what + " z");
        }

        [Test]
        public void OperatorsUseTheToleranceWhileEqualsIsExact()
        {
            Vector3 a = V(1f, 2f, 3f);
            Vector3 close = V(1f, 2f, 3.000001f);
            Assert.IsTrue(a == close);
            Assert.IsFalse(a != close);
            Assert.IsFalse(a.Equals(close));
            Assert.IsTrue(a.Equals(V(1f, 2f, 3f)));
            Assert.IsFalse(a.Equals(null));
            Assert.IsFalse(a.Equals(new Quaternion(1f, 2f, 3f, 0f)));
            Assert.IsFalse(a == V(1f, 2f, 3.0001f));

            Vector3 nan = V(float.NaN, 0f, 0f);
            Vector3 otherNan = nan;
            Assert.IsFalse(nan == otherNan);
            Assert.IsFalse(nan != otherNan);
            // Equals follows the class library's float equality, which keeps it reflexive for NaN.
            Assert.IsTrue(nan.Equals(otherNan));
        }

        [Test]
        public void HashFollowsTheComponentsAndAgreesWithEquals()
        {
            Assert.AreEqual(0, Vector3.zero.GetHashCode());
            Assert.AreNotEqual(V(1f, 0f, 0f).GetHashCode(), V(0f, 1f, 0f).GetHashCode());
            Assert.AreNotEqual(V(0f, 1f, 0f).GetHashCode(), V(0f, 0f, 1f).GetHashCode());
            // Negative zero equals zero, so both must land in the same hash bucket.
            float zero = 0f;
            Vector3 negativeZero = V(-zero, 0f, 0f);
            Assert.IsTrue(negativeZero.Equals(Vector3.zero));
            Assert.AreEqual(Vector3.zero.GetHashCode(), negativeZero.GetHashCode());
        }

        [Test]
        public void NormalizeAndProjectThresholds()
        {
            AreNear(Vector3.zero, V(1e-6f, 0f, 0f).normalized, 0f, "too short");
            AreNear(V(1f, 0f, 0f), V(2e-5f, 0f, 0f).normalized, 1e-6f, "just long enough");
            AreNear(Vector3.zero, V(float.NaN, 0f, 0f).normalized, 0f, "NaN");
            Vector3 v = V(0f, 3f, 4f);
            v.Normalize();
            AreNear(V(0f, 0.6f, 0.8f), v, 1e-6f, "in place");

            AreNear(Vector3.zero, Vector3.Project(V(1f, 2f, 3f), Vector3.zero), 0f, "onto zero");
            AreNear(Vector3.zero, Vector3.Project(V(1f, 2f, 3f), V(1e-30f, 0f, 0f)), 0f, "onto a vanishing normal");
            AreNear(V(0f, 2f, 0f), Vector3.Project(V(1f, 2f, 3f), V(0f, 5f, 0f)), 1e-6f, "onto y");
            AreNear(V(1f, 0f, 3f), Vector3.Exclude(V(0f, 5f, 0f), V(1f, 2f, 3f)), 1e-6f, "exclude y");
            AreNear(V(1f, 1f, 0f), Vector3.Reflect(V(1f, -1f, 0f), Vector3.up), 0f, "reflect");
            AreNear(V(0f, 0f, 1f), Vector3.Cross(Vector3.right, Vector3.up), 0f, "cross");
        }

        [Test]
        public void AnglesMovesAndClamps()
        {
            Assert.AreEqual(90f, Vector3.Angle(Vector3.zero, Vector3.up), 1e-4f);
            Assert.AreEqual(0f, Vector3.Angle(V(1f, 2f, 3f), V(1f, 2f, 3f)), 0.05f);
            Assert.AreEqual(180f, Vector3.Angle(V(1f, 2f, 3f), V(-1f, -2f, -3f)), 0.05f);
            Assert.AreEqual((float)Math.PI / 2f, Vector3.AngleBetween(Vector3.right, Vector3.forward), 1e-6f);

            Vector3 target = V(3f, 4f, 0f);
            Assert.IsTrue(Vector3.MoveTowards(Vector3.zero, target, 5f).Equals(target), "reaches exactly");
            Assert.IsTrue(Vector3.MoveTowards(target, target, -1f).Equals(target), "already there");
            AreNear(V(0.6f, 0.8f, 0f), Vector3.MoveTowards(Vector3.zero, target, 1f), 1e-6f, "one step");
            AreNear(V(-0.6f, -0.8f, 0f), Vector3.MoveTowards(Vector3.zero, target, -1f), 1e-6f, "away");

            Assert.IsTrue(Vector3.ClampMagnitude(target, 5f).Equals(target));
            AreNear(V(0.6f, 0.8f, 0f), Vector3.ClampMagnitude(target, 1f), 1e-6f, "clamped");
            AreNear(V(0.5f, 1f, 1.5f), Vector3.Lerp(Vector3.zero, V(1f, 2f, 3f), 0.5f), 0f, "lerp");
            AreNear(V(1f, 2f, 3f), Vector3.Lerp(Vector3.zero, V(1f, 2f, 3f), 7f), 0f, "lerp clamps");
            AreNear(V(-1f, 2f, 0f), Vector3.Min(V(-1f, 5f, 0f), V(3f, 2f, 0f)), 0f, "min");
            Assert.AreEqual(5f, Vector3.Distance(V(1f, 1f, 1f), V(4f, 5f, 1f)), 1e-6f);
        }

        [Test]
        public void SmoothDampStopsAtTheTargetInsteadOfOvershooting()
        {
            Vector3 velocity = V(100f, 0f, 0f);
            Vector3 output = Vector3.SmoothDamp(Vector3.zero, V(1f, 0f, 0f), ref velocity, 1f, float.PositiveInfinity, 1f);
            Assert.IsTrue(output.Equals(V(1f, 0f, 0f)), output.ToString("F3"));
            Assert.IsTrue(velocity.Equals(Vector3.zero), velocity.ToString("F3"));

            Vector3 zeroTimeVelocity = Vector3.zero;
            Vector3 floorVelocity = Vector3.zero;
            Vector3 withZero = Vector3.SmoothDamp(Vector3.zero, V(10f, 0f, 0f), ref zeroTimeVelocity, 0f, 1000f, 0.00001f);
            Vector3 withFloor = Vector3.SmoothDamp(Vector3.zero, V(10f, 0f, 0f), ref floorVelocity, 0.0001f, 1000f, 0.00001f);
            Assert.IsTrue(withZero.Equals(withFloor));
            Assert.IsTrue(zeroTimeVelocity.Equals(floorVelocity));

            // The speed limit caps the change per step.
            Vector3 slowVelocity = Vector3.zero;
            Vector3 slow = Vector3.SmoothDamp(Vector3.zero, V(100f, 0f, 0f), ref slowVelocity, 1f, 2f, 0.1f);
            Assert.Less(slow.x, 0.1f);
            Assert.Greater(slow.x, 0f);
        }

        [Test]
        public void IndexerReachesTheComponentsAndRefusesOthers()
        {
            Vector3 v = V(1f, 2f, 3f);
            Assert.AreEqual(3f, v[2]);
            v[1] = 7f;
            Assert.AreEqual(7f, v.y);
            Assert.Throws<IndexOutOfRangeException>(() => { float unused = v[3]; });
            Assert.Throws<IndexOutOfRangeException>(() => { v[-1] = 9f; });
            Assert.IsTrue(v.Equals(V(1f, 7f, 3f)));
        }
    }
}
