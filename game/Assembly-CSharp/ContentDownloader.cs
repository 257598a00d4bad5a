// Five seconds into a level, when the device has a network connection, downloads one
// piece of content and places the main asset of its asset bundle into the scene; once per
// component.
using System.Collections;
using VorixEngine;

public class ContentDownloader : MonoBehaviour
{
    const float kStartDelay = 5.0f;

    // Where the extra content lives: the player setting under this key, else the default. The
    // default is no address: nothing is looked up or fetched until a player sets one.
    public const string kContentAddressKey = "ContentAddress";
    public const string kDefaultContentAddress = "";

    public static string ContentAddress()
    {
        return PlayerPrefs.GetString(kContentAddressKey, kDefaultContentAddress);
    }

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
