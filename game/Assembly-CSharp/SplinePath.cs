// A smooth cubic Hermite curve through the world positions of the object's children: the
// point at a fraction of its length, its gizmo, and a flat ribbon mesh extruded along it.
using VorixEngine;

public class SplinePath : MonoBehaviour
{
    const float kGizmoStart = 0.0001f;
    const float kGizmoStep = 0.01f;
    const float kGizmoSphereRadius = 3.0f;

    // By SplineGizmoColor: the engine's named colours, then gold.
    static readonly Color[] kGizmoColors = {Color.white, Color.black, Color.red,    Color.green,
                                            Color.blue,  Color.cyan,  Color.magenta, Color.yellow,
                                            new Color(1.0f, 0.84f, 0.0f)};

    public SplinePoint[] points = new SplinePoint[0];
    public Transform firstMarker;
    public Transform lastMarker;
    public float markerSpacing = 5.0f;
    public float totalLength;
    public int pointCount;
    public Matrix4x4 basis;
    public SplineGizmoColor gizmoColor;

    public float TotalLength
    {
        get { return totalLength; }
    }

    public void Rebuild()
    {
        BuildFromChildren();
    }

    public Vector3 HermitePoint(Vector3 p0, Vector3 m0, Vector3 p1, Vector3 m1, float t)
    {
        Matrix4x4 geometry = new Matrix4x4();
        geometry.SetRow(0, p0);
        geometry.SetRow(1, p1);
        geometry.SetRow(2, m0);
        geometry.SetRow(3, m1);
        Matrix4x4 weights = (basis * geometry).transpose;
        return weights * new Vector4(t * t * t, t * t, t, 1.0f);
    }

    public void BuildFromChildren()
    {
        basis.SetRow(0, new Vector4(2.0f, -2.0f, 1.0f, 1.0f));
        basis.SetRow(1, new Vector4(-3.0f, 3.0f, -2.0f, -1.0f));
        basis.SetRow(2, new Vector4(0.0f, 0.0f, 1.0f, 0.0f));
        basis.SetRow(3, new Vector4(1.0f, 0.0f, 0.0f, 0.0f));
        points = new SplinePoint[transform.childCount];
        pointCount = 0;
        for (int i = 0; i < transform.childCount; ++i)
            AddPoint(transform.GetChild(i).position);
        if (pointCount > 1)
            ComputeTangents();
    }

    public void AddPoint(Vector3 position)
    {
        SplinePoint point = new SplinePoint();
        if (pointCount == 0)
        {
            totalLength = 0.0f;
        }
        else
        {
            SplinePoint previous = points[pointCount - 1];
            previous.segmentLength = (previous.position - position).magnitude;
            totalLength += previous.segmentLength;
        }
        point.position = position;
        points[pointCount] = point;
        ++pointCount;
    }

    // The end tangent follows the start tangent, so with two points it uses the one just made.
    public void ComputeTangents()
    {
        for (int i = 1; i < pointCount - 1; ++i)
        {
            Vector3 toNext = (points[i + 1].position - points[i].position).normalized;
            Vector3 toPrevious = (points[i - 1].position - points[i].position).normalized;
            points[i].tangent = (toNext - toPrevious).normalized;
        }
        points[0].tangent = StartTangent(0);
        points[pointCount - 1].tangent = EndTangent(pointCount - 1);
    }

    public Vector3 StartTangent(int i)
    {
        return 0.5f * (3.0f * (points[i + 1].position - points[i].position) / points[i].segmentLength -
                       points[i + 1].tangent);
    }

    public Vector3 EndTangent(int i)
    {
        return 0.5f * (3.0f * (points[i].position - points[i - 1].position) / points[i - 1].segmentLength -
                       points[i - 1].tangent);
    }

    // Fractions at or beyond the ends give the end points (and log them); a NaN fraction is
    // taken along the path.
    public Vector3 GetPointAt(float u)
    {
        if (u >= 1.0f)
        {
            Vector3 last = points[points.Length - 1].position;
            print(last);
            return last;
        }
        if (u <= 0.0f)
        {
            print(points[0].position);
            return points[0].position;
        }
        float distance = u * totalLength;
        float travelled = 0.0f;
        int i = 0;
        while (i < points.Length && travelled + points[i].segmentLength < distance)
        {
            travelled += points[i].segmentLength;
            ++i;
        }
        if (i >= points.Length - 1)
            i = points.Length - 2;
        float length = points[i].segmentLength;
        float s = (distance - travelled) / length;
        return HermitePoint(points[i].position, points[i].tangent * length, points[i + 1].position,
                            points[i + 1].tangent * length, s);
    }

