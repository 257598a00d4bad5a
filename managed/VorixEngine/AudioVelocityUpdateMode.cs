// When sources and listeners update their 3D velocity: Auto picks Fixed under a rigid body.
namespace VorixEngine
{
    public enum AudioVelocityUpdateMode
    {
        Auto = 0,
        Fixed = 1,
        Dynamic = 2,
    }
}
