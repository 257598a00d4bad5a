// The older play modes of Animation.Play: stop the others, queue behind them, or mix in.
namespace VorixEngine
{
    public enum AnimationPlayMode
    {
        Stop = 0,
        Queue = 1,
        Mix = 2,
    }
}
