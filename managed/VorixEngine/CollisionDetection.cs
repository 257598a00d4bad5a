// How a rigid body's collisions are found: per step, continuously against static geometry, or
// continuously against moving bodies too.
namespace VorixEngine
{
    public enum CollisionDetection
    {
        Discrete = 0,
        Continuous = 1,
        ContinuousDynamic = 2,
    }
}
