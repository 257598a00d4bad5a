// A lens flare asset, the flare of lights and lens flares.
namespace VorixEngine
{
    public sealed class Flare : Object
    {
        public Flare()
        {
        }
    }
}
