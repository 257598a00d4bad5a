// An item dropped by a tap on a side surface: it travels sideways until it leaves the tank
// or touches anything, and then lands as a falling item does.
using VorixEngine;

public class SideTapParticles : TapParticles
{
    protected override Vector3 Step
    {
        get { return new Vector3(-0.6f, 0.0f, 0.0f); }
    }

    protected override bool BeyondTank(Vector3 position)
    {
        return position.x < -40.0f;
    }
}
