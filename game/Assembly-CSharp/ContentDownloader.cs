// Five seconds into a level, when the device has a network connection, downloads one
// piece of content and places the main asset of its asset bundle into the scene; once per
// component.
using System.Collections;
using VorixEngine;

public class ContentDownloader : MonoBehaviour
{
    const float kStartDelay = 5.0f;

    // Where the extra content lives; the tests point it at their own server.
    public static string contentAddress = "https://content.fennoway.example/tank/extra.vorixbundle";

    public bool reachable;
    public bool started;

    void Start()
    {
        if (iPhoneSettings.internetReachability != 0)
            reachable = true;
    }

    void Update()
    {
        if (!started && reachable && Time.timeSinceLevelLoad > kStartDelay)
            StartCoroutine(Download());
    }

    public IEnumerator Download()
    {
        DownloadIterator iterator = new DownloadIterator();
        iterator.owner = this;
        return iterator;
    }
}
