// Drifts the progress store's shared tint from one random palette colour to the next.
using VorixEngine;

public class TintCycler : MonoBehaviour
{
    public Color[] palette;
    public Color fromColor;
    public Color toColor;
    public float blend;
    public float cycleSpeed;

    void Start()
    {
        fromColor = RandomColor();
        toColor = RandomColor();
    }

    void Update()
    {
        ProgressStore.instance.sharedTint = Color.Lerp(fromColor, toColor, blend);
        blend += Time.smoothDeltaTime * cycleSpeed;
        if (blend <= 1.0f)
            return;
        blend = 0.0f;
        fromColor = toColor;
        toColor = RandomColor();
    }

    Color RandomColor()
    {
        return palette[Random.Range(0, palette.Length)];
    }
}
