// The welcome's reward: a point, the object's animation, the welcome marked done and tip 4.
using VorixEngine;

public class TipRewardFour : MonoBehaviour
{
    public void TakeWelcomeReward()
    {
        PlayerPrefs.SetInt(TipRewards.kRewardTakenKey, 1);
        ProgressStore.Points = ProgressStore.Points + 1;
        animation.Play();
        PlayerPrefs.SetInt(SessionClock.kWelcomeDoneKey, 1);
        PlayerPrefs.SetInt(MainMenu.kTipRequestKey, 4);
    }
}
