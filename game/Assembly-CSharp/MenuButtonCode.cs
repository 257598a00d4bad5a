// The code a menu collider fires, on the finger's press or on its release.
using VorixEngine;

public class MenuButtonCode : MonoBehaviour
{
    // 1: fires when the finger goes down on it; 0: when it comes up.
    public int fireOnPress;
    public int buttonCode;
}
