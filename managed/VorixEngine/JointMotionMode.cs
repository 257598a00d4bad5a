// How a configurable joint treats one degree of freedom.
namespace VorixEngine
{
    public enum JointMotionMode
    {
        Locked = 0,
        Limited = 1,
        Free = 2,
    }
}
