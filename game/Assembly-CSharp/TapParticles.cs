// An item dropped by a tap: it falls until it reaches the tank's floor or touches anything,
// then hides its body, stops its trail, bursts and is removed four seconds later.
using VorixEngine;

public class TapParticles : MonoBehaviour
{
    // Every layer but "Ignore Raycast".
    const int kLandingMask = ~(1 << 2);
    const float kRemoveDelay = 4.0f;

    public GameObject body;
    public ParticleEmitter trailEmitter;
    public ParticleEmitter burstEmitter;
    public bool landed;

    protected virtual Vector3 Step
    {
        get { return new Vector3(0.0f, -0.4f, 0.0f); }
    }

    // How near anything the item lands.
    protected virtual float LandingRadius
    {
        get { return 4.0f; }
    }

    protected virtual bool BeyondTank(Vector3 position)
    {
        return position.y < 5.0f;
    }

    // The item's motion of one frame.
    protected virtual void Drift()
    {
        transform.Translate(Step);
    }

    void Update()
    {
        Drift();
        if (landed)
            return;
        Vector3 position = transform.position;
        if (!BeyondTank(position) && Physics.OverlapSphere(position, LandingRadius, kLandingMask).Length == 0)
            return;
        body.SetActiveRecursively(false);
        trailEmitter.emit = false;
        burstEmitter.Emit();
        Invoke("Remove", kRemoveDelay);
        landed = true;
    }

    public void Remove()
    {
        Destroy(gameObject);
    }
}
