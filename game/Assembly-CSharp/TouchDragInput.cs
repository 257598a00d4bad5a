// The finger on the tank: its single instance and the stir state that the fish notice.
using VorixEngine;

public class TouchDragInput : MonoBehaviour
{
    public static TouchDragInput instance;

    // 1 once a stir has lasted more than 25 frames, else 0.
    public int dragState;

    void Awake()
    {
        if (instance)
            SingletonNotice.ReportDuplicate(this);
        instance = this;
        dragState = 0;
    }
}
