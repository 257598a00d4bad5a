// The one diagnostic line that every singleton script of the game logs when a second
// instance wakes up and takes over from the first.
using VorixEngine;

public static class SingletonNotice
{
    public const string kDuplicateLine = "A second instance of a single-instance game script woke up; it replaces the first.";

    // Logged with the newly woken component as context.
    public static void ReportDuplicate(Object newInstance)
    {
        Debug.Log(kDuplicateLine, newInstance);
    }
}
