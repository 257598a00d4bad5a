// The script language's array: a growable list of objects with the ECMAScript-style array
// operations. Null elements are allowed, and writing past the end grows the array with nulls.
using System;
using System.Collections;
using Boo.Lang;

namespace VorixScript.Lang
{
    public class ScriptArray : CollectionBase
    {
        const string kSeparator = ",";

        public ScriptArray()
        {
        }

        public ScriptArray(int length)
        {
            if (length < 0)
                throw new ArgumentException("An array cannot have a negative length.", "length");
            EnsureLength(length);
        }

        // A string is one element; any other collection gives its elements in order.
        public ScriptArray(IEnumerable items)
        {
            if (items == null)
                throw new ArgumentNullException("items");
            if (items is string)
                InnerList.Add(items);
            else
                AddRange(items);
        }

        // One collection argument gives its elements (a single string its characters); otherwise
        // the arguments are the elements.
        public ScriptArray(params object[] items)
        {
            if (items.Length == 1 && items[0] is IEnumerable)
                AddRange((IEnumerable)items[0]);
            else
                InnerList.AddRange(items);
        }

        public static implicit operator ScriptArray(object[] items)
        {
            return items == null ? null : new ScriptArray((IEnumerable)items);
        }

        public int length
        {
            get { return Count; }
            set
            {
                if (value > Count)
                    EnsureLength(value);
                else if (value < Count)
                    InnerList.RemoveRange(value, Count - value);
            }
        }

        public virtual object ToTypedArray(Type type)
        {
            if (type.IsArray)
                return InnerList.ToArray(type.GetElementType());
            return this;
        }

        public int push(object value)
        {
            InnerList.Add(value);
            return Count;
        }

        public int push(object value, params object[] more)
        {
            if (more == null)
                throw new ArgumentNullException("more");
            InnerList.Add(value);
            InnerList.AddRange(more);
            return Count;
        }

        public int unshift(object value)
        {
            InnerList.Insert(0, value);
            return Count;
        }

        // The value ends first, then the others in their order.
        public int unshift(object value, params object[] more)
        {
            if (more == null)
                throw new ArgumentNullException("more");
            InnerList.InsertRange(0, more);
            InnerList.Insert(0, value);
            return Count;
        }

        public object pop()
        {
            int last = checked(Count - 1);
            object value = InnerList[last];
            InnerList.RemoveAt(last);
            return value;
        }

        public object shift()
        {
            object value = InnerList[0];
            InnerList.RemoveAt(0);
            return value;
        }

        public ScriptArray slice(int start, int end)
        {
            return new ScriptArray((IEnumerable)InnerList.GetRange(start, checked(end - start)));
        }

        public ScriptArray slice(int start)
        {
            return slice(start, Count);
        }

        public void splice(int start, int deleteCount, params object[] items)
        {
            if (deleteCount != 0)
                InnerList.RemoveRange(start, deleteCount);
            InnerList.InsertRange(start, items);
        }

        // Each argument must be a collection; its elements follow the copy of this array.
        public ScriptArray concat(object first, params object[] more)
        {
            ScriptArray result = new ScriptArray((IEnumerable)InnerList);
            result.InnerList.AddRange((ICollection)first);
            foreach (object items in more)
                result.InnerList.AddRange((ICollection)items);
            return result;
        }

        public ScriptArray reverse()
        {
            InnerList.Reverse();
            return this;
        }

        public ScriptArray sort()
        {
            InnerList.Sort();
            return this;
        }

        public ScriptArray sort(ScriptComparison comparison)
        {
            InnerList.Sort(new ArrayComparisonAdapter(comparison));
            return this;
        }

        public string join(string separator)
        {
            return Builtins.join(InnerList, separator);
        }

        public override string ToString()
        {
            return join(kSeparator);
        }

        public void remove(object value)
        {
            InnerList.Remove(value);
        }

        public object this[int index]
        {
            get { return InnerList[index]; }
            set
            {
                EnsureLength(checked(index + 1));
                InnerList[index] = value;
            }
        }

        // Grows with nulls to at least the length; returns the number added, or the length when
        // nothing was added.
        internal int EnsureLength(int length)
        {
            int missing = length - Count;
            if (missing <= 0)
                return length;
            for (int i = 0; i < missing; i++)
                InnerList.Add(null);
            return missing;
        }

        // Every value is accepted, null included.
        protected override void OnValidate(object value)
        {
        }

        void AddRange(IEnumerable items)
        {
            foreach (object item in items)
                InnerList.Add(item);
        }
    }
}
