// The late-bound member access the engine's script language compiles to: method calls,
// property and field reads and writes, indexer writes, enumeration and conversions, resolved by
// reflection at the call.
using System;
using System.Collections;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.ExceptionServices;

namespace Boo.Lang.Runtime
{
    public static class RuntimeServices
    {
        const BindingFlags kInstanceMembers = BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static |
                                              BindingFlags.FlattenHierarchy;
        const BindingFlags kStaticMembers = BindingFlags.Public | BindingFlags.Static | BindingFlags.FlattenHierarchy;

        static readonly List<Type> s_ExtensionTypes = new List<Type>();

        // Types whose static members extend the language's operations; each is kept once.
        public static void RegisterExtensions(Type type)
        {
            lock (s_ExtensionTypes)
            {
                if (!s_ExtensionTypes.Contains(type))
                    s_ExtensionTypes.Add(type);
            }
        }

        // A target that is a Type calls its static methods. The first public method of the name
        // whose parameters accept the arguments is called; none raises MissingMethodException.
        public static object Invoke(object target, string name, object[] args)
        {
            Type type = TargetType(target);
            if (args == null)
                args = new object[0];
            BindingFlags flags = target is Type ? kStaticMembers : kInstanceMembers;
            foreach (MethodInfo method in type.GetMethods(flags))
            {
                if (method.Name != name)
                    continue;
                object[] converted = ConvertArguments(method.GetParameters(), args);
                if (converted != null)
                    return Call(method, method.IsStatic ? null : target, converted);
            }
            throw new MissingMethodException(type.FullName, name);
        }

        public static object GetProperty(object target, string name)
        {
            Type type = TargetType(target);
            object instance = target is Type ? null : target;
            BindingFlags flags = target is Type ? kStaticMembers : kInstanceMembers;
            PropertyInfo property = FindProperty(type, name, flags);
            if (property != null && property.CanRead)
                return Call(property.GetGetMethod(), instance, new object[0]);
            FieldInfo field = type.GetField(name, flags);
            if (field != null)
                return field.GetValue(instance);
            throw new MissingFieldException(type.FullName, name);
        }

        // Returns the value written.
        public static object SetProperty(object target, string name, object value)
        {
            Type type = TargetType(target);
            object instance = target is Type ? null : target;
            BindingFlags flags = target is Type ? kStaticMembers : kInstanceMembers;
            PropertyInfo property = FindProperty(type, name, flags);
            if (property != null && property.CanWrite)
            {
                object[] converted = ConvertArguments(property.GetSetMethod().GetParameters(), new[] { value });
                if (converted == null)
                    throw new InvalidCastException("Cannot convert the value to " + property.PropertyType.FullName);
                Call(property.GetSetMethod(), instance, converted);
                return value;
            }
            FieldInfo field = type.GetField(name, flags);
            if (field != null && !field.IsInitOnly && !field.IsLiteral)
            {
                object[] converted = ConvertArguments(new[] { field.FieldType }, new[] { value });
                if (converted == null)
                    throw new InvalidCastException("Cannot convert the value to " + field.FieldType.FullName);
                field.SetValue(instance, converted[0]);
                return value;
            }
            throw new MissingFieldException(type.FullName, name);
        }

        // target[args without the last] = the last argument. An empty name means the type's
        // default indexer; another name an indexed property of that name.
        public static object SetSlice(object target, string name, object[] args)
        {
            if (args == null || args.Length < 2)
                throw new ArgumentException("A slice assignment needs an index and a value.");
            object value = args[args.Length - 1];
            Array array = target as Array;
            if (array != null && name.Length == 0)
            {
                int[] indices = new int[args.Length - 1];
                for (int i = 0; i < indices.Length; i++)
                    indices[i] = ToInt32(args[i]);
                array.SetValue(value, indices);
                return value;
            }
            Type type = TargetType(target);
            string propertyName = name.Length == 0 ? DefaultMemberName(type) : name;
            foreach (PropertyInfo property in type.GetProperties(kInstanceMembers))
            {
                if (property.Name != propertyName || !property.CanWrite)
                    continue;
                object[] converted = ConvertArguments(property.GetSetMethod().GetParameters(), args);
                if (converted != null)
                {
                    Call(property.GetSetMethod(), target, converted);
                    return value;
                }
            }
            throw new MissingFieldException(type.FullName, propertyName);
        }

