// A spline path over children placed for each test: its length and end tangents, points along
// it and the ribbon mesh.
using System.Globalization;
using VorixEngine;

namespace GameTests
{
    public static class SplineProbes
    {
        static SplinePath s_Path;

        static float Number(string text)
        {
            return float.Parse(text, CultureInfo.InvariantCulture);
        }

        // "x y z; x y z; ..." are the children's world positions; the path's own object is at the first.
        public static string Path(string children)
        {
            string[] points = children.Split(';');
            GameObject holder = new GameObject("path");
            s_Path = (SplinePath)holder.AddComponent(typeof(SplinePath));
            for (int i = 0; i < points.Length; ++i)
            {
                string[] parts = points[i].Trim().Split(' ');
                Vector3 position = new Vector3(Number(parts[0]), Number(parts[1]), Number(parts[2]));
                if (i == 0)
                    holder.transform.position = position;
                GameObject child = new GameObject("point " + i);
                child.transform.position = position;
                child.transform.parent = holder.transform;
            }
            s_Path.Rebuild();
            return "";
        }

        // "totalLength firstTangent lastTangent".
        public static string Shape()
        {
            SplinePoint[] points = s_Path.points;
            return ProbeText.Of(s_Path.TotalLength) + " " + ProbeText.Of(points[0].tangent) + " " +
                   ProbeText.Of(points[s_Path.pointCount - 1].tangent);
        }

        public static string At(float u)
        {
            return ProbeText.Of(s_Path.GetPointAt(u));
        }

        // The curve's ends for tangents that pull far off the line.
        public static string HermiteEnds()
        {
            Vector3 p0 = new Vector3(1.0f, 2.0f, 3.0f);
            Vector3 p1 = new Vector3(-4.0f, 5.0f, 6.0f);
            Vector3 m0 = new Vector3(30.0f, -70.0f, 11.0f);
            Vector3 m1 = new Vector3(-9.0f, 40.0f, 25.0f);
            return ProbeText.Of(s_Path.HermitePoint(p0, m0, p1, m1, 0.0f)) + " " +
                   ProbeText.Of(s_Path.HermitePoint(p0, m0, p1, m1, 1.0f)) + " " +
                   ProbeText.Of(s_Path.HermitePoint(p0, m0, p1, m1, 0.5f));
        }

        static string Uv(Vector2 uv)
        {
            return ProbeText.Of(uv.x) + "," + ProbeText.Of(uv.y);
        }

        // "width step uvPeriod" in; "vertices indices | first two vertices | v of each segment's first corner".
        public static string Ribbon(string setting)
        {
            string[] parts = setting.Split(' ');
            Mesh mesh = s_Path.BuildMesh(Number(parts[0]), Number(parts[1]), int.Parse(parts[2]));
            if (mesh == null)
                return "null";
            Vector3[] vertices = mesh.vertices;
            Vector2[] uv = mesh.uv;
            int[] triangles = mesh.triangles;
            string text = vertices.Length + " " + triangles.Length;
            if (vertices.Length == 0)
                return text;
            text += " | " + ProbeText.Of(vertices[0]) + " " + ProbeText.Of(vertices[1]) + " |";
            for (int corner = 0; corner < uv.Length; corner += 4)
                text += " " + Uv(uv[corner]);
            return text;
        }

        // The triangles of the first segment, each turned to start at its lowest index (the mesh's
        // optimisation may turn them), and the vertices of the second segment.
        public static string FirstSegments()
        {
            Mesh mesh = s_Path.BuildMesh(2.0f, 1.0f, 0);
            int[] triangles = mesh.triangles;
            Vector3[] vertices = mesh.vertices;
            string text = "";
            for (int first = 0; first < 6; first += 3)
            {
                int lowest = first;
                for (int i = first + 1; i < first + 3; ++i)
                {
                    if (triangles[i] < triangles[lowest])
                        lowest = i;
                }
                for (int i = 0; i < 3; ++i)
                    text += triangles[first + (lowest - first + i) % 3] + " ";
            }
            for (int i = 4; i < 8; ++i)
                text += ProbeText.Of(vertices[i]) + " ";
            return text.Trim();
        }
    }
}
