// How a particle renderer draws each particle: facing the camera, stretched along its velocity,
// sorted back to front, or lying flat or upright.
namespace VorixEngine
{
    public enum ParticleRenderMode
    {
        Billboard = 0,
        StretchedInViewPlane = 1,
        SortedBillboard = 2,
        Stretched = 3,
        HorizontalBillboard = 4,
        VerticalBillboard = 5,
    }
}
