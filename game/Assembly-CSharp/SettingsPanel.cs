// The settings: the clock's 12/24-hour form, the sound switch and the camera mode, each
// flipped by its button and shown by its label.
using VorixEngine;

public class SettingsPanel : MonoBehaviour
{
    const int kClockButton = 21;
    const int kSoundButton = 22;
    const int kCameraButton = 23;

    public TextMesh clockLabel;
    public TextMesh soundLabel;
    public TextMesh cameraLabel;

    void Start()
    {
        UpdateSettingLabels();
    }

    public void SubPageButton(int code)
    {
        if (code == kClockButton)
            ProgressStore.Clock24Hour = 1 - ProgressStore.Clock24Hour;
        else if (code == kSoundButton)
            ProgressStore.SoundMuted = 1 - ProgressStore.SoundMuted;
        else if (code == kCameraButton)
            ProgressStore.CameraMode = 1 - ProgressStore.CameraMode;
        UpdateSettingLabels();
    }

    public void UpdateSettingLabels()
    {
        Show(clockLabel, ProgressStore.Clock24Hour, "12-hour clock", "24-hour clock");
        Show(soundLabel, ProgressStore.SoundMuted, "Sound on", "Sound off");
        Show(cameraLabel, ProgressStore.CameraMode, "Camera follows the fish", "Camera follows your finger");
    }

    // Values other than 0 and 1 leave the label as it is.
    static void Show(TextMesh label, int value, string whenZero, string whenOne)
    {
        if (value == 0)
            label.text = whenZero;
        else if (value == 1)
            label.text = whenOne;
    }
}
