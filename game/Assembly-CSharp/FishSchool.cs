// The list of every fish in the tank, for the fish to keep their distance from each other.
using System.Collections.Generic;
using VorixEngine;

public class FishSchool : MonoBehaviour
{
    // Fish nearer than this count as the fish itself.
    const float kSelfDistance = 0.2f;
    const float kFarAway = 10000000.0f;

    public static FishSchool instance;

    public List<FishController> fish = new List<FishController>();

    void Awake()
    {
        if (instance)
            SingletonNotice.ReportDuplicate(this);
        instance = this;
    }

    public void Add(FishController member)
    {
        fish.Add(member);
    }

    // The position of the nearest other fish, or zero when there is none.
    public Vector3 NearestOtherPosition(Vector3 position)
    {
        float best = kFarAway;
        Vector3 nearest = Vector3.zero;
        foreach (FishController member in fish)
        {
            Vector3 other = member.transform.position;
            float distance = Vector3.Distance(other, position);
            if (distance > kSelfDistance && distance < best)
            {
                best = distance;
                nearest = other;
            }
        }
        return nearest;
    }
}
