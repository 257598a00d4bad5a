// URL and quoted-printable escaping: digit case, blanks, reserved characters, malformed escapes
// that pass through or become '?', and round trips of every byte.
using System.Text;
using NUnit.Framework;
using VorixEngine;

namespace VorixEngineTests
{
    [TestFixture]
    public class WebTranscoderTests
    {
        [Test]
        public void EncodersEscapeWithTheirOwnBytesAndDigitCase()
        {
            Assert.AreEqual("a+b%c3%a9%26%3d%25%2b", WebTranscoder.UrlEncode("a b\u00e9&=%+"));
            Assert.AreEqual("a_b=C3=A9=3D=3F=5F", WebTranscoder.QuotedPrintableEncode("a b\u00e9=?_"));
            Assert.AreEqual("%0a%7f", WebTranscoder.UrlEncode("\n\u007f", Encoding.ASCII));
            Assert.AreEqual("plain-text.ok", WebTranscoder.UrlEncode("plain-text.ok"));
        }

        [Test]
        public void DecodersPassMalformedEscapesThrough()
        {
            Assert.AreEqual("a b\u00e9", WebTranscoder.UrlDecode("a+b%C3%a9"));
            Assert.AreEqual("100%", WebTranscoder.UrlDecode("100%"));
            Assert.AreEqual("1%4", WebTranscoder.UrlDecode("1%4"));
            Assert.AreEqual("x?y", WebTranscoder.UrlDecode("x%zzy"));
            Assert.AreEqual("a b=", WebTranscoder.QuotedPrintableDecode("a_b="));
        }

        [Test]
        public void EveryByteSurvivesBothSchemes()
        {
            byte[] all = new byte[256];
            for (int i = 0; i < all.Length; i++)
                all[i] = (byte)i;
            Assert.AreEqual(all, WebTranscoder.UrlDecode(WebTranscoder.UrlEncode(all)));
            Assert.AreEqual(all, WebTranscoder.QuotedPrintableDecode(WebTranscoder.QuotedPrintableEncode(all)));
            Assert.IsTrue(WebTranscoder.IsSevenBitClean(WebTranscoder.UrlEncode(all)));
        }

        [Test]
        public void SevenBitCleanMeansPrintableAscii()
        {
            Assert.IsTrue(WebTranscoder.IsSevenBitClean("a b ~"));
            Assert.IsTrue(WebTranscoder.IsSevenBitClean(new byte[0]));
            Assert.IsFalse(WebTranscoder.IsSevenBitClean("tab\t"));
            Assert.IsFalse(WebTranscoder.IsSevenBitClean("caf\u00e9"));
        }

        [Test]
        public void DownloadEscapingSkipsTheTranscoderForTrivialText()
        {
            Assert.IsNull(WWW.EncodeUrl(null));
            Assert.AreEqual("", WWW.EncodeUrl(""));
            Assert.AreEqual("a%2fb", WWW.EncodeUrl("a/b"));
            string plain = "fish";
            Assert.AreSame(plain, WWW.DecodeUrl(plain));
            Assert.AreEqual("a b", WWW.DecodeUrl("a+b"));
            Assert.IsNull(WWW.DecodeUrl(null));
        }
    }
}
