// Random and WebForm for the random binding tests: each returns what the script sees, formatted
// with the invariant culture.
using System.Globalization;
using System.Text;
using VorixEngine;

namespace VorixTests
{
    public static class RandomProbes
    {
        static string F(float value) { return value.ToString("R", CultureInfo.InvariantCulture); }

        // The values of one seeded sequence, in the order they are drawn.
        public static string SeededSequence(int seed)
        {
            Random.seed = seed;
            StringBuilder text = new StringBuilder();
            text.Append(Random.seed).Append(' ');
            text.Append(F(Random.value)).Append(' ');
            text.Append(F(Random.Range(2f, 5f))).Append(' ');
            text.Append(Random.Range(-3, 4)).Append(' ');
            text.Append(Random.RandomRange(7, 7)).Append(' ');
            Vector2 circle = Random.insideUnitCircle;
            text.Append(F(circle.x)).Append(',').Append(F(circle.y)).Append(' ');
            Vector3 sphere = Random.onUnitSphere;
            text.Append(F(sphere.x)).Append(',').Append(F(sphere.y)).Append(',').Append(F(sphere.z)).Append(' ');
            Vector3 inside = Random.insideUnitSphere;
            text.Append(F(inside.z)).Append(' ');
            Quaternion rotation = Random.rotation;
            text.Append(F(rotation.w));
            return text.ToString();
        }

        static string Text(byte[] bytes) { return Encoding.UTF8.GetString(bytes); }

        // The boundary of a form made right after seeding, and a value drawn after it.
        public static string FormBoundary(int seed)
        {
            Random.seed = seed;
            WebForm form = new WebForm();
            form.AddBinaryField("f", new byte[] { 1 });
            string contentType = (string)form.requestHeaders["Content-Type"];
            return contentType + " " + Random.Range(0, 1000);
        }

        public static string UrlEncodedForm()
        {
            WebForm form = new WebForm();
            form.AddTextField("name", "blue fish");
            form.AddTextField("caf\u00e9", "\u00e9t\u00e9");
            form.AddTextField("count", 12);
            form.AddTextField("latin", "\u00e9", Encoding.GetEncoding("iso-8859-1"));
            return (string)form.requestHeaders["Content-Type"] + "|" + Text(form.body) + "|" + new WebForm().body.Length;
        }

        public static string MultipartForm()
        {
            WebForm form = new WebForm();
            form.AddTextField("a b", "x");
            byte[] png = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x21 };
            form.AddBinaryField("pic", png);
            form.AddBinaryField("sig", new byte[] { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A });
            form.AddBinaryField("caf\u00e9", new byte[] { 0x41 }, "x=?y");
            // Contents are kept by reference: a change before the body is read reaches it.
            png[8] = 0x22;
            string body = Encoding.GetEncoding("iso-8859-1").GetString(form.body);
            return (string)form.requestHeaders["Content-Type"] + "|" + body;
        }

        public static string NullArguments()
        {
            WebForm form = new WebForm();
            string result = "";
            try { form.AddTextField("n", (string)null); } catch (System.ArgumentNullException) { result += "text "; }
            try { form.AddBinaryField("n", null); } catch (System.NullReferenceException) { result += "binary "; }
            result += (string)form.requestHeaders["Content-Type"] == "application/x-www-form-urlencoded" ? "plain" : "multipart";
            return result;
        }
    }
}
