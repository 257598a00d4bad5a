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

    // Broadcast by the main menu to a page and everything on it as the page is brought in.
    public void PageArrived()
    {
        animation.Play();
    }

    // Hour 0 stays 0 and 12 stays 12 in the 12-hour form.
    void Update()
    {
        DateTime now = DateTime.Now;
        int hour = now.Hour;
        if (ProgressStore.Clock24Hour == 0 && hour > 12)
            hour -= 12;
        hourTens.cell = hour / 10;
        hourUnits.cell = hour % 10;
        minuteTens.cell = now.Minute / 10;
        minuteUnits.cell = now.Minute % 10;
    }
}
