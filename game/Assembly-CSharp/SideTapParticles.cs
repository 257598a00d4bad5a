// An item dropped by a tap on a side surface: tossed in sideways, it slows in the water and
// sinks, so that it stays in view until it touches anything (the sand, a rock, a wall) or
// leaves the tank, and there it rests while it lands as a falling item does.
using VorixEngine;

public class SideTapParticles : TapParticles
{
    // The toss: its sideways speed fades by the drag each frame while it sinks ever faster, up
    // to the fastest sinking; about thirty units sideways in all.
    const float kDrag = 0.98f;
    const float kSinking = 0.006f;
    const float kFastestSinking = 0.35f;

    public Vector3 velocity = new Vector3(-0.6f, 0.0f, 0.0f);

    protected override void Drift()
    {
        if (landed)
            return;
        transform.Translate(velocity);
        velocity.x *= kDrag;
        velocity.y = Mathf.Max(velocity.y - kSinking, -kFastestSinking);
    }

    // The pebble's own size: it comes to rest against what it touches, not short of it.
    protected override float LandingRadius
    {
        get { return 1.0f; }
    }

    protected override bool BeyondTank(Vector3 position)
    {
        return position.x < -40.0f;
    }
}
