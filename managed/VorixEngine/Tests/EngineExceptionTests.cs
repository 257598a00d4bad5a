// The engine's exception classes share its constructors and result code; the value attributes
// give back what they were made with.
using System;
using NUnit.Framework;
using VorixEngine;

namespace VorixEngineTests
{
    [TestFixture]
    public class EngineExceptionTests
    {
        [Test]
        public void EveryEngineExceptionCarriesTheEngineResultCode()
        {
            Exception inner = new Exception("inner");
            Exception[] made = { new VorixException(), new EngineObjectGoneException("gone"),
                                 new ComponentAbsentException("absent", inner), new FieldUnsetException() };
            foreach (Exception e in made)
                Assert.AreEqual(unchecked((int)0x80004003), e.HResult, e.GetType().Name);
            Assert.AreEqual("gone", made[1].Message);
            Assert.AreSame(inner, made[2].InnerException);
            Assert.AreEqual(new VorixException().Message, made[3].Message);
            Assert.AreEqual("speed", new ScriptTooltipAttribute("speed").text);
            Assert.AreEqual(-3, new ScriptOrderAttribute(-3).order);
        }
    }
}
