// Stores a generic list as its count and a typed array of its elements.
using System;
using System.Collections;
using System.Runtime.Serialization;

namespace VorixEngine
{
    public class ListSurrogate : ISerializationSurrogate
    {
        const string kCountKey = "_size";
        const string kItemsKey = "_items";
        const string kVersionKey = "_version";

        public static readonly ListSurrogate Default;

        static ListSurrogate()
        {
            Default = new ListSurrogate();
        }

        public void GetObjectData(object obj, SerializationInfo info, StreamingContext context)
        {
            IList list = (IList)obj;
            Type elementType = obj.GetType().GetGenericArguments()[0];
            Array items = Array.CreateInstance(elementType, list.Count);
            list.CopyTo(items, 0);
            info.AddValue(kCountKey, list.Count);
            info.AddValue(kItemsKey, items);
            info.AddValue(kVersionKey, 0);
        }

        public object SetObjectData(object obj, SerializationInfo info, StreamingContext context,
                                    ISurrogateSelector selector)
        {
            Type listType = obj.GetType();
            Type elementType = listType.GetGenericArguments()[0];
            int count = info.GetInt32(kCountKey);
            Array items = (Array)info.GetValue(kItemsKey, elementType.MakeArrayType());
            IList list = (IList)Activator.CreateInstance(listType, count);
            for (int i = 0; i < count; i++)
                list.Add(items.GetValue(i));
            return list;
        }
    }
}
