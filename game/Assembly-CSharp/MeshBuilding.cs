// What the procedural mesh builders share: the anchored placement of a flat shape and the
// mesh they fill, made once and handed to the object's mesh filter.
using VorixEngine;

public static class MeshBuilding
{
    // The offset moved so that the anchor's corner sits at it: 0 top-left, 1 top-right,
    // 2 bottom-left, 3 bottom-right, 4 centre (moved by centreShiftY on y); others unchanged.
    public static Vector2 AnchoredOffset(Vector2 offset, Vector2 size, int anchor, float centreShiftY)
    {
        Vector2 shift = offset;
        switch (anchor)
        {
        case 1:
            shift.x -= size.x;
            break;
        case 2:
            shift.y += size.y;
            break;
        case 3:
            shift.x -= size.x;
            shift.y += size.y;
            break;
        case 4:
            shift.x -= size.x / 2.0f;
            shift.y += centreShiftY;
            break;
        }
        return shift;
    }

    // The builder's mesh: the one it has, or a new one given to its object's mesh filter. With
    // no mesh filter the new mesh is kept and the hand-over fails with a null reference.
    public static Mesh MeshFor(Component builder, ref Mesh mesh)
    {
        if (mesh != null)
            return mesh;
        mesh = new Mesh();
        MeshFilter filter = (MeshFilter)builder.GetComponent(typeof(MeshFilter));
        filter.mesh = mesh;
        return mesh;
    }
}
