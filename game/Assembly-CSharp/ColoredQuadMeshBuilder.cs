// One textured, vertex-coloured quad for user-interface items, filled into the mesh of the
// object's mesh filter; its texture origin and alpha change without a rebuild.
using VorixEngine;

public class ColoredQuadMeshBuilder : MonoBehaviour
{
    public Vector3[] vertices;
    public Vector3[] normals;
    public Color[] colors;
    public int[] triangles;
    public Vector2[] uv;
    public Mesh mesh;
    // Top-left of the texture region, from the texture's top-left, and its size.
    public Vector2 uvOrigin;
    public Vector2 uvSize;
    // The point that sits at offset: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right, 4 centre.
    public int anchor;
    public Vector2 offset;
    public Vector2 size;

    // Built when the component wakes, before any script's Start, so that a panel can set the
    // quad's alpha from its own Start whatever the order of the two.
    void Awake()
    {
        Build();
    }

    // Rebuilds on request by name.
    public void Rebuild()
    {
        Build();
    }

    public void Build()
    {
        vertices = new Vector3[4];
        normals = new Vector3[4];
        uv = new Vector2[4];
        triangles = new int[] {0, 1, 3, 1, 2, 3};
        colors = new Color[4];
        for (int i = 0; i < colors.Length; ++i)
            colors[i] = new Color(1.0f, 1.0f, 1.0f, 1.0f);
        MeshBuilding.MeshFor(this, ref mesh);
        mesh.Clear();
        mesh.vertices = vertices;
        mesh.normals = normals;
        SetAlpha(1.0f);
        BuildVertices();
        BuildUv();
        mesh.subMeshCount = 1;
        mesh.SetTriangles(triangles, 0);
        mesh.RecalculateBounds();
    }

    public void SetUvOrigin(Vector2 origin)
    {
        uvOrigin = origin;
        BuildUv();
    }

    public void SetAlpha(float alpha)
    {
        for (int i = 0; i < colors.Length; ++i)
            colors[i].a = alpha;
        mesh.colors = colors;
    }

    // The quad hangs down and to the right of its origin.
    public void BuildVertices()
    {
        Vector2 shift = MeshBuilding.AnchoredOffset(offset, size, anchor, size.y / 2.0f);
        vertices[0] = new Vector3(shift.x, shift.y, 0.0f);
        vertices[1] = new Vector3(size.x + shift.x, shift.y, 0.0f);
        vertices[2] = new Vector3(size.x + shift.x, -size.y + shift.y, 0.0f);
        vertices[3] = new Vector3(shift.x, -size.y + shift.y, 0.0f);
        mesh.vertices = vertices;
    }

    public void BuildUv()
    {
        float top = 1.0f - uvOrigin.y;
        uv[0] = new Vector2(uvOrigin.x, top);
        uv[1] = new Vector2(uvOrigin.x + uvSize.x, top);
        uv[2] = new Vector2(uvOrigin.x + uvSize.x, top - uvSize.y);
        uv[3] = new Vector2(uvOrigin.x, top - uvSize.y);
        mesh.uv = uv;
    }
}
