// Images drawn into a GUI rectangle: stretched over it, scaled to cover it with the overhang
// cut off, or scaled to fit inside it, in the GUI tint.
namespace VorixEngine
{
    public partial class GUI
    {
        public static void DrawImage(Rect position, Texture image)
        {
            DrawImage(position, image, ImageScaleMode.StretchToFill, true, 0);
        }

        public static void DrawImage(Rect position, Texture image, ImageScaleMode scaleMode)
        {
            DrawImage(position, image, scaleMode, true, 0);
        }

        public static void DrawImage(Rect position, Texture image, ImageScaleMode scaleMode, bool alphaBlend)
        {
            DrawImage(position, image, scaleMode, alphaBlend, 0);
        }

        // An aspect of 0 takes the image's own width-to-height ratio. Drawn on repaint only.
        public static void DrawImage(Rect position, Texture image, ImageScaleMode scaleMode, bool alphaBlend, float imageAspect)
        {
            if (Event.active.type != EventType.Repaint)
                return;
            if (imageAspect == 0)
                imageAspect = (float)image.width / (float)image.height;
            Rect screenRect, sourceRect;
            if (!ImageRects(position, imageAspect, scaleMode, out screenRect, out sourceRect))
                return;
            Material material = alphaBlend ? blendMaterial : blitMaterial;
            Graphics.DrawTexture(screenRect, image, sourceRect, 0, 0, 0, 0, s_TintColor, material);
        }

        // Where on the screen and from which part of the image to draw; false for an unknown mode.
        internal static bool ImageRects(Rect position, float imageAspect, ImageScaleMode scaleMode, out Rect screenRect,
                                        out Rect sourceRect)
        {
            float rectAspect = position.width / position.height;
            screenRect = position;
            sourceRect = new Rect(0, 0, 1, 1);
            switch (scaleMode)
            {
            case ImageScaleMode.StretchToFill:
                return true;
            case ImageScaleMode.ScaleAndCrop:
                if (imageAspect < rectAspect)
                {
                    float f = imageAspect / rectAspect;
                    sourceRect = new Rect(0, (1 - f) * 0.5f, 1, f);
                }
                else
                {
                    float f = rectAspect / imageAspect;
                    sourceRect = new Rect(0.5f - f * 0.5f, 0, f, 1);
                }
                return true;
            case ImageScaleMode.ScaleToFit:
                if (imageAspect < rectAspect)
                {
                    float f = imageAspect / rectAspect;
                    screenRect = new Rect(position.x + position.width * (1 - f) * 0.5f, position.y, f * position.width,
                                          position.height);
                }
                else
                {
                    float f = rectAspect / imageAspect;
                    screenRect = new Rect(position.x, position.y + position.height * (1 - f) * 0.5f, position.width,
                                          f * position.height);
                }
                return true;
            default:
                return false;
            }
        }
    }
}
