// Builds the merged mesh of a static batch: vertex channels moved into the batch root's space
// and the submeshes of the merged material slots, reversed where a source object is mirrored.
namespace VorixEngine
{
    internal static class BatchMeshBuilder
    {
        private const string MissingUVMessage = "Static batching: a mesh without texture coordinates cannot provide the second uv set";

        public static Mesh CombineVertices(BatchedMesh[] meshes, string name)
        {
            int total = 0;
            bool hasNormals = false, hasTangents = false, hasUV = false, hasUV2 = false, hasColors = false;
            foreach (BatchedMesh item in meshes)
            {
                Mesh mesh = item.mesh;
                total += mesh.vertexCount;
                hasNormals |= mesh.normals.Length != 0;
                hasTangents |= mesh.tangents.Length != 0;
                hasUV |= mesh.uv.Length != 0;
                hasUV2 |= mesh.uv2.Length != 0 || !IsIdentityScaleOffset(item.lightmapTilingOffset);
                hasColors |= mesh.colors.Length != 0;
            }

            Vector3[] vertices = new Vector3[total];
            Vector3[] normals = new Vector3[hasNormals ? total : 0];
            Vector4[] tangents = new Vector4[hasTangents ? total : 0];
            Vector2[] uv = new Vector2[hasUV ? total : 0];
            Vector2[] uv2 = new Vector2[hasUV2 ? total : 0];
            Color[] colors = new Color[hasColors ? total : 0];

            int offset = 0;
            foreach (BatchedMesh item in meshes)
                CopyVertices(item.mesh.vertexCount, item.mesh.vertices, vertices, ref offset, item.transform);
            if (hasNormals)
            {
                offset = 0;
                foreach (BatchedMesh item in meshes)
                    CopyNormals(item.mesh.vertexCount, item.mesh.normals, normals, ref offset, NormalMatrix(item.transform));
            }
            if (hasTangents)
            {
                offset = 0;
                foreach (BatchedMesh item in meshes)
                    CopyTangents(item.mesh.vertexCount, item.mesh.tangents, tangents, ref offset, NormalMatrix(item.transform));
            }
            if (hasUV)
            {
                offset = 0;
                foreach (BatchedMesh item in meshes)
                    CopyUV(item.mesh.vertexCount, item.mesh.uv, uv, ref offset);
            }
            if (hasUV2)
            {
                offset = 0;
                foreach (BatchedMesh item in meshes)
                    CopyLightmapUV(item, uv2, ref offset);
            }
            if (hasColors)
            {
                offset = 0;
                foreach (BatchedMesh item in meshes)
                    CopyColors(item.mesh.vertexCount, item.mesh.colors, colors, ref offset);
            }

            Mesh merged = new Mesh();
            merged.name = name;
            merged.vertices = vertices;
            merged.normals = normals;
            merged.colors = colors;
            merged.uv = uv;
            merged.uv2 = uv2;
            merged.tangents = tangents;
            return merged;
        }

        public static void CombineIndices(BatchedSubMesh[] subMeshes, bool useStrips, ref Mesh merged)
        {
            if (useStrips)
            {
                foreach (BatchedSubMesh item in subMeshes)
                {
                    if (item.mesh.GetTriangleStrip(item.subMeshIndex).Length == 0)
                    {
                        useStrips = false;
                        break;
                    }
                }
            }
            merged.subMeshCount = subMeshes.Length;
            for (int k = 0; k < subMeshes.Length; k++)
            {
                BatchedSubMesh item = subMeshes[k];
                int[] source = useStrips ? item.mesh.GetTriangleStrip(item.subMeshIndex) : item.mesh.GetTriangles(item.subMeshIndex);
                merged.SetTrianglesDontRebuildCollisionTriangles(OffsetIndices(source, item, useStrips), useStrips, k);
            }
        }

