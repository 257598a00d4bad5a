// Shows and hides the menu's composite parts: a button is a collider with its plate and label
// below it, so a part is switched with everything under it, and only when its state changes.
using VorixEngine;

public static class MenuParts
{
    public static void Show(GameObject part, bool shown)
    {
        if (part.active != shown)
            part.SetActiveRecursively(shown);
    }
}
