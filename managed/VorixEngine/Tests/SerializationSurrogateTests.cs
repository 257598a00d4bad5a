// Generic lists and dictionaries through the class library's binary formatter with the
// engine's surrogate selector: the lookup rules and round trips.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using NUnit.Framework;
using VorixEngine;

namespace VorixEngineTests
{
    [TestFixture]
    public class SerializationSurrogateTests
    {
        static T RoundTrip<T>(T value)
        {
            BinaryFormatter formatter = new BinaryFormatter();
            formatter.SurrogateSelector = new GenericCollectionSurrogateSelector();
            using (MemoryStream stream = new MemoryStream())
            {
                formatter.Serialize(stream, value);
                stream.Position = 0;
                return (T)formatter.Deserialize(stream);
            }
        }

        [Test]
        public void LookupServesListsAndDictionariesOnly()
        {
            GenericCollectionSurrogateSelector selector = new GenericCollectionSurrogateSelector();
            StreamingContext context = new StreamingContext(StreamingContextStates.All);
            ISurrogateSelector chosen;
            Assert.AreSame(ListSurrogate.Default, selector.GetSurrogate(typeof(List<int>), context, out chosen));
            Assert.AreSame(selector, chosen);
            Assert.AreSame(ListSurrogate.Default, selector.GetSurrogate(typeof(List<string>), context, out chosen));
            Assert.IsInstanceOf<DictionarySurrogate<string, int>>(
                selector.GetSurrogate(typeof(Dictionary<string, int>), context, out chosen));
            Assert.AreSame(selector, chosen);
            Assert.IsNull(selector.GetSurrogate(typeof(int), context, out chosen));
            Assert.IsNull(chosen);
            Assert.IsNull(selector.GetSurrogate(typeof(HashSet<int>), context, out chosen));
            Assert.IsNull(chosen);
            Assert.Throws<NotImplementedException>(() => selector.GetNextSelector());
        }

        [Test]
        public void CollectionsSurviveARoundTrip()
        {
            List<string> list = new List<string> { "fish", null, "snail" };
            Assert.AreEqual(list, RoundTrip(list));
            Assert.AreEqual(0, RoundTrip(new List<int>()).Count);

            Dictionary<string, int> dictionary = new Dictionary<string, int>(StringComparer.OrdinalIgnoreCase);
            dictionary["Guppy"] = 3;
            dictionary["Tetra"] = 7;
            Dictionary<string, int> back = RoundTrip(dictionary);
            Assert.AreEqual(7, back["tetra"]);
            Assert.AreEqual(new[] { "Guppy", "Tetra" }, new List<string>(back.Keys).ToArray());
            Assert.AreEqual(0, RoundTrip(new Dictionary<int, float>()).Count);
        }
    }
}
