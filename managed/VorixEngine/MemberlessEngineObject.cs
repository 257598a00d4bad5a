// An engine object class without members of its own.
namespace VorixEngine
{
    public sealed class MemberlessEngineObject : Object
    {
        public MemberlessEngineObject()
        {
        }
    }
}
