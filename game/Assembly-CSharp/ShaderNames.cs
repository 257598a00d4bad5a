// The shader property names the game's scripts set.
public static class ShaderNames
{
    public const string kMainTexture = "_MainTex";
    public const string kBlendTexture = "_BlendTex";
    public const string kTint = "_Color";
    public const string kGlobalColor = "_TankAmbient";
    public const string kGlobalValueA = "_TankValueA";
    public const string kGlobalValueB = "_TankValueB";
}
