// One material slot of a source object merged into a static batch: where the source mesh's
// vertices start in the merged arrays and whether the object's scale mirrors it.
namespace VorixEngine
{
    internal struct BatchedSubMesh
    {
        public Mesh mesh;
        public int vertexOffset;
        public GameObject gameObject;
        public int subMeshIndex;
        public bool isNegativeScale;
    }
}
