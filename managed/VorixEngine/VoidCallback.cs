// A callback without parameters.
namespace VorixEngine
{
    public delegate void VoidCallback();
}
