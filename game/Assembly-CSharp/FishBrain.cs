// The behaviour brain of one fish: an event-driven machine of eleven states with timed
// transitions. The fish controller constructs it, ticks it every frame and raises events
// into it; it is never attached to a game object.
using VorixEngine;

public class FishBrain : MonoBehaviour
{
    // State ids.
    public const int Wander = 0;
    public const int Cruise = 1;
    public const int SeekFood = 2;
    public const int AimAtFood = 3;
    public const int Bite = 4;
    public const int ApproachDrag = 5;
    public const int CircleDrag = 6;
    public const int Startle = 7;
    public const int Gather = 8;
    public const int ChaseMember = 9;
    public const int Rest = 10;

    const float kInitialStateDuration = 5.0f;

    public FishState wander = new FishState("Wander", Wander);
    public FishState cruise = new FishState("Cruise", Cruise);
    public FishState seekFood = new FishState("SeekFood", SeekFood);
    public FishState aimAtFood = new FishState("AimAtFood", AimAtFood);
    public FishState bite = new FishState("Bite", Bite);
    public FishState approachDrag = new FishState("ApproachDrag", ApproachDrag);
    public FishState circleDrag = new FishState("CircleDrag", CircleDrag);
    public FishState startle = new FishState("Startle", Startle);
    public FishState gather = new FishState("Gather", Gather);
    public FishState chaseMember = new FishState("ChaseMember", ChaseMember);
    public FishState rest = new FishState("Rest", Rest);

    public FishState current;
    // How long the current state lasts before it times out.
    public float stateDuration = kInitialStateDuration;

    public FishBrain()
    {
        AddWanderAndCruise();
        AddFoodStates();
        AddDragStates();
        AddGatherAndMemberStates();
        current = wander;
        stateDuration = kInitialStateDuration;
    }

    void AddWanderAndCruise()
    {
        wander.AddTransition(FishEvent.FoodInReach, seekFood, 4.0f);
        wander.AddTransition(FishEvent.Timeout, cruise, 4.0f);
        wander.AddTransition(FishEvent.DragHeld, approachDrag, 4.0f);
        wander.AddTransition(FishEvent.GatherCall, gather, 4.0f);
        wander.AddTransition(FishEvent.MemberPicked, chaseMember, 4.0f);
        wander.AddTransition(FishEvent.Tapped, startle, 0.8f);

        cruise.AddTransition(FishEvent.Timeout, wander, 4.0f);
        cruise.AddTransition(FishEvent.CruiseEnd, wander, 4.0f);
        cruise.AddTransition(FishEvent.FoodInReach, seekFood, 4.0f);
        cruise.AddTransition(FishEvent.DragHeld, approachDrag, 4.0f);
        cruise.AddTransition(FishEvent.GatherCall, gather, 4.0f);
        cruise.AddTransition(FishEvent.MemberPicked, chaseMember, 4.0f);
        cruise.AddTransition(FishEvent.Tapped, startle, 0.8f);
    }

    // Seeking food has no time-out: it ends when the food is gone or on a gather call.
    void AddFoodStates()
    {
        seekFood.AddTransition(FishEvent.FoodGone, cruise, 4.0f);
        seekFood.AddTransition(FishEvent.FoodNear, aimAtFood, 4.0f);
        seekFood.AddTransition(FishEvent.GatherCall, gather, 4.0f);

        aimAtFood.AddTransition(FishEvent.FoodLostAim, seekFood, 4.0f);
        aimAtFood.AddTransition(FishEvent.FoodGone, wander, 4.0f);
        aimAtFood.AddTransition(FishEvent.Aligned, bite, 4.0f);
        aimAtFood.AddTransition(FishEvent.GatherCall, gather, 4.0f);

        bite.AddTransition(FishEvent.BiteDone, wander, 4.0f);
        bite.AddTransition(FishEvent.FoodGone, wander, 4.0f);
        bite.AddTransition(FishEvent.GatherCall, gather, 4.0f);
    }

    void AddDragStates()
    {
        approachDrag.AddTransition(FishEvent.FoodInReach, seekFood, 4.0f);
        approachDrag.AddTransition(FishEvent.DragReleased, cruise, 4.0f);
        approachDrag.AddTransition(FishEvent.DragNear, circleDrag, 4.0f);
        approachDrag.AddTransition(FishEvent.GatherCall, gather, 4.0f);
        approachDrag.AddTransition(FishEvent.Timeout, cruise, 4.0f);

        circleDrag.AddTransition(FishEvent.FoodInReach, seekFood, 4.0f);
        circleDrag.AddTransition(FishEvent.DragReleased, cruise, 4.0f);
        circleDrag.AddTransition(FishEvent.DragFar, approachDrag, 4.0f);
        circleDrag.AddTransition(FishEvent.GatherCall, gather, 4.0f);
        circleDrag.AddTransition(FishEvent.Timeout, cruise, 4.0f);
    }

    void AddGatherAndMemberStates()
    {
        gather.AddTransition(FishEvent.Timeout, wander, 4.0f);

        chaseMember.AddTransition(FishEvent.MemberReached, rest, 4.0f);
        chaseMember.AddTransition(FishEvent.Timeout, wander, 2.0f);

        rest.AddTransition(FishEvent.Timeout, wander, 4.0f);

        startle.AddTransition(FishEvent.Timeout, wander, 0.3f);
        startle.AddTransition(FishEvent.MemberPicked, chaseMember, 4.0f);
    }

    public FishState Current
    {
        get
        {
            if (current == null)
                Debug.LogError("Fish brain has no current state");
            return current;
        }
    }

    // The brain's per-frame step: ticks the current state and times it out once it has
    // lasted longer than its duration.
    public void Update()
    {
        FishState state = Current;
        if (state == null)
            return;
        state.Tick();
        if (state.elapsed > stateDuration)
            Raise(FishEvent.Timeout);
    }

    // Offers the event to the current state; the first matching transition fires unless the
    // state is still inside its lock window. Unhandled events change nothing.
    public void Raise(int eventId)
    {
        FishState state = Current;
        if (state == null)
            return;
        foreach (FishTransition transition in state.transitions)
        {
            if (transition.eventId != eventId || state.lockTimer > 0.0f)
                continue;
            Enter(transition);
            return;
        }
    }

    void Enter(FishTransition transition)
    {
        stateDuration = Random.Range(0.5f * transition.duration, transition.duration);
        current = transition.target;
        current.elapsed = 0.0f;
        current.lockTimer = Random.Range(transition.lockMin, transition.lockMax);
    }
}
