// Raises and clears the flag that blocks taps on the tank while a message shows.
using VorixEngine;

public class DisplayFlagMessages : MonoBehaviour
{
    public void FlagOnFirst()
    {
        Debug.Log("First message shown: taps blocked");
        PlayerPrefs.SetInt(TipRewards.kTapBlockKey, 1);
    }

    public void FlagOnSecond()
    {
        Debug.Log("Second message shown: taps blocked");
        PlayerPrefs.SetInt(TipRewards.kTapBlockKey, 1);
    }

    public void FlagOff()
    {
        Debug.Log("Messages closed: taps allowed");
        PlayerPrefs.SetInt(TipRewards.kTapBlockKey, 0);
    }
}
