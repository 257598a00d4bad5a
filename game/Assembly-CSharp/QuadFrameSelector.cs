// Flips the quad of its object between texture-atlas frames: a changed frame index moves
// the quad's texture origin to that frame.
using VorixEngine;

public class QuadFrameSelector : MonoBehaviour
{
    // One texture origin per frame.
    public Vector2[] frames;
    public ColoredQuadMeshBuilder quad;
    // The frame wanted, set by whoever drives the animation, and the frame last applied.
    public int frameIndex;
    public int shownIndex;

    void Start()
    {
        quad = (ColoredQuadMeshBuilder)GetComponent(typeof(ColoredQuadMeshBuilder));
        shownIndex = -1;
    }

    // An index out of range is ignored and tried again every frame.
    void Update()
    {
        if (frameIndex == shownIndex || !quad || frameIndex < 0 || frames == null || frameIndex >= frames.Length)
            return;
        quad.SetUvOrigin(frames[frameIndex]);
        shownIndex = frameIndex;
    }
}
