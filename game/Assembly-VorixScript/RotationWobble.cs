// A tank item's pop-in: it collapses to a sliver on start, springs back with a damped wobble
// for 180 frames, snaps to its rest scale at frame 200 and drops this component.
using VorixEngine;

public class RotationWobble : MonoBehaviour
{
    const float kSliver = 0.01f;
    const float kLargest = 2.0f;

    public int finishCountdown;
    public int wobbleFrames;
    public float baseLevel;
    public float wobbleAmount;
    public Vector3 restScale;
    public float wobblePhase;

    public void Main()
    {
    }

    void Awake()
    {
        finishCountdown = 3;
        restScale = transform.localScale;
    }

    void Start()
    {
        finishCountdown = 200;
        wobbleFrames = 180;
        wobbleAmount = 1.0f;
        wobblePhase = 0.0f;
        SetScaleX(kSliver);
        SetScaleY(kSliver);
    }

    void Update()
    {
        if (finishCountdown > 0)
        {
            --finishCountdown;
            if (finishCountdown == 0)
            {
                transform.localScale = restScale;
                Destroy(this);
            }
        }
        if (wobbleFrames > 0)
        {
            --wobbleFrames;
            float level = baseLevel + Mathf.Sin(3.0f * wobblePhase) * wobbleAmount;
            wobbleAmount = Mathf.Lerp(wobbleAmount, 0.0f, 0.08f);
            baseLevel = Mathf.Lerp(baseLevel, 1.0f, 0.3f);
            level = Mathf.Clamp(level, kSliver, kLargest);
            wobblePhase += 2.0f;
            SetScaleX(restScale.x * level);
            SetScaleY(restScale.y * level);
        }
    }

    // The two axes are written one at a time, as the item's animation expects.
    void SetScaleX(float x)
    {
        Vector3 scale = transform.localScale;
        scale.x = x;
        transform.localScale = scale;
    }

    void SetScaleY(float y)
    {
        Vector3 scale = transform.localScale;
        scale.y = y;
        transform.localScale = scale;
    }
}
