// How a configurable joint pulls bodies back that drift too far from its constraints.
namespace VorixEngine
{
    public enum ProjectionKind
    {
        None = 0,
        PositionAndRotation = 1,
    }
}
