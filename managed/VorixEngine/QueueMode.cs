// When a queued play starts: after the other states have finished, or at once.
namespace VorixEngine
{
    public enum QueueMode
    {
        CompleteOthers = 0,
        PlayNow = 2,
    }
}
