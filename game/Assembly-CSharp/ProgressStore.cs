// The player's long-lived numbers, each kept in the player preferences under its own key,
// the values shared between scripts at run time, the away state of the tank and the review
// prompt.
using VorixEngine;

public class ProgressStore : MonoBehaviour
{
    public const string kPointsKey = "Points";
    public const string kThemeIndexKey = "ThemeIndex";
    public const string kClock24HourKey = "Clock24Hour";
    public const string kSoundMutedKey = "SoundMuted";
    public const string kCameraModeKey = "CameraMode";
    public const string kUntendedMinutesKey = "UntendedMinutes";
    public const string kToolChoiceKey = "ToolChoice";
    public const string kActivePickablesKey = "ActivePickables";
    public const string kReviewArmedKey = "ReviewArmed";
    public const string kEarlyProgressKey = "EarlyProgress";

    // Minutes after which the absence counts as long, and as very long.
    const int kLongAbsenceMinutes = 2880;
    const int kVeryLongAbsenceMinutes = 7200;
    const float kReviewDelay = 10.0f;

    public static ProgressStore instance;

    // Written and read by the material choice.
    public Color sharedTint = Color.white;
    // Speed factor of the fish, set by ComputeAwayState.
    public float awayFactor = 1.0f;

    public static int Points
    {
        get { return PlayerPrefs.GetInt(kPointsKey, 0); }
        set { PlayerPrefs.SetInt(kPointsKey, value); }
    }

    public static int ThemeIndex
    {
        get { return PlayerPrefs.GetInt(kThemeIndexKey, 0); }
        set { PlayerPrefs.SetInt(kThemeIndexKey, value); }
    }

    public static int Clock24Hour
    {
        get { return PlayerPrefs.GetInt(kClock24HourKey, 0); }
        set { PlayerPrefs.SetInt(kClock24HourKey, value); }
    }

    public static int SoundMuted
    {
        get { return PlayerPrefs.GetInt(kSoundMutedKey, 0); }
        set { PlayerPrefs.SetInt(kSoundMutedKey, value); }
    }

    public static int CameraMode
    {
        get { return PlayerPrefs.GetInt(kCameraModeKey, 0); }
        set { PlayerPrefs.SetInt(kCameraModeKey, value); }
    }

    public static int UntendedMinutes
    {
        get { return PlayerPrefs.GetInt(kUntendedMinutesKey, 0); }
        set { PlayerPrefs.SetInt(kUntendedMinutesKey, value); }
    }

    public static int ToolChoice
    {
        get { return PlayerPrefs.GetInt(kToolChoiceKey, 0); }
        set { PlayerPrefs.SetInt(kToolChoiceKey, value); }
    }

    public static int ActivePickables
    {
        get { return PlayerPrefs.GetInt(kActivePickablesKey, 0); }
        set { PlayerPrefs.SetInt(kActivePickablesKey, value); }
    }

    public static int ReviewArmed
    {
        get { return PlayerPrefs.GetInt(kReviewArmedKey, 0); }
        set { PlayerPrefs.SetInt(kReviewArmedKey, value); }
    }

    void Awake()
    {
        if (instance)
            SingletonNotice.ReportDuplicate(this);
        instance = this;
        if (Points >= 2)
            PlayerPrefs.SetInt(kEarlyProgressKey, 1);
        ActivePickables = 0;
        sharedTint = Color.white;
    }

    void Start()
    {
        if (ReviewArmed == 1)
            Invoke("AskForReview", kReviewDelay);
    }

    // Judges the time the tank was left without care; a chosen theme keeps the fish normal
    // but leaves the speed factor of the absence in place.
    public AwayState ComputeAwayState()
    {
        awayFactor = 1.0f;
        AwayState state = AwayState.Normal;
        int minutes = UntendedMinutes;
        Debug.Log("Tank untended for " + minutes + " minutes");
        if (minutes > kLongAbsenceMinutes)
        {
            state = AwayState.LongAbsence;
            awayFactor = 2.0f;
        }
        if (minutes > kVeryLongAbsenceMinutes)
        {
            state = AwayState.VeryLongAbsence;
            awayFactor = 0.49f;
        }
        if (PlayerPrefs.GetInt(kThemeIndexKey, 0) != 0)
            state = AwayState.Normal;
        Debug.Log("Tank away state " + (int)state);
        return state;
    }

    public void AskForReview()
    {
        Debug.Log("Asking the player for a review");
        NativePlugins.ShowReviewPrompt(1, 144, "Enjoying Fennoway?",
                                       "If you like your tank, please take a moment to rate the game.",
                                       "https://apps.fennoway.example/review");
    }
}
