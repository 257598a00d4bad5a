// Lets the class library's serialization formatter store generic lists and dictionaries
// through surrogates of our own.
using System;
using System.Collections.Generic;
using System.Runtime.Serialization;

namespace VorixEngine
{
    public class GenericCollectionSurrogateSelector : ISurrogateSelector
    {
        public ISerializationSurrogate GetSurrogate(Type type, StreamingContext context, out ISurrogateSelector selector)
        {
            selector = null;
            if (!type.IsGenericType)
                return null;
            Type definition = type.GetGenericTypeDefinition();
            if (definition == typeof(List<>))
            {
                selector = this;
                return ListSurrogate.Default;
            }
            if (definition == typeof(Dictionary<,>))
            {
                selector = this;
                Type surrogateType = typeof(DictionarySurrogate<,>).MakeGenericType(type.GetGenericArguments());
                return (ISerializationSurrogate)Activator.CreateInstance(surrogateType);
            }
            return null;
        }

        public void ChainSelector(ISurrogateSelector selector)
        {
            throw new NotImplementedException();
        }

        public ISurrogateSelector GetNextSelector()
        {
            throw new NotImplementedException();
        }
    }
}
