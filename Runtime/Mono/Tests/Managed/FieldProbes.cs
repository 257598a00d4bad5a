// Scripts for the script-field transfer tests: a script with a field of every stored kind and
// a text of all its values, scripts whose exact stored bytes are checked, fields that are
// never stored, nesting that refers back to itself, and nested arrays reused on reading.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using VorixEngine;

namespace VorixTests
{
    public enum ByteKind : byte { A, B, C = 200 }
    public enum IntKind { X, Y, Z = 100000 }
    public enum ShortKind : short { P, Q }

    [Serializable]
    public class FieldPoint
    {
        public int id;
        public string label;
        public GameObject owner;

        public FieldPoint()
        {
            label = "made";
        }

        public FieldPoint(int id, string label, GameObject owner)
        {
            this.id = id;
            this.label = label;
            this.owner = owner;
        }

        public override string ToString()
        {
            return "(" + id + " " + FieldText.Of(label) + " " + FieldText.Of(owner) + ")";
        }
    }

    // Its field of its own class is not stored.
    [Serializable]
    public class SelfPoint
    {
        public int id;
        public SelfPoint next;
    }

    // Nothing stored: a nested class without the serializable mark.
    public class UnmarkedPoint
    {
        public int id;
    }

    public static class FieldText
    {
        public static string Of(string text)
        {
            return text == null ? "<null>" : "\"" + text + "\"";
        }

        public static string Of(VorixEngine.Object engineObject)
        {
            return (object)engineObject == null ? "<null>" : (engineObject == null ? "<dead>" : engineObject.name);
        }

        public static string Of(float value)
        {
            return value.ToString("R", CultureInfo.InvariantCulture);
        }

        public static string Floats(params float[] values)
        {
            StringBuilder text = new StringBuilder("(");
            for (int i = 0; i < values.Length; ++i)
                text.Append(i == 0 ? "" : " ").Append(Of(values[i]));
            return text.Append(")").ToString();
        }

        public static string Of(Matrix4x4 m)
        {
            float[] values = new float[16];
            for (int i = 0; i < 16; ++i)
                values[i] = m[i];
            return Floats(values);
        }

        public static string List<T>(IEnumerable<T> items, Func<T, string> show)
        {
            if (items == null)
                return "<null>";
            StringBuilder text = new StringBuilder("[");
            bool first = true;
            foreach (T item in items)
            {
                text.Append(first ? "" : ", ").Append(show(item));
                first = false;
            }
            return text.Append("]").ToString();
        }
    }

    public class FieldBase : ScriptableObject
    {
        public int baseValue;
    }

    // A field of every stored kind, and of arrays and lists of each.
    public class FieldProbe : FieldBase
    {
        public bool flag;
        public byte small;
        public int number;
        public float ratio;
        public double precise;
        public string text;
        public ByteKind byteKind;
        public IntKind intKind;
        public Vector2 v2;
        public Vector3 v3;
        public Vector4 v4;
        public Rect rect;
        public Quaternion rotation;
        public Matrix4x4 matrix;
        public Color tint;
        public LayerMask mask;
        public GameObject target;
        public FieldProbe other;
        public FieldPoint point;

        public int[] numbers;
        public List<int> numberList;
        public float[] ratios;
        public bool[] flags;
        public byte[] bytes;
        public string[] texts;
        public List<string> textList;
        public ByteKind[] byteKinds;
        public List<IntKind> intKinds;
        public Vector2[] v2s;
        public Vector3[] v3s;
        public Vector4[] v4s;
        public Rect[] rects;
        public Quaternion[] rotations;
        public List<Matrix4x4> matrices;
        public Color[] tints;
        public LayerMask[] masks;
        public GameObject[] targets;
        public List<FieldProbe> others;
        public FieldPoint[] pointArray;
        public List<FieldPoint> pointList;

        public void Fill(GameObject target, FieldProbe other)
        {
            baseValue = 7;
            flag = true;
            small = 200;
            number = -123456;
            ratio = 1.5f;
            precise = 3.25;
            text = "h\u00e9llo";
            byteKind = ByteKind.C;
            intKind = IntKind.Z;
            v2 = new Vector2(1, 2);
            v3 = new Vector3(3, 4, 5);
            v4 = new Vector4(6, 7, 8, 9);
            rect = new Rect(10, 11, 12, 13);
            rotation = new Quaternion(0.1f, 0.2f, 0.3f, 0.9f);
            for (int i = 0; i < 16; ++i)
                matrix[i] = i + 0.5f;
            tint = new Color(0.25f, 0.5f, 0.75f, 1);
            mask = 0x00F0F00F;
            this.target = target;
            this.other = other;
            point = new FieldPoint(42, "nested", target);

            numbers = new int[] { 1, 2, 3 };
            numberList = new List<int>(8) { 4, 5 };
            ratios = new float[] { 0.5f, -2 };
            flags = new bool[] { true, false, true };
            bytes = new byte[] { 9, 8 };
            texts = new string[] { "a", "", "ccc" };
            textList = new List<string> { "x" };
            byteKinds = new ByteKind[] { ByteKind.A, ByteKind.C };
            intKinds = new List<IntKind> { IntKind.Y, IntKind.Z };
            v2s = new Vector2[] { new Vector2(1, -1) };
            v3s = new Vector3[] { new Vector3(1, 2, 3), new Vector3(-4, -5, -6) };
            v4s = new Vector4[] { new Vector4(1, 2, 3, 4) };
            rects = new Rect[] { new Rect(1, 2, 3, 4) };
            rotations = new Quaternion[] { new Quaternion(0, 0, 0, 1) };
            matrices = new List<Matrix4x4> { matrix };
            tints = new Color[] { new Color(1, 0, 0) };
            masks = new LayerMask[] { 5, -1 };
            targets = new GameObject[] { target, null };
            others = new List<FieldProbe> { other };
            pointArray = new FieldPoint[] { new FieldPoint(1, "p1", target), new FieldPoint(2, "p2", null) };
            pointList = new List<FieldPoint> { new FieldPoint(3, "p3", target) };
        }

