// Reaches one static method of an assembly outside the engine by name. Nothing in the engine
// or the game calls it; a missing assembly or method fails with a security exception.
using System;
using System.Reflection;
using System.Security;

namespace VorixEngine
{
    public static class ExternalMethodBridge
    {
        const string kTypeName = "VorixEngine.Entitlement.CallBridge";
        const string kAssemblyName = "VorixEngine.Entitlement, Version=1.0.0.0, Culture=neutral";
        const string kMethodName = "CheckFeatureUnlocked";
        const string kMissingTypeMessage = "The external method bridge is absent.";
        const string kMissingMethodPrefix = "No method ";

        // Null when the assembly or the type cannot be had, whatever the reason.
        public static Type FindType(string typeName, string assemblyName)
        {
            try
            {
                return Assembly.Load(assemblyName).GetType(typeName);
            }
            catch (Exception)
            {
                return null;
            }
        }

        public static MethodInfo FindMethod(string methodName)
        {
            Type type = FindType(kTypeName, kAssemblyName);
            if (type == null)
                throw new SecurityException(kMissingTypeMessage);
            MethodInfo method = type.GetMethod(methodName);
            if (method == null)
                throw new SecurityException(kMissingMethodPrefix + methodName);
            return method;
        }

        public static bool Call(object target, int value, int limit)
        {
            return (bool)FindMethod(kMethodName).Invoke(null, new object[] { target, value, limit });
        }

        public static bool Call(object target, int value)
        {
            return Call(target, value, 3000);
        }
    }
}
