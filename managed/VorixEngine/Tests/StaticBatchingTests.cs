// The managed-only rules of static batching: index offsets with the winding flip of mirrored
// objects, the lightmap uv scale and offset, and the defaults of channels a source mesh lacks.
using System;
using System.Reflection;
using NUnit.Framework;
using VorixEngine;

namespace VorixEngineTests
{
    [TestFixture]
    public class StaticBatchingTests
    {
        static readonly Type Builder = typeof(Mesh).Assembly.GetType("VorixEngine.BatchMeshBuilder");
        static readonly Type SubMeshType = typeof(Mesh).Assembly.GetType("VorixEngine.BatchedSubMesh");
        const BindingFlags Statics = BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;

        static int[] OffsetIndices(int[] source, int vertexOffset, bool mirrored, bool strips)
        {
            object subMesh = Activator.CreateInstance(SubMeshType);
            SubMeshType.GetField("vertexOffset").SetValue(subMesh, vertexOffset);
            SubMeshType.GetField("isNegativeScale").SetValue(subMesh, mirrored);
            return (int[])Builder.GetMethod("OffsetIndices", Statics).Invoke(null, new object[] { source, subMesh, strips });
        }

        // Runs a copy helper over a destination of four elements from position 1; returns the
        // position afterwards.
        static int Copy(string helper, int count, object source, object destination, params object[] extra)
        {
            object[] arguments = new object[4 + extra.Length];
            arguments[0] = count;
            arguments[1] = source;
            arguments[2] = destination;
            arguments[3] = 1;
            extra.CopyTo(arguments, 4);
            Builder.GetMethod(helper, Statics).Invoke(null, arguments);
            return (int)arguments[3];
        }

        [Test]
        public void MirroredObjectsFlipTheirWindingOnlyWhenMirrored()
        {
            int[] triangles = { 0, 1, 2, 2, 1, 3 };
            int[] strip = { 0, 1, 2, 3 };
            CollectionAssert.AreEqual(new[] { 10, 11, 12, 12, 11, 13 }, OffsetIndices(triangles, 10, false, false));
            CollectionAssert.AreEqual(new[] { 13, 11, 12, 12, 11, 10 }, OffsetIndices(triangles, 10, true, false));
            CollectionAssert.AreEqual(new[] { 5, 6, 7, 8 }, OffsetIndices(strip, 5, false, true));
            CollectionAssert.AreEqual(new[] { 5, 5, 6, 7, 8 }, OffsetIndices(strip, 5, true, true));
        }

        [Test]
        public void LightmapUVsTakeTheRenderersScaleAndOffset()
        {
            Vector2[] source = { new Vector2(0.5f, 0.25f), new Vector2(1, 1) };
            Vector2[] destination = new Vector2[4];
            int end = Copy("CopyUVWithScaleOffset", 2, source, destination, new Vector4(2, 4, 0.5f, -1));
            Assert.AreEqual(3, end);
            Assert.AreEqual(new Vector2(0, 0), destination[0]);
            Assert.AreEqual(new Vector2(1.5f, 0), destination[1]);
            Assert.AreEqual(new Vector2(2.5f, 3), destination[2]);
        }

        [Test]
        public void ChannelsASourceMeshLacksGetTheirDefaults()
        {
            Vector3[] normals = new Vector3[4];
            Assert.AreEqual(4, Copy("CopyNormals", 3, new[] { new Vector3(0, 0, 2) }, normals, Matrix4x4.identity));
            Assert.AreEqual(new Vector3(0, 0, 1), normals[1]);
            Assert.AreEqual(Vector3.up, normals[2]);
            Assert.AreEqual(Vector3.up, normals[3]);

            Vector4[] tangents = new Vector4[4];
            Copy("CopyTangents", 2, new[] { new Vector4(3, 0, 0, -1) }, tangents, Matrix4x4.identity);
            Assert.AreEqual(new Vector4(1, 0, 0, -1), tangents[1]);
            Assert.AreEqual(new Vector4(0, 0, 1, 0), tangents[2]);

            Color[] colors = new Color[4];
            Copy("CopyColors", 2, new[] { Color.red }, colors);
            Assert.AreEqual(Color.red, colors[1]);
            Assert.AreEqual(Color.white, colors[2]);

            // Missing uvs stay zero while the position still advances past the mesh.
            Vector2[] uv = new Vector2[4];
            Assert.AreEqual(3, Copy("CopyUV", 2, new Vector2[0], uv));
            Assert.AreEqual(new Vector2(0, 0), uv[1]);
        }
    }
}
