// Asks the main menu for tip 5.
using VorixEngine;

public class TipFive : MonoBehaviour
{
    public void RequestTipFive()
    {
        PlayerPrefs.SetInt(MainMenu.kTipRequestKey, 5);
    }
}
