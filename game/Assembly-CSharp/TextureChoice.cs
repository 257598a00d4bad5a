// A fish's skin: the texture for the food it ate last and the tank's away state, kept per
// skin slot in the player preferences; a new skin cross-fades in over 500 frames.
using VorixEngine;

public class TextureChoice : MonoBehaviour
{
    public const string kSkinSlot0Key = "FishSkin0";
    public const string kSkinSlot1Key = "FishSkin1";

    const float kFadeStep = 0.002f;

    public Material material0;
    public Material material1;
    // One texture per away state for each food kind.
    public Texture[] kind0Textures;
    public Texture[] kind1Textures;
    public Texture[] kind2Textures;
    public Texture theme5Texture;
    public Texture theme8Texture;
    public Shader baseShader0;
    public Shader blendShader0;
    public Shader baseShader1;
    public Shader blendShader1;
    public Texture currentTexture;
    public Texture nextTexture;
    public int skinSlot;
    public bool fading;
    public float fade;

    void Start()
    {
        fading = false;
        ApplyStoredKind();
    }

    public Texture ChooseTexture(int kind)
    {
        int state = (int)ProgressStore.instance.ComputeAwayState();
        int theme = ProgressStore.ThemeIndex;
        if (theme == 5)
            return theme5Texture;
        if (theme == 8)
            return theme8Texture;
        Texture[] textures = kind == 0 ? kind0Textures : kind == 1 ? kind1Textures : kind == 2 ? kind2Textures : null;
        if (textures != null && state >= 0 && state < textures.Length)
            return textures[state];
        // A fish given no skins keeps the texture its materials have.
        return kind0Textures != null && kind0Textures.Length > 0 ? kind0Textures[0] : null;
    }

    public void SetBothTextures(Texture texture)
    {
        if (texture == null)
            return;
        material0.SetTexture(ShaderNames.kMainTexture, texture);
        material1.SetTexture(ShaderNames.kMainTexture, texture);
    }

    static string SlotKey(int slot)
    {
        return slot == 0 ? kSkinSlot0Key : slot == 1 ? kSkinSlot1Key : null;
    }

    public void ApplyStoredKind()
    {
        string key = SlotKey(skinSlot);
        int kind = key != null ? PlayerPrefs.GetInt(key, 0) : 0;
        currentTexture = ChooseTexture(kind);
        SetBothTextures(currentTexture);
    }

    // A skin change runs to its end before the next one is taken.
    public void ApplyFoodKind(int kind)
    {
        if (fading)
            return;
        nextTexture = ChooseTexture(kind);
        material0.shader = blendShader0;
        material1.shader = blendShader1;
        fade = 0.0f;
        foreach (Material material in new Material[] {material0, material1})
        {
            material.SetTexture(ShaderNames.kMainTexture, currentTexture);
            material.SetTexture(ShaderNames.kBlendTexture, nextTexture);
            material.SetColor(ShaderNames.kTint, new Color(1.0f, 1.0f, 1.0f, fade));
        }
        fading = true;
        string key = SlotKey(skinSlot);
        if (key != null)
            PlayerPrefs.SetInt(key, kind);
    }

    void Update()
    {
        if (!fading)
            return;
        if (fade >= 1.0f)
        {
            currentTexture = nextTexture;
            material0.shader = baseShader0;
            material1.shader = baseShader1;
            fade = 0.0f;
            SetBothTextures(currentTexture);
            fading = false;
            return;
        }
        Color tint = new Color(1.0f, 1.0f, 1.0f, fade);
        material0.SetColor(ShaderNames.kTint, tint);
        material1.SetColor(ShaderNames.kTint, tint);
        fade += kFadeStep;
    }
}
