// Switches the main menu's relay target on while this object is on screen and off while it
// is not.
using VorixEngine;

public class VisibilityRelay : MonoBehaviour
{
    void OnBecameVisible()
    {
        RelayOn();
    }

    void OnBecameInvisible()
    {
        RelayOff();
    }

    public void RelayOn()
    {
        MainMenu.instance.relayTarget.enabled = true;
        Debug.Log("Relay on");
    }

    public void RelayOff()
    {
        MainMenu.instance.relayTarget.enabled = false;
        Debug.Log("Relay off");
    }

    public void RelayNote()
    {
        Debug.Log("Relay noted");
    }
}
