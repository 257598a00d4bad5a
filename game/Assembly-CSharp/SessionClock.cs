// The tank's wall clock: the time of the last visit kept in the player preferences, the
// minutes away turned into points, and the open/closed mark of the tank scene's run.
using System;
using VorixEngine;

public class SessionClock : MonoBehaviour
{
    public const string kYearKey = "ClockYear";
    public const string kMonthKey = "ClockMonth";
    public const string kDayKey = "ClockDay";
    public const string kHourKey = "ClockHour";
    public const string kMinuteKey = "ClockMinute";
    // Minutes away measured at the last start, for the main menu.
    public const string kAbsenceKey = "AwayMinutes";
    // Points credited by the last points step, for the bonus display.
    public const string kPendingBonusKey = "PendingBonus";
    // 1 after a clean exit, 0 while a run of the tank scene is open.
    public const string kCleanExitKey = "CleanExit";
    public const string kUncleanLaunchesKey = "UncleanLaunches";
    public const string kWelcomeDoneKey = "WelcomeDone";

    const double kCheckInterval = 10.0;
    const int kMinutesPerPoint = 10;
    const int kLongestPaidAbsence = 2880;
    const double kTicksPerMinute = 600000000.0;

    // The local time the clock reads; tests replace it to move the clock.
    public static Func<DateTime> now = () => DateTime.Now;

    public double lastCheck;
    public int awayMinutes;

    void Awake()
    {
        PlayerPrefs.SetInt(kCleanExitKey, 0);
    }

    void Start()
    {
        if (PlayerPrefs.GetInt(kWelcomeDoneKey, 0) == 0)
            StoreReference(now());
        awayMinutes = ElapsedMinutes();
        Debug.Log("Away from the tank for " + awayMinutes + " minutes");
        PlayerPrefs.SetInt(kAbsenceKey, awayMinutes);
        if (PlayerPrefs.GetInt(ProgressStore.kThemeIndexKey, 0) == 0)
            ProgressStore.UntendedMinutes += awayMinutes;
        lastCheck = Time.realtimeSinceStartup;
        SavePoint();
    }

    void Update()
    {
        if (Math.Floor(Time.realtimeSinceStartup) > lastCheck + kCheckInterval)
            SavePoint();
    }

    // Whole minutes from the stored reference (or from now when none is stored) to now;
    // negative when the clock has gone back.
    public int ElapsedMinutes()
    {
        DateTime current = now();
        DateTime reference = current;
        if (PlayerPrefs.GetInt(kYearKey, 0) > 0 && !TryStoredReference(out reference))
        {
            // A stored date that names no day (a month or day missing or out of range) is
            // replaced by now, so that the clock measures and pays again from here.
            reference = current;
            StoreReference(current);
        }
        return (int)((current.Ticks - reference.Ticks) / kTicksPerMinute);
    }

    // The stored reference when its five values make a date and time.
    static bool TryStoredReference(out DateTime reference)
    {
        reference = DateTime.MinValue;
        int year = PlayerPrefs.GetInt(kYearKey, 0);
        int month = PlayerPrefs.GetInt(kMonthKey, 0);
        int day = PlayerPrefs.GetInt(kDayKey, 0);
        int hour = PlayerPrefs.GetInt(kHourKey, 0);
        int minute = PlayerPrefs.GetInt(kMinuteKey, 0);
        if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DateTime.DaysInMonth(year, month) ||
            hour < 0 || hour > 23 || minute < 0 || minute > 59)
            return false;
        reference = new DateTime(year, month, day, hour, minute, 0);
        return true;
    }

    // Pays out every full ten minutes since the reference and moves the reference to now.
    public void SavePoint()
    {
        int minutes = ElapsedMinutes();
        if (minutes >= kMinutesPerPoint)
        {
            if (ProgressStore.instance)
            {
                if (ProgressStore.instance.ComputeAwayState() == AwayState.VeryLongAbsence)
                    minutes = kLongestPaidAbsence;
                if (ProgressStore.instance.ComputeAwayState() != AwayState.Normal)
                    minutes = minutes / 2;
            }
            if (minutes > 0 && ProgressStore.Points >= 1)
            {
                ProgressStore.Points += minutes / kMinutesPerPoint;
                PlayerPrefs.SetInt(kPendingBonusKey, minutes / kMinutesPerPoint);
            }
            StoreReference(now());
        }
        if (minutes < 0)
            StoreReference(now());
        awayMinutes = minutes;
        lastCheck = Time.realtimeSinceStartup;
    }

    public void SaveNow()
    {
        SavePoint();
    }

    void OnApplicationQuit()
    {
        CloseRun();
    }

    void OnApplicationPause(bool paused)
    {
        if (paused)
            CloseRun();
        else
            PlayerPrefs.SetInt(kCleanExitKey, 0);
        SavePoint();
    }

    void CloseRun()
    {
        Debug.Log("The tank's run ends cleanly");
        PlayerPrefs.SetInt(kCleanExitKey, 1);
        PlayerPrefs.SetInt(kUncleanLaunchesKey, 0);
    }

    static void StoreReference(DateTime time)
    {
        PlayerPrefs.SetInt(kYearKey, time.Year);
        PlayerPrefs.SetInt(kMonthKey, time.Month);
        PlayerPrefs.SetInt(kDayKey, time.Day);
        PlayerPrefs.SetInt(kHourKey, time.Hour);
        PlayerPrefs.SetInt(kMinuteKey, time.Minute);
    }
}
