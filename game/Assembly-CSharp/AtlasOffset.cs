// Shows one cell of a texture atlas: the cell index steps along x, the y offset is fixed.
// It runs every frame, so a cell written by another script shows in the same frame.
using VorixEngine;

public class AtlasOffset : MonoBehaviour
{
    public int cell;
    public float offsetY = 0.22f;
    public float cellWidth = 0.099f;

    void Update()
    {
        renderer.material.mainTextureOffset = new Vector2(cell * cellWidth, offsetY);
    }
}
