// The pair that identifies an engine object, as a blittable value type.
using System;
using System.Runtime.InteropServices;

namespace VorixEngine
{
    [StructLayout(LayoutKind.Sequential)]
    internal struct ReferenceData
    {
#pragma warning disable 649
        public int instanceID;
        public IntPtr nativeObject;
#pragma warning restore 649
    }
}
