// The frame a transform's translations and rotations are given in.
namespace VorixEngine
{
    public enum Space
    {
        World = 0,
        Self = 1
    }
}
