// How a state's animation combines with the states below it: blended by weight, or added.
namespace VorixEngine
{
    public enum AnimationBlendMode
    {
        Blend = 0,
        Additive = 1,
    }
}
