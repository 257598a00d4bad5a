// Plays its object's default animation when told to.
using VorixEngine;

public class PlayOnMessage : MonoBehaviour
{
    public void PlayAnimation()
    {
        animation.Play();
    }
}
