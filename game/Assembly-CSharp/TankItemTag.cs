// Marks an object placed from the catalogue with the item's id and kind.
using VorixEngine;

public class TankItemTag : MonoBehaviour
{
    public int itemId;
    public int kind;
}
