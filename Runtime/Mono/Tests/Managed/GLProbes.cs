// Scripts for the immediate-mode tests: a quad drawn with a material's pass, the refused
// primitive mode, and the matrix stacks at their limits.
using System;
using VorixEngine;

namespace VorixTests
{
    public static class GLProbes
    {
        const string kGreen = "Shader \"Flat Green\" { SubShader { Pass { Lighting Off ZTest Always Cull Off " +
                              "Color (0, 1, 0, 1) } } }";

        // A full-screen quad in the 0..1 square; leaves the device matrices as they were.
        public static void DrawQuad(int mode)
        {
            Material material = new Material(kGreen);
            GL.PushMatrix();
            GL.LoadOrtho();
            material.SetPass(0);
            GL.Begin(mode);
            GL.Vertex3(0, 0, 0);
            GL.Vertex3(1, 0, 0);
            GL.Vertex3(1, 1, 0);
            GL.Vertex3(0, 1, 0);
            GL.End();
            GL.PopMatrix();
        }

        public static string RefusedMode()
        {
            try
            {
                GL.Begin(2);
                return "accepted";
            }
            catch (VorixException e)
            {
                return e.Message;
            }
        }

        public static void Push(int count)
        {
            for (int i = 0; i < count; ++i)
                GL.PushMatrix();
        }

        public static void Pop(int count)
        {
            for (int i = 0; i < count; ++i)
                GL.PopMatrix();
        }

        // A projection change between push and pop is undone by the pop.
        public static string PopRestoresTheProjection()
        {
            GL.PushMatrix();
            Matrix4x4 before = GL.modelview;
            GL.LoadProjectionMatrix(Matrix4x4.TRS(new Vector3(1, 0, 0), Quaternion.identity, Vector3.one));
            GL.modelview = Matrix4x4.TRS(new Vector3(0, 5, 0), Quaternion.identity, Vector3.one);
            GL.PopMatrix();
            return (GL.modelview == before).ToString();
        }
    }
}

namespace VorixTests
{
    // Scripted mesh and texture drawing: refusals, and meshes queued on a camera.
    public static class GraphicsProbes
    {
        public static void Refusals()
        {
            Mesh mesh = new Mesh();
            Graphics.DrawMeshNow(mesh, Vector3.zero, Quaternion.identity);
            Graphics.Blit(null, null, null);
            Graphics.BlitMultiTap(null, null, null, new Vector2[0]);
            Graphics.DrawTexture(new Rect(0, 0, 4, 4), null);
            VorixEngine.Object.DestroyImmediate(mesh);
        }

        // Queues the mesh twice on the camera and once for every camera.
        public static void Queue(Camera camera, Mesh mesh)
        {
            Graphics.DrawMesh(mesh, Vector3.zero, Quaternion.identity, null, 0, camera);
            Graphics.DrawMesh(mesh, Matrix4x4.identity, null, 3, camera, 0, new MaterialPropertyBlock());
            Graphics.DrawMesh(mesh, Vector3.one, Quaternion.identity, null, 0);
        }
    }
}
