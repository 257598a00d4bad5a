// The game's entry points into the native plug-in layer of the device's services. This host
// has no such layer, so every operation does nothing, as on any platform that is not the device.
public static class NativePlugins
{
    // Asks the player to rate the game on its store page; the layer decides whether it shows.
    public static void ShowReviewPrompt(int first, int second, string title, string message, string storeAddress)
    {
    }
}
