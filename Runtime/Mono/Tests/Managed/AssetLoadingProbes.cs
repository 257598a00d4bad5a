// Script-side calls for the asset-loading tests: resources by path and type, asset-bundle
// lookups, loads and background requests, and the asset utility calls. Results come back as
// text: "Class:name" per object, "<null>" for none, "Exception:message" for a throw.
using System;
using VorixEngine;
using Object = VorixEngine.Object;

namespace VorixTests
{
    public static class AssetLoadingProbes
    {
        static AssetBundleRequest s_Request;

        // "Object", "TextAsset", ... name engine classes; "" gives no type at all.
        static Type EngineType(string name)
        {
            return name.Length == 0 ? null : typeof(Object).Assembly.GetType("VorixEngine." + name, true);
        }

        static string Describe(Object found)
        {
            return found == null ? "<null>" : found.GetType().Name + ":" + found.name;
        }

        static string DescribeAll(Object[] found)
        {
            string text = found.GetType().GetElementType().Name + "[]";
            foreach (Object item in found)
                text += " " + Describe(item);
            return text;
        }

        static string Caught(Exception exception)
        {
            return exception.GetType().Name + ":" + exception.Message;
        }

        public static string Load(string path, string typeName)
        {
            try
            {
                return Describe(typeName == "*" ? Resources.Load(path) : Resources.Load(path, EngineType(typeName)));
            }
            catch (Exception exception)
            {
                return Caught(exception);
            }
        }

        public static string LoadAll(string path, string typeName)
        {
            try
            {
                return DescribeAll(typeName == "*" ? Resources.LoadAll(path) : Resources.LoadAll(path, EngineType(typeName)));
            }
            catch (Exception exception)
            {
                return Caught(exception);
            }
        }

        public static string LoadAssetAtPath(string path)
        {
            return Describe(Resources.LoadAssetAtPath(path, typeof(Object)));
        }

        public static string BundleClass(AssetBundle bundle)
        {
            return bundle.GetType().FullName;
        }

        public static string MainAsset(AssetBundle bundle)
        {
            return Describe(bundle.mainAsset);
        }

        public static string Contains(AssetBundle bundle, string name)
        {
            return bundle.Contains(name).ToString();
        }

        public static string BundleLoad(AssetBundle bundle, string name, string typeName)
        {
            try
            {
                return Describe(typeName == "*" ? bundle.Load(name) : bundle.Load(name, EngineType(typeName)));
            }
            catch (Exception exception)
            {
                return Caught(exception);
            }
        }

        public static string BundleLoadAll(AssetBundle bundle, string typeName)
        {
            try
            {
                return DescribeAll(typeName == "*" ? bundle.LoadAll() : bundle.LoadAll(EngineType(typeName)));
            }
            catch (Exception exception)
            {
                return Caught(exception);
            }
        }

        public static string BeginLoadAsync(AssetBundle bundle, string name, string typeName)
        {
            s_Request = bundle.LoadAsync(name, EngineType(typeName));
            return RequestState();
        }

        // "done progress" of the held request.
        public static string RequestState()
        {
            return s_Request.isDone + " " + s_Request.progress;
        }

        public static string RequestAsset()
        {
            try
            {
                return Describe(s_Request.asset);
            }
            catch (Exception exception)
            {
                return Caught(exception);
            }
        }

        public static AssetBundleRequest HeldRequest()
        {
            return s_Request;
        }

        public static void ForgetRequest()
        {
            s_Request = null;
        }

        public static string Unload(AssetBundle bundle, bool unloadAllLoadedObjects)
        {
            bundle.Unload(unloadAllLoadedObjects);
            return (bundle == null).ToString();
        }

        public static string ObjectCount(string path)
        {
            return AssetUtility.GetObjectCountAtPath(path).ToString();
        }

        // The instance ID of the index-th object of the file, or "<null>".
        public static string ObjectAt(string path, int index)
        {
            Object found = AssetUtility.LoadWithPathAndFileID(path, index);
            return found == null ? "<null>" : found.GetInstanceID().ToString();
        }

        // The made object is destroyed again at once.
        public static string CreateEngineObject(string className)
        {
            Object made = AssetUtility.CreateEngineObject(className);
            string text = Describe(made);
            if (made != null)
                Object.DestroyImmediate(made);
            return text;
        }

        public static string SaveCalls()
        {
            AssetUtility.SaveAsset(null);
            AssetUtility.CreateAsset(null, "Assets/made.asset");
            AssetUtility.CreateAsset(null, "Assets/made.asset", "asset");
            AssetUtility.AddAssetToSameFile(null, null);
            return "done";
        }
    }
}
