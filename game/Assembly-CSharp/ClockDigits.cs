// The tank's clock: four atlas digits showing the local hour and minute, in 12- or 24-hour
// form by the progress store's setting. It plays its animation when the menu page it stands
// on arrives.
using System;
using VorixEngine;

public class ClockDigits : MonoBehaviour
{
    public AtlasOffset hourTens;
    public AtlasOffset hourUnits;
    public AtlasOffset minuteTens;
    public AtlasOffset minuteUnits;
    public int unusedSetting;

    // The local hour and minute, and the minute of universal time they were read in.
    int hour;
    int minute;
    long readInMinute = -1;

    // Broadcast by the main menu to a page and everything on it as the page is brought in.
    public void PageArrived()
    {
        animation.Play();
    }

    // Hour 0 stays 0 and 12 stays 12 in the 12-hour form.
    void Update()
    {
        ReadLocalTime();
        int shownHour = hour;
        if (ProgressStore.Clock24Hour == 0 && shownHour > 12)
            shownHour -= 12;
        hourTens.cell = shownHour / 10;
        hourUnits.cell = shownHour % 10;
        minuteTens.cell = minute / 10;
        minuteUnits.cell = minute % 10;
    }

    // The conversion to local time walks the time zone's rules, which costs the frame more than
    // the rest of the clock: it is made again only when a minute of universal time starts. The
    // local minute starts with it, and a zone's offset changes only at the start of a minute.
    void ReadLocalTime()
    {
        DateTime universal = DateTime.UtcNow;
        long universalMinute = universal.Ticks / TimeSpan.TicksPerMinute;
        if (universalMinute == readInMinute)
            return;
        DateTime local = universal.ToLocalTime();
        hour = local.Hour;
        minute = local.Minute;
        readInMinute = universalMinute;
    }
}
