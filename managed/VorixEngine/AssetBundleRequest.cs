// The background load of one asset of a bundle: an asynchronous operation that remembers
// what it loads, so the asset can be read once the operation is done.
using System;
using System.Runtime.InteropServices;

namespace VorixEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public class AssetBundleRequest : AsyncOperation
    {
        // Written by the engine after the inherited operation pointer, in this order.
#pragma warning disable 649
        internal AssetBundle assetBundle;
        internal string path;
        internal Type type;
#pragma warning restore 649

        public AssetBundleRequest()
        {
        }

        // The asset, looked up in the bundle by the name and type of the request.
        public Object asset
        {
            get { return assetBundle.Load(path, type); }
        }
    }
}
