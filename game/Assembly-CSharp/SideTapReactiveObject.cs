// A side surface that drops an item travelling sideways from where the player taps it.
using VorixEngine;

public class SideTapReactiveObject : TapReactiveObject
{
    protected override Vector3 DropPoint(Vector3 hitPoint)
    {
        return new Vector3(40.0f, hitPoint.y, Random.Range(0.0f, 40.0f));
    }
}
