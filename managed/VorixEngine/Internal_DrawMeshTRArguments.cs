// The record Graphics.DrawMesh hands to native code for a mesh at a position and rotation.
namespace VorixEngine
{
    internal struct Internal_DrawMeshTRArguments
    {
        public MaterialPropertyBlock properties;
        public Material material;
        public Mesh mesh;
        public Camera camera;
        public int layer;
        public int submeshIndex;
        public Quaternion rotation;
        public Vector3 position;
    }
}
