// The numbered events of the fish brain. The brain raises Timeout itself; the fish
// controller raises the others. FoodNear, FoodLostAim and CruiseEnd are never raised.
public static class FishEvent
{
    public const int Timeout = 0;
    public const int FoodInReach = 1;
    public const int FoodNear = 2;
    public const int FoodLostAim = 3;
    public const int Aligned = 4;
    public const int BiteDone = 5;
    public const int CruiseEnd = 6;
    public const int FoodGone = 7;
    public const int DragHeld = 8;
    public const int DragReleased = 9;
    public const int DragNear = 10;
    public const int DragFar = 11;
    public const int Tapped = 12;
    public const int GatherCall = 13;
    public const int MemberPicked = 14;
    public const int MemberReached = 15;
}
