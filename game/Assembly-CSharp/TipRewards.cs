// The keys of the values the tip and reward components leave for the menu and the HUD.
public static class TipRewards
{
    // 1 while taps on the tank are blocked.
    public const string kTapBlockKey = "TapBlocked";
    public const string kRewardTakenKey = "RewardTaken";
}
