// Which states a play or cross-fade stops: those of the same layer, or all of them.
namespace VorixEngine
{
    public enum PlayMode
    {
        StopSameLayer = 0,
        StopAll = 4,
    }
}
