// An early reward: a point shown as a pending bonus, tip 2, and the early progress marked.
using VorixEngine;

public class TipRewardTwo : MonoBehaviour
{
    public void TakeEarlyReward()
    {
        PlayerPrefs.SetInt(TipRewards.kRewardTakenKey, 1);
        ProgressStore.Points = ProgressStore.Points + 1;
        PlayerPrefs.SetInt(SessionClock.kPendingBonusKey, 1);
        PlayerPrefs.SetInt(MainMenu.kTipRequestKey, 2);
        PlayerPrefs.SetInt(ProgressStore.kEarlyProgressKey, 1);
    }
}
