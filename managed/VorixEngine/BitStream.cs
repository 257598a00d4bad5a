// The stream a script's OnSerializeNetworkView reads or writes: each Serialize call writes the
// value when the stream is writing and reads it into the variable when it is reading.
using System;
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public class BitStream
    {
        // The native packer of the pass; the networking subsystem owns it and clears it afterwards.
        internal IntPtr m_Ptr;

        public BitStream()
        {
        }

        public extern bool isReading
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool isWriting
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public void Serialize(ref bool value)
        {
            int flag = value ? 1 : 0;
            Serializeb(ref flag);
            value = flag != 0;
        }

        public void Serialize(ref char value)
        {
            Serializec(ref value);
        }

        public void Serialize(ref short value)
        {
            Serializes(ref value);
        }

        public void Serialize(ref int value)
        {
            Serializei(ref value);
        }

        public void Serialize(ref float value)
        {
            Serialize(ref value, 0.00001f);
        }

        public void Serialize(ref float value, float maxDelta)
        {
            Serializef(ref value, maxDelta);
        }

        public void Serialize(ref Quaternion value)
        {
            Serialize(ref value, 0.00001f);
        }

        public void Serialize(ref Quaternion value, float maxDelta)
        {
            INTERNAL_CALL_Serializeq(this, ref value, maxDelta);
        }

        public void Serialize(ref Vector3 value)
        {
            Serialize(ref value, 0.00001f);
        }

        public void Serialize(ref Vector3 value, float maxDelta)
        {
            INTERNAL_CALL_Serializev(this, ref value, maxDelta);
        }

        public void Serialize(ref NetworkPlayer value)
        {
            int index = value.index;
            Serializei(ref index);
            value.index = index;
        }

        public void Serialize(ref NetworkViewID viewID)
        {
            INTERNAL_CALL_Serializen(this, ref viewID);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Serialize(ref string value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Serializeb(ref int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Serializec(ref char value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Serializes(ref short value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Serializei(ref int value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Serializef(ref float value, float maxDelta);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Serializeq(BitStream self, ref Quaternion value, float maxDelta);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Serializev(BitStream self, ref Vector3 value, float maxDelta);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Serializen(BitStream self, ref NetworkViewID viewID);
    }
}
