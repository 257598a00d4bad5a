// Response header blocks parsed into tables of upper-cased names.
using System;
using System.Collections.Generic;
using NUnit.Framework;
using VorixEngine;

namespace VorixEngineTests
{
    [TestFixture]
    public class WWWHeaderTests
    {
        [Test]
        public void NamesAreUpperCasedValuesKeptAndLinesWithoutASeparatorSkipped()
        {
            Dictionary<string, string> headers =
                WWW.ParseHeaderBlock("Content-Type: text/html\nno separator here\r\nX-Note: Mixed  Case: too\n");
            Assert.AreEqual(2, headers.Count);
            Assert.AreEqual("text/html", headers["CONTENT-TYPE"]);
            Assert.AreEqual("Mixed  Case: too", headers["X-NOTE"]);
            Assert.Throws<ArgumentException>(() => WWW.ParseHeaderBlock(null));
        }
    }
}
