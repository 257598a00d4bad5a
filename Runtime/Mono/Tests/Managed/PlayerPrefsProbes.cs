// Player preferences for the binding tests: each returns what the script reads back.
using System.Globalization;
using VorixEngine;

namespace VorixTests
{
    public static class PlayerPrefsProbes
    {
        // Values of each kind under their own keys, read back with and without defaults, then
        // deleted again (nothing is synchronised to disk).
        public static string RoundTrip()
        {
            PlayerPrefs.SetInt("probe.count", 42);
            PlayerPrefs.SetFloat("probe.speed", 1.5f);
            PlayerPrefs.SetString("probe.name", "poisson \u00e9");
            string text = PlayerPrefs.GetInt("probe.count") + " " +
                          PlayerPrefs.GetFloat("probe.speed").ToString(CultureInfo.InvariantCulture) + " " +
                          PlayerPrefs.GetString("probe.name") + " " + PlayerPrefs.GetInt("probe.missing", 7) + " " +
                          PlayerPrefs.GetString("probe.missing") + "|" + PlayerPrefs.HasKey("probe.count");
            PlayerPrefs.DeleteKey("probe.count");
            PlayerPrefs.DeleteKey("probe.speed");
            PlayerPrefs.DeleteKey("probe.name");
            return text + " " + PlayerPrefs.HasKey("probe.count") + " " + PlayerPrefs.GetInt("probe.count");
        }
    }
}
