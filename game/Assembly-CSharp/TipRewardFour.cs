// The welcome's reward: a point shown as a pending bonus, the object's animation, the welcome
// marked done and tip 4.
using VorixEngine;

public class TipRewardFour : MonoBehaviour
{
    public void TakeWelcomeReward()
    {
        PlayerPrefs.SetInt(TipRewards.kRewardTakenKey, 1);
        ProgressStore.Points = ProgressStore.Points + 1;
        // Added to what is pending, so that a bonus the pop-up has not shown yet still shows.
        PlayerPrefs.SetInt(SessionClock.kPendingBonusKey, PlayerPrefs.GetInt(SessionClock.kPendingBonusKey, 0) + 1);
        animation.Play();
        PlayerPrefs.SetInt(SessionClock.kWelcomeDoneKey, 1);
        PlayerPrefs.SetInt(MainMenu.kTipRequestKey, 4);
    }
}
