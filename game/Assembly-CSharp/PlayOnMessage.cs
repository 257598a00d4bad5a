// Plays its object's default animation when the object makes its entrance into the tank.
using VorixEngine;

public class PlayOnMessage : MonoBehaviour
{
    // Sent to an object the spawner or the tank contents bring in with an entrance; objects
    // that appear at once without one are not told.
    public void PlayEntrance()
    {
        animation.Play();
    }
}
