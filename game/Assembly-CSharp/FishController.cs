// The script on every fish: runs the fish's brain, does what the current state asks, steers
// around the tank walls with six ray probes, moves and turns with smoothed speeds inside the
// tank's box, keeps its distance from the nearest fish and drives its swim and bend poses.
// Most smoothing is a fixed fraction per frame, not scaled by the frame time.
using VorixEngine;

public class FishController : MonoBehaviour
{
    const string kSwimIdleClip = "SwimIdle";
    const string kSwimSlowClip = "SwimSlow";
    const string kSwimMediumClip = "SwimMedium";
    const string kSwimFastClip = "SwimFast";
    const string kBendNegativeClip = "BendNegative";
    const string kBendPositiveClip = "BendPositive";

    // The walls the probes see.
    const int kWallLayerMask = 1 << 13;
    const float kAheadProbe = 17.0f;
    const float kCloseProbe = 0.5f;
    const float kFrontProbe = 14.0f;
    const float kSideProbe = 10.0f;
    const float kFrontProbeAngle = 25.0f;

    static readonly Vector3 kTankMin = new Vector3(-35.0f, 5.0f, 10.0f);
    static readonly Vector3 kTankMax = new Vector3(35.0f, 40.0f, 60.0f);
    static readonly Vector3 kGatheringPoint = new Vector3(0.0f, 40.0f, 27.0f);
    const float kSpacing = 4.0f;

    public WanderChannel speedChannel = new WanderChannel();
    public WanderChannel turnChannel = new WanderChannel();
    public WanderChannel climbChannel = new WanderChannel();
    public ImpulseSmoother driftPush;
    public ImpulseSmoother turnPush;
    public ImpulseSmoother boostPush;
    public FishBrain brain;
    public GameObject chaseTarget;
    public bool wallClose;
    public bool wallAhead;
    public bool blockedFrontLeft;
    public bool blockedFrontRight;
    public bool blockedLeft;
    public bool blockedRight;
    public Vector3 probeAhead;
    public Vector3 probeFrontLeft;
    public Vector3 probeFrontRight;
    public Vector3 probeLeft;
    public Vector3 probeRight;
    public Vector3 driftDir;
    public Vector3 moveDir;
    public Vector3 facing = new Vector3(0.0f, 0.0f, -1.0f);
    public float cruise;
    public float cruiseTarget;
    public float turn;
    public float climb;
    public bool avoiding;
    public float avoidTimer;
    public float speed;
    public float targetSpeed;
    public float turnRate;
    public float targetTurnRate;
    public Vector3 toTarget;
    public Vector3 target;
    public Vector3 focus;
    public float retargetTimer;
    public bool sawDragHeld;
    // This fish's place in the school, to which it reports its moves.
    int schoolIndex;
    // The fish's own transform, animation, bend and swim states, looked up once: every frame
    // reads and moves the transform many times, sets both bends and asks for a swim cycle.
    Transform body;
    Animation clips;
    AnimationState bendPositive;
    AnimationState bendNegative;
    AnimationState swimSlow;
    AnimationState swimMedium;
    AnimationState swimFast;
    // Where the fish stands from the start of its Update until it moves there.
    Vector3 here;

    void Awake()
    {
        body = transform;
        driftPush = new ImpulseSmoother();
        turnPush = new ImpulseSmoother();
        boostPush = new ImpulseSmoother();
        brain = new FishBrain();
        sawDragHeld = false;
    }

    void Start()
    {
        SetUpAnimation();
        moveDir = Vector3.zero;
        facing = new Vector3(0.0f, 0.0f, -1.0f);
        cruise = 0.0f;
        avoiding = false;
        PickRandomFocus();
        schoolIndex = FishSchool.instance.Add(this);
    }

    public void ResetHeading()
    {
        Debug.Log("Fish heading reset");
        moveDir = body.forward;
        facing = body.forward;
    }

    int State
    {
        get { return brain.Current.id; }
    }

    static float AwayFactor
    {
        get { return ProgressStore.instance.awayFactor; }
    }

