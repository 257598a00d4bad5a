// The progress store for its tests: the properties through the player preferences, the
// away state and the singleton's wake-up and start.
using VorixEngine;

namespace GameTests
{
    public static class ProgressProbes
    {
        static ProgressStore s_Store;

        static string ReadAll()
        {
            return ProgressStore.Points + " " + ProgressStore.ThemeIndex + " " + ProgressStore.Clock24Hour + " " +
                   ProgressStore.SoundMuted + " " + ProgressStore.CameraMode + " " + ProgressStore.UntendedMinutes +
                   " " + ProgressStore.ToolChoice + " " + ProgressStore.ActivePickables + " " +
                   ProgressStore.ReviewArmed;
        }

        // Fresh values, then each property set to its own number and read back, then what
        // the raw preferences hold under the points and theme keys.
        public static string Properties()
        {
            string fresh = ReadAll();
            ProgressStore.Points = 11;
            ProgressStore.ThemeIndex = 12;
            ProgressStore.Clock24Hour = 13;
            ProgressStore.SoundMuted = 14;
            ProgressStore.CameraMode = 15;
            ProgressStore.UntendedMinutes = 16;
            ProgressStore.ToolChoice = 17;
            ProgressStore.ActivePickables = 18;
            ProgressStore.ReviewArmed = 19;
            return fresh + "|" + ReadAll() + "|" + PlayerPrefs.GetInt(ProgressStore.kPointsKey) + " " +
                   PlayerPrefs.GetInt(ProgressStore.kThemeIndexKey);
        }

        // "minutes theme" in, "state factor" out.
        public static string Away(string setting)
        {
            int[] values = ProbeText.Ints(setting.Replace(' ', ','));
            ProgressStore.UntendedMinutes = values[0];
            ProgressStore.ThemeIndex = values[1];
            ProgressStore store = Wake();
            AwayState state = store.ComputeAwayState();
            return (int)state + " " + ProbeText.Of(store.awayFactor);
        }

        public static ProgressStore Wake()
        {
            s_Store = (ProgressStore)new GameObject("progress").AddComponent(typeof(ProgressStore));
            return s_Store;
        }

        // A store woken on a new object: whether it is the instance, the early-progress flag
        // (or "-" when unset), the active pickables and the shared tint.
        public static string WakeStore()
        {
            ProgressStore.ActivePickables = 5;
            Wake();
            string flag = PlayerPrefs.HasKey(ProgressStore.kEarlyProgressKey)
                              ? PlayerPrefs.GetInt(ProgressStore.kEarlyProgressKey).ToString()
                              : "-";
            return ProbeText.Of(ProgressStore.instance == s_Store) + " " + flag + " " +
                   ProgressStore.ActivePickables + " " + ProbeText.Of(s_Store.sharedTint == Color.white);
        }

        public static string ArmReview(int armed)
        {
            ProgressStore.ReviewArmed = armed;
            return "";
        }

        public static string ReviewPending()
        {
            return ProbeText.Of(s_Store.IsInvoking("AskForReview"));
        }
    }
}
