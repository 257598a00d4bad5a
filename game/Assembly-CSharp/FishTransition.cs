// One edge of the fish brain: the event that fires it, the state it leads to and how long
// that state may last.
public class FishTransition
{
    public FishState target;
    public int eventId;
    // Upper bound of the target state's time span; the brain draws between half of it and it.
    public float duration;
    // Bounds of the lock window that the target state gets on entry.
    public float lockMin = 0.1f;
    public float lockMax = 0.2f;

    public FishTransition(int eventId, FishState target, float duration)
    {
        this.eventId = eventId;
        this.target = target;
        this.duration = duration;
    }
}
