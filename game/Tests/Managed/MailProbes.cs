// Mail sharing for its tests: the mail button on a host without mail, and the share texture,
// template and subject of the main menu that the sharing run reads.
using VorixEngine;

namespace GameTests
{
    public static class MailProbes
    {
        static GameObject s_Button;

        // The mail button with a child; it starts at the next frame.
        public static string Button()
        {
            s_Button = new GameObject("mail button");
            new GameObject("mail icon").transform.parent = s_Button.transform;
            MailButton hider = (MailButton)new GameObject("mail").AddComponent(typeof(MailButton));
            hider.mailButtonObject = s_Button;
            return "";
        }

        // "buttonActive childActive".
        public static string ButtonState()
        {
            return ProbeText.Of(s_Button.active) + " " + ProbeText.Of(s_Button.transform.GetChild(0).gameObject.active);
        }

        // The live menu's sharing inputs: a share texture, the template loaded from the resources.
        public static string Inputs(string templatePath)
        {
            MainMenu.instance.shareTexture = new RenderTexture(16, 8, 0);
            MainMenu.instance.mailTemplate = (TextAsset)Resources.Load(templatePath);
            MainMenu.instance.mailSubject = "My tank";
            return MainMenu.instance.mailTemplate != null ? "" : "no template";
        }

        // The render texture that is active now is the share texture.
        public static string ShareTextureActive()
        {
            return ProbeText.Of(RenderTexture.active == MainMenu.instance.shareTexture);
        }
    }
}
