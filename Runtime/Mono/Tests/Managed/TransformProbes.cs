// Scripts for the transform tests: turns, moves and axes of a script's own transform, the
// quaternion arithmetic set against the native math, child enumeration and searches, and
// the managed members called on destroyed objects.
using System;
using System.Collections.Generic;
using VorixEngine;

namespace VorixTests
{
    public static class QuaternionProbes
    {
        // For the comparison with the native math: the rotation of Euler angles in degrees, the
        // angles read back, a point it turns, its product with a fixed rotation, the rotation of
        // the read-back angles, and the angles in radians.
        public static float[] EulerResults(float x, float y, float z)
        {
            Quaternion q = Quaternion.Euler(x, y, z);
            Vector3 euler = q.eulerAngles;
            Vector3 point = q * new Vector3(1f, 2f, 3f);
            Quaternion product = q * Quaternion.Euler(10f, 20f, 30f);
            Quaternion again = Quaternion.Euler(euler);
            Vector3 radians = q.ToEuler();
            return new float[] {
                q.x, q.y, q.z, q.w,
                euler.x, euler.y, euler.z,
                point.x, point.y, point.z,
                product.x, product.y, product.z, product.w,
                again.x, again.y, again.z, again.w,
                radians.x, radians.y, radians.z,
            };
        }

        static string Check(bool condition, string what)
        {
            return condition ? "" : what + ";";
        }

        static bool Near(Vector3 a, Vector3 b)
        {
            return Math.Abs(a.x - b.x) < 1e-5f && Math.Abs(a.y - b.y) < 1e-5f && Math.Abs(a.z - b.z) < 1e-5f;
        }

        static bool SameRotation(Quaternion a, Quaternion b)
        {
            return Math.Abs(Quaternion.Dot(a, b)) > 0.99999f;
        }

        // The members that combine managed code with the native calls; the failed checks.
        public static string Api()
        {
            string failures = "";
            Vector3 up = new Vector3(0f, 1f, 0f);
            Vector3 right = new Vector3(1f, 0f, 0f);
            Vector3 forward = new Vector3(0f, 0f, 1f);
            failures += Check(Near(Quaternion.AngleAxis(90f, up) * right, new Vector3(0f, 0f, -1f)), "angle axis");
            failures += Check(Quaternion.AngleAxis(90f, Vector3.zero).Equals(Quaternion.identity), "zero axis");
            failures += Check(Near(Quaternion.Euler(0f, 90f, 0f) * forward, right), "euler y");
            failures += Check(Near(Quaternion.Euler(90f, 0f, 0f) * forward, new Vector3(0f, -1f, 0f)), "euler x");
            failures += Check(Math.Abs(Quaternion.Euler(-10f, 0f, 0f).eulerAngles.x - 350f) < 1e-3f, "angles in 0..360");

            Quaternion from = Quaternion.Euler(10f, 20f, 30f);
            Quaternion to = Quaternion.Euler(40f, -20f, 80f);
            failures += Check(SameRotation(Quaternion.RotateTowards(from, to, 1000f), to), "towards reaches");
            failures += Check(SameRotation(Quaternion.RotateTowards(from, to, 0f), from), "towards by nothing");
            failures += Check(SameRotation(Quaternion.RotateTowards(from, from, 5f), from), "towards itself");
            Quaternion step = Quaternion.RotateTowards(from, to, 10f);
            failures += Check(Math.Abs(Quaternion.Angle(from, step) - 10f) < 0.05f, "towards by 10 " + Quaternion.Angle(from, step));

            float angle;
            Vector3 axis;
            Quaternion.identity.ToAngleAxis(out angle, out axis);
            failures += Check(angle == 0f && axis.Equals(right), "identity angle axis");
            Quaternion.AngleAxis(180f, forward).ToAxisAngle(out axis, out angle);
            failures += Check(Math.Abs(angle - (float)Math.PI) < 1e-5f && Near(axis, forward), "half turn axis angle");
            Quaternion.AngleAxis(90f, up).ToAngleAxis(out angle, out axis);
            failures += Check(Math.Abs(angle - 90f) < 1e-3f && Near(axis, up), "quarter turn in degrees");

            failures += Check(Quaternion.Inverse(from) * from == Quaternion.identity, "inverse");
            Quaternion scaled = new Quaternion(0f, 0f, 0.5f, 1f);
            Quaternion notUnit = Quaternion.Inverse(scaled) * scaled;
            failures += Check(!notUnit.Equals(Quaternion.identity) && notUnit.w > 1.2f, "inverse is the conjugate");

            Quaternion set = Quaternion.identity;
            set.SetFromToRotation(right, up);
            failures += Check(Near(set * right, up), "set from to");
            set.SetLookRotation(right);
            failures += Check(Near(set * forward, right) && Near(set * up, up), "set look");
            failures += Check(SameRotation(Quaternion.LookRotation(right), Quaternion.LookRotation(right, up)), "look default up");
            set.eulerAngles = new Vector3(0f, 90f, 0f);
            failures += Check(SameRotation(set, Quaternion.Euler(0f, 90f, 0f)), "set euler angles");

            // The radian family against the degree members.
            Vector3 degrees = new Vector3(30f, 45f, 60f);
            Vector3 radians = degrees * 0.017453292f;
            Quaternion inDegrees = Quaternion.Euler(degrees);
            failures += Check(Quaternion.EulerRotation(radians).Equals(inDegrees), "euler rotation");
            failures += Check(Quaternion.EulerRotation(radians.x, radians.y, radians.z).Equals(inDegrees), "euler rotation xyz");
            failures += Check(Quaternion.EulerAngles(radians).Equals(inDegrees), "euler angles");
            failures += Check(Quaternion.EulerAngles(radians.x, radians.y, radians.z).Equals(inDegrees), "euler angles xyz");
            set.SetEulerRotation(radians);
            failures += Check(set.Equals(inDegrees), "set euler rotation");
            set = Quaternion.identity;
            set.SetEulerRotation(radians.x, radians.y, radians.z);
            failures += Check(set.Equals(inDegrees), "set euler rotation xyz");
            set = Quaternion.identity;
            set.SetEulerAngles(radians);
            failures += Check(set.Equals(inDegrees), "set euler angles");
            set = Quaternion.identity;
            set.SetEulerAngles(radians.x, radians.y, radians.z);
            failures += Check(set.Equals(inDegrees), "set euler angles xyz");
            failures += Check(Near(inDegrees.ToEuler() * 57.29578f, inDegrees.eulerAngles), "to euler");
            failures += Check(inDegrees.ToEulerAngles().Equals(inDegrees.ToEuler()), "to euler angles");
            failures += Check(Quaternion.ToEulerAngles(inDegrees).Equals(inDegrees.ToEuler()), "static to euler angles");
            set.SetAxisAngle(up, (float)Math.PI / 2f);
            failures += Check(set.Equals(Quaternion.AxisAngle(up, (float)Math.PI / 2f)) && SameRotation(set, Quaternion.AngleAxis(90f, up)), "axis angle");
            return failures;
        }
    }

