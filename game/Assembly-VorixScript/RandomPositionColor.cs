// Scrolls the main texture of its renderer's material by a fixed step per frame, wrapping
// each coordinate back below 1.
using VorixEngine;

public class RandomPositionColor : MonoBehaviour
{
    public Vector2 scrollOffset;
    public Vector2 textureScale;
    public Vector2 unusedOffset;
    public Vector2 scrollSpeed;

    public void Main()
    {
    }

    void Update()
    {
        Material material = renderer.material;
        material.mainTextureOffset = scrollOffset;
        material.mainTextureScale = textureScale;
        scrollOffset += scrollSpeed;
        if (scrollOffset.x > 1.0f)
            scrollOffset.x -= 1.0f;
        if (scrollOffset.y > 1.0f)
            scrollOffset.y -= 1.0f;
    }
}
