// The base of everything attached to a game object.
namespace VorixEngine
{
    public class Component : Object
    {
        public Component()
        {
        }
    }
}
