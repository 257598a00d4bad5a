// How far the next unlock is: a bar that fills from the last unlock's threshold to the next
// one's, and how long the wait is, in three buckets.
using VorixEngine;

public class UnlockCard : MonoBehaviour
{
    const float kFadeStep = 0.015f;

    public QuadFrameSelector categoryIcon;
    public GameObject soonBucket;
    public GameObject laterBucket;
    public GameObject farBucket;
    public GameObject bar;
    // Says over the bar how many points the next unlock still needs, so that a bar just
    // emptied by an unlock still tells something; its scene text is the format.
    public TextMesh pointsLabel;
    public string pointsFormat;
    public float fill;
    public float targetFill;
    public float delay;
    public float fade;

    // A missing latest item counts as threshold 0.
    public void ShowProgress(CatalogueItem next, CatalogueItem latest)
    {
        fade = -0.5f;
        categoryIcon.frameIndex = 0;
        categoryIcon.frameIndex = Catalogue.CategoryOf(TankContents.instance, next);
        soonBucket.active = false;
        laterBucket.active = false;
        farBucket.active = false;
        float from = latest != null ? latest.unlockPoints : 0.0f;
        targetFill = Mathf.Clamp01(Mathf.InverseLerp(from, next.unlockPoints, ProgressStore.Points));
        delay = 1.0f;
        bar.renderer.material.mainTextureOffset = new Vector2(1.0f, 0.0f);
        int missing = next.unlockPoints - ProgressStore.Points;
        if (pointsLabel)
        {
            if (string.IsNullOrEmpty(pointsFormat))
                pointsFormat = pointsLabel.text;
            pointsLabel.text = string.Format(pointsFormat, missing, missing == 1 ? "" : "s");
        }
        if (missing < 60)
            soonBucket.active = true;
        else if (missing < 1440)
            laterBucket.active = true;
        else
            farBucket.active = true;
    }

    void Update()
    {
        if (delay > 0.0f)
            delay -= Time.deltaTime;
        else if (Mathf.Abs(fill - targetFill) > 0.001f)
        {
            fill = Mathf.Lerp(fill, targetFill, 0.1f);
            bar.renderer.material.mainTextureOffset = new Vector2(1.0f - fill, 0.0f);
        }
        if (fade >= 1.0f)
            return;
        fade += kFadeStep;
        Color tint = new Color(1.0f, 1.0f, 1.0f, fade);
        foreach (GameObject bucket in new GameObject[] {soonBucket, laterBucket, farBucket})
            bucket.renderer.material.SetColor(ShaderNames.kTint, tint);
    }
}
