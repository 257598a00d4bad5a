// Runs its particle emitter only while theme 7 is chosen, checked once a second.
using VorixEngine;

public class ParticleToggle : MonoBehaviour
{
    const int kTheme = 7;

    public ParticleEmitter emitter;

    void Start()
    {
        InvokeRepeating("RefreshEmitter", 0.0f, 1.0f);
    }

    public void RefreshEmitter()
    {
        emitter.enabled = ProgressStore.ThemeIndex == kTheme;
    }
}
