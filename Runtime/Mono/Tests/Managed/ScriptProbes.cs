// Script classes for the script-asset tests: one per script kind, and methods that the
// method cache accepts or rejects; readers of text assets for the text-asset tests.
using System.Collections;
using VorixEngine;

namespace VorixTests
{
    public class ProbeBehaviour : MonoBehaviour
    {
        void Update() { }
        IEnumerator Start() { yield return null; }
        void LateUpdate(int frame) { }
        IEnumerator FixedUpdate() { yield return null; }
        void OnRenderImage(object source) { }
        void OnLevelWasLoaded(int level) { }
        void OnApplicationPause(float paused) { }
        void OnCollisionEnter(int collision) { }
        void OnTriggerEnter(object other) { }
        void OnBecameVisible() { }
        void OnBecameInvisible(int wrong) { }
        void OnJointBreak(float force, float extra) { }
        void OnLayersChanged() { }
        static void OnApplicationQuit() { }
    }

    public class DerivedBehaviour : ProbeBehaviour
    {
        void Update() { }
        IEnumerator Main() { yield return null; }
    }

    public abstract class AbstractBehaviour : MonoBehaviour
    {
    }

    public class ProbeAsset : ScriptableObject
    {
        void OnEnable() { }
    }

    public class PlainClass
    {
    }

    public static class TextAssetReaders
    {
        public static string Text(TextAsset asset)
        {
            return asset.text;
        }

        public static string Bytes(TextAsset asset)
        {
            return string.Join(",", asset.bytes);
        }

        public static string TextOfDestroyed(TextAsset asset)
        {
            try
            {
                return asset.text;
            }
            catch (System.Exception e)
            {
                return e.GetType().FullName + ": " + e.Message;
            }
        }
    }
}
