// The base of managed handles to native records that are not engine objects: the record
// keeps its managed object alive through a GC handle and the handle points back.
using System;
using System.Runtime.InteropServices;

namespace VorixEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public class NativeRecordHandle
    {
        // Written by native code: the record's address, null when there is none.
        internal IntPtr nativeRecord;

        public NativeRecordHandle()
        {
        }

        public override bool Equals(object other)
        {
            return (other as NativeRecordHandle) == this;
        }

        public override int GetHashCode()
        {
            // The low 32 bits: on a 64-bit host ToInt32 would throw for most addresses.
            return unchecked((int)nativeRecord.ToInt64());
        }

        public static bool operator ==(NativeRecordHandle x, NativeRecordHandle y)
        {
            bool xIsNull = (object)x == null;
            bool yIsNull = (object)y == null;
            if (xIsNull && yIsNull)
                return true;
            if (yIsNull)
                return x.nativeRecord == IntPtr.Zero;
            if (xIsNull)
                return y.nativeRecord == IntPtr.Zero;
            return x.nativeRecord == y.nativeRecord;
        }

        public static bool operator !=(NativeRecordHandle x, NativeRecordHandle y)
        {
            return !(x == y);
        }

        public static implicit operator bool(NativeRecordHandle exists)
        {
            return exists != null;
        }
    }
}
