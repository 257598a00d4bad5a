// What a joint drive drives: position, velocity or both.
namespace VorixEngine
{
    public enum DriveFlags
    {
        Position = 1,
        Velocity = 2,
        PositionAndVelocity = 3,
    }
}
