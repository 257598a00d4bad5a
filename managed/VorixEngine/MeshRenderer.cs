// The renderer of a mesh filter's mesh: each submesh drawn with the material of its index.
namespace VorixEngine
{
    public sealed class MeshRenderer : Renderer
    {
    }
}
