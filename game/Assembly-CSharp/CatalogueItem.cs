// One entry of the catalogue: what the player can put into the tank, with its prefab path,
// unlock threshold and kind. Data only, set in the scene.
using VorixEngine;

public class CatalogueItem : MonoBehaviour
{
    public string displayName;
    public Object icon;
    // Path of the item's prefab for Resources.Load.
    public string resourcePath;
    // Unique id of the item; part of every per-item preference key.
    public int itemId;
    // Points needed before the item unlocks.
    public int unlockPoints;
    // A placed permanent item cannot be taken out.
    public bool permanent;
    // 1 to 12: what sort of thing the item is.
    public int kind;
}
