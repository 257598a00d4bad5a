// How GUI.DrawImage fits an image into its rectangle.
namespace VorixEngine
{
    public enum ImageScaleMode
    {
        StretchToFill = 0,
        ScaleAndCrop = 1,
        ScaleToFit = 2
    }
}
