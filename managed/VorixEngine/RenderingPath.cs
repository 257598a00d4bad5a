// The rendering path a camera asks for; this platform draws every path as Forward.
namespace VorixEngine
{
    public enum RenderingPath
    {
        UsePlayerSettings = -1,
        Forward = 0,
        VertexLit = 1,
        DeferredLighting = 2,
    }
}
