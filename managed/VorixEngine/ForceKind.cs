// How a force reaches a rigid body. The kit's smoothed impulse (3) and smoothed velocity
// change (4) pass unchanged but have no names.
namespace VorixEngine
{
    public enum ForceKind
    {
        // Mass times acceleration, applied over the step.
        Force = 0,
        // An instant change of momentum.
        Impulse = 1,
        // An instant change of velocity, whatever the mass.
        VelocityChange = 2,
        // Applied over the step, whatever the mass.
        Acceleration = 5,
    }
}
