// A particle effect started three seconds into the scene, and a second one that a sustained
// shake of the device switches on and a calm device switches off again.
using VorixEngine;

public class ShakeParticles : MonoBehaviour
{
    const float kShakeMagnitude = 1.8f;
    // Each shaking frame adds a step and every frame lets a share decay, so a sustained shake
    // settles near 9.5 and a calm device falls back under 1 in about 45 frames.
    const float kShakeStep = 0.5f;
    const float kDecay = 0.05f;
    const float kSwitchOnLevel = 4.0f;
    const float kSwitchOffLevel = 1.0f;

    public ParticleEmitter startEmitter;
    public ParticleEmitter shakeEmitter;
    public float shakeLevel;

    void Start()
    {
        startEmitter.emit = false;
        Invoke("StartEmitting", 3.0f);
    }

    public void StartEmitting()
    {
        startEmitter.emit = true;
    }

    void Update()
    {
        if (iPhoneInput.acceleration.magnitude > kShakeMagnitude)
        {
            shakeLevel += kShakeStep;
            if (shakeLevel > kSwitchOnLevel)
                shakeEmitter.emit = true;
        }
        shakeLevel = Mathf.Lerp(shakeLevel, 0.0f, kDecay);
        if (shakeLevel < kSwitchOffLevel)
            shakeEmitter.emit = false;
    }
}
