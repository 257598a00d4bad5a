// Frustum planes of a world-to-clip matrix, and the test of a box against planes.
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public sealed class GeometryUtility
    {
        // The camera's frustum: its projection times its world-to-camera matrix.
        public static Plane[] ExtractPlanes(Camera camera)
        {
            return ExtractPlanes(camera.projectionMatrix * camera.worldToCameraMatrix);
        }

        public static Plane[] ExtractPlanes(Matrix4x4 worldToClip)
        {
            Plane[] planes = new Plane[6];
            Internal_ExtractPlanes(planes, worldToClip);
            return planes;
        }

        static void Internal_ExtractPlanes(Plane[] planes, Matrix4x4 worldToClip)
        {
            INTERNAL_CALL_Internal_ExtractPlanes(planes, ref worldToClip);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_ExtractPlanes(Plane[] planes, ref Matrix4x4 worldToClip);

        public static bool TestPlanesAABB(Plane[] planes, Bounds bounds)
        {
            return INTERNAL_CALL_TestPlanesAABB(planes, ref bounds);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_TestPlanesAABB(Plane[] planes, ref Bounds bounds);
    }
}
