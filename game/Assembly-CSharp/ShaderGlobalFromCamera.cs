// Sets the tank's global shader colour and values, and the main camera's background to the
// same colour.
using VorixEngine;

public class ShaderGlobalFromCamera : MonoBehaviour
{
    public Color ambientColor;
    public float globalValueA;
    public float globalValueB;

    void Start()
    {
        Shader.SetGlobalColor(ShaderNames.kGlobalColor, ambientColor);
        Shader.SetGlobalFloat(ShaderNames.kGlobalValueA, globalValueA);
        Shader.SetGlobalFloat(ShaderNames.kGlobalValueB, globalValueB);
        Camera.main.backgroundColor = ambientColor;
    }
}
