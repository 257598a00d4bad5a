// The procedural mesh builders for their tests: panels and quads built on objects with a
// mesh filter, read back from the filter's mesh, and the frame selector's steps.
using System;
using VorixEngine;

namespace GameTests
{
    public static class MeshBuilderProbes
    {
        static GameObject WithFilter(string name)
        {
            GameObject holder = new GameObject(name);
            holder.AddComponent(typeof(MeshFilter));
            return holder;
        }

        static Mesh FilterMesh(Component builder)
        {
            return ((MeshFilter)builder.GetComponent(typeof(MeshFilter))).sharedMesh;
        }

        static string Of(Vector2 value)
        {
            return "(" + ProbeText.Of(value.x) + ", " + ProbeText.Of(value.y) + ")";
        }

        // "sizeX sizeY borderX borderY anchor" in; vertices 0, 5 and 15 and the index count out.
        public static string Box(string setting)
        {
            float[] values = Array.ConvertAll(setting.Split(' '), float.Parse);
            BoxMeshBuilder box = (BoxMeshBuilder)WithFilter("box").AddComponent(typeof(BoxMeshBuilder));
            box.size = new Vector2(values[0], values[1]);
            box.border = new Vector2(values[2], values[3]);
            box.anchor = (int)values[4];
            box.Build();
            Vector3[] vertices = FilterMesh(box).vertices;
            return ProbeText.Of(vertices[0]) + " " + ProbeText.Of(vertices[5]) + " " + ProbeText.Of(vertices[15]) +
                   " " + FilterMesh(box).triangles.Length;
        }

        // uv 0, 5 and 15 of a panel whose region is the whole texture with quarter borders.
        public static string BoxUv()
        {
            BoxMeshBuilder box = (BoxMeshBuilder)WithFilter("box").AddComponent(typeof(BoxMeshBuilder));
            box.uvSize = new Vector2(1.0f, 1.0f);
            box.uvBorder = new Vector2(0.25f, 0.25f);
            box.Build();
            Vector2[] uv = FilterMesh(box).uv;
            return Of(uv[0]) + " " + Of(uv[5]) + " " + Of(uv[15]);
        }

        // A centred quad of size (2, 1): its four corners, then its colours after SetAlpha(0.5),
        // then whether a rebuild refilled the same mesh.
        public static string Quad()
        {
            ColoredQuadMeshBuilder quad =
                (ColoredQuadMeshBuilder)WithFilter("quad").AddComponent(typeof(ColoredQuadMeshBuilder));
            quad.size = new Vector2(2.0f, 1.0f);
            quad.anchor = 4;
            quad.Build();
            Mesh mesh = FilterMesh(quad);
            string text = "";
            foreach (Vector3 vertex in mesh.vertices)
                text += ProbeText.Of(vertex) + " ";
            quad.SetAlpha(0.5f);
            Color color = mesh.colors[3];
            text += ProbeText.Of(color.r) + "," + ProbeText.Of(color.g) + "," + ProbeText.Of(color.b) + "," +
                    ProbeText.Of(color.a);
            quad.Build();
            return text + " " + ProbeText.Of(FilterMesh(quad) == mesh);
        }

        // A quad whose alpha is set as soon as it is added, before any frame has started it.
        public static string QuadAlphaAtOnce()
        {
            ColoredQuadMeshBuilder quad =
                (ColoredQuadMeshBuilder)WithFilter("early").AddComponent(typeof(ColoredQuadMeshBuilder));
            quad.SetAlpha(0.25f);
            return ProbeText.Of(FilterMesh(quad).colors[0].a);
        }

        static QuadFrameSelector s_Selector;
        static ColoredQuadMeshBuilder s_Quad;

        // A quad with two frames and its selector; both start at the next frame.
        public static string Selector()
        {
            GameObject holder = WithFilter("frames");
            s_Quad = (ColoredQuadMeshBuilder)holder.AddComponent(typeof(ColoredQuadMeshBuilder));
            s_Quad.uvSize = new Vector2(0.5f, 0.5f);
            s_Selector = (QuadFrameSelector)holder.AddComponent(typeof(QuadFrameSelector));
            s_Selector.frames = new Vector2[] {new Vector2(0.0f, 0.0f), new Vector2(0.5f, 0.5f)};
            return "";
        }

        // Asks for the frame; "shownIndex uvOrigin" after the next frame is read by Shown.
        public static string Want(int frame)
        {
            s_Selector.frameIndex = frame;
            return "";
        }

        public static string Shown()
        {
            return s_Selector.shownIndex + " " + Of(s_Quad.uvOrigin) + " " + Of(FilterMesh(s_Quad).uv[0]);
        }

        // A panel without a mesh filter: the first build fails after making its mesh.
        public static string BoxWithoutFilter()
        {
            BoxMeshBuilder box = (BoxMeshBuilder)new GameObject("bare").AddComponent(typeof(BoxMeshBuilder));
            string failure = "none";
            try
            {
                box.Build();
            }
            catch (NullReferenceException)
            {
                failure = "null reference";
            }
            return failure + " " + ProbeText.Of(box.mesh != null);
        }
    }
}