    void SetUpAnimation()
    {
        clips = animation;
        foreach (string swim in new string[] {kSwimIdleClip, kSwimSlowClip, kSwimMediumClip, kSwimFastClip})
        {
            clips[swim].layer = 1;
            clips[swim].blendMode = AnimationBlendMode.Blend;
            clips[swim].wrapMode = WrapMode.Loop;
        }
        foreach (string bend in new string[] {kBendNegativeClip, kBendPositiveClip})
        {
            clips[bend].layer = 10;
            clips[bend].weight = 1.0f;
            clips[bend].blendMode = AnimationBlendMode.Additive;
            clips[bend].wrapMode = WrapMode.ClampForever;
            clips[bend].enabled = true;
        }
        clips.CrossFade(kSwimFastClip);
        bendPositive = clips[kBendPositiveClip];
        bendNegative = clips[kBendNegativeClip];
        swimSlow = clips[kSwimSlowClip];
        swimMedium = clips[kSwimMediumClip];
        swimFast = clips[kSwimFastClip];
    }

    void Update()
    {
        here = body.position;
        FollowFocus();
        brain.Update();
        Probe();
        speedChannel.Update();
        turnChannel.Update();
        climbChannel.Update();
        driftPush.Update();
        boostPush.Update();
        toTarget = target - here;
        if (avoidTimer > 0.0f)
            avoidTimer -= Time.deltaTime;
        else
            avoiding = false;
        ReportDrag();
        RunStateBlocks();
        Gather();
        if (State == FishBrain.ChaseMember)
        {
            Steer();
            Move();
            ChaseMemberBlock();
        }
        else
        {
            Move();
        }
    }

    void PickRandomFocus()
    {
        focus = new Vector3(Random.Range(-30.0f, 30.0f), Random.Range(7.0f, 40.0f), Random.Range(10.0f, 60.0f));
        if (AwayFactor <= 0.5f)
            focus.y = Random.Range(7.0f, 10.0f);
    }

    void FollowFocus()
    {
        target = Vector3.Lerp(target, focus, 0.02f + turnRate / 80.0f);
        if (State == FishBrain.SeekFood || State == FishBrain.ChaseMember)
            return;
        if (Vector3.Distance(here, target) < 4.0f)
        {
            PickRandomFocus();
            target = focus;
        }
    }

    void Probe()
    {
        Vector3 forward = body.forward;
        Vector3 up = body.up;
        probeAhead = forward;
        probeFrontLeft = Quaternion.AngleAxis(-kFrontProbeAngle, up) * forward * kFrontProbe;
        probeFrontRight = Quaternion.AngleAxis(kFrontProbeAngle, up) * forward * kFrontProbe;
        Vector3 right = body.right;
        probeRight = right * kSideProbe;
        probeLeft = -right * kSideProbe;
        Vector3 origin = here;
        wallAhead = Physics.Raycast(origin, probeAhead, kAheadProbe, kWallLayerMask);
        // The close probe is the first part of the ahead probe: nothing ahead, nothing close.
        wallClose = wallAhead && Physics.Raycast(origin, probeAhead, kCloseProbe, kWallLayerMask);
        blockedFrontLeft = Physics.Raycast(origin, probeFrontLeft, kFrontProbe, kWallLayerMask);
        blockedFrontRight = Physics.Raycast(origin, probeFrontRight, kFrontProbe, kWallLayerMask);
        blockedRight = Physics.Raycast(origin, probeRight, kSideProbe, kWallLayerMask);
        blockedLeft = Physics.Raycast(origin, probeLeft, kSideProbe, kWallLayerMask);
    }

    // A held drag is reported every frame, its release once.
    void ReportDrag()
    {
        if (!TouchDragInput.instance)
            return;
        if (TouchDragInput.instance.dragState == 1)
        {
            brain.Raise(FishEvent.DragHeld);
            sawDragHeld = true;
        }
        else if (sawDragHeld)
        {
            sawDragHeld = false;
            brain.Raise(FishEvent.DragReleased);
        }
    }

    // The turn toward the target, when it lies more than 20 degrees off the facing.
    void TurnTowardTarget()
    {
        float angle = Mathf.Clamp(Vector3.Angle(facing, toTarget), 0.0f, 50.0f);
        if (angle <= 20.0f)
            return;
        float push = 1.8f * (angle / 45.0f) * turnChannel.Current;
        turnPush.Impulse = Vector3.Cross(facing, toTarget).y < 0.0f ? -push : push;
    }

