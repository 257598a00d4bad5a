// One state of the fish brain with its outgoing transitions and its two timers.
using System.Collections.Generic;
using VorixEngine;

public class FishState
{
    public string name;
    public List<FishTransition> transitions = new List<FishTransition>();
    public int id;
    // While above 0 the state accepts no event.
    public float lockTimer;
    // Time spent in the state since it was last entered.
    public float elapsed;

    public FishState(string name, int id)
    {
        this.name = name;
        this.id = id;
    }

    public void AddTransition(int eventId, FishState target, float duration)
    {
        transitions.Add(new FishTransition(eventId, target, duration));
    }

    // Advances both timers by the frame time.
    public void Tick()
    {
        float frameTime = Time.deltaTime;
        if (lockTimer > 0.0f)
            lockTimer -= frameTime;
        elapsed += frameTime;
    }
}
