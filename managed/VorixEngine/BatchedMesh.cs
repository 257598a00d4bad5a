// One source object of a static batch: its mesh and renderer, the matrix that places the mesh
// in the batch root's space and the renderer's lightmap scale and offset.
namespace VorixEngine
{
    internal struct BatchedMesh
    {
        public Mesh mesh;
        public Renderer renderer;
        public Matrix4x4 transform;
        public Vector4 lightmapTilingOffset;
    }
}