        public string Describe()
        {
            StringBuilder d = new StringBuilder();
            d.Append("base=").Append(baseValue).Append(" flag=").Append(flag).Append(" small=").Append(small);
            d.Append(" number=").Append(number).Append(" ratio=").Append(FieldText.Of(ratio));
            d.Append(" precise=").Append(precise.ToString("R", CultureInfo.InvariantCulture));
            d.Append(" text=").Append(FieldText.Of(text)).Append(" byteKind=").Append(byteKind);
            d.Append(" intKind=").Append(intKind);
            d.Append(" v2=").Append(FieldText.Floats(v2.x, v2.y));
            d.Append(" v3=").Append(FieldText.Floats(v3.x, v3.y, v3.z));
            d.Append(" v4=").Append(FieldText.Floats(v4.x, v4.y, v4.z, v4.w));
            d.Append(" rect=").Append(FieldText.Floats(rect.x, rect.y, rect.width, rect.height));
            d.Append(" rotation=").Append(FieldText.Floats(rotation.x, rotation.y, rotation.z, rotation.w));
            d.Append(" matrix=").Append(FieldText.Of(matrix));
            d.Append(" tint=").Append(FieldText.Floats(tint.r, tint.g, tint.b, tint.a));
            d.Append(" mask=").Append(mask.value);
            d.Append(" target=").Append(FieldText.Of(target)).Append(" other=").Append(FieldText.Of(other));
            d.Append(" point=").Append(point == null ? "<null>" : point.ToString());
            d.Append(" numbers=").Append(FieldText.List(numbers, x => x.ToString()));
            d.Append(" numberList=").Append(FieldText.List(numberList, x => x.ToString()));
            d.Append(" ratios=").Append(FieldText.List(ratios, FieldText.Of));
            d.Append(" flags=").Append(FieldText.List(flags, x => x.ToString()));
            d.Append(" bytes=").Append(FieldText.List(bytes, x => x.ToString()));
            d.Append(" texts=").Append(FieldText.List(texts, FieldText.Of));
            d.Append(" textList=").Append(FieldText.List(textList, FieldText.Of));
            d.Append(" byteKinds=").Append(FieldText.List(byteKinds, x => x.ToString()));
            d.Append(" intKinds=").Append(FieldText.List(intKinds, x => x.ToString()));
            d.Append(" v2s=").Append(FieldText.List(v2s, v => FieldText.Floats(v.x, v.y)));
            d.Append(" v3s=").Append(FieldText.List(v3s, v => FieldText.Floats(v.x, v.y, v.z)));
            d.Append(" v4s=").Append(FieldText.List(v4s, v => FieldText.Floats(v.x, v.y, v.z, v.w)));
            d.Append(" rects=").Append(FieldText.List(rects, r => FieldText.Floats(r.x, r.y, r.width, r.height)));
            d.Append(" rotations=").Append(FieldText.List(rotations, q => FieldText.Floats(q.x, q.y, q.z, q.w)));
            d.Append(" matrices=").Append(FieldText.List(matrices, FieldText.Of));
            d.Append(" tints=").Append(FieldText.List(tints, c => FieldText.Floats(c.r, c.g, c.b, c.a)));
            d.Append(" masks=").Append(FieldText.List(masks, m => m.value.ToString()));
            d.Append(" targets=").Append(FieldText.List(targets, FieldText.Of));
            d.Append(" others=").Append(FieldText.List(others, FieldText.Of));
            d.Append(" pointArray=").Append(FieldText.List(pointArray, p => p == null ? "<null>" : p.ToString()));
            d.Append(" pointList=").Append(FieldText.List(pointList, p => p == null ? "<null>" : p.ToString()));
            return d.ToString();
        }
    }

    // The exact stored bytes of these fields are checked.
    public class LayoutProbe : MonoBehaviour
    {
        public bool first;
        public bool second;
        public ByteKind kind;
        public int[] three;
        public List<int> listOfThree;
        public bool[] five;
        public string[] texts;
        public string nullText;
        public int[] nullArray;
        public List<string> nullList;
        public Matrix4x4 matrix;

