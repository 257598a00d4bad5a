// Tints a theme object's first two materials with the progress store's slowly changing
// shared colour; outside a theme it switches itself off.
using VorixEngine;

public class MaterialChoice : MonoBehaviour
{
    public Material material0;
    public Material material1;

    void Start()
    {
        Renderer shown = renderer;
        if (shown)
        {
            Material[] materials = shown.materials;
            if (materials.Length >= 1)
                material0 = materials[0];
            if (materials.Length >= 2)
                material1 = materials[1];
        }
        if (PlayerPrefs.GetInt(ProgressStore.kThemeIndexKey, 0) == 0)
            enabled = false;
    }

    void Update()
    {
        Color tint = ProgressStore.instance.sharedTint;
        if (material0)
            material0.SetColor(ShaderNames.kTint, tint);
        if (material1)
            material1.SetColor(ShaderNames.kTint, tint);
    }
}
