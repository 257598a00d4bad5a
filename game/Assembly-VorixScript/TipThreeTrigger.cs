// Half a second after its start, asks the main menu for tip 3, once per installation.
using System.Collections;
using System.Collections.Generic;
using VorixEngine;
using VorixScript.Lang;

public class TipThreeTrigger : MonoBehaviour
{
    public const string kShownKey = "TipThreeShown";
    const int kTip = 3;

    public void Main()
    {
    }

    public IEnumerator Start()
    {
        return new StartGenerator(this).GetEnumerator();
    }

    void RequestTip()
    {
        if (PlayerPrefs.GetInt(kShownKey, 0) != 0)
            return;
        PlayerPrefs.SetInt(kShownKey, 1);
        PlayerPrefs.SetInt(MainMenu.kTipRequestKey, kTip);
    }

    sealed class StartGenerator : ScriptGenerator<object>
    {
        readonly TipThreeTrigger m_Self;

        public StartGenerator(TipThreeTrigger self)
        {
            m_Self = self;
        }

        public override IEnumerator<object> GetEnumerator()
        {
            return new StartEnumerator(m_Self);
        }
    }

    sealed class StartEnumerator : ScriptGeneratorEnumerator<object>
    {
        const int kAfterWait = 2;
        readonly TipThreeTrigger m_Self;

        public StartEnumerator(TipThreeTrigger self)
        {
            m_Self = self;
        }

        public override bool MoveNext()
        {
            switch (m_State)
            {
            case 0:
                return Yield(kAfterWait, new WaitForSeconds(0.5f));
            case kAfterWait:
                m_Self.RequestTip();
                return Finish();
            default:
                return false;
            }
        }
    }
}
