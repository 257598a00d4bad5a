// Whether a message sent by method name expects a receiver. Sending never reports a missing
// receiver; the value is passed on for scripts that state their intent.
namespace VorixEngine
{
    public enum SendMessageOptions
    {
        RequireReceiver = 0,
        DontRequireReceiver = 1
    }
}
