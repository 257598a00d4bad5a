// How animation states and curves behave past their end: the engine's wrap-mode numbers.
namespace VorixEngine
{
    public enum WrapMode
    {
        // The clip's or the component's own mode.
        Default = 0,
        Once = 1,
        Clamp = 1,
        Loop = 2,
        PingPong = 4,
        ClampForever = 8,
    }
}
