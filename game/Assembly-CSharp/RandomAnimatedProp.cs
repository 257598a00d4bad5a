// A decoration that replays its animation after a start delay, flips a two-frame texture
// while the animation drives it, and, once switched on, bursts bubble emitters at random
// points of the tank at random intervals.
using VorixEngine;

public class RandomAnimatedProp : MonoBehaviour
{
    const string kSecondTexture = "_DetailTex";
    static readonly Vector2 kFirstFrame = new Vector2(0.0f, 0.0f);
    static readonly Vector2 kSecondFrame = new Vector2(0.0f, 0.5f);

    public ParticleEmitter[] emitters;
    public float[] emitTimers;
    public Renderer[] renderers;
    public float minDelay;
    public float maxDelay;
    public float animDelay;
    public float animTimer;
    public bool emitting;
    // Animated by the clip: above 0 shows the first texture frame.
    public float frameValue;

    void Start()
    {
        emitTimers = new float[emitters.Length];
        for (int i = 0; i < emitTimers.Length; ++i)
            emitTimers[i] = Random.Range(minDelay, maxDelay);
        SetFrame(kSecondFrame);
        animTimer = animDelay;
    }

    void Update()
    {
        animTimer -= Time.deltaTime;
        if (animTimer < 0.0f && !animation.isPlaying)
        {
            animation.Stop();
            animation.Play();
        }
        if (animation.isPlaying)
            SetFrame(frameValue > 0.0f ? kFirstFrame : kSecondFrame);
        if (emitting)
            Burst();
    }

    public void StartEmitting()
    {
        emitting = true;
    }

    public void StopEmitting()
    {
        animTimer = animDelay;
        emitting = false;
        animation.Stop();
    }

    void SetFrame(Vector2 offset)
    {
        foreach (Renderer shown in renderers)
        {
            shown.material.SetTextureOffset(ShaderNames.kMainTexture, offset);
            shown.material.SetTextureOffset(kSecondTexture, offset);
        }
    }

    void Burst()
    {
        for (int i = 0; i < emitTimers.Length; ++i)
        {
            emitTimers[i] -= Time.deltaTime;
            if (emitTimers[i] >= 0.0f)
                continue;
            emitTimers[i] = Random.Range(minDelay, maxDelay);
            emitters[i].transform.position =
                new Vector3(Random.Range(-30.0f, 30.0f), Random.Range(25.0f, 40.0f), Random.Range(55.0f, 57.0f));
            emitters[i].Emit();
        }
    }
}
