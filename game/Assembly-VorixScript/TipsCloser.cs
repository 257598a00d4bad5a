// Half a second after its start, tells the main menu to close its tips.
using System.Collections;
using System.Collections.Generic;
using VorixEngine;
using VorixScript.Lang;

public class TipsCloser : MonoBehaviour
{
    const int kCloseTips = -1;

    public void Main()
    {
    }

    public IEnumerator Start()
    {
        return new StartGenerator().GetEnumerator();
    }

    sealed class StartGenerator : ScriptGenerator<object>
    {
        public override IEnumerator<object> GetEnumerator()
        {
            return new StartEnumerator();
        }
    }

    sealed class StartEnumerator : ScriptGeneratorEnumerator<object>
    {
        const int kAfterWait = 2;

        public override bool MoveNext()
        {
            switch (m_State)
            {
            case 0:
                return Yield(kAfterWait, new WaitForSeconds(0.5f));
            case kAfterWait:
                PlayerPrefs.SetInt(MainMenu.kTipRequestKey, kCloseTips);
                return Finish();
            default:
                return false;
            }
        }
    }
}
