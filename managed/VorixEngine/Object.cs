// The root of every engine object class: a managed object that stands for one native
// engine object through its instance ID and the cached native pointer.
using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VorixEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public class Object
    {
        // Both fields are written by native code only: when the engine binds this object
        // to a native one, and when the native object dies (the pointer is cleared, the
        // ID stays). Managed code reads nativeObject only to tell a bound, live object
        // without asking the engine; it never dereferences it.
#pragma warning disable 649
        private int instanceID;
        private IntPtr nativeObject;
#pragma warning restore 649

        public Object()
        {
        }

        public override bool Equals(object other)
        {
            return CompareObjects(this, other as Object);
        }

        public override int GetHashCode()
        {
            return instanceID;
        }

        public extern string name
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Four bits; the value 4 marks objects kept across a level switch, which searches pass over.
        public extern int hideFlags
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Destroys the object after the delay in seconds; null and destroyed objects are ignored.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Destroy(Object obj, float t);

        public static void Destroy(Object obj)
        {
            Destroy(obj, 0f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyImmediate(Object obj, bool allowDestroyingAssets);

        public static void DestroyImmediate(Object obj)
        {
            DestroyImmediate(obj, false);
        }

        // The same as Destroy.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyObject(Object obj, float t);

        public static void DestroyObject(Object obj)
        {
            DestroyObject(obj, 0f);
        }

        // Live scene objects of the type in instance-ID order: active game objects, components of
        // active game objects, script objects without a game object and other objects not loaded
        // from a file. A null type or one that is no engine class logs an error and gives null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfType(Type type);

        public static Object FindObjectOfType(Type type)
        {
            Object[] objects = FindObjectsOfType(type);
            return objects != null && objects.Length > 0 ? objects[0] : null;
        }

        // Keeps the object, and everything it references, alive across level loads.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DontDestroyOnLoad(Object target);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindSceneObjectsOfType(Type type);

        // Also inactive objects and those loaded from files.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfTypeIncludingAssets(Type type);

        // A copy of the object; a game object, or a component's game object, is copied with all
        // its components and children. The copy's name is the source's followed by "(Clone)";
        // this overload places the copy's transform at the world position and rotation.
        public static Object Instantiate(Object original, Vector3 position, Quaternion rotation)
        {
            CheckNullArgument(original, "Instantiate was given no object to copy at a position.");
            return Internal_InstantiateSingle(original, position, rotation);
        }

        // The same copy, keeping the source's pose.
        public static Object Instantiate(Object original)
        {
            CheckNullArgument(original, "Instantiate was given no object to copy.");
            return Internal_CloneSingle(original);
        }

        private static Object Internal_InstantiateSingle(Object data, Vector3 pos, Quaternion rot)
        {
            return INTERNAL_CALL_Internal_InstantiateSingle(data, ref pos, ref rot);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Object INTERNAL_CALL_Internal_InstantiateSingle(Object data, ref Vector3 pos, ref Quaternion rot);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Object Internal_CloneSingle(Object data);

        // Valid on destroyed objects: no native call.
        public int GetInstanceID()
        {
            return instanceID;
        }

        // True when both count as null (a null reference, or a native object that no
        // longer exists); false when only one does; else whether the instance IDs match.
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool CompareBaseObjects(Object lhs, Object rhs);

        // The engine's comparison, answered here when both sides' states are known without it:
        // scripts compare against null many times a frame, and a bound pointer means a live
        // object. The same reference is equal whether it lives or not (both count as null or
        // both are the object); a live object equals null never and another live one by ID.
        // A wrapper without a pointer (destroyed, or never bound) is left to the engine.
        private static bool CompareObjects(Object x, Object y)
        {
            if ((object)x == (object)y)
                return true;
            bool xLive = IsBound(x);
            bool yLive = IsBound(y);
            if (xLive && yLive)
                return x.instanceID == y.instanceID;
            if ((xLive && (object)y == null) || (yLive && (object)x == null))
                return false;
            return CompareBaseObjects(x, y);
        }

        private static bool IsBound(Object o)
        {
            return (object)o != null && o.nativeObject != IntPtr.Zero;
        }

        public static bool operator ==(Object x, Object y)
        {
            return CompareObjects(x, y);
        }

        public static bool operator !=(Object x, Object y)
        {
            return !CompareObjects(x, y);
        }

        // True for a live engine object.
        public static implicit operator bool(Object exists)
        {
            return !CompareObjects(exists, null);
        }

        // A plain reference test: a destroyed engine object passes.
        internal static void CheckNullArgument(object arg, string message)
        {
            if (arg == null)
                throw new ArgumentException(message);
        }
    }
}
