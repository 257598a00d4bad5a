// The object that receives the plug-in layer's messages: it lives across level loads and
// hands the banner's visibility to the bindings' callback.
using VorixEngine;

public class NativePluginEvents : MonoBehaviour
{
    public const string kListenerName = "NativePluginEvents";
    public const string kBannerMethod = "OnAdBannerEvent";

    static NativePluginEvents s_Listener;

    public static void EnsureListener()
    {
        if (s_Listener)
            return;
        GameObject holder = new GameObject(kListenerName);
        DontDestroyOnLoad(holder);
        s_Listener = (NativePluginEvents)holder.AddComponent(typeof(NativePluginEvents));
    }

    // "True" when the banner shows, "False" when it hides; anything else is ignored.
    void OnAdBannerEvent(string shown)
    {
        bool value;
        if (bool.TryParse(shown, out value))
            NativePlugins.DeliverBannerEvent(value);
    }
}
