// The base class of script objects that live outside game objects.
namespace VorixEngine
{
    public class ScriptableObject : Object
    {
        public ScriptableObject()
        {
        }
    }
}
