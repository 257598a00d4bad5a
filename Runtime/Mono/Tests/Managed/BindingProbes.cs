// Managed side of the bridge tests: one probe class per internal-call form, calls that
// raise each exception, a P/Invoke round trip, and deliberate table mismatches.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VorixTests
{
    [StructLayout(LayoutKind.Sequential)]
    public struct ProbeVector
    {
        public float x, y, z;

        public ProbeVector(float x, float y, float z)
        {
            this.x = x;
            this.y = y;
            this.z = z;
        }
    }

    // Stands for a native probe object made by its constructor.
    public class BindingProbe : VorixEngine.Object
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern BindingProbe(int number);

        public extern int number
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public ProbeVector position
        {
            get { ProbeVector value; INTERNAL_get_position(out value); return value; }
            set { INTERNAL_set_position(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_get_position(out ProbeVector value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void INTERNAL_set_position(ref ProbeVector value);

        public ProbeVector Offset(ProbeVector by, float scale)
        {
            return INTERNAL_CALL_Offset(this, ref by, scale);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern ProbeVector INTERNAL_CALL_Offset(BindingProbe self, ref ProbeVector by, float scale);

        // A plain call: the receiver, then the arguments by value.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern string Describe(string prefix, bool flag);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern BindingProbe FindByNumber(int number);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyNative(BindingProbe probe);

        // 0 null reference, 1 formatted null reference, 2 index out of range, 3 engine exception.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Raise(int kind, string text);

        // How many native guards have been destroyed: proves the unwinding ran first.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetGuardsDestroyed();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string RoundTripString(string text);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern byte[] GetBytes(int count);
    }

    public static class Probes
    {
        [DllImport("__Internal")]
        private static extern int VorixProbeAddThousand(int value);

        public static int PInvokeRoundTrip(int value)
        {
            return VorixProbeAddThousand(value);
        }

        // The exception's type name and message, or "none".
        public static string Catch(int kind, string text)
        {
            try
            {
                BindingProbe.Raise(kind, text);
                return "none";
            }
            catch (Exception e)
            {
                return e.GetType().FullName + ": " + e.Message;
            }
        }

        public static string CatchOnDestroyed()
        {
            var probe = new BindingProbe(5);
            BindingProbe.DestroyNative(probe);
            try
            {
                return "read " + probe.number;
            }
            catch (Exception e)
            {
                return e.GetType().FullName + ": " + e.Message;
            }
        }

        public static string Forms()
        {
            var probe = new BindingProbe(7);
            string result = "ctor " + probe.number;
            probe.number = 41;
            result += " set " + probe.number;
            probe.position = new ProbeVector(1, 2, 3);
            ProbeVector p = probe.position;
            result += " position " + p.x + "," + p.y + "," + p.z;
            ProbeVector o = probe.Offset(new ProbeVector(10, 20, 30), 2);
            result += " offset " + o.x + "," + o.y + "," + o.z;
            result += " " + probe.Describe("flag", true) + " " + probe.Describe(null, false);
            return result;
        }

        // Equality through the engine: live, dead, unbound and null objects.
        public static string Equality()
        {
            var a = new BindingProbe(100);
            var sameNative = BindingProbe.FindByNumber(100);
            var b = new BindingProbe(101);
            var unbound = new VorixEngine.Object();
            string result = "";
            result += (a == sameNative) + " " + ReferenceEquals(a, sameNative) + " " + (a == b) + " ";
            result += (unbound == null) + " " + (bool)a + " ";
            int id = b.GetInstanceID();
            BindingProbe.DestroyNative(b);
            result += (b == null) + " " + b.Equals(null) + " " + (bool)b + " " + ReferenceEquals(b, null) + " ";
            result += (b.GetInstanceID() == id) + " " + (b == unbound) + " " + b.Equals("text") + " " + a.Equals("text") + " ";
            result += (a == b) + " " + (b != a) + " " + (a != null) + " " + (null == b);
            BindingProbe.DestroyNative(a);
            return result;
        }

        public static int GuardsDestroyedProbe()
        {
            return BindingProbe.GetGuardsDestroyed();
        }

        public static string RoundTrip(string text)
        {
            return BindingProbe.RoundTripString(text);
        }

        public static string ByteArray(int count)
        {
            return string.Join(",", BindingProbe.GetBytes(count));
        }

        public static int NotACoroutine()
        {
            return 0;
        }
    }

    // Deliberate mismatches for the table check: a declared call nobody registers.
    public static class Unbound
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void NotRegistered();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int WrongArity(int a, int b);
    }
}
