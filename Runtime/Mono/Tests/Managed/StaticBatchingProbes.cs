// Scripts for the static batching tests: batches split at the vertex limit with their names
// numbered on, the sort by material then lightmap, the material-count warning and the objects
// left out; each probe returns the checks that failed.
using System;
using VorixEngine;

namespace VorixTests
{
    public static class StaticBatchingProbes
    {
        const string kPlain = "Shader \"Plain\" { SubShader { Pass { Lighting Off } } }";
        static string failures;

        static void Check(bool condition, string what)
        {
            if (!condition)
                failures += what + ";";
        }

        // A mesh of the vertex count, one triangle over its first three vertices per submesh;
        // the first vertex at (tag, 0, 0) tells the meshes apart once merged.
        static Mesh MakeMesh(int vertexCount, int subMeshCount, float tag)
        {
            Mesh mesh = new Mesh();
            Vector3[] vertices = new Vector3[vertexCount];
            vertices[0] = new Vector3(tag, 0, 0);
            vertices[1] = new Vector3(tag, 1, 0);
            vertices[2] = new Vector3(tag, 0, 1);
            mesh.vertices = vertices;
            mesh.subMeshCount = subMeshCount;
            for (int s = 0; s < subMeshCount; s++)
                mesh.SetTriangles(new int[] { 0, 1, 2 }, s);
            return mesh;
        }

        static GameObject MakeObject(string name, Mesh mesh, int lightmapIndex, params Material[] materials)
        {
            GameObject gameObject = new GameObject(name, typeof(MeshFilter), typeof(MeshRenderer));
            ((MeshFilter)gameObject.GetComponent(typeof(MeshFilter))).sharedMesh = mesh;
            gameObject.renderer.sharedMaterials = materials;
            gameObject.renderer.lightmapIndex = lightmapIndex;
            return gameObject;
        }

        static Mesh MeshOf(GameObject gameObject)
        {
            return ((MeshFilter)gameObject.GetComponent(typeof(MeshFilter))).sharedMesh;
        }

        // One material, lightmaps 0 to 4 in order: 40000 + 20000 vertices make the first batch,
        // 40000 more would pass 64000 and is alone in the second (which makes nothing but still
        // counts), 30000 + 30000 make the third. 32000 + 32000 fill a batch exactly; one vertex
        // more splits it into two lone objects.
        public static string VertexLimit()
        {
            failures = "";
            Material material = new Material(kPlain);
            GameObject root = new GameObject("Root");
            int[] counts = { 40000, 20000, 40000, 30000, 30000 };
            GameObject[] objects = new GameObject[counts.Length];
            Mesh[] sources = new Mesh[counts.Length];
            for (int i = 0; i < counts.Length; i++)
            {
                sources[i] = MakeMesh(counts[i], 1, i);
                objects[i] = MakeObject("Part" + i, sources[i], i, material);
            }
            StaticBatchCombiner.Combine((GameObject[])objects.Clone(), root);

            Mesh first = MeshOf(objects[0]);
            Check(first != sources[0] && MeshOf(objects[1]) == first, "first batch shared");
            Check(first.name == "Combined Mesh (root: Root)", "first name " + first.name);
            Check(first.vertexCount == 60000, "first batch size " + first.vertexCount);
            Check(MeshOf(objects[2]) == sources[2] && objects[2].renderer.staticBatchIndex == 0, "lone object untouched");
            Mesh third = MeshOf(objects[3]);
            Check(third != sources[3] && MeshOf(objects[4]) == third, "third batch shared");
            Check(third.name == "Combined Mesh (root: Root) 3", "third name " + third.name);
            Check(objects[3].renderer.staticBatchIndex == third.GetInstanceID() &&
                  objects[3].renderer.isPartOfStaticBatch, "batch index is the merged mesh");
            Check(objects[3].renderer.staticBatchRootTransform == root.transform && objects[3].renderer.enabled,
                  "batch root and renderer on");
            // The second mesh of a batch starts after the first: its triangle is offset.
            int[] triangles = third.GetTriangles(1);
            Check(triangles.Length == 3 && triangles[0] == 30000 && triangles[2] == 30002, "offset triangles");
            Check(sources[3].vertexCount == 30000 && sources[3].GetTriangles(0)[0] == 0, "source mesh unchanged");

            GameObject full1 = MakeObject("Full1", MakeMesh(32000, 1, 0), 0, material);
            GameObject full2 = MakeObject("Full2", MakeMesh(32000, 1, 1), 1, material);
            StaticBatchCombiner.Combine(new GameObject[] { full1, full2 }, null);
            Check(MeshOf(full1).vertexCount == 64000 && MeshOf(full2) == MeshOf(full1), "64000 fit");
            Check(MeshOf(full1).name == "Combined Mesh (root: scene)", "no-root name " + MeshOf(full1).name);
            Mesh over1 = MakeMesh(32000, 1, 0);
            Mesh over2 = MakeMesh(32001, 1, 1);
            GameObject split1 = MakeObject("Split1", over1, 0, material);
            GameObject split2 = MakeObject("Split2", over2, 1, material);
            StaticBatchCombiner.Combine(new GameObject[] { split1, split2 }, null);
            Check(MeshOf(split1) == over1 && MeshOf(split2) == over2, "64001 split into lone objects");
            return failures;
        }

