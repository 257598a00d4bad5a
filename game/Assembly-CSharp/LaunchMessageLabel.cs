// Shows the tip of the last launch.
using VorixEngine;

public class LaunchMessageLabel : MonoBehaviour
{
    void Start()
    {
        ((TextMesh)GetComponent(typeof(TextMesh))).text = PlayerPrefs.GetString(LaunchCounter.kLaunchMessageKey, "");
    }
}