    void OnDrawGizmos()
    {
        BuildFromChildren();
        SetGizmoColor();
        if (pointCount <= 1)
            return;
        Vector3 previous = GetPointAt(0.0f);
        for (float u = kGizmoStart; u < 1.0f; u += kGizmoStep)
        {
            Vector3 current = GetPointAt(u);
            Gizmos.DrawLine(previous, current);
            previous = current;
        }
        Gizmos.DrawWireSphere(points[0].position, kGizmoSphereRadius);
    }

    // A value outside the list keeps the current gizmo colour.
    void SetGizmoColor()
    {
        int index = (int)gizmoColor;
        if (index >= 0 && index < kGizmoColors.Length)
            Gizmos.color = kGizmoColors[index];
    }

    public Mesh BuildMesh(float width, float step, int uvPeriod)
    {
        return BuildMesh(width, step, uvPeriod, new Rect(0.0f, 0.0f, 1.0f, 0.5f), new Rect(0.0f, 0.5f, 1.0f, 0.5f));
    }

    // The ribbon's vertices are offsets from the object's world position; its cross-section
    // turns only about the up axis.
    public Mesh BuildMesh(float width, float step, int uvPeriod, Rect regularUv, Rect periodicUv)
    {
        BuildFromChildren();
        if (points.Length < 2)
            return null;
        int segments = (int)(totalLength / step);
        Vector3[] vertices = new Vector3[4 * segments];
        Vector2[] uv = new Vector2[4 * segments];
        int[] triangles = new int[6 * segments];
        Vector3[] profile = {new Vector3(-width / 2.0f, 0.0f, 0.0f), new Vector3(width / 2.0f, 0.0f, 0.0f)};
        Vector2[] regularCorners = Corners(regularUv);
        Vector2[] periodicCorners = Corners(periodicUv);

        Vector3 origin = transform.position;
        float u = 0.0f;
        float du = 1.0f / segments;
        Vector3 previous = GetPointAt(0.0f) - origin;
        u += du;
        int k = 0;
        int t = 0;
        for (int i = 0; i < segments; ++i)
        {
            if (u > 1.0f)
                u = 1.0f;
            Vector3 current = GetPointAt(u) - origin;
            Quaternion heading = Heading(current - previous);
            if (i == 0)
            {
                vertices[0] = heading * profile[0] + previous;
                vertices[1] = heading * profile[1] + previous;
            }
            else
            {
                vertices[k] = vertices[k - 2];
                vertices[k + 1] = vertices[k - 1];
            }
            k += 2;
            for (int j = 0; j < 2; ++j)
                vertices[k++] = heading * profile[j] + current;
            Vector2[] corners = uvPeriod != 0 && i % uvPeriod == 0 ? periodicCorners : regularCorners;
            for (int c = 0; c < 4; ++c)
                uv[k - 4 + c] = corners[c];
            triangles[t++] = k - 4;
            triangles[t++] = k - 1;
            triangles[t++] = k - 3;
            triangles[t++] = k - 2;
            triangles[t++] = k - 1;
            triangles[t++] = k - 4;
            previous = current;
            u += du;
        }

        Mesh mesh = new Mesh();
        mesh.Clear();
        mesh.vertices = vertices;
        mesh.uv = uv;
        mesh.subMeshCount = 1;
        mesh.SetTriangles(triangles, 0);
        mesh.Optimize();
        return mesh;
    }

    static Vector2[] Corners(Rect area)
    {
        return new Vector2[] {new Vector2(area.x, area.y), new Vector2(area.x + area.width, area.y),
                              new Vector2(area.x, area.y + area.height),
                              new Vector2(area.x + area.width, area.y + area.height)};
    }

    // The turn about the up axis from the forward axis to the direction of travel.
    static Quaternion Heading(Vector3 direction)
    {
        float angle = Vector3.Angle(direction, Vector3.forward);
        if (Vector3.Cross(direction, Vector3.forward).y > 0.0f)
            angle = -angle;
        return Quaternion.AngleAxis(angle, Vector3.up);
    }
}
