// A component that can be enabled and disabled.
namespace VorixEngine
{
    public class Behaviour : Component
    {
        public Behaviour()
        {
        }
    }
}
