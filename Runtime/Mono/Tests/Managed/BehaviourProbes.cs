// Script components for the behaviour tests: a journal of call-backs, scripts that throw,
// coroutines waiting in every way, delayed calls, and scripts that use the object model.
using System;
using System.Collections;
using System.Collections.Generic;
using VorixEngine;

namespace VorixTests
{
    public static class Journal
    {
        static readonly List<string> entries = new List<string>();

        public static void Add(string entry)
        {
            entries.Add(entry);
        }

        public static string Take()
        {
            string text = string.Join(",", entries.ToArray());
            entries.Clear();
            return text;
        }
    }

    public class LifecycleProbe : MonoBehaviour
    {
        void Awake() { Journal.Add("Awake"); }
        void OnEnable() { Journal.Add("OnEnable"); }
        void Start() { Journal.Add("Start"); }
        void Update() { Journal.Add("Update"); }
        void FixedUpdate() { Journal.Add("FixedUpdate"); }
        void LateUpdate() { Journal.Add("LateUpdate"); }
        void OnDisable() { Journal.Add("OnDisable"); }
        void OnDestroy() { Journal.Add("OnDestroy"); }
    }

    public class ThrowingProbe : MonoBehaviour
    {
        void Update()
        {
            Journal.Add("Throw");
            throw new InvalidOperationException("update failed");
        }
    }

    public class CountingProbe : MonoBehaviour
    {
        void Update() { Journal.Add("Count"); }
    }

    public class MainAndStartProbe : MonoBehaviour
    {
        void Main() { Journal.Add("Main"); }
        void Start() { Journal.Add("Start"); }
    }

    public class CoroutineProbe : MonoBehaviour
    {
        Coroutine shared;

        public IEnumerator YieldNull() { Journal.Add("null 0"); yield return null; Journal.Add("null 1"); }
        public IEnumerator Seconds() { Journal.Add("sec 0"); yield return new WaitForSeconds(0.1f); Journal.Add("sec 1"); }
        public IEnumerator Fixed() { Journal.Add("fixed 0"); yield return new WaitForFixedUpdate(); Journal.Add("fixed 1"); }
        public IEnumerator EndOfFrame() { Journal.Add("end 0"); yield return new WaitForEndOfFrame(); Journal.Add("end 1"); }
        public IEnumerator Outer() { Journal.Add("outer 0"); yield return StartCoroutine(Inner()); Journal.Add("outer 1"); }
        IEnumerator Inner() { Journal.Add("inner 0"); yield return null; Journal.Add("inner 1"); }
        public IEnumerator Forever() { while (true) { Journal.Add("tick"); yield return null; } }
        public IEnumerator Throws() { Journal.Add("throws 0"); yield return null; throw new ArgumentException("coroutine failed"); }
        public IEnumerator Finishes() { Journal.Add("done"); yield break; }
        public IEnumerator SelfDestruct()
        {
            Journal.Add("sd 0");
            yield return null;
            VorixEngine.Object.DestroyImmediate(gameObject);
            Journal.Add("sd 1 " + (this == null));
            yield return null;
            Journal.Add("sd 2");
        }

        public IEnumerator WaitShared() { Journal.Add("wait"); yield return shared; Journal.Add("resumed"); }

        void Update() { Journal.Add("Update"); }

        public void Begin(string name)
        {
            StartCoroutine(name);
        }

        public void BeginEnumerator(string name)
        {
            StartCoroutine((IEnumerator)GetType().GetMethod(name).Invoke(this, null));
        }

        public string StartFinishing()
        {
            return StartCoroutine(Finishes()) == null ? "null" : "coroutine";
        }

        public void BeginTwoWaiters()
        {
            shared = StartCoroutine(Inner());
            StartCoroutine(WaitShared());
            StartCoroutine(WaitShared());
        }

        public void Stop(string name) { StopCoroutine(name); }
        public void StopAll() { StopAllCoroutines(); }

        public void Ping() { Journal.Add("ping"); }
        public void NeedsArgument(int value) { Journal.Add("argument"); }

        public void InvokePing(float time) { Invoke("Ping", time); }
        public void InvokeNeedsArgument() { Invoke("NeedsArgument", 0f); }

        public string TryInvokeRepeating(float rate)
        {
            try
            {
                InvokeRepeating("Ping", 0f, rate);
                return "ok";
            }
            catch (VorixException e)
            {
                return e.Message;
            }
        }

        public string Invoking() { return IsInvoking("Ping") + " " + IsInvoking(); }
        public void CancelPing() { CancelInvoke("Ping"); }
        public void CancelAll() { CancelInvoke(); }
    }

    public class CallProbe
    {
        public static string last = "";

        public void TakesFloat(float value) { last = "float " + value; }
        public void TakesString(string value) { last = "string " + value; }
        public void TakesObject(object value) { last = "object " + value; }
        public void TakesTwo(int a, int b) { last = "two"; }
        public void Throws() { throw new InvalidOperationException("thrown here"); }
        public static string Last() { string text = last; last = ""; return text; }

        public static string Detached(Component component)
        {
            string result = component.gameObject == null ? "no game object" : "game object";
            try
            {
                Transform t = component.transform;
                result += t == null ? ", null transform" : ", transform";
            }
            catch (VorixException e)
            {
                result += ", " + e.Message;
            }
            return result;
        }
    }