    // Calls the transform members of managed code on the script's own transform.
    public class TransformProbe : MonoBehaviour
    {
        public void Apply(string operation, Vector3 value, Vector3 point, float angle)
        {
            switch (operation)
            {
                case "Rotate Self": transform.Rotate(value, Space.Self); break;
                case "Rotate World": transform.Rotate(value, Space.World); break;
                case "Rotate": transform.Rotate(value); break;
                case "Rotate xyz World": transform.Rotate(value.x, value.y, value.z, Space.World); break;
                case "Rotate xyz": transform.Rotate(value.x, value.y, value.z); break;
                case "Rotate axis Self": transform.Rotate(value, angle, Space.Self); break;
                case "Rotate axis World": transform.Rotate(value, angle, Space.World); break;
                case "Rotate axis": transform.Rotate(value, angle); break;
                case "Translate Self": transform.Translate(value, Space.Self); break;
                case "Translate World": transform.Translate(value, Space.World); break;
                case "Translate": transform.Translate(value); break;
                case "Translate xyz World": transform.Translate(value.x, value.y, value.z, Space.World); break;
                case "Translate xyz": transform.Translate(value.x, value.y, value.z); break;
                case "Translate parent": transform.Translate(value, transform.parent); break;
                case "Translate xyz parent": transform.Translate(value.x, value.y, value.z, transform.parent); break;
                case "Translate null": transform.Translate(value, (Transform)null); break;
                case "RotateAround point": transform.RotateAround(point, value, angle); break;
                case "set eulerAngles": transform.eulerAngles = value; break;
                case "set forward": transform.forward = value; break;
                case "set right": transform.right = value; break;
                case "set up": transform.up = value; break;
                default: throw new ArgumentException("unknown operation " + operation);
            }
        }

        public Vector3 Read(string what)
        {
            switch (what)
            {
                case "eulerAngles": return transform.eulerAngles;
                case "forward": return transform.forward;
                case "right": return transform.right;
                case "up": return transform.up;
                case "TransformPoint xyz": return transform.TransformPoint(1f, 2f, 3f);
                case "InverseTransformPoint xyz": return transform.InverseTransformPoint(1f, 2f, 3f);
                case "TransformDirection xyz": return transform.TransformDirection(1f, 2f, 3f);
                case "InverseTransformDirection xyz": return transform.InverseTransformDirection(1f, 2f, 3f);
                default: throw new ArgumentException("unknown value " + what);
            }
        }

        static string Names(List<string> names)
        {
            return string.Join(",", names.ToArray());
        }

        public string VisitChildren()
        {
            List<string> names = new List<string>();
            foreach (Transform child in transform)
                names.Add(child.gameObject.name);
            return Names(names);
        }

        // The enumeration reads the child count at every step.
        public string VisitWhileDetaching()
        {
            List<string> names = new List<string>();
            foreach (Transform child in transform)
            {
                names.Add(child.gameObject.name);
                child.parent = null;
            }
            return Names(names);
        }

        public string FindChildNamed(string name)
        {
            Transform found = transform.FindChild(name);
            return found != null ? found.gameObject.name : "null";
        }

