// Where a character controller's last move collided: at its sides, above, below (combinable).
namespace VorixEngine
{
    public enum ControllerCollisionFlags
    {
        None = 0,
        Sides = 1,
        Above = 2,
        Below = 4,
    }
}
