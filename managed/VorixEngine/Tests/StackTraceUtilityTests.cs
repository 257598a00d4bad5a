// Exception texts and stack traces for the log: nested exceptions innermost first, the
// runtime's raw frames cleaned into the engine's form, and frames formatted from a trace.
using System;
using System.Diagnostics;
using System.Runtime.CompilerServices;
using NUnit.Framework;
using VorixEngine;

namespace VorixEngineTests
{
    [TestFixture]
    public class StackTraceUtilityTests
    {
        [TearDown]
        public void ForgetProjectFolder()
        {
            StackTraceUtility.SetProjectFolder("");
        }

        static Exception Thrown(Func<Exception> make)
        {
            try
            {
                throw make();
            }
            catch (Exception e)
            {
                return e;
            }
        }

        [Test]
        public void NestedExceptionsGiveTheInnermostMessageAndEachOuterLevelAsARethrow()
        {
            Exception inner = Thrown(() => new InvalidOperationException("innermost"));
            Exception middle = Thrown(() => new ArgumentException("middle", inner));
            Exception outer = Thrown(() => new Exception("outer", middle));
            string text = StackTraceUtility.ExtractStringFromException(outer);

            Assert.IsTrue(text.StartsWith("InvalidOperationException: innermost\n"), text);
            int middleLine = text.IndexOf("Rethrow as ArgumentException: middle\n");
            int outerLine = text.IndexOf("Rethrow as Exception: outer\n");
            Assert.IsTrue(middleLine > 0 && outerLine > middleLine, text);
            Assert.Throws<ArgumentException>(() => StackTraceUtility.ExtractStringFromException(null));
            Assert.Throws<ArgumentException>(() => StackTraceUtility.ExtractStringFromException("not one"));
            // An exception never thrown has no trace of its own.
            Assert.IsTrue(StackTraceUtility.ExtractStringFromException(new Exception("quiet")).StartsWith("Exception: quiet\n"));
        }

        [TestCase("  at Fish.Swim (System.Int32 speed) [0x00012] in /data/Scripts/Fish.cs:40 ",
                  "Fish.Swim (System.Int32 speed) (at Scripts/Fish.cs:40)\n")]
        [TestCase("  at Fish.Swim () [0x00000] in <filename unknown>:0", "Fish.Swim ()\n")]
        [TestCase("  at Fish.Swim () [0x00000] in <4a2b3c9d>:0", "Fish.Swim ()\n")]
        [TestCase("  at (wrapper managed-to-native) Fish.Swim ()\n  at Tank.Fill ()", "Tank.Fill ()\n")]
        [TestCase("  at Fish.Swim () in C:\\data\\Fish.cs:3", "Fish.Swim () (at C:/data/Fish.cs:3)\n")]
        [TestCase("VorixEngine.A:B()\nVorixEngine.C:D() in x\nFish:Swim()\n", "VorixEngine.C:D()\nFish:Swim()\n")]
        [TestCase("[0x0001]\nFish:Swim()", "Fish:Swim()\n")]
        [TestCase(null, "")]
        public void RawFramesAreCleanedIntoTheEngineForm(string raw, string cleaned)
        {
            StackTraceUtility.SetProjectFolder("/data/");
            Assert.AreEqual(cleaned, StackTraceUtility.PostprocessStacktrace(raw, true));
        }

        [MethodImpl(MethodImplOptions.NoInlining)]
        static string TraceFrom(int count, string name)
        {
            return StackTraceUtility.ExtractFormattedStackTrace(new StackTrace(0, true));
        }

        [Test]
        public void FormattedFramesNameTheTypeTheMethodAndItsParameterTypes()
        {
            string trace = TraceFrom(1, "x");
            Assert.IsTrue(trace.StartsWith("VorixEngineTests.StackTraceUtilityTests:TraceFrom(Int32, String)"), trace);
            Assert.IsTrue(trace.EndsWith("\n"), trace);
            Assert.IsTrue(StackTraceUtility.IsInternalFrameType("System.String:Concat()"));
            Assert.IsFalse(StackTraceUtility.IsInternalFrameType("Fish:Swim()"));
        }
    }
}
