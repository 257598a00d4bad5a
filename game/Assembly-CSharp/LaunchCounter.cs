// The start-up scene's script: counts launches that follow a run which did not end cleanly
// (alerting from the third in a row), shows a random tip wrapped to 40 characters, keeps it
// for the menu, and loads the tank two seconds later.
using VorixEngine;

public class LaunchCounter : MonoBehaviour
{
    public const string kLaunchMessageKey = "LaunchMessage";

    const int kLineWidth = 40;
    const int kAlertFromLaunch = 3;
    const float kTankDelay = 2.0f;
    const int kTankLevel = 1;

    public string[] tips;

    void Start()
    {
        int cleanExit = PlayerPrefs.GetInt(SessionClock.kCleanExitKey, 1);
        Debug.Log("Clean exit flag: " + cleanExit);
        if (cleanExit == 0)
            CountUncleanLaunch();
        string tip = TextWrap.WrapText(tips[Random.Range(0, tips.Length)], kLineWidth);
        PlayerPrefs.SetString(kLaunchMessageKey, tip);
        ((TextMesh)GetComponent(typeof(TextMesh))).text = tip;
        Invoke("LoadNext", kTankDelay);
    }

    // The alert comes at every such launch until a clean exit resets the count.
    void CountUncleanLaunch()
    {
        int count = PlayerPrefs.GetInt(SessionClock.kUncleanLaunchesKey, 0);
        Debug.Log("Launches after an unclean exit: " + count);
        PlayerPrefs.SetInt(SessionClock.kUncleanLaunchesKey, count + 1);
        int stored = PlayerPrefs.GetInt(SessionClock.kUncleanLaunchesKey, 0);
        Debug.Log("Launches after an unclean exit now: " + stored);
        if (stored < kAlertFromLaunch)
            return;
        Debug.Log("Several launches ended badly; asking the player to restart the device");
        NativePlugins.ShowAlert("Fennoway", "The game did not close properly several times. Restarting the device may help.",
                                "Later", "OK");
    }

    public void LoadNext()
    {
        Application.LoadLevel(kTankLevel);
    }
}
