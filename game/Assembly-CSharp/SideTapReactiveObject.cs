// A side surface that drops an item travelling sideways from where the player taps it: the item
// starts under the finger, on the tap's ray at a depth inside the tank, so it is in view from
// the start.
using VorixEngine;

public class SideTapReactiveObject : TapReactiveObject
{
    // Depths between the glass and the back wall the item may start at.
    const float kNearest = 12.0f;
    const float kFarthest = 40.0f;
    // Inside the right-hand wall.
    const float kRightmost = 35.0f;

    protected override Vector3 DropPoint(Vector3 hitPoint)
    {
        Vector3 eye = Camera.main.transform.position;
        Vector3 along = hitPoint - eye;
        float depth = Random.Range(kNearest, kFarthest);
        Vector3 start = along.z > 0.0f ? eye + along * ((depth - eye.z) / along.z) : new Vector3(hitPoint.x, hitPoint.y, depth);
        start.x = Mathf.Min(start.x, kRightmost);
        return start;
    }
}
