// A downloaded asset bundle: its assets by name and type, loaded at once or in the
// background, and the unloading of the bundle.
using System;
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public class AssetBundle : Object
    {
        // Bundles are opened by the engine.
        public AssetBundle()
        {
        }

        // The asset the bundle was built around, or null.
        public extern Object mainAsset
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Names compare in any letter case.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool Contains(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Object Load(string name, Type type);

        public Object Load(string name)
        {
            return Load(name, typeof(Object));
        }

        // Reads the asset and the objects it needs on the loading thread; yield the request to
        // wait for it, then read its asset.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AssetBundleRequest LoadAsync(string name, Type type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Object[] LoadAll(Type type);

        public Object[] LoadAll()
        {
            return LoadAll(typeof(Object));
        }

        // Closes the bundle's files and destroys the bundle; with all, the assets loaded from it
        // are destroyed too, else they stay usable.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Unload(bool unloadAllLoadedObjects);
    }
}
