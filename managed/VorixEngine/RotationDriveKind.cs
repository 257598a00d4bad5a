// Which drives turn a configurable joint: the x and yz drives, or the slerp drive.
namespace VorixEngine
{
    public enum RotationDriveKind
    {
        XAndYZ = 0,
        Slerp = 1,
    }
}
