// The session clock for its tests: a clock that reads a set local time, the stored reference,
// the points step and the run's open/closed mark.
using System;
using System.Globalization;
using VorixEngine;

namespace GameTests
{
    public static class ClockProbes
    {
        static SessionClock s_Clock;

        // "yyyy-MM-dd HH:mm:ss", local time.
        public static string SetNow(string text)
        {
            DateTime time = DateTime.ParseExact(text, "yyyy-MM-dd HH:mm:ss", CultureInfo.InvariantCulture);
            SessionClock.now = () => time;
            return "";
        }

        // "yyyy-MM-dd HH:mm".
        public static string StoreReference(string text)
        {
            DateTime time = DateTime.ParseExact(text, "yyyy-MM-dd HH:mm", CultureInfo.InvariantCulture);
            PlayerPrefs.SetInt(SessionClock.kYearKey, time.Year);
            PlayerPrefs.SetInt(SessionClock.kMonthKey, time.Month);
            PlayerPrefs.SetInt(SessionClock.kDayKey, time.Day);
            PlayerPrefs.SetInt(SessionClock.kHourKey, time.Hour);
            PlayerPrefs.SetInt(SessionClock.kMinuteKey, time.Minute);
            return "";
        }

        // A clock woken on a new object, and the clean-exit flag after its wake-up.
        public static string Wake()
        {
            PlayerPrefs.SetInt(SessionClock.kCleanExitKey, 1);
            s_Clock = (SessionClock)new GameObject("clock").AddComponent(typeof(SessionClock));
            return PlayerPrefs.GetInt(SessionClock.kCleanExitKey, -1).ToString();
        }

        // "points untendedMinutes withStore" in; one points step on a fresh clock; the state out.
        public static string Step(string setting)
        {
            int[] values = ProbeText.Ints(setting.Replace(' ', ','));
            ProgressStore.Points = values[0];
            ProgressStore.UntendedMinutes = values[1];
            if (values[2] != 0)
                new GameObject("progress").AddComponent(typeof(ProgressStore));
            Wake();
            s_Clock.SavePoint();
            return State();
        }

        // "points pendingBonus reference awayMinutes absence untended".
        public static string State()
        {
            string reference = PlayerPrefs.GetInt(SessionClock.kHourKey) + ":" +
                               PlayerPrefs.GetInt(SessionClock.kMinuteKey).ToString("00");
            return ProgressStore.Points + " " + PlayerPrefs.GetInt(SessionClock.kPendingBonusKey) + " " + reference +
                   " " + s_Clock.awayMinutes + " " + PlayerPrefs.GetInt(SessionClock.kAbsenceKey, -1) + " " +
                   ProgressStore.UntendedMinutes;
        }

        // The pause message with the flag, then "cleanExit uncleanLaunches".
        public static string Pause(int paused)
        {
            PlayerPrefs.SetInt(SessionClock.kUncleanLaunchesKey, 4);
            s_Clock.SendMessage("OnApplicationPause", paused != 0);
            return PlayerPrefs.GetInt(SessionClock.kCleanExitKey, -1) + " " +
                   PlayerPrefs.GetInt(SessionClock.kUncleanLaunchesKey, -1);
        }

        public static string RestoreClock()
        {
            SessionClock.now = () => DateTime.Now;
            return "";
        }
    }
}