    public class ObjectModelProbe : MonoBehaviour
    {
        static string Check(bool condition, string what)
        {
            return condition ? "" : what + ";";
        }

        public string UseObjectModel()
        {
            string failures = "";
            GameObject made = new GameObject("Made ñandú");
            failures += Check(made.name == "Made ñandú", "name " + made.name);
            failures += Check(made.active, "active");
            Transform madeTransform = made.transform;
            failures += Check(madeTransform != null && madeTransform.gameObject == made, "transform");
            madeTransform.parent = transform;
            failures += Check(transform.childCount == 1 && transform.GetChild(0) == madeTransform, "child");
            failures += Check(madeTransform.IsChildOf(transform) && madeTransform.root == transform, "root");
            transform.position = new Vector3(1f, 2f, 3f);
            madeTransform.localPosition = new Vector3(1f, 0f, 0f);
            Vector3 world = madeTransform.position;
            failures += Check(world.x == 2f && world.y == 2f && world.z == 3f, "position " + world);
            Vector3 point = transform.TransformPoint(new Vector3(0f, 1f, 0f));
            failures += Check(point.x == 1f && point.y == 3f && point.z == 3f, "point " + point);
            madeTransform.localEulerAngles = new Vector3(0f, 90f, 0f);
            Quaternion q = madeTransform.localRotation;
            failures += Check(Math.Abs(q.y - 0.70710677f) < 1e-5f && Math.Abs(q.w - 0.70710677f) < 1e-5f, "rotation " + q);
            failures += Check(transform.Find("Made ñandú") == madeTransform, "find");
            try
            {
                transform.GetChild(1);
                failures += "no child exception;";
            }
            catch (VorixException e)
            {
                failures += Check(e.Message == "Transform child out of bounds", "child message " + e.Message);
            }
            failures += Check(gameObject.GetComponent(typeof(ObjectModelProbe)) == this, "GetComponent script");
            failures += Check(GetComponent<Transform>() == transform, "GetComponent transform");
            failures += Check(GetComponent(typeof(CountingProbe)) == null, "GetComponent missing");
            failures += Check(CompareTag("Untagged"), "tag");
            try
            {
                tag = "No Such Tag";
                failures += "no tag exception;";
            }
            catch (VorixException e)
            {
                failures += Check(e.Message == "Tag: No Such Tag is not defined!", "tag message " + e.Message);
            }
            GameObject[] players = GameObject.FindGameObjectsWithTag("Player");
            failures += Check(players != null && players.Length == 0, "no players");
            made.tag = "Player";
            players = GameObject.FindGameObjectsWithTag("Player");
            failures += Check(players.Length == 1 && players[0] == made, "players");
            failures += Check(GameObject.FindGameObjectWithTag("Player") == made && made.CompareTag("Player"), "player");
            enabled = false;
            failures += Check(!enabled, "enabled");
            enabled = true;
            madeTransform.parent = null;
            VorixEngine.Object.DestroyImmediate(made);
            failures += Check(made == null && madeTransform == null, "destroyed");
            return failures;
        }
    }
}

namespace VorixTests
{
    // Structure results of math internal calls reach managed code intact.
    public static class MathProbes
    {
        public static string Results()
        {
            Quaternion q = Quaternion.AngleAxis(90f, new Vector3(0f, 1f, 0f));
            Matrix4x4 trs = Matrix4x4.TRS(new Vector3(1f, 2f, 3f), Quaternion.identity, new Vector3(2f, 2f, 2f));
            Matrix4x4 inverse = trs.inverse;
            Vector3 euler = Quaternion.Euler(new Vector3(0f, 90f, 0f)).eulerAngles;
            Bounds box = new Bounds(new Vector3(0f, 0f, 0f), new Vector3(2f, 2f, 2f));
            return string.Format("{0:F4} {1:F4} | {2} {3} {4} | {5:F1} | {6} {7} | {8}", q.y, q.w, trs.m03, trs.m00,
                inverse.m03, euler.y, box.Contains(new Vector3(1f, 0f, 0f)), box.SqrDistance(new Vector3(3f, 0f, 0f)),
                Mathf.ClosestPowerOfTwo(6));
        }
    }
}

namespace VorixTests
{
    // The dispatch benchmark's script: an Update that does nothing.
    public class EmptyUpdateProbe : MonoBehaviour
    {
        void Update() { }
    }
}

namespace VorixTests
{
    // A coroutine Start, and engine messages with a number, a float and a boxed value.
    public class MessageProbe : MonoBehaviour
    {
        IEnumerator Start() { Journal.Add("start 0"); yield return null; Journal.Add("start 1"); }
        void OnLevelWasLoaded(int level) { Journal.Add("level " + level); }
        void OnJointBreak(float force) { Journal.Add("break " + force); }
        void OnApplicationPause(object paused) { Journal.Add("pause " + paused); }
    }
}

namespace VorixTests
{
    // A script object without a game object.
    public class AssetProbe : ScriptableObject
    {
        void Awake() { Journal.Add("Awake"); }
        void OnEnable() { Journal.Add("OnEnable"); }
        void OnDisable() { Journal.Add("OnDisable"); }
        void OnDestroy() { Journal.Add("OnDestroy"); }
    }
}

namespace VorixTests
{
    // The managed side of a native record: its first field is the record's address.
    public class RecordProbe
    {
        public IntPtr record;

        public RecordProbe()
        {
        }

        public RecordProbe(IntPtr address)
        {
            record = address;
        }
    }
}
