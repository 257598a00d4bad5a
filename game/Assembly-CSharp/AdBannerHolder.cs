// Creates the plug-in layer's ad banner when its scene starts and turns the banner with the
// device; kept across scenes it also logs the banner's shown and hidden reports.
using VorixEngine;

public class AdBannerHolder : MonoBehaviour
{
    const int kPortrait = 1;
    const int kLandscapeRight = 4;

    // Handed to the plug-in layer with the banner.
    public bool bannerFlag = true;
    public bool rotateWithDevice = true;
    public bool keepAcrossScenes;
    public int lastOrientation;

    void Start()
    {
        NativePlugins.CreateAdBanner(bannerFlag);
        if (keepAcrossScenes)
        {
            DontDestroyOnLoad(gameObject);
            NativePlugins.ReportAdBannerEvents(true, OnBannerEvent);
        }
        lastOrientation = iPhoneInput.orientation;
        if (!rotateWithDevice && !keepAcrossScenes)
            Destroy(gameObject);
        Debug.Log("Ad banner created");
    }

    // Face up, face down and unknown orientations leave the banner as it is.
    void Update()
    {
        int orientation = iPhoneInput.orientation;
        if (orientation == lastOrientation || orientation < kPortrait || orientation > kLandscapeRight)
            return;
        NativePlugins.RotateAdBanner(orientation);
        lastOrientation = orientation;
    }

    public void OnBannerEvent(bool shown)
    {
        Debug.Log("Ad banner shown: " + shown);
    }
}