    void StartEscape(float cruiseFactor, Vector3 direction)
    {
        cruiseTarget = cruiseFactor;
        moveDir = direction;
        turnPush.Impulse = Random.Range(-1.0f, 1.0f);
        avoidTimer = Random.Range(0.2f, 1.0f);
        avoiding = true;
    }

    void Steer()
    {
        float cruiseFactor = speedChannel.Current;
        if (State == FishBrain.SeekFood)
            cruiseFactor = Mathf.Abs(cruiseFactor);
        if (avoiding)
            return;
        if (wallClose)
            StartEscape(cruiseFactor * 0.01f, -facing * 0.2f);
        if (!wallAhead)
        {
            cruiseTarget = cruiseFactor;
            moveDir = facing;
            TurnTowardTarget();
            return;
        }
        float wander = turnChannel.Current;
        if (!blockedFrontLeft)
            TurnAway(-3.0f * wander, 0.2f);
        else if (!blockedFrontRight)
            TurnAway(3.0f * wander, 0.2f);
        else if (!blockedRight)
            TurnAway(1.0f + 9.0f * wander, 0.5f);
        else if (!blockedLeft)
            TurnAway(-(1.0f + 9.0f * wander), 0.5f);
        else
            StartEscape(cruiseFactor * 0.1f, -facing);
    }

    void TurnAway(float impulse, float cruiseFactor)
    {
        turnPush.Impulse = impulse;
        cruiseTarget = cruiseFactor;
    }

    // Slow steering that ignores the escape and the side probes.
    void SteerGently()
    {
        cruiseTarget = 0.0f;
        if (!wallAhead)
        {
            cruiseTarget = speedChannel.Current * 0.3f;
            moveDir = facing;
        }
        TurnTowardTarget();
    }

    void DriftToFocus()
    {
        driftDir = (focus - here).normalized;
        driftDir.y = 0.0f;
        driftPush.Impulse = speedChannel.Current;
    }

    // Each block tests the state when it is reached, so an event raised by one block can let
    // a later block run in the same frame.
    void RunStateBlocks()
    {
        if (State == FishBrain.Wander)
            WanderBlock();
        if (State == FishBrain.Cruise)
            CruiseBlock();
        if (State == FishBrain.ApproachDrag)
            ApproachDragBlock();
        if (State == FishBrain.CircleDrag)
            CircleDragBlock();
        if (State == FishBrain.SeekFood)
            SeekFoodBlock();
        if (State == FishBrain.AimAtFood)
            AimAtFoodBlock();
        if (State == FishBrain.Bite)
            BiteBlock();
        if (State == FishBrain.Gather)
            GatherBlock();
        if (State == FishBrain.Startle)
            StartleBlock();
    }

    void SetTargets(float speedTarget, float turnRateTarget)
    {
        targetSpeed = speedTarget;
        targetTurnRate = turnRateTarget;
    }

    void RaiseWhenFoodInReach()
    {
        TankRegistry registry = TankRegistry.instance;
        if (registry && registry.FindNearestItem(here) != null)
            brain.Raise(FishEvent.FoodInReach);
    }

    void CountDownRetarget(float shortest, float longest)
    {
        if (retargetTimer < 0.0f)
            return;
        retargetTimer -= Time.deltaTime;
        if (retargetTimer > 0.0f)
            return;
        retargetTimer = Random.Range(shortest, longest);
        PickRandomFocus();
    }

    void WanderBlock()
    {
        SetTargets(0.8f, 0.9f);
        Steer();
        RaiseWhenFoodInReach();
        CountDownRetarget(3.0f, 8.0f);
        TankRegistry registry = TankRegistry.instance;
        if (!registry)
            return;
        if (registry.manyTaps)
        {
            chaseTarget = registry.RandomMember();
            if (chaseTarget)
                brain.Raise(FishEvent.MemberPicked);
        }
        if (registry.singleTap)
            brain.Raise(FishEvent.Tapped);
    }

