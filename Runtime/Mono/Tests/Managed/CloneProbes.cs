// Scripts for the instantiation tests: a script that notes what its copy sees when it wakes,
// and the two Instantiate overloads called from managed code, also with bad sources.
using System;
using System.Globalization;
using VorixEngine;
using Object = VorixEngine.Object;

namespace VorixTests
{
    public class CloneAwakeProbe : MonoBehaviour
    {
        void Awake()
        {
            Vector3 p = transform.position;
            Journal.Add(string.Format(CultureInfo.InvariantCulture, "Awake {0} {1} {2} {3}", gameObject.name, p.x, p.y, p.z));
        }
    }

    // Stored fields: a copy gets the values, and a reference into the copied hierarchy is
    // re-pointed at the copy while one to an outside object stays.
    public class CloneFieldProbe : MonoBehaviour
    {
        public int count;
        public string label;
        public GameObject partner;
        public GameObject outsider;

        public string Describe()
        {
            return count + " " + label + " " + IDOf(partner) + " " + IDOf(outsider);
        }

        static string IDOf(GameObject gameObject)
        {
            return (object)gameObject == null ? "none" : gameObject.GetInstanceID().ToString(CultureInfo.InvariantCulture);
        }
    }

    public static class InstantiateProbes
    {
        public static void Configure(CloneFieldProbe probe, int count, string label, GameObject partner, GameObject outsider)
        {
            probe.count = count;
            probe.label = label;
            probe.partner = partner;
            probe.outsider = outsider;
        }

        // A quarter turn about y.
        public static readonly Quaternion QuarterTurn = new Quaternion(0f, 0.70710678f, 0f, 0.70710678f);

        public static GameObject PlaceCopy(GameObject source, float x, float y, float z)
        {
            return (GameObject)Object.Instantiate(source, new Vector3(x, y, z), QuarterTurn);
        }

        public static Object Copy(Object source)
        {
            return Object.Instantiate(source);
        }

        // The exception of each overload given null, then given a destroyed object.
        public static string Failures()
        {
            GameObject doomed = new GameObject("Doomed");
            Object.DestroyImmediate(doomed);
            return Outcome(() => Object.Instantiate(null)) + ";" +
                   Outcome(() => Object.Instantiate(null, Vector3.zero, Quaternion.identity)) + ";" +
                   Outcome(() => Object.Instantiate(doomed)) + ";" +
                   Outcome(() => Object.Instantiate(doomed, Vector3.zero, Quaternion.identity));
        }

        static string Outcome(Func<Object> call)
        {
            try
            {
                return call() == null ? "null" : "copy";
            }
            catch (Exception e)
            {
                return e.GetType().Name;
            }
        }
    }
}
