// Orders the objects of a static batch by shared material, then by lightmap, so that objects
// drawn with the same state end up in the same merged mesh next to each other.
using System.Collections;

namespace VorixEngine
{
    internal class BatchSortComparer : IComparer
    {
        public BatchSortComparer()
        {
        }

        public int Compare(object a, object b)
        {
            if (ReferenceEquals(a, b))
                return 0;
            Renderer ra = GetRenderer(a as GameObject);
            Renderer rb = GetRenderer(b as GameObject);
            int result = GetMaterialID(ra).CompareTo(GetMaterialID(rb));
            if (result == 0)
                result = GetLightmapIndex(ra).CompareTo(GetLightmapIndex(rb));
            return result;
        }

        public static Renderer GetRenderer(GameObject gameObject)
        {
            if (gameObject == null)
                return null;
            MeshFilter filter = gameObject.GetComponent(typeof(MeshFilter)) as MeshFilter;
            if (filter == null)
                return null;
            return filter.renderer;
        }

        public static int GetMaterialID(Renderer renderer)
        {
            if (renderer == null)
                return 0;
            return renderer.sharedMaterial.GetInstanceID();
        }

        public static int GetLightmapIndex(Renderer renderer)
        {
            if (renderer == null)
                return -1;
            return renderer.lightmapIndex;
        }
    }
}