        static string NameOf(Component component)
        {
            return component != null ? component.gameObject.name : "null";
        }

        // The marker found below the root by the game object's and a component's search,
        // untyped and generic.
        public string FindMarker(GameObject root)
        {
            return NameOf(root.GetComponentInChildren(typeof(MarkerProbe))) + " " +
                   NameOf(root.GetComponentInChildren<MarkerProbe>()) + " " +
                   NameOf(root.transform.GetComponentInChildren(typeof(MarkerProbe))) + " " +
                   NameOf(root.transform.GetComponentInChildren<MarkerProbe>());
        }

        static string Names(Component[] components)
        {
            List<string> names = new List<string>();
            foreach (Component component in components)
                names.Add(component.gameObject.name);
            return string.Join(",", names.ToArray()) + ":" + components.GetType().GetElementType().Name;
        }

        // The markers collected below the root by every form of the collection.
        public string CollectMarkers(GameObject root, bool includeInactive)
        {
            string collected = Names(root.GetComponentsInChildren(typeof(MarkerProbe), includeInactive)) + " " +
                               Names(root.GetComponentsInChildren<MarkerProbe>(includeInactive)) + " " +
                               Names(root.transform.GetComponentsInChildren(typeof(MarkerProbe), includeInactive)) + " " +
                               Names(root.transform.GetComponentsInChildren<MarkerProbe>(includeInactive));
            if (!includeInactive)
            {
                collected += " " + Names(root.GetComponentsInChildren(typeof(MarkerProbe))) + " " +
                             Names(root.GetComponentsInChildren<MarkerProbe>()) + " " +
                             Names(root.transform.GetComponentsInChildren(typeof(MarkerProbe))) + " " +
                             Names(root.transform.GetComponentsInChildren<MarkerProbe>());
            }
            return collected;
        }

        public void SetActiveWithChildren(GameObject root, bool state)
        {
            root.SetActiveWithChildren(state);
        }

        // The managed members on a destroyed game object and transform: the names of those that
        // did not raise NullReferenceException.
        public static string DestroyedCalls()
        {
            GameObject made = new GameObject("Destroyed");
            Transform t = made.transform;
            VorixEngine.Object.DestroyImmediate(made);
            Vector3 v = new Vector3(0f, 1f, 0f);
            var calls = new KeyValuePair<string, Action>[] {
                Call("eulerAngles", () => { Vector3 unused = t.eulerAngles; }),
                Call("set eulerAngles", () => { t.eulerAngles = v; }),
                Call("right", () => { Vector3 unused = t.right; }),
                Call("set right", () => { t.right = v; }),
                Call("up", () => { Vector3 unused = t.up; }),
                Call("set up", () => { t.up = v; }),
                Call("forward", () => { Vector3 unused = t.forward; }),
                Call("set forward", () => { t.forward = v; }),
                Call("Translate", () => t.Translate(v)),
                Call("Translate World", () => t.Translate(v, Space.World)),
                Call("Translate relative", () => t.Translate(v, (Transform)null)),
                Call("Rotate", () => t.Rotate(v)),
                Call("Rotate World", () => t.Rotate(v, Space.World)),
                Call("Rotate axis", () => t.Rotate(v, 10f)),
                Call("Rotate axis World", () => t.Rotate(v, 10f, Space.World)),
                Call("RotateAround point", () => t.RotateAround(v, v, 10f)),
                Call("TransformPoint xyz", () => t.TransformPoint(1f, 2f, 3f)),
                Call("InverseTransformPoint xyz", () => t.InverseTransformPoint(1f, 2f, 3f)),
                Call("TransformDirection xyz", () => t.TransformDirection(1f, 2f, 3f)),
                Call("InverseTransformDirection xyz", () => t.InverseTransformDirection(1f, 2f, 3f)),
                Call("FindChild", () => t.FindChild("x")),
                Call("enumerate", () => { foreach (Transform child in t) { } }),
                Call("GameObject.GetComponentInChildren", () => made.GetComponentInChildren(typeof(MarkerProbe))),
                Call("Component.GetComponentInChildren", () => t.GetComponentInChildren<MarkerProbe>()),
                Call("SetActiveWithChildren", () => made.SetActiveWithChildren(false)),
                Call("GameObject.GetComponentsInChildren", () => made.GetComponentsInChildren(typeof(MarkerProbe))),
                Call("Component.GetComponentsInChildren", () => t.GetComponentsInChildren<MarkerProbe>(true)),
            };
            List<string> failed = new List<string>();
            foreach (var call in calls)
            {
                try
                {
                    call.Value();
                    failed.Add(call.Key);
                }
                catch (NullReferenceException)
                {
                }
            }
            return Names(failed);
        }

        static KeyValuePair<string, Action> Call(string name, Action action)
        {
            return new KeyValuePair<string, Action>(name, action);
        }
    }

    // Notes its game object's name when it is disabled.
    public class MarkerProbe : MonoBehaviour
    {
        void OnDisable() { Journal.Add(gameObject.name); }
    }
}
