// Static batching: merges the meshes of objects that never move into few large meshes in the
// space of a batch root, grouped by material and lightmap, and points each object's filter and
// renderer at its part of the merged mesh. The source meshes are never changed.
using System.Collections.Generic;

namespace VorixEngine
{
    internal static class StaticBatchBuilder
    {
        // A merged mesh holds at most this many vertices.
        private const int MaxVerticesInBatch = 64000;
        private const string TooManyMaterialsStart = "Renderer material count (";
        private const string TooManyMaterialsMiddle = ") exceeds mesh (";
        private const string ParameterListClose = ")";
        private const string MergedMeshName = "Combined Mesh";
        private const string MergedMeshRoot = " (root: ";
        private const string NoRootName = "scene";
        private const string BatchNumberSeparator = " ";

        public static void Combine(GameObject root, bool useStrips)
        {
            Combine(root, false, useStrips);
        }

        public static void Combine(GameObject root, bool onlyStatic, bool useStrips)
        {
            Object[] found = Object.FindObjectsOfType(typeof(GameObject));
            List<GameObject> objects = new List<GameObject>();
            Transform rootTransform = root ? root.transform : null;
            foreach (Object item in found)
            {
                GameObject gameObject = item as GameObject;
                if (gameObject == null)
                    continue;
                if (rootTransform != null && !gameObject.transform.IsChildOf(rootTransform))
                    continue;
                if (onlyStatic && !gameObject.isStatic)
                    continue;
                objects.Add(gameObject);
            }
            Combine(objects.ToArray(), root, useStrips);
        }

        public static void Combine(GameObject[] objects, GameObject root, bool useStrips)
        {
            Transform rootTransform = null;
            Matrix4x4 inverse = Matrix4x4.identity;
            if (root)
            {
                rootTransform = root.transform;
                inverse = rootTransform.worldToLocalMatrix;
            }
            System.Array.Sort(objects, new BatchSortComparer());

            int verticesInBatch = 0;
            int batchIndex = 0;
            List<BatchedMesh> meshes = new List<BatchedMesh>();
            List<BatchedSubMesh> subMeshes = new List<BatchedSubMesh>();
            foreach (GameObject gameObject in objects)
            {
                MeshFilter filter = gameObject.GetComponent(typeof(MeshFilter)) as MeshFilter;
                if (filter == null)
                    continue;
                Mesh mesh = filter.sharedMesh;
                if (mesh == null)
                    continue;
                Renderer renderer = filter.renderer;
                if (renderer == null || !renderer.enabled || renderer.staticBatchIndex != 0)
                    continue;

                int vertexCount = mesh.vertexCount;
                if (verticesInBatch + vertexCount > MaxVerticesInBatch)
                {
                    MakeBatch(meshes, subMeshes, rootTransform, batchIndex, useStrips);
                    batchIndex++;
                    meshes.Clear();
                    subMeshes.Clear();
                    verticesInBatch = 0;
                }

                BatchedMesh batched = new BatchedMesh();
                batched.mesh = mesh;
                batched.renderer = renderer;
                batched.transform = inverse * gameObject.transform.localToWorldMatrix;
                batched.lightmapTilingOffset = renderer.lightmapTilingOffset;
                meshes.Add(batched);
                bool negative = IsNegativeScale(gameObject.transform);

                Material[] materials = renderer.sharedMaterials;
                int subMeshCount = mesh.subMeshCount;
                if (materials.Length > subMeshCount)
                    Debug.LogWarning(TooManyMaterialsStart + materials.Length + TooManyMaterialsMiddle + subMeshCount + ParameterListClose);
                for (int j = 0; j < materials.Length && j < subMeshCount; j++)
                {
                    BatchedSubMesh subMesh = new BatchedSubMesh();
                    subMesh.mesh = mesh;
                    subMesh.vertexOffset = verticesInBatch;
                    subMesh.gameObject = gameObject;
                    subMesh.subMeshIndex = j;
                    subMesh.isNegativeScale = negative;
                    subMeshes.Add(subMesh);
                }
                verticesInBatch += vertexCount;
            }
            MakeBatch(meshes, subMeshes, rootTransform, batchIndex, useStrips);
        }

        public static void MakeBatch(List<BatchedMesh> meshes, List<BatchedSubMesh> subMeshes, Transform rootTransform, int batchIndex, bool useStrips)
        {
            // A lone object keeps its own mesh.
            if (meshes.Count < 2)
                return;
            string name = MergedMeshName + MergedMeshRoot + (rootTransform != null ? rootTransform.name : NoRootName) + ParameterListClose;
            if (batchIndex > 0)
                name += BatchNumberSeparator + (batchIndex + 1);
            Mesh merged = BatchMeshBuilder.CombineVertices(meshes.ToArray(), name);
            BatchMeshBuilder.CombineIndices(subMeshes.ToArray(), useStrips, ref merged);
            for (int k = 0; k < subMeshes.Count; k++)
            {
                GameObject gameObject = subMeshes[k].gameObject;
                Renderer renderer = gameObject.renderer;
                renderer.SetSubsetIndex(subMeshes[k].subMeshIndex, k);
                renderer.staticBatchRootTransform = rootTransform;
                MeshFilter filter = gameObject.GetComponent(typeof(MeshFilter)) as MeshFilter;
                filter.sharedMesh = merged;
                renderer.enabled = false;
                renderer.enabled = true;
            }
        }

        public static bool IsNegativeScale(Transform t)
        {
            Vector3 s = t.lossyScale;
            return (s.x < 0) ^ (s.y < 0) ^ (s.z < 0);
        }
    }
}
