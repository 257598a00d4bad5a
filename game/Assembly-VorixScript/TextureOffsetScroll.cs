// Scrolls one texture of its renderer's material slowly, wrapping each coordinate back below 1.
using VorixEngine;

public class TextureOffsetScroll : MonoBehaviour
{
    const string kTexture = "_MainTex";
    static readonly Vector2 kStep = new Vector2(0.002f, 0.001f);

    public Vector2 offset;

    public void Main()
    {
    }

    void Update()
    {
        renderer.material.SetTextureOffset(kTexture, offset);
        offset += kStep;
        if (offset.x > 1.0f)
            offset.x -= 1.0f;
        if (offset.y > 1.0f)
            offset.y -= 1.0f;
    }
}
