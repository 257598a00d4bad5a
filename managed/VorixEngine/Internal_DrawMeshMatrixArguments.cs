// The record Graphics.DrawMesh hands to native code for a mesh placed by a matrix.
namespace VorixEngine
{
    internal struct Internal_DrawMeshMatrixArguments
    {
        public MaterialPropertyBlock properties;
        public Material material;
        public Mesh mesh;
        public Camera camera;
        public int layer;
        public int submeshIndex;
        public Matrix4x4 matrix;
    }
}
