// A collider made from a mesh: its triangles as they are, or their convex hull, with smooth
// collisions for spheres rolling over the triangles when asked.
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public class MeshCollider : Collider
    {
        public MeshCollider()
        {
        }

        public extern Mesh sharedMesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public Mesh legacyMesh
        {
            get { return sharedMesh; }
            set { sharedMesh = value; }
        }

        public extern bool convex
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool smoothSphereCollisions
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
