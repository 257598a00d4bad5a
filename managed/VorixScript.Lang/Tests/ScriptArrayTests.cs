// The script array's growth, element order of its insertions, construction from collections
// and the index rules inherited from the list.
using System;
using NUnit.Framework;
using VorixScript.Lang;

namespace VorixScriptLangTests
{
    [TestFixture]
    public class ScriptArrayTests
    {
        static string Text(ScriptArray array)
        {
            return array.join(" ");
        }

        [Test]
        public void WritingPastTheEndGrowsWithNulls()
        {
            ScriptArray array = new ScriptArray();
            array[5] = "x";
            Assert.AreEqual(6, array.length);
            for (int i = 0; i < 5; i++)
                Assert.IsNull(array[i]);
            array.length = 2;
            Assert.AreEqual(2, array.length);
            array.length = 4;
            Assert.AreEqual(4, array.length);
            Assert.AreEqual(3, new ScriptArray(3).length);
            Assert.Throws<ArgumentException>(() => new ScriptArray(-1));
            Assert.Throws<OverflowException>(() => { array[int.MaxValue] = 1; });
        }

        [Test]
        public void InsertionsKeepTheirOrder()
        {
            ScriptArray array = new ScriptArray(new object[] { 4 });
            Assert.AreEqual(4, array.unshift(1, 2, 3));
            Assert.AreEqual("1 2 3 4", Text(array));
            Assert.AreEqual(6, array.push(5, 6));
            Assert.AreEqual(6, array.pop());
            Assert.AreEqual(1, array.shift());
            Assert.AreEqual("2 3 4 5", Text(array));
            array.splice(1, 2, "a", "b", "c");
            Assert.AreEqual("2 a b c 5", Text(array));
            Assert.AreEqual("a b", Text(array.slice(1, 3)));
            Assert.AreEqual("c 5", Text(array.slice(3)));
            Assert.AreEqual("2 a b c 5 7 8 9", Text(array.concat(new object[] { 7, 8 }, (object)new object[] { 9 })));
            Assert.AreEqual("5 c b a 2", Text(array.reverse()));
            array.remove("b");
            Assert.AreEqual("5,c,a,2", array.ToString());
            Assert.Throws<ArgumentOutOfRangeException>(() => new ScriptArray().pop());
            Assert.Throws<ArgumentNullException>(() => array.push(1, null));
        }

        [Test]
        public void ConstructionFromCollectionsAndStrings()
        {
            Assert.AreEqual(1, new ScriptArray((System.Collections.IEnumerable)"fish").length);
            Assert.AreEqual(4, new ScriptArray((object)"fish").length);
            Assert.AreEqual(2, new ScriptArray(1, 2).length);
            Assert.AreEqual(3, new ScriptArray((object)new[] { 1, 2, 3 }).length);
            Assert.Throws<ArgumentNullException>(() => new ScriptArray((System.Collections.IEnumerable)null));
            ScriptArray converted = new object[] { "a", null };
            Assert.AreEqual(2, converted.length);
            object[] none = null;
            ScriptArray nothing = none;
            Assert.IsNull(nothing);

            // Null elements pass through the list interface too.
            System.Collections.IList list = new ScriptArray();
            list.Add(null);
            Assert.AreEqual(1, list.Count);
        }

        [Test]
        public void SortingAndTypedCopies()
        {
            ScriptArray array = new ScriptArray(3, 1, 2);
            Assert.AreEqual("1 2 3", Text(array.sort()));
            Assert.AreEqual("3 2 1", Text(array.sort((a, b) => (int)b - (int)a)));
            int[] typed = (int[])array.ToTypedArray(typeof(int[]));
            Assert.AreEqual(new[] { 3, 2, 1 }, typed);
            Assert.AreSame(array, array.ToTypedArray(typeof(int)));
        }
    }
}