        public static void CopyVertices(int count, Vector3[] source, Vector3[] destination, ref int offset, Matrix4x4 matrix)
        {
            for (int i = 0; i < count && i < source.Length; i++)
                destination[offset + i] = matrix.MultiplyPoint(source[i]);
            offset += count;
        }

        public static void CopyNormals(int count, Vector3[] source, Vector3[] destination, ref int offset, Matrix4x4 matrix)
        {
            for (int i = 0; i < count; i++)
                destination[offset + i] = i < source.Length ? matrix.MultiplyVector(source[i]).normalized : Vector3.up;
            offset += count;
        }

        public static void CopyTangents(int count, Vector4[] source, Vector4[] destination, ref int offset, Matrix4x4 matrix)
        {
            for (int i = 0; i < count; i++)
            {
                if (i >= source.Length)
                {
                    destination[offset + i] = new Vector4(0, 0, 1, 0);
                    continue;
                }
                Vector4 tangent = source[i];
                Vector3 direction = matrix.MultiplyVector(new Vector3(tangent.x, tangent.y, tangent.z)).normalized;
                destination[offset + i] = new Vector4(direction.x, direction.y, direction.z, tangent.w);
            }
            offset += count;
        }

        public static void CopyUV(int count, Vector2[] source, Vector2[] destination, ref int offset)
        {
            for (int i = 0; i < count && i < source.Length; i++)
                destination[offset + i] = source[i];
            offset += count;
        }

        public static void CopyUVWithScaleOffset(int count, Vector2[] source, Vector2[] destination, ref int offset, Vector4 scaleOffset)
        {
            for (int i = 0; i < count && i < source.Length; i++)
            {
                double x = (double)source[i].x * scaleOffset.x + scaleOffset.z;
                double y = (double)source[i].y * scaleOffset.y + scaleOffset.w;
                destination[offset + i] = new Vector2((float)x, (float)y);
            }
            offset += count;
        }

        public static void CopyColors(int count, Color[] source, Color[] destination, ref int offset)
        {
            for (int i = 0; i < count; i++)
                destination[offset + i] = i < source.Length ? source[i] : Color.white;
            offset += count;
        }

        private static void CopyLightmapUV(BatchedMesh item, Vector2[] destination, ref int offset)
        {
            Mesh mesh = item.mesh;
            Vector2[] source = mesh.uv2;
            if (source.Length == 0)
                source = mesh.uv;
            if (source.Length == 0)
            {
                Debug.LogError(MissingUVMessage);
                offset += mesh.vertexCount;
                return;
            }
            if (IsIdentityScaleOffset(item.lightmapTilingOffset))
                CopyUV(mesh.vertexCount, source, destination, ref offset);
            else
                CopyUVWithScaleOffset(mesh.vertexCount, source, destination, ref offset, item.lightmapTilingOffset);
        }

        private static int[] OffsetIndices(int[] source, BatchedSubMesh item, bool strips)
        {
            int n = source.Length;
            int offset = item.vertexOffset;
            if (!item.isNegativeScale)
            {
                int[] plain = new int[n];
                for (int i = 0; i < n; i++)
                    plain[i] = source[i] + offset;
                return plain;
            }
            if (strips)
            {
                // Repeating the first index flips the winding of every triangle of the strip.
                int[] strip = new int[n + 1];
                if (n > 0)
                    strip[0] = source[0] + offset;
                for (int i = 0; i < n; i++)
                    strip[i + 1] = source[i] + offset;
                return strip;
            }
            int[] reversed = new int[n];
            for (int i = 0; i < n; i++)
                reversed[i] = source[n - 1 - i] + offset;
            return reversed;
        }

        private static Matrix4x4 NormalMatrix(Matrix4x4 transform)
        {
            return transform.inverse.transpose;
        }

        private static bool IsIdentityScaleOffset(Vector4 scaleOffset)
        {
            return scaleOffset.x == 1 && scaleOffset.y == 1 && scaleOffset.z == 0 && scaleOffset.w == 0;
        }
    }
}
