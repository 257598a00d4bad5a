// A nine-slice panel built in code: a 4 x 4 vertex grid whose border rows and columns keep
// their size while the middle stretches, filled into the mesh of the object's mesh filter.
using VorixEngine;

public class BoxMeshBuilder : MonoBehaviour
{
    const int kGridSize = 4;
    const int kVertexCount = kGridSize * kGridSize;
    const int kIndexCount = 54;

    public Vector3[] vertices;
    public Vector3[] normals;
    public int[] triangles;
    public Vector2[] uv;
    public Mesh mesh;
    // Top-left corner and size of the texture region, from the texture's top-left, in 0-1.
    public Vector2 uvOrigin;
    public Vector2 uvSize;
    // Border width and height in mesh units and in texture units.
    public Vector2 border;
    public Vector2 uvBorder;
    // The point that sits at offset: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right, 4 centre.
    public int anchor;
    public Vector2 offset;
    public Vector2 size;

    void Start()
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
        vertices = new Vector3[kVertexCount];
        normals = new Vector3[kVertexCount];
        uv = new Vector2[kVertexCount];
        triangles = new int[kIndexCount];
        FillTriangles();
        MeshBuilding.MeshFor(this, ref mesh);
        mesh.Clear();
        mesh.vertices = vertices;
        mesh.normals = normals;
        BuildVertices();
        BuildUv();
        mesh.subMeshCount = 1;
        mesh.SetTriangles(triangles, 0);
        mesh.RecalculateBounds();
    }

    // Ring r joins grid rows r and r + 1; each of its three cells is two triangles.
    void FillTriangles()
    {
        int[] cell = {0, 5, 1, 0, 4, 5};
        int index = 0;
        for (int ring = 0; ring < kGridSize - 1; ++ring)
        {
            for (int column = 0; column < kGridSize - 1; ++column)
            {
                int corner = ring * kGridSize + column;
                foreach (int step in cell)
                    triangles[index++] = corner + step;
            }
        }
    }

    public void BuildVertices()
    {
        float[] xs = {0.0f, border.x, size.x - border.x, size.x};
        float[] ys = {0.0f, border.y, size.y - border.y, size.y};
        Vector2 shift = MeshBuilding.AnchoredOffset(offset, size, anchor, -size.y / 2.0f);
        for (int row = 0; row < kGridSize; ++row)
            for (int column = 0; column < kGridSize; ++column)
                vertices[row * kGridSize + column] = new Vector3(xs[column] + shift.x, ys[row] + shift.y, 0.0f);
        mesh.vertices = vertices;
    }

    public void BuildUv()
    {
        float[] us = {uvOrigin.x, uvOrigin.x + uvBorder.x, uvOrigin.x + uvSize.x - uvBorder.x, uvOrigin.x + uvSize.x};
        float top = 1.0f - uvOrigin.y;
        float[] vs = {top, top - uvBorder.y, top - uvSize.y + uvBorder.y, top - uvSize.y};
        for (int row = 0; row < kGridSize; ++row)
            for (int column = 0; column < kGridSize; ++column)
                uv[row * kGridSize + column] = new Vector2(us[column], vs[row]);
        mesh.uv = uv;
    }
}
