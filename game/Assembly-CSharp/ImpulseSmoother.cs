// A decaying push: the value eases toward the impulse while the impulse fades to nothing,
// both by fixed fractions per frame scaled by the rate.
using VorixEngine;

public class ImpulseSmoother
{
    public float impulse;
    public float value;
    public float rate = 1.0f;

    public float Value
    {
        get { return value; }
    }

    public float Impulse
    {
        set { impulse = value; }
    }

    public void Update()
    {
        value = Mathf.Lerp(value, impulse, 0.05f * rate);
        impulse = Mathf.Lerp(impulse, 0.0f, 0.1f * rate);
    }
}
