// The main menu's single instance and the mode flags that tell other scripts whether a
// touch in the tank is theirs.
using VorixEngine;

public class MainMenu : MonoBehaviour
{
    // Above 0 asks the menu to show that tip; -1 closes the tips.
    public const string kTipRequestKey = "TipRequest";

    public static MainMenu instance;

    // A touch on a movable tank item starts dragging it sideways.
    public bool arrangeMode;
    // The next tap in the tank drops food.
    public bool feedMode;
    // A page other than the tank pages is current, so the tank takes no touches.
    public bool tankBlocked;

    void Awake()
    {
        if (instance)
            SingletonNotice.ReportDuplicate(this);
        instance = this;
    }

    // Whether the live menu, if there is one, keeps touches away from the tank.
    public static bool IsTankBlocked()
    {
        return instance && instance.tankBlocked;
    }
}
