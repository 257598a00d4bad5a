// How a rigid body's pose is smoothed between physics steps.
namespace VorixEngine
{
    public enum InterpolationMode
    {
        None = 0,
        Interpolate = 1,
        Extrapolate = 2,
    }
}
