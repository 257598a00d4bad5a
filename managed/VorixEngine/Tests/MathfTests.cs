// The scalar helpers' exact rules: NaN handling of the comparisons, rounding to even, angle
// wrapping, the tolerance of Approximately and the spring's overshoot rule.
using System;
using NUnit.Framework;
using VorixEngine;

namespace VorixEngineTests
{
    [TestFixture]
    public class MathfTests
    {
        [Test]
        public void ComparisonsFollowTheirNaNRules()
        {
            Assert.AreEqual(1f, Mathf.Clamp(5f, 0f, 1f));
            Assert.AreEqual(0f, Mathf.Clamp(-5f, 0f, 1f));
            Assert.IsNaN(Mathf.Clamp(float.NaN, 0f, 1f));
            Assert.IsNaN(Mathf.Clamp01(float.NaN));
            Assert.IsNaN(Mathf.Min(1f, float.NaN));
            Assert.AreEqual(1f, Mathf.Min(float.NaN, 1f));
            Assert.IsNaN(Mathf.Max(1f, float.NaN));
            Assert.AreEqual(1f, Mathf.Max(float.NaN, 1f));
            Assert.AreEqual(0f, Mathf.Min(new float[0]));
            Assert.AreEqual(0, Mathf.Max(new int[0]));
            Assert.AreEqual(-3f, Mathf.Min(2f, -3f, 5f));
            Assert.AreEqual(5, Mathf.Max(2, -3, 5));
            Assert.AreEqual(1f, Mathf.Sign(0f));
            Assert.AreEqual(1f, Mathf.Sign(-0f));
            Assert.AreEqual(-1f, Mathf.Sign(float.NaN));
            Assert.Throws<OverflowException>(() => Mathf.Abs(int.MinValue));
        }

        [Test]
        public void RoundingAndWrapping()
        {
            Assert.AreEqual(2f, Mathf.Round(2.5f));
            Assert.AreEqual(4f, Mathf.Round(3.5f));
            Assert.AreEqual(-2, Mathf.RoundToInt(-2.5f));
            Assert.AreEqual(359f, Mathf.Repeat(-1f, 360f));
            Assert.AreEqual(10f, Mathf.Repeat(370f, 360f));
            Assert.AreEqual(-20f, Mathf.DeltaAngle(10f, 350f));
            Assert.AreEqual(20f, Mathf.DeltaAngle(350f, 10f));
            Assert.AreEqual(180f, Mathf.DeltaAngle(0f, 180f));
            Assert.AreEqual(360f, Mathf.LerpAngle(350f, 10f, 0.5f));
            Assert.AreEqual(1f, Mathf.PingPong(3f, 2f));
            Assert.AreEqual(1f, Mathf.PingPong(5f, 2f));
            Assert.IsNaN(Mathf.Repeat(1f, 0f));
        }

        [Test]
        public void InterpolationAndMoves()
        {
            Assert.AreEqual(3f, Mathf.MoveTowards(0f, 10f, 3f));
            Assert.AreEqual(2f, Mathf.MoveTowards(0f, 2f, 3f));
            Assert.AreEqual(-1f, Mathf.MoveTowards(0f, 2f, -1f));
            Assert.AreEqual(-30f, Mathf.MoveTowardsAngle(0f, 300f, 30f));
            Assert.AreEqual(0.5f, Mathf.InverseLerp(10f, 20f, 15f));
            Assert.AreEqual(0.5f, Mathf.InverseLerp(20f, 10f, 15f));
            Assert.AreEqual(0f, Mathf.InverseLerp(5f, 5f, 5f));
            Assert.AreEqual(1f, Mathf.InverseLerp(20f, 10f, 5f));
            Assert.AreEqual(0.5f, Mathf.SmoothStep(0f, 1f, 0.5f));
            Assert.AreEqual(1f, Mathf.SmoothStep(0f, 1f, 2f));
            Assert.AreEqual(7.5f, Mathf.Lerp(5f, 10f, 0.5f));
            Assert.AreEqual(10f, Mathf.Lerp(5f, 10f, 3f));
            Assert.AreEqual(-0.0625f, Mathf.Gamma(-0.25f, 1f, 2f));
            Assert.AreEqual(3f, Mathf.Gamma(3f, 1f, 2f));
        }

        [Test]
        public void ApproximatelyIsRelativeWithATinyFloor()
        {
            Assert.IsTrue(Mathf.Approximately(1f, 1.0000001f));
            Assert.IsFalse(Mathf.Approximately(1e-30f, 2e-30f));
            Assert.IsTrue(Mathf.Approximately(0f, 1e-45f));
            Assert.IsTrue(Mathf.Approximately(0f, 0f));
            Assert.IsFalse(Mathf.Approximately(1f, 1.00001f));
        }

        [Test]
        public void SmoothDampPinsAnOvershootToTheTarget()
        {
            float velocity = 100f;
            Assert.AreEqual(1f, Mathf.SmoothDamp(0f, 1f, ref velocity, 1f, float.PositiveInfinity, 1f));
            Assert.AreEqual(0f, velocity);

            // Without an overshoot the spring moves part of the way and keeps a velocity.
            velocity = 0f;
            float moved = Mathf.SmoothDamp(0f, 10f, ref velocity, 1f, float.PositiveInfinity, 0.1f);
            Assert.That(moved, Is.GreaterThan(0f).And.LessThan(10f));
            Assert.That(velocity, Is.GreaterThan(0f));

            // The maximum speed limits the change considered: 2 units a second over a 1 s spring.
            velocity = 0f;
            float limited = Mathf.SmoothDamp(0f, 100f, ref velocity, 1f, 2f, 0.1f);
            float unlimitedVelocity = 0f;
            float unlimited = Mathf.SmoothDamp(0f, 100f, ref unlimitedVelocity, 1f, float.PositiveInfinity, 0.1f);
            Assert.That(limited, Is.LessThan(unlimited / 10f));

            // The angle form turns the shorter way round.
            velocity = 0f;
            Assert.That(Mathf.SmoothDampAngle(10f, 350f, ref velocity, 1f, float.PositiveInfinity, 0.1f),
                        Is.LessThan(10f));
        }
    }
}
