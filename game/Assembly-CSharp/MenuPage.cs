// The root of one menu page: its number, which picks the menu's button handler, and whether
// it is shown (page scripts do their per-frame work only then).
using VorixEngine;

public class MenuPage : MonoBehaviour
{
    public int pageNumber;
    // From the moment the page is chosen until the transition away from it reaches its midpoint.
    public bool shown;
}
