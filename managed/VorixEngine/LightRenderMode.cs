// How a light is ranked among the lights of an object: by its importance, always first or always last.
namespace VorixEngine
{
    public enum LightRenderMode
    {
        Auto = 0,
        ForcePixel = 1,
        ForceVertex = 2,
    }
}
