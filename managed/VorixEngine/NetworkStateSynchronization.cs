// How a network view synchronises its observed component.
namespace VorixEngine
{
    public enum NetworkStateSynchronization
    {
        Off = 0,
        ReliableDeltaCompressed = 1,
        Unreliable = 2,
    }
}
