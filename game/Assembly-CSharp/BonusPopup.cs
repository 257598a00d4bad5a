// Pops up the points credited by the clock or a reward: the pending bonus is read every 21
// frames, cleared and shown with the object's animation. The label's scene text is the format:
// {0} is the number of points and {1} the plural ending, empty for a single point.
using VorixEngine;

public class BonusPopup : MonoBehaviour
{
    const int kPollFrames = 20;

    public TextMesh label;
    public string format;
    public ParticleEmitter emitter;
    public int pollCounter;

    void Start()
    {
        format = label.text;
    }

    void Update()
    {
        --pollCounter;
        if (pollCounter >= 0)
            return;
        pollCounter = kPollFrames;
        int bonus = PlayerPrefs.GetInt(SessionClock.kPendingBonusKey, 0);
        if (bonus <= 0)
            return;
        PlayerPrefs.SetInt(SessionClock.kPendingBonusKey, 0);
        ShowBonus(bonus);
    }

    public void ShowBonus(int bonus)
    {
        label.text = string.Format(format, bonus, bonus == 1 ? "" : "s");
        animation.Stop();
        animation.Play();
    }

    public void EmitBurst()
    {
        if (emitter)
            emitter.Emit();
    }
}
