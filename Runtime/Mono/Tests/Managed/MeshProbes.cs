// Scripts for the mesh tests: channels, triangles and submeshes, bounds, combining and the
// mesh filter's copy; each probe returns the checks that failed.
using System;
using VorixEngine;

namespace VorixTests
{
    public static class MeshProbes
    {
        static string failures;

        static void Check(bool condition, string what)
        {
            if (!condition)
                failures += what + ";";
        }

        static Mesh Quad()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] { new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0), new Vector3(1, 1, 0) };
            mesh.triangles = new int[] { 0, 2, 1, 1, 2, 3 };
            return mesh;
        }

        public static string ChannelsAndTriangles()
        {
            failures = "";
            Mesh mesh = Quad();
            Check(mesh.vertexCount == 4 && mesh.subMeshCount == 1 && mesh.triangles.Length == 6, "quad");
            Check(mesh.normals.Length == 0 && mesh.boneWeights.Length == 0 && mesh.colors.Length == 0, "empty channels");
            Check(mesh.bounds.center == new Vector3(0.5f, 0.5f, 0), "bounds of the first vertices");

            mesh.uv = new Vector2[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1), new Vector2(1, 1) };
            mesh.uv = new Vector2[5];
            Check(mesh.uv.Length == 4 && mesh.uv[3] == new Vector2(1, 1), "a uv array of another length is refused");
            mesh.uv = null;
            Check(mesh.uv.Length == 0, "null empties uv");

            mesh.colors = new Color[] { Color.red, Color.green, Color.blue, Color.black };
            Vector3[] grown = new Vector3[6];
            Array.Copy(mesh.vertices, grown, 4);
            mesh.vertices = grown;
            Color[] colors = mesh.colors;
            Check(colors.Length == 6 && colors[0] == Color.red && colors[5] == Color.white, "grown vertices are white");
            mesh.vertices = new Vector3[3];
            Check(mesh.vertexCount == 6, "shrinking below the triangles is refused");
            bool threw = false;
            try
            {
                mesh.vertices = null;
            }
            catch (NullReferenceException)
            {
                threw = true;
            }
            Check(threw, "null vertices raise");

            mesh.triangles = new int[7];
            Check(mesh.triangles.Length == 6, "a list needs a multiple of 3");
            mesh.subMeshCount = 2;
            mesh.SetTriangleStrip(new int[] { 0, 1, 2, 3, 4, 5, 0 }, 1);
            Check(mesh.GetTriangleStrip(1).Length == 7 && mesh.GetTriangleStrip(0).Length == 0, "strips read back as stored");
            Check(mesh.GetTriangles(1).Length % 3 == 0 && mesh.triangles.Length == 6 + mesh.GetTriangles(1).Length,
                  "strips read as lists");
            Check(mesh.GetTriangles(5).Length == 0, "a submesh out of bounds gives no triangles");

            Bounds box = new Bounds(new Vector3(1, 2, 3), new Vector3(4, 4, 4));
            mesh.bounds = box;
            Check(mesh.bounds.center == box.center && mesh.bounds.extents == box.extents, "bounds round trip");

            Vector3[] big = new Vector3[65000];
            mesh.Clear();
            mesh.vertices = big;
            Check(mesh.vertexCount == 65000, "65000 vertices");
            mesh.vertices = new Vector3[65001];
            Check(mesh.vertexCount == 65000, "65001 vertices are refused");

            BoneWeight weight = new BoneWeight();
            weight.boneIndex0 = 1;
            weight.weight0 = 1;
            BoneWeight close = weight;
            close.weight0 = 1.000001f;
            Check(weight == close && !weight.Equals(close), "weight equality with and without tolerance");
            VorixEngine.Object.DestroyImmediate(mesh, false);
            return failures;
        }

        public static string CombineAndFilter()
        {
            failures = "";
            Mesh quad = Quad();
            CombineInstance[] parts = new CombineInstance[2];
            parts[0].mesh = quad;
            parts[0].transform = Matrix4x4.identity;
            parts[1].mesh = quad;
            parts[1].transform = Matrix4x4.TRS(new Vector3(2, 0, 0), Quaternion.identity, Vector3.one);
            Mesh combined = new Mesh();
            combined.CombineMeshes(parts);
            Check(combined.vertexCount == 8 && combined.subMeshCount == 1 && combined.triangles.Length == 12, "combined");
            Check(combined.vertices[7] == new Vector3(3, 1, 0), "second part placed by its matrix");
            combined.CombineMeshes(parts, false);
            Check(combined.subMeshCount == 2, "one submesh per part");

            GameObject gameObject = new GameObject("filtered");
            MeshFilter filter = (MeshFilter)gameObject.AddComponent(typeof(MeshFilter));
            filter.sharedMesh = quad;
            Check(filter.sharedMesh == quad, "shared mesh");
            Mesh own = filter.mesh;
            Check(own != quad && own == filter.mesh && own.name.EndsWith(" Instance") && filter.sharedMesh == own,
                  "the filter's own copy");
            Check(own.vertexCount == 4, "the copy has the quad");
            VorixEngine.Object.DestroyImmediate(gameObject, false);
            VorixEngine.Object.DestroyImmediate(own, false);
            VorixEngine.Object.DestroyImmediate(combined, false);
            VorixEngine.Object.DestroyImmediate(quad, false);
            return failures;
        }
    }
}
