// Moves and scales its transform between up to four stored layouts, one per orientation
// code of ScreenInfo; a layout not yet captured takes the transform's values when its code
// is first reached.
using VorixEngine;

public class FollowOrbit : MonoBehaviour
{
    public TransformLayout landscapeLayout = new TransformLayout();
    public TransformLayout portraitLayout = new TransformLayout();
    public TransformLayout flippedPortraitLayout = new TransformLayout();
    public TransformLayout flippedLandscapeLayout = new TransformLayout();
    public int currentCode;
    public bool landscapeCaptured;
    public bool portraitCaptured;
    public bool flippedPortraitCaptured;
    public bool flippedLandscapeCaptured;

    void Start()
    {
        ApplyLayout(ScreenInfo.kPortrait);
    }

    void Update()
    {
        int code = ScreenInfo.OrientationCode;
        if (currentCode != code)
            ApplyLayout(code);
    }

    // Kept for the scene's own use; nothing to do.
    void Refresh()
    {
    }

    public void ApplyLayout(int code)
    {
        if (code == ScreenInfo.kLandscape)
            landscapeCaptured = Apply(landscapeLayout, landscapeCaptured);
        else if (code == ScreenInfo.kPortrait)
            portraitCaptured = Apply(portraitLayout, portraitCaptured);
        else if (code == ScreenInfo.kAlternateLandscape)
            flippedLandscapeCaptured = Apply(flippedLandscapeLayout, flippedLandscapeCaptured);
        else if (code == ScreenInfo.kAlternatePortrait)
            flippedPortraitCaptured = Apply(flippedPortraitLayout, flippedPortraitCaptured);
        currentCode = code;
    }

    public void CaptureLayout()
    {
        TransformLayout layout = LayoutOf(currentCode);
        if (layout != null)
            Capture(layout);
    }

    // Records the transform into a layout not captured yet, or moves the transform to a captured one.
    bool Apply(TransformLayout layout, bool captured)
    {
        if (!captured)
        {
            Capture(layout);
            return true;
        }
        transform.localPosition = layout.position;
        transform.localScale = layout.scale;
        return true;
    }

    void Capture(TransformLayout layout)
    {
        layout.position = transform.localPosition;
        layout.scale = transform.localScale;
    }

    TransformLayout LayoutOf(int code)
    {
        switch (code)
        {
        case ScreenInfo.kPortrait:
            return portraitLayout;
        case ScreenInfo.kLandscape:
            return landscapeLayout;
        case ScreenInfo.kAlternatePortrait:
            return flippedPortraitLayout;
        case ScreenInfo.kAlternateLandscape:
            return flippedLandscapeLayout;
        default:
            return null;
        }
    }
}
