// Part of a theme's scenery: the theme brings props of its own, so the normal tank's scenery
// named here is put away while the theme's tank stands.
using VorixEngine;

public class ThemeScenery : MonoBehaviour
{
    public string[] hiddenObjects;

    void Start()
    {
        if (hiddenObjects == null)
            return;
        foreach (string name in hiddenObjects)
        {
            GameObject shown = GameObject.Find(name);
            if (shown)
                shown.SetActiveRecursively(false);
        }
    }
}
