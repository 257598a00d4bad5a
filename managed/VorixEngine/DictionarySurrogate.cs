// Stores a generic dictionary as the class library's own dictionary data, and rebuilds it with
// its comparer and its pairs in their stored order.
using System.Collections.Generic;
using System.Runtime.Serialization;

namespace VorixEngine
{
    public class DictionarySurrogate<TKey, TValue> : ISerializationSurrogate
    {
        // The names the class library's dictionary writes its comparer and pairs under.
        const string kComparerKey = "Comparer";
        const string kPairsKey = "KeyValuePairs";

        public void GetObjectData(object obj, SerializationInfo info, StreamingContext context)
        {
            ((ISerializable)obj).GetObjectData(info, context);
        }

        // An empty dictionary stores no pairs: only its version, comparer and size.
        public object SetObjectData(object obj, SerializationInfo info, StreamingContext context,
                                    ISurrogateSelector selector)
        {
            IEqualityComparer<TKey> comparer =
                (IEqualityComparer<TKey>)info.GetValue(kComparerKey, typeof(IEqualityComparer<TKey>));
            Dictionary<TKey, TValue> dictionary = new Dictionary<TKey, TValue>(comparer);
            if (info.MemberCount > 3)
            {
                KeyValuePair<TKey, TValue>[] pairs =
                    (KeyValuePair<TKey, TValue>[])info.GetValue(kPairsKey, typeof(KeyValuePair<TKey, TValue>[]));
                foreach (KeyValuePair<TKey, TValue> pair in pairs)
                    dictionary.Add(pair.Key, pair.Value);
            }
            return dictionary;
        }
    }
}
