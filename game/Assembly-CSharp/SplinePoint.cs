// One point of a spline path: where a child transform was, its tangent and the length of
// the straight segment to the next point.
using VorixEngine;

public class SplinePoint
{
    public Vector3 position;
    public Vector3 tangent;
    public float segmentLength;
}
