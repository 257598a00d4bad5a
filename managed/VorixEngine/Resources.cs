// Objects of the resources: loading from the resource folder by path and type, every live
// object of a type, the built-in resources, and the queued unload of unused assets.
using System;
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public sealed class Resources
    {
        public Resources()
        {
        }

        // Every live object of the type, hidden and internal ones included, in instance-ID order.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfTypeAll(Type type);

        // The first object stored under the path that is of the type, or the first component of
        // the type of a game object stored there; null when none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object Load(string path, Type type);

        // Every such object under the path and the folders below it, in path order.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] LoadAll(string path, Type type);

        // The built-in resource of that name and type, or null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object GetBuiltinResource(Type type, string path);

        // The player has no asset database: always null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object LoadAssetAtPath(string assetPath, Type type);

        // Queues the unload of every asset nothing uses any more; yield the operation to wait for it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AsyncOperation UnloadUnusedAssets();

        public static Object Load(string path)
        {
            return Load(path, typeof(Object));
        }

        public static Object[] LoadAll(string path)
        {
            return LoadAll(path, typeof(Object));
        }
    }
}
