// A script that uses the on-screen keyboard: opens one, reads and writes its state, destroys it
// through its finaliser, and waits on it in a coroutine.
using System.Collections;
using System.Reflection;
using VorixEngine;

namespace VorixTests
{
    public class KeyboardProbe : MonoBehaviour
    {
        iPhoneKeyboard keyboard;

        string Describe()
        {
            return keyboard.active + " " + keyboard.done + " " + keyboard.text;
        }

        public string OpenFish()
        {
            keyboard = iPhoneKeyboard.Open("fish");
            return Describe();
        }

        public string CloseAndDescribe()
        {
            keyboard.active = false;
            return Describe();
        }

        public string RenameAndDescribe(string text)
        {
            keyboard.text = text;
            return Describe();
        }

        // The finaliser frees the record; the object stays usable and answers as empty.
        public string FinalizeAndDescribe()
        {
            MethodInfo finalize = typeof(iPhoneKeyboard).GetMethod("Finalize",
                BindingFlags.Instance | BindingFlags.NonPublic);
            finalize.Invoke(keyboard, null);
            keyboard.text = "ignored";
            keyboard.active = true;
            return Describe() + "|" + iPhoneKeyboard.visible;
        }

        public string Area()
        {
            Rect area = iPhoneKeyboard.area;
            return area.x + " " + area.y + " " + area.width + " " + area.height;
        }

        public string Switches()
        {
            iPhoneKeyboard.autorotateToLandscapeLeft = true;
            iPhoneKeyboard.hideInput = true;
            string answer = iPhoneKeyboard.autorotateToPortrait + " " + iPhoneKeyboard.autorotateToPortraitUpsideDown
                + " " + iPhoneKeyboard.autorotateToLandscapeLeft + " " + iPhoneKeyboard.autorotateToLandscapeRight
                + " " + iPhoneKeyboard.hideInput;
            iPhoneKeyboard.autorotateToLandscapeLeft = false;
            iPhoneKeyboard.hideInput = false;
            return answer;
        }

        public void WaitOnOpen()
        {
            keyboard = iPhoneKeyboard.Open("fish");
            StartCoroutine(WaitFor(keyboard));
        }

        public void WaitOnClosed()
        {
            keyboard = iPhoneKeyboard.Open("fish");
            keyboard.active = false;
            StartCoroutine(WaitFor(keyboard));
        }

        public void WaitTwiceOnOpen()
        {
            keyboard = iPhoneKeyboard.Open("fish");
            StartCoroutine(WaitFor(keyboard));
            StartCoroutine(WaitFor(keyboard));
        }

        IEnumerator WaitFor(iPhoneKeyboard waited)
        {
            Journal.Add("waiting");
            yield return waited;
            Journal.Add("resumed " + waited.active + " " + waited.done + " " + waited.text);
        }
    }
}
