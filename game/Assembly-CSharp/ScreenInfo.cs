// The scene's screen classification: portrait-shaped or landscape-shaped, with or without
// the alternate layout, published as an orientation code (1-4) that other scripts read.
using System;
using VorixEngine;

public class ScreenInfo : MonoBehaviour
{
    public const int kPortrait = 1;
    public const int kLandscape = 2;
    public const int kAlternatePortrait = 3;
    public const int kAlternateLandscape = 4;

    static ScreenInfo instance;

    public int orientationCode = kPortrait;
    public bool alternateLayout;

    // The scene's one ScreenInfo, looked up again when the one kept is gone.
    public static ScreenInfo Instance
    {
        get
        {
            // Every orbiting item asks each frame: a live instance is tested once.
            if (!instance)
            {
                instance = (ScreenInfo)FindObjectOfType(typeof(ScreenInfo));
                if (!instance)
                    throw new InvalidOperationException("The scene has no ScreenInfo.");
            }
            return instance;
        }
    }

    // Only the editor may force a code.
    public static int OrientationCode
    {
        get { return Instance.orientationCode; }
        set
        {
            if (!Application.isEditor)
                throw new InvalidOperationException("The orientation code can be set only in the editor.");
            Instance.orientationCode = value;
        }
    }

    void Update()
    {
        UpdateOrientationCode();
    }

    // A square screen counts as portrait-shaped.
    public void UpdateOrientationCode()
    {
        bool wide = Screen.width > Screen.height;
        if (alternateLayout)
            orientationCode = wide ? kAlternateLandscape : kAlternatePortrait;
        else
            orientationCode = wide ? kLandscape : kPortrait;
    }
}
