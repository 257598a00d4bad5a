// Vector2, Vector4, Color and Color32: normalisation thresholds, moves and clamps, exact Equals
// against tolerance operators, hashes, indexers and the byte conversion's truncation.
using System;
using NUnit.Framework;
using VorixEngine;

namespace VorixEngineTests
{
    [TestFixture]
    public class VectorColorTests
    {
        [Test]
        public void Vector2ArithmeticAndThresholds()
        {
            Assert.IsTrue(new Vector2(1e-6f, 0f).normalized.Equals(Vector2.zero));
            Assert.IsTrue(new Vector2(2e-5f, 0f).normalized.Equals(new Vector2(1f, 0f)));
            Assert.IsTrue(new Vector2(3f, 4f) == Vector2.ClampMagnitude(new Vector2(3f, 4f), 5f));
            Assert.IsTrue(new Vector2(0.6f, 0.8f) == Vector2.ClampMagnitude(new Vector2(3f, 4f), 1f));
            Assert.IsTrue(Vector2.MoveTowards(Vector2.zero, new Vector2(3f, 4f), 5f).Equals(new Vector2(3f, 4f)));
            Assert.IsTrue(new Vector2(0.6f, 0.8f) == Vector2.MoveTowards(Vector2.zero, new Vector2(3f, 4f), 1f));
            Assert.AreEqual(90f, Vector2.Angle(Vector2.zero, Vector2.up), 1e-4f);
            Assert.AreEqual(180f, Vector2.Angle(Vector2.right, -Vector2.right), 1e-4f);

            Vector2 a = new Vector2(1f, 2f);
            Vector2 close = new Vector2(1f, 2.000001f);
            Assert.IsTrue(a == close);
            Assert.IsFalse(a.Equals(close));
            Assert.AreNotEqual(new Vector2(1f, 0f).GetHashCode(), new Vector2(0f, 1f).GetHashCode());

            Vector3 widened = a;
            Assert.IsTrue(widened.Equals(new Vector3(1f, 2f, 0f)));
            Vector2 narrowed = new Vector3(5f, 6f, 7f);
            Assert.IsTrue(narrowed.Equals(new Vector2(5f, 6f)));

            Assert.Throws<IndexOutOfRangeException>(() => { float unused = a[2]; });
            Assert.Throws<IndexOutOfRangeException>(() => { a[-1] = 9f; });
            Assert.IsTrue(a.Equals(new Vector2(1f, 2f)));
        }

        [Test]
        public void Vector4NormalizeProjectAndIndexer()
        {
            Assert.IsTrue(Vector4.Normalize(new Vector4(1e-6f, 0f, 0f, 0f)).Equals(Vector4.zero));
            Assert.IsTrue(Vector4.Normalize(new Vector4(0f, 0f, 0f, 2f)).Equals(new Vector4(0f, 0f, 0f, 1f)));
            Vector4 projected = Vector4.Project(new Vector4(1f, 2f, 3f, 4f), Vector4.zero);
            for (int i = 0; i < 4; i++)
                Assert.IsNaN(projected[i]);
            Assert.IsTrue(new Vector4(2f, 0f, 0f, 0f) == Vector4.Project(new Vector4(2f, 5f, 0f, 0f), new Vector4(3f, 0f, 0f, 0f)));
            Vector4 v = new Vector4(1f, 2f, 3f, 4f);
            Assert.Throws<IndexOutOfRangeException>(() => { float unused = v[4]; });
            Vector3 dropped = v;
            Assert.IsTrue(dropped.Equals(new Vector3(1f, 2f, 3f)));
        }

        [Test]
        public void ColorSharesVector4EqualityAndHash()
        {
            Assert.IsTrue((Color.white + Color.white).Equals(new Color(2f, 2f, 2f, 2f)));
            Assert.IsTrue(Color.gray == Color.grey);
            Assert.IsTrue(new Color(0.5f, 0.5f, 0.5f, 1f) == new Color(0.5f, 0.5f, 0.5f, 1.000001f));
            Assert.IsFalse(new Color(0.5f, 0.5f, 0.5f, 1f) == new Color(0.5f, 0.5f, 0.5f, 0.99f));
            Color c = new Color(0.1f, 0.2f, 0.3f, 0.4f);
            Assert.AreEqual(((Vector4)c).GetHashCode(), c.GetHashCode());
            Assert.AreEqual(0.299f * 0.1f + 0.587f * 0.2f + 0.114f * 0.3f, c.grayscale, 1e-7f);
            Assert.Throws<IndexOutOfRangeException>(() => { float unused = c[4]; });
            Assert.IsTrue((c * Color.white).Equals(c));
            Assert.IsTrue(Color.Lerp(Color.black, Color.white, 2f).Equals(Color.white));
        }

        [Test]
        public void Color32TruncatesClampedChannels()
        {
            Color32 white = Color.white + Color.white;
            Assert.AreEqual(new byte[] { 255, 255, 255, 255 }, new[] { white.r, white.g, white.b, white.a });
            Color32 mixed = new Color(-1f, 2f, float.NaN, 0.999f);
            Assert.AreEqual(new byte[] { 0, 255, 0, 254 }, new[] { mixed.r, mixed.g, mixed.b, mixed.a });
            Color32 half = new Color(0.5f, 0.5f, 0.5f, 0.5f);
            Assert.AreEqual(127, half.r);
            Color32 yellow = Color.yellow;
            Assert.AreEqual(new byte[] { 255, 235, 4, 255 }, new[] { yellow.r, yellow.g, yellow.b, yellow.a });

            // Every byte survives the way to a float colour and back.
            for (int value = 0; value < 256; value++)
            {
                Color32 original = new Color32((byte)value, (byte)(255 - value), (byte)value, 255);
                Color32 back = (Color)original;
                Assert.AreEqual(original.r, back.r);
                Assert.AreEqual(original.g, back.g);
            }
        }
    }
}
