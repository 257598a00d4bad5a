// Content records: defaults, the text-only hash, and the shared temporary records.
using NUnit.Framework;
using VorixEngine;

namespace VorixEngineTests
{
    [TestFixture]
    public class GUIContentRecordTests
    {
        [Test]
        public void ConstructorsKeepTheGivenFieldsOverTheDefaults()
        {
            GUIContentRecord plain = new GUIContentRecord();
            Assert.AreEqual("", plain.text);
            Assert.AreEqual("", plain.tooltip);
            Assert.IsNull(plain.image);
            Assert.IsNull(new GUIContentRecord((string)null).text);
            GUIContentRecord tipped = new GUIContentRecord("a", "tip");
            GUIContentRecord copy = new GUIContentRecord(tipped);
            Assert.AreEqual("a", copy.text);
            Assert.AreEqual("tip", copy.tooltip);
        }

        [Test]
        public void OnlyTheTextCountsForTheHash()
        {
            Assert.AreEqual(0, new GUIContentRecord("").GetHashCode());
            Assert.AreEqual(0, new GUIContentRecord((string)null, "tip").GetHashCode());
            Assert.AreEqual(new GUIContentRecord("Play", "one").GetHashCode(), new GUIContentRecord("Play").GetHashCode());
            Assert.AreEqual(unchecked("Play".GetHashCode() * 37), new GUIContentRecord("Play").GetHashCode());
        }

        [Test]
        public void TemporaryRecordsAreSharedAndKeepTheirOtherFields()
        {
            GUIContentRecord first = GUIContentRecord.Temp("one");
            GUIContentRecord second = GUIContentRecord.Temp("two");
            Assert.AreSame(first, second);
            Assert.AreEqual("two", first.text);
            Assert.IsNull(first.image);
            Assert.AreEqual("", GUIContentRecord.Temp((Texture)null).text);
            Assert.AreNotSame(first, GUIContentRecord.Temp("three", null));

            GUIContentRecord[] records = GUIContentRecord.FromTexts(new string[] { "a", "b" });
            Assert.AreEqual(2, records.Length);
            Assert.AreEqual("b", records[1].text);
            Assert.AreNotSame(records[0], records[1]);
        }
    }
}
