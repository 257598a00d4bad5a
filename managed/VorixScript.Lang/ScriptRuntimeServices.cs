// The late-bound front of the script language: calls that start coroutines by themselves,
// property access that falls back to expando members, enumeration of any value and the
// write-back of modified value types.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using Boo.Lang.Runtime;

namespace VorixScript.Lang
{
    public static class ScriptRuntimeServices
    {
        // The method a behaviour starts a coroutine with.
        const string kStartCoroutineMethod = "StartCoroutine_Auto";

        static IEnumerator s_EmptyEnumerator;
        // What the language's coroutine methods return: an enumerator, or its generic form.
        static Type s_CoroutineType;
        static readonly Type s_GenericCoroutineType = typeof(IEnumerator<object>);
        static bool s_Initialized;

        static ScriptRuntimeServices()
        {
            s_EmptyEnumerator = new object[0].GetEnumerator();
            s_CoroutineType = typeof(IEnumerator);
            RuntimeServices.RegisterExtensions(typeof(ScriptConversions));
            s_Initialized = true;
        }

        // A result that is a coroutine of an instance method of a baseType subclass is started
        // as a coroutine of the target, and the started coroutine is returned instead.
        public static object Invoke(object target, string name, object[] args, Type baseType)
        {
            RequireInitialized();
            object result = RuntimeServices.Invoke(target, name, args);
            if (result == null)
                return null;
            Type resultType = result.GetType();
            if (resultType != s_CoroutineType && !s_CoroutineType.IsAssignableFrom(resultType) &&
                !s_GenericCoroutineType.IsAssignableFrom(resultType))
                return result;
            if (!target.GetType().IsSubclassOf(baseType))
                return result;
            try
            {
                MethodInfo method = target.GetType().GetMethod(
                    name, BindingFlags.Public | BindingFlags.Static | BindingFlags.Instance | BindingFlags.FlattenHierarchy);
                if (method.IsStatic)
                    return result;
            }
            catch (Exception)
            {
                // No such method, or overloads that make the name ambiguous: not a coroutine.
                return result;
            }
            return RuntimeServices.Invoke(target, kStartCoroutineMethod, new object[] { result });
        }

        // A member the object does not have is read from its expando; value types have none.
        public static object GetProperty(object target, string name)
        {
            RequireInitialized();
            try
            {
                return RuntimeServices.GetProperty(target, name);
            }
            catch (MissingMemberException)
            {
                if (target.GetType().IsValueType)
                    throw;
                return ExpandoRegistry.GetExpandoMember(target, name);
            }
        }

        public static object SetProperty(object target, string name, object value)
        {
            RequireInitialized();
            try
            {
                return RuntimeServices.SetProperty(target, name, value);
            }
            catch (MissingMemberException)
            {
                if (target.GetType().IsValueType)
                    throw;
                return ExpandoRegistry.SetExpandoMember(target, name, value);
            }
        }

        // Arrays of value types and script arrays are walked by index, so a script can store
        // modified elements back.
        public static IEnumerator GetEnumerator(object value)
        {
            if (value == null)
                return s_EmptyEnumerator;
            Array array = value as Array;
            if ((array != null && array.GetType().GetElementType().IsValueType) || value is ScriptArray)
                return new IndexedEnumerator((IList)value);
            IEnumerable enumerable = value as IEnumerable;
            if (enumerable != null)
                return enumerable.GetEnumerator();
            IEnumerator enumerator = value as IEnumerator;
            if (enumerator != null)
                return enumerator;
            return RuntimeServices.GetEnumerable(value).GetEnumerator();
        }

        // Stops at the first record that could not be written back.
        public static void CommitWriteBacks(ValueTypeWriteBack[] records)
        {
            foreach (ValueTypeWriteBack record in records)
            {
                if (!record.Commit())
                    break;
            }
        }

        static void RequireInitialized()
        {
            if (!s_Initialized)
                throw new InvalidOperationException("The script language runtime is not initialized.");
        }
    }
}
