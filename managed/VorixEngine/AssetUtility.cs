// The objects of a data file by index and engine objects made by class name; the calls that
// save assets exist for scripts written for the editor and only report that the player
// cannot save.
using System.Runtime.CompilerServices;

namespace VorixEngine
{
    public sealed class AssetUtility
    {
        public AssetUtility()
        {
        }

        // A new engine object of the named class with its defaults; null for an unknown class.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object CreateEngineObject(string className);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CreateAsset(Object asset, string path, string kind);

        public static void CreateAsset(Object asset, string path)
        {
            CreateAsset(asset, path, "asset");
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddAssetToSameFile(Object asset, Object assetInFile);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SaveAsset(Object asset);

        // The index-th object of the file in instance-ID order, or null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object LoadWithPathAndFileID(string path, int index);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetObjectCountAtPath(string path);
    }
}
