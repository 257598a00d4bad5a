// Plays the default animation of each of a group of objects, in order.
using VorixEngine;

public class AnimationGroupPlayer : MonoBehaviour
{
    public Animation[] animations;

    public void PlayAll()
    {
        foreach (Animation group in animations)
            group.Play();
    }
}
