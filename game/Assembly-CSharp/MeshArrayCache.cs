// Keeps a copy of a mesh's vertices and two uv sets, taken when told to.
using VorixEngine;

public class MeshArrayCache : MonoBehaviour
{
    public Vector3[] cachedVertices;
    public Vector2[] cachedUv;
    public Vector2[] cachedUv2;
    public MeshFilter meshFilter;

    public void CacheArrays()
    {
        Mesh mesh = meshFilter.sharedMesh;
        cachedVertices = mesh.vertices;
        cachedUv = mesh.uv;
        cachedUv2 = mesh.uv2;
    }
}