        // Merged in the order of material instance ID, then lightmap index; a renderer with more
        // materials than submeshes merges only its submeshes (and warns); disabled, already
        // batched and mesh-less objects are left out untouched.
        public static string OrderAndLeftOut()
        {
            failures = "";
            Material a = new Material(kPlain);
            Material b = new Material(kPlain);
            Material low = a.GetInstanceID() < b.GetInstanceID() ? a : b;
            Material high = low == a ? b : a;
            GameObject highLightmap1 = MakeObject("HighLightmap1", MakeMesh(3, 1, 1), 1, high);
            GameObject lowLightmap5 = MakeObject("LowLightmap5", MakeMesh(3, 1, 2), 5, low);
            GameObject highLightmap0 = MakeObject("HighLightmap0", MakeMesh(3, 2, 3), 0, high, high, high);
            GameObject lowLightmap2 = MakeObject("LowLightmap2", MakeMesh(3, 1, 4), 2, low);

            Mesh disabledMesh = MakeMesh(3, 1, 5);
            GameObject disabled = MakeObject("Disabled", disabledMesh, 0, low);
            disabled.renderer.enabled = false;
            GameObject meshless = MakeObject("Meshless", null, 0, low);
            GameObject bare = new GameObject("Bare");

            GameObject[] objects = { highLightmap1, lowLightmap5, disabled, highLightmap0, meshless, bare, lowLightmap2 };
            StaticBatchCombiner.Combine(objects, null);
            Mesh merged = MeshOf(lowLightmap2);
            Check(merged.vertexCount == 12, "four meshes merged: " + merged.vertexCount);
            Vector3[] vertices = merged.vertices;
            float[] expectedOrder = { 4, 2, 3, 1 };
            for (int i = 0; i < expectedOrder.Length; i++)
                Check(vertices[3 * i].x == expectedOrder[i], "merged position " + i + " is " + vertices[3 * i].x);
            // Two submeshes of the three-material renderer, one of each other.
            Check(merged.subMeshCount == 5, "submeshes " + merged.subMeshCount);
            Check(merged.GetTriangles(2)[0] == 6 && merged.GetTriangles(3)[0] == 6, "both submeshes of the third");
            Check(MeshOf(disabled) == disabledMesh && !disabled.renderer.enabled &&
                  disabled.renderer.staticBatchIndex == 0, "disabled renderer untouched");
            Check(MeshOf(meshless) == null && meshless.renderer.staticBatchIndex == 0, "mesh-less filter untouched");

            // Objects already in a batch stay in theirs when combined again.
            GameObject fresh1 = MakeObject("Fresh1", MakeMesh(3, 1, 6), 0, low);
            GameObject fresh2 = MakeObject("Fresh2", MakeMesh(3, 1, 7), 1, low);
            StaticBatchCombiner.Combine(new GameObject[] { lowLightmap2, fresh1, lowLightmap5, fresh2 }, null);
            Check(MeshOf(lowLightmap2) == merged && MeshOf(lowLightmap5) == merged, "batched objects keep their batch");
            Check(MeshOf(fresh1) == MeshOf(fresh2) && MeshOf(fresh1).vertexCount == 6, "fresh objects merged alone");
            return failures;
        }
    }
}
