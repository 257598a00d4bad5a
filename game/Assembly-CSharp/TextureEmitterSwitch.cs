// Switches its object's texture and particle emitter on and off together.
using VorixEngine;

public class TextureEmitterSwitch : MonoBehaviour
{
    public int unusedSetting;
    public Texture onTexture;
    public Texture offTexture;
    public ParticleEmitter emitter;

    public void SwitchOn()
    {
        renderer.material.SetTexture(ShaderNames.kMainTexture, onTexture);
        emitter.emit = true;
    }

    public void SwitchOff()
    {
        renderer.material.SetTexture(ShaderNames.kMainTexture, offTexture);
        emitter.emit = false;
    }
}
