// Grows a placed decoration with the points the player has earned since it was placed, up
// to a set factor on the chosen axes.
using VorixEngine;

public class RotationTween : MonoBehaviour
{
    const float kGrowthDelay = 0.1f;
    const int kMaximumPointsGained = 1000000;

    public float growFactor = 1.0f;
    public bool growX;
    public bool growY;
    public bool growZ;
    public float fullGrowthPoints = 1.0f;
    public int pointsOffset;

    public int addedAtPoints;
    public int itemId;
    public Vector3 scale;

    // The message that carries the placed item's catalogue id.
    public void SetItemId(int id)
    {
        itemId = id;
        Invoke("ApplyGrowth", kGrowthDelay);
    }

    // Scales from the local scale the object has now, so it runs once per id message.
    public void ApplyGrowth()
    {
        addedAtPoints = PlayerPrefs.GetInt(TankContents.AddedAtKey(itemId), 0);
        int gained = Mathf.Clamp(ProgressStore.Points + pointsOffset - addedAtPoints, 0, kMaximumPointsGained);
        float growth = Mathf.Clamp01(gained / fullGrowthPoints);
        scale = transform.localScale;
        if (growX)
            scale.x = Mathf.Lerp(scale.x, scale.x * growFactor, growth);
        if (growY)
            scale.y = Mathf.Lerp(scale.y, scale.y * growFactor, growth);
        if (growZ)
            scale.z = Mathf.Lerp(scale.z, scale.z * growFactor, growth);
        transform.localScale = scale;
    }
}
