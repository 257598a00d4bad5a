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
            result += component.active ? ", active" : ", inactive";
            try
            {
                component.active = true;
                result += ", activated";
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

namespace VorixTests
{
    // World-space conversions, matrices, look-at and turns of a transform under a turned,
    // scaled parent.
    public class TransformMathProbe : MonoBehaviour
    {
        delegate Vector3 VectorCall(Vector3 value);

        struct VectorCase
        {
            public string name;
            public VectorCall call;
            public Vector3 input;
            public Vector3 expected;

            public VectorCase(string name, VectorCall call, Vector3 input, Vector3 expected)
            {
                this.name = name;
                this.call = call;
                this.input = input;
                this.expected = expected;
            }
        }

        static bool Near(Vector3 a, Vector3 b)
        {
            return Math.Abs(a.x - b.x) < 1e-4f && Math.Abs(a.y - b.y) < 1e-4f && Math.Abs(a.z - b.z) < 1e-4f;
        }

        static string Check(bool condition, string what)
        {
            return condition ? "" : what + ";";
        }

        static string CheckVector(Vector3 actual, Vector3 expected, string what)
        {
            return Check(Near(actual, expected), what + " " + actual);
        }

        static Vector3 V(float x, float y, float z)
        {
            return new Vector3(x, y, z);
        }

        // Turned 90 degrees about y: x goes to -z, z to x.
        static Quaternion QuarterTurnAboutY()
        {
            return new Quaternion(0f, 0.70710677f, 0f, 0.70710677f);
        }

        public string UseConversions()
        {
            transform.position = V(1f, 2f, 3f);
            transform.rotation = QuarterTurnAboutY();
            transform.localScale = V(2f, 2f, 2f);
            GameObject made = new GameObject("Scaled child");
            Transform child = made.transform;
            child.parent = transform;
            child.localPosition = V(0f, 0f, 0f);
            child.localRotation = Quaternion.identity;
            child.localScale = V(1f, 3f, 1f);
            Transform self = transform;
            VectorCase[] cases = {
                new VectorCase("direction", v => self.TransformDirection(v), V(1f, 0f, 0f), V(0f, 0f, -1f)),
                new VectorCase("inverse direction", v => self.InverseTransformDirection(v), V(0f, 0f, -1f), V(1f, 0f, 0f)),
                new VectorCase("point", v => self.TransformPoint(v), V(1f, 0f, 0f), V(1f, 2f, 1f)),
                new VectorCase("inverse point", v => self.InverseTransformPoint(v), V(1f, 2f, 1f), V(1f, 0f, 0f)),
                new VectorCase("child direction keeps length", v => child.TransformDirection(v), V(0f, 2f, 0f), V(0f, 2f, 0f)),
            };
            string failures = "";
            foreach (VectorCase c in cases)
                failures += CheckVector(c.call(c.input), c.expected, c.name);
            failures += CheckVector(child.lossyScale, V(2f, 6f, 2f), "lossy scale");
            failures += CheckVector(transform.lossyScale, V(2f, 2f, 2f), "root lossy scale");

            Matrix4x4 toWorld = transform.localToWorldMatrix;
            failures += CheckVector(V(toWorld.m03, toWorld.m13, toWorld.m23), V(1f, 2f, 3f), "matrix translation");
            failures += CheckVector(V(toWorld.m00, toWorld.m10, toWorld.m20), V(0f, 0f, -2f), "matrix x column");
            Matrix4x4 toLocal = transform.worldToLocalMatrix;
            Matrix4x4 inverse = toWorld.inverse;
            failures += CheckVector(V(toLocal.m03, toLocal.m13, toLocal.m23), V(inverse.m03, inverse.m13, inverse.m23), "inverse translation");
            failures += CheckVector(V(toLocal.m00, toLocal.m01, toLocal.m02), V(inverse.m00, inverse.m01, inverse.m02), "inverse row");
            failures += Check(transform.GetChildCount() == 1 && transform.childCount == 1, "child count");
            VorixEngine.Object.DestroyImmediate(made);
            return failures;
        }

        public string UseLookAt()
        {
            transform.position = V(1f, 1f, 1f);
            transform.rotation = QuarterTurnAboutY();
            string failures = "";
            transform.LookAt(V(1f, 1f, 1f));
            failures += Check(transform.rotation.y > 0.7f && transform.rotation.w > 0.7f, "own position turns " + transform.rotation);
            transform.LookAt((Transform)null);
            failures += Check(transform.rotation.y > 0.7f, "null target turns " + transform.rotation);

            transform.LookAt(V(1f, 1f, -4f));
            failures += CheckVector(transform.TransformDirection(V(0f, 0f, 1f)), V(0f, 0f, -1f), "forward");
            failures += CheckVector(transform.TransformDirection(V(0f, 1f, 0f)), V(0f, 1f, 0f), "up");

            // Straight above with up along y: the shortest turn of the forward axis, about x alone.
            transform.LookAt(V(1f, 6f, 1f), V(0f, 1f, 0f));
            Quaternion q = transform.rotation;
            failures += CheckVector(transform.TransformDirection(V(0f, 0f, 1f)), V(0f, 1f, 0f), "forward up");
            failures += Check(Math.Abs(q.y) < 1e-4f && Math.Abs(q.z) < 1e-4f, "shortest turn " + q);

            GameObject target = new GameObject("Target");
            target.transform.position = V(4f, 1f, 1f);
            transform.LookAt(target.transform);
            failures += CheckVector(transform.TransformDirection(V(0f, 0f, 1f)), V(1f, 0f, 0f), "target forward");
            VorixEngine.Object.DestroyImmediate(target);
            return failures;
        }

        public string UseRotateAround()
        {
            string failures = "";
            transform.rotation = Quaternion.identity;
            transform.RotateAround(V(0f, 0f, 0f), 1f);
            transform.RotateAroundLocal(V(0f, 0f, 0f), 1f);
            failures += Check(transform.rotation.w == 1f, "zero axis turns " + transform.rotation);

            transform.RotateAround(V(0f, 1f, 0f), (float)(Math.PI / 2));
            failures += CheckVector(transform.TransformDirection(V(1f, 0f, 0f)), V(0f, 0f, -1f), "about y");
            transform.rotation = Quaternion.identity;
            transform.RotateAroundLocal(V(2f, 0f, 0f), (float)(Math.PI / 2));
            failures += CheckVector(transform.TransformDirection(V(0f, 0f, 1f)), V(0f, -1f, 0f), "about local x");

            // Under a turned parent the world axis is taken into the child's frame.
            GameObject made = new GameObject("Turned child");
            Transform child = made.transform;
            transform.rotation = QuarterTurnAboutY();
            child.parent = transform;
            child.localRotation = Quaternion.identity;
            child.RotateAround(V(1f, 0f, 0f), (float)(Math.PI / 2));
            failures += CheckVector(child.TransformDirection(V(0f, 1f, 0f)), V(0f, 0f, 1f), "child up about world x");
            failures += CheckVector(child.TransformDirection(V(0f, 0f, 1f)), V(1f, 0f, 0f), "child forward stays");
            VorixEngine.Object.DestroyImmediate(made);
            return failures;
        }
    }

    // Hide flags, object searches, the static flag and a component's active flag.
    public class ObjectQueryProbe : MonoBehaviour
    {
        static string Check(bool condition, string what)
        {
            return condition ? "" : what + ";";
        }

        static bool Holds(VorixEngine.Object[] objects, VorixEngine.Object wanted)
        {
            foreach (VorixEngine.Object o in objects)
            {
                if (o == wanted)
                    return true;
            }
            return false;
        }

        public string UseQueries()
        {
            string failures = "";
            GameObject shown = new GameObject("Shown");
            GameObject inactive = new GameObject("Inactive");
            inactive.active = false;
            GameObject kept = new GameObject("Kept");
            kept.hideFlags = 4;
            failures += Check(kept.hideFlags == 4 && kept.transform.hideFlags == 4, "hide flags " + kept.transform.hideFlags);
            failures += Check(shown.hideFlags == 0, "no hide flags");

            VorixEngine.Object[] scene = VorixEngine.Object.FindObjectsOfType(typeof(GameObject));
            failures += Check(scene is GameObject[], "array type " + scene.GetType());
            failures += Check(Holds(scene, shown) && Holds(scene, gameObject), "active found");
            failures += Check(!Holds(scene, inactive) && !Holds(scene, kept), "inactive or kept found");
            for (int i = 1; i < scene.Length; ++i)
                failures += Check(scene[i - 1].GetInstanceID() < scene[i].GetInstanceID(), "id order");
            VorixEngine.Object[] sceneAgain = VorixEngine.Object.FindSceneObjectsOfType(typeof(GameObject));
            failures += Check(sceneAgain.Length == scene.Length, "scene objects");
            VorixEngine.Object[] all = VorixEngine.Object.FindObjectsOfTypeIncludingAssets(typeof(GameObject));
            failures += Check(Holds(all, inactive) && !Holds(all, kept), "including assets");
            VorixEngine.Object[] transforms = VorixEngine.Object.FindObjectsOfType(typeof(Transform));
            failures += Check(transforms is Transform[] && Holds(transforms, shown.transform) && !Holds(transforms, inactive.transform),
                "transforms");

            VorixEngine.Object[] scripts = VorixEngine.Object.FindObjectsOfType(typeof(ObjectQueryProbe));
            failures += Check(scripts is ObjectQueryProbe[] && scripts.Length == 1 && scripts[0] == this, "scripts");
            failures += Check(VorixEngine.Object.FindObjectsOfType(typeof(CountingProbe)).Length == 0, "other scripts");
            failures += Check(VorixEngine.Object.FindObjectOfType(typeof(ObjectQueryProbe)) == this, "first script");

            shown.isStatic = true;
            failures += Check(!shown.isStatic, "static");
            Transform shownTransform = shown.transform;
            failures += Check(shownTransform.active, "component active");
            shownTransform.active = false;
            failures += Check(!shown.active && !shownTransform.active, "component deactivates");

            VorixEngine.Object.DestroyImmediate(shown);
            VorixEngine.Object.DestroyImmediate(inactive);
            VorixEngine.Object.DestroyImmediate(kept);
            try
            {
                int flags = shown.hideFlags;
                failures += "dead hide flags " + flags + ";";
            }
            catch (NullReferenceException)
            {
            }
            return failures;
        }

        public string FindBadTypes()
        {
            VorixEngine.Object[] none = VorixEngine.Object.FindObjectsOfType(null);
            VorixEngine.Object[] strings = VorixEngine.Object.FindObjectsOfType(typeof(string));
            return (none == null ? "null" : "array") + " " + (strings == null ? "null" : "array");
        }
    }
}

namespace VorixTests
{
    // Receivers of messages by method name: each call notes the game object's name.
    public class ReceiverProbe : MonoBehaviour
    {
        void Ping() { Journal.Add("ping " + name); }
        void TakesFloat(float value) { Journal.Add("float " + value); }
        void TakesString(string value) { Journal.Add("string " + value); }
        void TakesLong(long value) { Journal.Add("long " + value); }
        void TakesTwo(int a, int b) { Journal.Add("two"); }
        IEnumerator Routine() { Journal.Add("routine 0"); yield return null; Journal.Add("routine 1"); }
    }

    // Destroys its game object, with its children, while receiving a message.
    public class VanishProbe : MonoBehaviour
    {
        void Vanish() { Journal.Add("vanish " + name); VorixEngine.Object.DestroyImmediate(gameObject); }
    }

    // Sends through the managed API and reports what each form answered.
    public class SenderProbe : MonoBehaviour
    {
        public string SendAll(string methodName, object value)
        {
            Component self = this;
            string result = "";
            result += gameObject.SendMessage(methodName, value, SendMessageOptions.RequireReceiver) ? "1" : "0";
            result += gameObject.SendMessageUpwards(methodName, value, SendMessageOptions.DontRequireReceiver) ? "1" : "0";
            result += gameObject.BroadcastMessage(methodName, value, SendMessageOptions.RequireReceiver) ? "1" : "0";
            result += self.SendMessage(methodName, value, SendMessageOptions.DontRequireReceiver) ? "1" : "0";
            result += self.SendMessageUpwards(methodName, value, SendMessageOptions.RequireReceiver) ? "1" : "0";
            result += self.BroadcastMessage(methodName, value, SendMessageOptions.DontRequireReceiver) ? "1" : "0";
            return result;
        }

        public void SendDefaults(string methodName)
        {
            gameObject.SendMessage(methodName);
            SendMessageUpwards(methodName, SendMessageOptions.DontRequireReceiver);
            BroadcastMessage(methodName, 2.5f);
        }
    }
}
