// The depth textures a camera is asked to make, as bits.
namespace VorixEngine
{
    public enum DepthTextureMode
    {
        None = 0,
        Depth = 1,
        DepthNormals = 2,
    }
}
