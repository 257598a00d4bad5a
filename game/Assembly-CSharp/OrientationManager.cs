// Keeps the screen turned to the device's physical orientation, the display from dimming and
// the on-screen keyboard from rotating by itself, and counts device shakes into a saved value.
using VorixEngine;

public class OrientationManager : MonoBehaviour
{
    public const string kShakeCountKey = "ShakeCount";

    const double kShakeThreshold = 1.6;
    const int kShakeCountWrittenAbove = 10;
    const int kFirstOrientation = 1;
    const int kLastOrientation = 4;

    public int shakeCount;

    void Start()
    {
        iPhoneKeyboard.autorotateToPortrait = false;
        iPhoneKeyboard.autorotateToPortraitUpsideDown = false;
        iPhoneKeyboard.autorotateToLandscapeLeft = false;
        iPhoneKeyboard.autorotateToLandscapeRight = false;
        iPhoneSettings.screenCanDarken = false;
        shakeCount = 0;
        PlayerPrefs.SetInt(kShakeCountKey, 0);
    }

    void Update()
    {
        CountShakes();
        FollowDeviceOrientation();
    }

    void CountShakes()
    {
        double magnitude = iPhoneInput.acceleration.magnitude;
        if (magnitude >= kShakeThreshold)
        {
            ++shakeCount;
            if (shakeCount > kShakeCountWrittenAbove)
                PlayerPrefs.SetInt(kShakeCountKey, shakeCount);
            return;
        }
        if (shakeCount > 0)
            --shakeCount;
        if (shakeCount <= 1)
            PlayerPrefs.SetInt(kShakeCountKey, shakeCount);
    }

    // Undetermined, face-up and face-down readings leave the screen as it is.
    void FollowDeviceOrientation()
    {
        int device = iPhoneInput.orientation;
        if (device >= kFirstOrientation && device <= kLastOrientation && iPhoneSettings.screenOrientation != device)
            iPhoneSettings.screenOrientation = device;
    }
}
