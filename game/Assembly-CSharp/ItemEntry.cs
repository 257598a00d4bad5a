// One row of the item list: its label, and a frame that shows whether the item is in the tank.
using VorixEngine;

public class ItemEntry : MonoBehaviour
{
    const int kNotPlacedFrame = 0;
    const int kPlacedFrame = 1;

    public QuadFrameSelector stateFrame;
    public TextMesh label;
    public int itemId;

    void Start()
    {
        RefreshEntries();
    }

    public void RefreshEntries()
    {
        bool placed = TankContents.instance && TankContents.instance.IsPlaced(itemId);
        stateFrame.frameIndex = placed ? kPlacedFrame : kNotPlacedFrame;
    }
}
