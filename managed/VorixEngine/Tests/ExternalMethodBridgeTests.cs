// The external bridge finds types by assembly name and refuses calls it cannot route.
using System.Security;
using NUnit.Framework;
using VorixEngine;

namespace VorixEngineTests
{
    [TestFixture]
    public class ExternalMethodBridgeTests
    {
        [Test]
        public void MissingAssembliesGiveNullAndCallsAreRefused()
        {
            Assert.AreEqual(typeof(string), ExternalMethodBridge.FindType("System.String", "mscorlib"));
            Assert.IsNull(ExternalMethodBridge.FindType("System.String", "No.Such.Assembly"));
            Assert.IsNull(ExternalMethodBridge.FindType("No.Such.Type", "mscorlib"));
            SecurityException refused = Assert.Throws<SecurityException>(() => ExternalMethodBridge.Call(null, 1));
            Assert.AreEqual("The external method bridge is absent.", refused.Message);
        }
    }
}