    void CruiseBlock()
    {
        SetTargets(1.0f, 1.0f);
        SteerGently();
        RaiseWhenFoodInReach();
        CountDownRetarget(2.6f, 6.0f);
        if (TankRegistry.instance && TankRegistry.instance.singleTap)
            brain.Raise(FishEvent.Tapped);
    }

    // The distance to the drag point in the tank's plane.
    float PlanarDistanceToFocus()
    {
        Vector3 offset = here - focus;
        offset.z = 0.0f;
        return offset.magnitude;
    }

    void FocusOnDrag()
    {
        if (!TouchDragInput.instance)
            return;
        focus = TouchDragInput.instance.transform.position;
        target = focus;
    }

    void ApproachDragBlock()
    {
        SetTargets(1.5f, 1.5f);
        Steer();
        FocusOnDrag();
        if (PlanarDistanceToFocus() < 4.0f)
            brain.Raise(FishEvent.DragNear);
    }

    void CircleDragBlock()
    {
        SetTargets(3.0f, 2.0f);
        SteerGently();
        DriftToFocus();
        FocusOnDrag();
        if (PlanarDistanceToFocus() > 9.0f)
            brain.Raise(FishEvent.DragFar);
    }

    GameObject NearestItem()
    {
        TankRegistry registry = TankRegistry.instance;
        return registry ? registry.FindNearestItem(here) : null;
    }

    void LoseFood()
    {
        brain.Raise(FishEvent.FoodGone);
        PickRandomFocus();
    }

    void SeekFoodBlock()
    {
        Steer();
        SetTargets(2.3f, 4.5f);
        boostPush.Impulse = 0.0f;
        if (!TankRegistry.instance)
            return;
        GameObject item = NearestItem();
        if (item == null)
        {
            LoseFood();
            return;
        }
        focus = item.transform.position;
        float distance = Vector3.Distance(item.transform.position, here);
        if (distance < 6.0f)
        {
            targetSpeed *= 0.8f;
            targetTurnRate *= 1.5f;
        }
        if (distance < 1.5f)
            Eat(item);
    }

    float AngleToItem(GameObject item)
    {
        return Vector3.Angle(body.forward, (item.transform.position - here).normalized);
    }

    void AimAtFoodBlock()
    {
        SetTargets(4.0f, 3.5f);
        if (!TankRegistry.instance)
            return;
        GameObject item = NearestItem();
        if (item == null)
        {
            LoseFood();
            return;
        }
        if (AngleToItem(item) < 60.0f && Vector3.Distance(item.transform.position, here) < 35.0f)
            targetSpeed = 0.5f;
        focus = item.transform.position;
        SteerGently();
        if (AngleToItem(item) < 2.0f)
            brain.Raise(FishEvent.Aligned);
    }

    void BiteBlock()
    {
        targetSpeed = 4.0f;
        Steer();
        brain.Raise(FishEvent.BiteDone);
        GameObject item = NearestItem();
        if (item != null && Vector3.Distance(item.transform.position, here) < 2.0f)
            Eat(item);
    }

    void GatherBlock()
    {
        Steer();
        SetTargets(3.0f, 2.0f);
        focus = kGatheringPoint;
    }

    void StartleBlock()
    {
        targetSpeed = 1.0f;
        boostPush.Impulse = Random.Range(2.0f, 5.0f);
        Steer();
    }

    // Every fish counts the gathering call down and answers it.
    void Gather()
    {
        TankRegistry registry = TankRegistry.instance;
        if (!registry || registry.gatherTimer <= 0.0f)
            return;
        registry.gatherTimer -= Time.deltaTime;
        brain.Raise(FishEvent.GatherCall);
    }

    void ChaseMemberBlock()
    {
        SetTargets(0.8f, 3.0f);
        if (!chaseTarget)
            return;
        focus = chaseTarget.transform.position;
        Vector3 position = body.position;
        if (focus.z < position.z && Vector3.Distance(position, focus) < 10.0f)
        {
            boostPush.Impulse = 0.0f;
            targetSpeed = 0.2f;
        }
        else
        {
            boostPush.Impulse = 2.0f;
        }
        if (Vector3.Distance(position, focus) < 2.0f)
        {
            Debug.Log("Fish reached the member it chased");
            speed = 0.0f;
            targetSpeed = 0.0f;
            cruise = 0.0f;
            cruiseTarget = 0.0f;
            brain.Raise(FishEvent.MemberReached);
        }
    }

