// The managed-only rules of the API frame: handle equality and hashing, identity of
// unbound objects and the result code of the engine exception.
using System;
using System.Reflection;
using NUnit.Framework;
using VorixEngine;

namespace VorixEngineTests
{
    [TestFixture]
    public class NativeRecordHandleTests
    {
        static NativeRecordHandle Handle(long record)
        {
            var handle = new NativeRecordHandle();
            typeof(NativeRecordHandle).GetField("nativeRecord", BindingFlags.NonPublic | BindingFlags.Instance)
                .SetValue(handle, new IntPtr(record));
            return handle;
        }

        [Test]
        public void EqualityFollowsTheRecordAddress()
        {
            NativeRecordHandle none = null;
            var empty = Handle(0);
            var a = Handle(0x1000);
            var sameAsA = Handle(0x1000);
            var b = Handle(0x2000);

            Assert.IsTrue(none == null);
            Assert.IsTrue(empty == null, "a handle without a record equals null");
            Assert.IsTrue(null == empty);
            Assert.IsTrue(empty.Equals(null));
            Assert.IsFalse((bool)empty);
            Assert.IsFalse(a == null);
            Assert.IsTrue((bool)a);
            Assert.IsTrue(a == sameAsA);
            Assert.IsTrue(a.Equals(sameAsA));
            Assert.IsFalse(a == b);
            Assert.IsTrue(a != b);
            Assert.IsFalse(a.Equals("not a handle"));
            Assert.IsTrue(empty.Equals("not a handle"), "a non-handle counts as null");
        }

        [Test]
        public void HashIsTheLowWordOfTheRecord()
        {
            Assert.AreEqual(0, Handle(0).GetHashCode());
            Assert.AreEqual(0x1234, Handle(0x1234).GetHashCode());
            // Heap addresses of a 64-bit process do not fit 32 bits.
            Assert.AreEqual(unchecked((int)0x9abcdef0), Handle(0x56129abcdef0).GetHashCode());
        }

        [Test]
        public void UnboundObjectHasNoIdentity()
        {
            var obj = new VorixEngine.Object();
            Assert.AreEqual(0, obj.GetInstanceID());
            Assert.AreEqual(0, obj.GetHashCode());
        }

        [Test]
        public void VorixExceptionCarriesTheEngineResultCode()
        {
            Assert.AreEqual(unchecked((int)0x80004003), new VorixException("x").HResult);
            Assert.AreEqual(unchecked((int)0x80004003), new VorixException().HResult);
            Assert.AreEqual("inner", new VorixException("outer", new Exception("inner")).InnerException.Message);
        }
    }
}
