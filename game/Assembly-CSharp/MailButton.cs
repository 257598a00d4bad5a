// Hides the mail button on devices that cannot send mail.
using VorixEngine;

public class MailButton : MonoBehaviour
{
    public GameObject mailButtonObject;

    void Start()
    {
        if (!NativePlugins.IsMailAvailable())
            mailButtonObject.SetActiveRecursively(false);
    }
}
