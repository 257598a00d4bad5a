// A script with one field of each kind the data builder sets, read back as text.
using VorixEngine;

namespace GameTests
{
    public enum FieldTargetMode
    {
        Off = 0,
        Slow = 1,
        Fast = 2
    }

    [System.Serializable]
    public class FieldTargetRange
    {
        public float low = 1.0f;
        public float high = 2.0f;
    }

    public class FieldTarget : MonoBehaviour
    {
        public bool flag;
        public int count;
        public double ratio;
        public string label;
        public FieldTargetMode mode;
        public Color tint;
        public int[] steps;
        public Transform anchor;
        public MonoBehaviour[] partners;
        public FieldTargetRange range;
        public FieldTargetRange[] ranges;

        public string Read()
        {
            string text = ProbeText.Of(flag) + " " + count + " " + ratio + " " + label + " " + (int)mode + " " +
                          ProbeText.Of(tint.g) + " " + string.Join(",", System.Array.ConvertAll(steps, s => s.ToString()));
            text += " " + (anchor != null ? anchor.gameObject.name : "none");
            foreach (MonoBehaviour partner in partners)
                text += " " + partner.gameObject.name;
            return text;
        }

        // "low high" of the range field, then of each entry of ranges.
        public string ReadRanges()
        {
            string text = ProbeText.Of(range.low) + " " + ProbeText.Of(range.high);
            foreach (FieldTargetRange entry in ranges)
                text += " " + ProbeText.Of(entry.low) + " " + ProbeText.Of(entry.high);
            return text;
        }
    }
}

namespace GameTests
{
    public static class FieldTargetProbes
    {
        static FieldTarget s_Target;

        // Two objects with the script: "target partner partnerTransform" as instance IDs.
        public static string Make()
        {
            s_Target = (FieldTarget)new GameObject("holder").AddComponent(typeof(FieldTarget));
            FieldTarget partner = (FieldTarget)new GameObject("partner").AddComponent(typeof(FieldTarget));
            return s_Target.GetInstanceID() + " " + partner.GetInstanceID() + " " + partner.transform.GetInstanceID();
        }

        public static string Read()
        {
            return s_Target.Read();
        }

        public static string ReadRanges()
        {
            return s_Target.ReadRanges();
        }
    }
}