        public static IEnumerable GetEnumerable(object value)
        {
            if (value == null)
                throw new ArgumentNullException("value", "Cannot enumerate null.");
            IEnumerable enumerable = value as IEnumerable;
            if (enumerable == null)
                throw new ArgumentException("Cannot enumerate an object of type " + value.GetType().FullName + ".");
            return enumerable;
        }

        public static int ToInt32(object value)
        {
            return Convert.ToInt32(value);
        }

        static Type TargetType(object target)
        {
            if (target == null)
                throw new NullReferenceException("Late-bound access on a null target.");
            Type type = target as Type;
            return type ?? target.GetType();
        }

        static PropertyInfo FindProperty(Type type, string name, BindingFlags flags)
        {
            foreach (PropertyInfo property in type.GetProperties(flags))
            {
                if (property.Name == name && property.GetIndexParameters().Length == 0)
                    return property;
            }
            return null;
        }

        static string DefaultMemberName(Type type)
        {
            object[] attributes = type.GetCustomAttributes(typeof(DefaultMemberAttribute), true);
            return attributes.Length > 0 ? ((DefaultMemberAttribute)attributes[0]).MemberName : "Item";
        }

        // Exceptions of the called member reach the caller as themselves.
        static object Call(MethodInfo method, object instance, object[] arguments)
        {
            try
            {
                return method.Invoke(instance, arguments);
            }
            catch (TargetInvocationException invocation)
            {
                if (invocation.InnerException != null)
                    ExceptionDispatchInfo.Capture(invocation.InnerException).Throw();
                throw;
            }
        }

        static object[] ConvertArguments(ParameterInfo[] parameters, object[] args)
        {
            Type[] types = new Type[parameters.Length];
            for (int i = 0; i < parameters.Length; i++)
                types[i] = parameters[i].ParameterType;
            bool hasParamArray = parameters.Length > 0 &&
                                 parameters[parameters.Length - 1].IsDefined(typeof(ParamArrayAttribute), false);
            object[] converted = ConvertArguments(types, args);
            if (converted != null || !hasParamArray)
                return converted;
            return ConvertExpandedArguments(types, args);
        }

        static object[] ConvertArguments(Type[] types, object[] args)
        {
            if (types.Length != args.Length)
                return null;
            object[] converted = new object[args.Length];
            for (int i = 0; i < args.Length; i++)
            {
                if (!TryConvert(args[i], types[i], out converted[i]))
                    return null;
            }
            return converted;
        }

        // The trailing arguments gathered into the params array.
        static object[] ConvertExpandedArguments(Type[] types, object[] args)
        {
            int fixedCount = types.Length - 1;
            if (args.Length < fixedCount)
                return null;
            object[] converted = new object[types.Length];
            for (int i = 0; i < fixedCount; i++)
            {
                if (!TryConvert(args[i], types[i], out converted[i]))
                    return null;
            }
            Type elementType = types[fixedCount].GetElementType();
            Array rest = Array.CreateInstance(elementType, args.Length - fixedCount);
            for (int i = fixedCount; i < args.Length; i++)
            {
                object element;
                if (!TryConvert(args[i], elementType, out element))
                    return null;
                rest.SetValue(element, i - fixedCount);
            }
            converted[fixedCount] = rest;
            return converted;
        }

        static bool TryConvert(object value, Type type, out object converted)
        {
            converted = value;
            if (type.IsByRef)
                type = type.GetElementType();
            if (value == null)
                return !type.IsValueType || Nullable.GetUnderlyingType(type) != null;
            if (type.IsInstanceOfType(value))
                return true;
            // Numbers convert between the primitive kinds, as the language's arithmetic does.
            if (type.IsPrimitive && value.GetType().IsPrimitive && type != typeof(bool) && !(value is bool))
            {
                try
                {
                    converted = Convert.ChangeType(value, type);
                    return true;
                }
                catch (OverflowException)
                {
                    return false;
                }
            }
            return false;
        }
    }
}
