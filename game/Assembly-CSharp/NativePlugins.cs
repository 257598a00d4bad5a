// The game's managed bindings of the native plug-in layer: an alert with two buttons, the
// review prompt, the ad banner with its shown/hidden reports, the web page and the mail
// composer. The layer is reached through P/Invoke; off the device every call does nothing
// and the mail query answers false.
using System.Runtime.InteropServices;
using VorixEngine;

public delegate void AdBannerEventHandler(bool shown);

public static class NativePlugins
{
    // The engine's number of the device player.
    const int kDevicePlatform = 8;

    static AdBannerEventHandler s_BannerEvents;

    static bool OnDevice
    {
        get { return Application.platform == kDevicePlatform; }
    }

    public static void ShowAlert(string title, string message, string cancelButton, string otherButton)
    {
        if (OnDevice)
            VorixPluginShowAlert(title, message, cancelButton, otherButton);
    }

    // Asks the player to rate the game on its store page; the layer decides whether it shows.
    public static void ShowReviewPrompt(int first, int second, string title, string message, string storeAddress)
    {
        if (OnDevice)
            VorixPluginShowReviewPrompt(first, second, title, message, storeAddress);
    }

    public static void CreateAdBanner(bool flag)
    {
        if (OnDevice)
            VorixPluginCreateAdBanner(flag ? 1 : 0);
    }

    // Orientation 1 to 4, the engine's numbering.
    public static void RotateAdBanner(int orientation)
    {
        if (OnDevice)
            VorixPluginRotateAdBanner(orientation);
    }

    public static void RemoveAdBanner()
    {
        if (OnDevice)
            VorixPluginRemoveAdBanner();
    }

    // The layer reports the banner's visibility as messages to a listener object that lives
    // across level loads; the listener hands them to the callback.
    public static void ReportAdBannerEvents(bool on, AdBannerEventHandler callback)
    {
        if (!OnDevice)
            return;
        s_BannerEvents = callback;
        NativePluginEvents.EnsureListener();
        VorixPluginReportAdBannerEvents(on ? 1 : 0, NativePluginEvents.kListenerName,
                                        NativePluginEvents.kBannerMethod);
    }

    public static void ShowWebPage(string address)
    {
        if (OnDevice)
            VorixPluginShowWebPage(address);
    }

    public static bool IsMailAvailable()
    {
        return OnDevice && VorixPluginIsMailAvailable() != 0;
    }

    // Opens the composer and returns at once.
    public static void ComposeMail(string recipient, string subject, string body, bool bodyIsHTML)
    {
        if (OnDevice)
            VorixPluginComposeMail(recipient, subject, body, bodyIsHTML ? 1 : 0);
    }

    internal static void DeliverBannerEvent(bool shown)
    {
        if (s_BannerEvents != null)
            s_BannerEvents(shown);
    }

    [DllImport("__Internal")]
    static extern void VorixPluginShowAlert(string title, string message, string cancelButton, string otherButton);

    [DllImport("__Internal")]
    static extern void VorixPluginShowReviewPrompt(int first, int second, string title, string message,
                                                   string storeAddress);

    [DllImport("__Internal")]
    static extern void VorixPluginCreateAdBanner(int flag);

    [DllImport("__Internal")]
    static extern void VorixPluginRotateAdBanner(int orientation);

    [DllImport("__Internal")]
    static extern void VorixPluginRemoveAdBanner();

    [DllImport("__Internal")]
    static extern void VorixPluginReportAdBannerEvents(int on, string listenerObject, string listenerMethod);

    [DllImport("__Internal")]
    static extern void VorixPluginShowWebPage(string address);

    [DllImport("__Internal")]
    static extern int VorixPluginIsMailAvailable();

    [DllImport("__Internal")]
    static extern void VorixPluginComposeMail(string recipient, string subject, string body, int bodyIsHTML);
}