    void Move()
    {
        float away = AwayFactor;
        speed = Mathf.Lerp(speed, targetSpeed * away, 0.075f);
        turnRate = Mathf.Lerp(turnRate, targetTurnRate * away, 0.08f);
        turnPush.rate = turnRate + boostPush.Value;
        turnPush.Update();
        float distance = Mathf.Clamp(toTarget.magnitude, 10.0f, 1000.0f);
        float boost = away <= 0.5f ? 0.0f : boostPush.Value;
        turn = turnPush.Value;
        climb = Mathf.Lerp(climb, toTarget.y / distance, 0.1f * climbChannel.Current);
        Quaternion yaw = Quaternion.AngleAxis(turn * (turnRate + boost), Vector3.up);
        turn = Mathf.Lerp(turn, 0.0f, 0.05f);
        climb = Mathf.Lerp(climb, 0.0f, 0.05f);
        cruise = Mathf.Lerp(cruise, cruiseTarget, 0.1f);
        moveDir = Vector3.Lerp(moveDir, Vector3.zero, 0.05f);
        facing = yaw * facing;
        facing.y = climb * (turnRate + boost * 0.3f);
        body.rotation = Quaternion.LookRotation(facing);

        Vector3 position = body.position;
        position += moveDir * cruise * (speed + boost);
        position += driftDir * driftPush.Value;
        position = ClampToTank(position);
        body.position = position;
        FishSchool.instance.Moved(schoolIndex, body.position);
        CameraTouchControl.instance.RecordFishPosition(position);
        Bend();
        PickSwimCycle();
        KeepSpacing(position);
    }

    static Vector3 ClampToTank(Vector3 position)
    {
        return new Vector3(Mathf.Clamp(position.x, kTankMin.x, kTankMax.x),
                           Mathf.Clamp(position.y, kTankMin.y, kTankMax.y),
                           Mathf.Clamp(position.z, kTankMin.z, kTankMax.z));
    }

    void Bend()
    {
        bendPositive.normalizedTime = Mathf.Lerp(bendPositive.normalizedTime, turn / 6.0f, 0.08f);
        bendNegative.normalizedTime = Mathf.Lerp(bendNegative.normalizedTime, -turn / 6.0f, 0.08f);
    }

    // Exactly 0.2 or 0.4 keeps the cycle that plays.
    void PickSwimCycle()
    {
        if (cruiseTarget < 0.2f)
            CrossFadeUnlessPlaying(kSwimSlowClip, swimSlow);
        else if (cruiseTarget > 0.2f && cruiseTarget < 0.4f)
            CrossFadeUnlessPlaying(kSwimMediumClip, swimMedium);
        else if (cruiseTarget > 0.4f)
            CrossFadeUnlessPlaying(kSwimFastClip, swimFast);
    }

    // The clip's own state, when enabled, answers for IsPlaying without the look-up by name,
    // which the cycle that plays would otherwise pay every frame.
    void CrossFadeUnlessPlaying(string clip, AnimationState state)
    {
        if (!state.enabled && !clips.IsPlaying(clip))
            clips.CrossFade(clip);
    }

    // The push away from the nearest fish is written without the tank's clamp.
    void KeepSpacing(Vector3 position)
    {
        // What NearestOtherPosition answers, looked for only as far as it matters here.
        Vector3 nearest;
        if (!FishSchool.instance.FindCrowding(position, kSpacing, out nearest))
            return;
        float distance = Vector3.Distance(nearest, position);
        body.position = position - (nearest - position) * ((1.0f - distance / kSpacing) * 0.3f);
        FishSchool.instance.Moved(schoolIndex, body.position);
    }

    public void Eat(GameObject item)
    {
        TankRegistry.instance.RemoveItem(item);
        ProgressStore.UntendedMinutes = 0;
        ProgressStore.instance.ComputeAwayState();
        ExpiringTankItem food = (ExpiringTankItem)item.GetComponent(typeof(ExpiringTankItem));
        TextureChoice skin = (TextureChoice)GetComponent(typeof(TextureChoice));
        skin.ApplyFoodKind(food.kind);
    }
}
