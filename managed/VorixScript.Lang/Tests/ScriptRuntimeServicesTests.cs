// The late-bound front: coroutine start on behaviour subclasses only, expando fallback for
// reference types, the enumerator rules and write-backs of value types.
using System;
using System.Collections;
using System.Collections.Generic;
using NUnit.Framework;
using VorixScript.Lang;

namespace VorixScriptLangTests
{
    public class FakeBehaviour
    {
        public object StartCoroutine_Auto(IEnumerator routine)
        {
            return "started";
        }
    }

    public class FakeScript : FakeBehaviour
    {
        public IEnumerator Routine() { yield return null; }
        public static IEnumerator StaticRoutine() { yield return null; }
        public IEnumerator Overloaded() { yield return null; }
        public IEnumerator Overloaded(int count) { yield return count; }
        public int Plain(int value) { return value * 2; }
        public Holder Box;
        public Holder Property { get; set; }
    }

    public struct Holder
    {
        public int Value;
    }

    public class IndexedThing
    {
        public Dictionary<string, object> Items = new Dictionary<string, object>();
        public object this[string key]
        {
            get { return Items[key]; }
            set { Items[key] = value; }
        }
    }

    [TestFixture]
    public class ScriptRuntimeServicesTests
    {
        [Test]
        public void CoroutinesStartOnlyForInstanceMethodsOfSubclasses()
        {
            FakeScript script = new FakeScript();
            Type baseType = typeof(FakeBehaviour);
            Assert.AreEqual("started", ScriptRuntimeServices.Invoke(script, "Routine", new object[0], baseType));
            Assert.IsInstanceOf<IEnumerator>(ScriptRuntimeServices.Invoke(script, "StaticRoutine", new object[0], baseType));
            Assert.IsInstanceOf<IEnumerator>(ScriptRuntimeServices.Invoke(script, "Overloaded", new object[0], baseType));
            Assert.IsInstanceOf<IEnumerator>(
                ScriptRuntimeServices.Invoke(script, "Routine", new object[0], typeof(FakeScript)));
            Assert.AreEqual(6, ScriptRuntimeServices.Invoke(script, "Plain", new object[] { 3 }, baseType));
            Assert.Throws<MissingMethodException>(() => ScriptRuntimeServices.Invoke(script, "Missing", null, baseType));
        }

        [Test]
        public void MissingMembersFallBackToExpandosForReferenceTypes()
        {
            object target = new object();
            Assert.IsNull(ScriptRuntimeServices.GetProperty(target, "speed"));
            Assert.AreEqual(3, ScriptRuntimeServices.SetProperty(target, "speed", 3));
            Assert.AreEqual(3, ScriptRuntimeServices.GetProperty(target, "speed"));
            Assert.IsNotNull(ExpandoRegistry.FindExpando(target));
            ScriptRuntimeServices.SetProperty(target, "speed", null);
            Assert.IsNull(ScriptRuntimeServices.GetProperty(target, "speed"));
            Assert.IsNull(ExpandoRegistry.GetExpandoMember(new object(), "speed"));
            Assert.Throws<MissingFieldException>(() => ScriptRuntimeServices.GetProperty(new Holder(), "speed"));

            FakeScript script = new FakeScript();
            ScriptRuntimeServices.SetProperty(script, "Box", new Holder { Value = 4 });
            Assert.AreEqual(4, script.Box.Value);
        }

        [Test]
        public void ExpandosOfCollectedObjectsDisappear()
        {
            int before = ExpandoRegistry.ExpandoCount();
            MakeExpando();
            GC.Collect();
            GC.WaitForPendingFinalizers();
            GC.Collect();
            Assert.LessOrEqual(ExpandoRegistry.ExpandoCount(), before);
        }

        static void MakeExpando()
        {
            ExpandoRegistry.SetExpandoMember(new object(), "name", "fish");
        }

        [Test]
        public void EnumeratorsFollowTheirRules()
        {
            Assert.AreSame(ScriptRuntimeServices.GetEnumerator(null), ScriptRuntimeServices.GetEnumerator(null));
            Assert.IsFalse(ScriptRuntimeServices.GetEnumerator(null).MoveNext());
            Assert.IsInstanceOf<IndexedEnumerator>(ScriptRuntimeServices.GetEnumerator(new[] { 1, 2 }));
            Assert.IsInstanceOf<IndexedEnumerator>(ScriptRuntimeServices.GetEnumerator(new ScriptArray(1)));
            Assert.IsNotInstanceOf<IndexedEnumerator>(ScriptRuntimeServices.GetEnumerator(new[] { "a" }));
            IEnumerator own = new ScriptArray(1).GetEnumerator();
            Assert.AreSame(own, ScriptRuntimeServices.GetEnumerator(own));
            Assert.Throws<ArgumentException>(() => ScriptRuntimeServices.GetEnumerator(42));

            // Elements written through the enumerator land in the array.
            int[] values = { 1, 2, 3 };
            IndexedEnumerator walker = (IndexedEnumerator)ScriptRuntimeServices.GetEnumerator(values);
            while (walker.MoveNext())
                walker.Current = (int)walker.Current * 10;
            Assert.AreEqual(new[] { 10, 20, 30 }, values);
        }

        [Test]
        public void WriteBacksStoreValueTypesAndStopAtTheFirstFailure()
        {
            FakeScript script = new FakeScript();
            int[] list = { 0, 0 };
            IndexedThing thing = new IndexedThing();
            ValueTypeWriteBack[] records = {
                new PropertyWriteBack(script, "Property", new Holder { Value = 7 }),
                new SliceWriteBack(list, 1, 5),
                new SliceWriteBack(thing, "k", 9),
                new PropertyWriteBack(script, "Property", "not a value type"),
                new SliceWriteBack(list, 0, 8),
            };
            ScriptRuntimeServices.CommitWriteBacks(records);
            Assert.AreEqual(7, script.Property.Value);
            Assert.AreEqual(new[] { 0, 5 }, list);
            Assert.AreEqual(9, thing.Items["k"]);
            Assert.IsFalse(new PropertyWriteBack(script, "Missing", 1).Commit());
        }

        [Test]
        public void CharactersEqualOnlyOneCharacterStrings()
        {
            Assert.IsTrue(CharComparison.Equals('a', "a"));
            Assert.IsFalse(CharComparison.Equals('a', "aa"));
            Assert.IsTrue(CharComparison.NotEquals('a', "ab"));
            Assert.IsFalse(CharComparison.NotEquals('b', "b"));
            Assert.AreEqual(1.5, ScriptConversions.ToDouble("1.5"));
            Assert.Throws<OverflowException>(() => ScriptConversions.ToInt64(1e30));
        }
    }
}