        public void Fill()
        {
            first = true;
            second = true;
            kind = ByteKind.C;
            three = new int[] { 1, 2, 3 };
            listOfThree = new List<int>(8) { 4, 5, 6 };
            five = new bool[] { true, false, true, true, false };
            texts = new string[] { null, "", "ab" };
            for (int i = 0; i < 16; ++i)
                matrix[i] = i;
        }

        public string Describe()
        {
            return "three=" + FieldText.List(three, x => x.ToString()) + " list=" + FieldText.List(listOfThree, x => x.ToString()) + " capacity=" +
                   (listOfThree == null ? -1 : listOfThree.Capacity) + " nullText=" + FieldText.Of(nullText) +
                   " nullArray=" + FieldText.List(nullArray, x => x.ToString()) + " nullList=" +
                   FieldText.List(nullList, FieldText.Of) + " texts=" + FieldText.List(texts, FieldText.Of) +
                   " five=" + FieldText.List(five, x => x.ToString()) + " matrix=" + FieldText.Of(matrix);
        }

        public string DescribeNullList()
        {
            return FieldText.List(nullList, FieldText.Of);
        }
    }

    // Only `before`, `shown`, `after` and the id of `selfPoint` are stored here.
    public class SelectionProbe : MonoBehaviour
    {
#pragma warning disable 169, 414, 649
        public int before;
        private int hidden;
        [SerializeField] private int shown;
        protected int guarded;
        internal int inner;
        public static int shared;
        public const int Constant = 3;
        public readonly int fixedValue;
        [NonSerialized] public int transient;
        [HideInInspector] public int after;
        public uint unsigned;
        public long wide;
        public short narrow;
        public char letter;
        public object anything;
        public int[,] grid;
        public Bounds box;
        public SelfPoint selfPoint;
        public UnmarkedPoint unmarked;
        public Dictionary<int, int> map;
        public int[][] jagged;
        public List<List<int>> lists;
        public List<Bounds> boxes;
        public ShortKind shortKind;
        public ShortKind[] shortKinds;
#pragma warning restore 169, 414, 649
    }

    [SerializePrivateVariables]
    public class PrivateFieldsProbe : MonoBehaviour
    {
#pragma warning disable 169, 414
        private int secret = 5;
        protected int guarded = 6;
        internal int inner = 7;
#pragma warning restore 169, 414
    }

    // Two serializable classes that contain each other.
    [Serializable]
    public class ChainA
    {
        public int a;
        public ChainB b;
    }

    [Serializable]
    public class ChainB
    {
        public int b;
        public ChainA a;
    }

    public class ChainProbe : MonoBehaviour
    {
        public ChainA chain;

        // How many nested objects the field chain holds.
        public int Depth()
        {
            int depth = 0;
            object current = chain;
            while (current != null)
            {
                ++depth;
                current = current is ChainA ? (object)((ChainA)current).b : ((ChainB)current).a;
            }
            return depth;
        }
    }

    // Nested arrays and references whose identity and class are checked across transfers.
    public class ReuseProbe : MonoBehaviour
    {
        public FieldPoint[] points;
        public VorixEngine.Object anything;
        public TextAsset asset;
        public GameObject[] targets;
        [NonSerialized] public FieldPoint[] previous;
        [NonSerialized] public FieldPoint[] previousElements;

        public void Fill(int count, bool withNullSlot)
        {
            points = new FieldPoint[count];
            for (int i = 0; i < count; ++i)
                points[i] = withNullSlot && i == 0 ? null : new FieldPoint(i, "r" + i, null);
        }

        public void SetReferences(VorixEngine.Object anything, TextAsset asset, GameObject target)
        {
            this.anything = anything;
            this.asset = asset;
            targets = new GameObject[] { target };
        }

        public void Remember()
        {
            previous = points;
            previousElements = points == null ? null : (FieldPoint[])points.Clone();
        }

        // "same" when the array and every element are the objects remembered.
        public string Compare()
        {
            if (!ReferenceEquals(points, previous))
                return "new array " + FieldText.List(points, p => p == null ? "<null>" : p.ToString());
            for (int i = 0; i < points.Length; ++i)
            {
                if (!ReferenceEquals(points[i], previousElements[i]))
                    return "new element " + i;
            }
            return "same";
        }

        public string Describe()
        {
            return FieldText.List(points, p => p == null ? "<null>" : p.ToString()) + " anything=" +
                   FieldText.Of(anything) + " asset=" + FieldText.Of(asset) + " targets=" +
                   FieldText.List(targets, FieldText.Of);
        }

        // None of the elements is one of the remembered ones.
        public bool AllElementsNew()
        {
            foreach (FieldPoint point in points)
            {
                if (point == null || Array.IndexOf(previousElements, point) >= 0)
                    return false;
            }
            return true;
        }
    }
}
