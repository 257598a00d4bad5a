// What a GUI control shows: a text, an image and a tooltip, and the shared temporary records
// that the overloads taking a bare text or texture fill in.
namespace VorixEngine
{
    public class GUIContentRecord
    {
        string m_Text = "";
        Texture m_Image;
        string m_Tooltip = "";

        // Shared by every control and script: valid only until the next control call. A
        // control that keeps content beyond its call copies it.
        internal static readonly GUIContentRecord none = new GUIContentRecord("");
        static readonly GUIContentRecord s_Text = new GUIContentRecord();
        static readonly GUIContentRecord s_Image = new GUIContentRecord();
        static readonly GUIContentRecord s_TextImage = new GUIContentRecord();

        public GUIContentRecord()
        {
        }

        public GUIContentRecord(string text)
        {
            m_Text = text;
        }

        public GUIContentRecord(Texture image)
        {
            m_Image = image;
        }

        public GUIContentRecord(string text, Texture image)
        {
            m_Text = text;
            m_Image = image;
        }

        public GUIContentRecord(string text, string tooltip)
        {
            m_Text = text;
            m_Tooltip = tooltip;
        }

        public GUIContentRecord(Texture image, string tooltip)
        {
            m_Image = image;
            m_Tooltip = tooltip;
        }

        public GUIContentRecord(string text, Texture image, string tooltip)
        {
            m_Text = text;
            m_Image = image;
            m_Tooltip = tooltip;
        }

        public GUIContentRecord(GUIContentRecord other)
        {
            m_Text = other.m_Text;
            m_Image = other.m_Image;
            m_Tooltip = other.m_Tooltip;
        }

        public string text
        {
            get { return m_Text; }
            set { m_Text = value; }
        }

        public Texture image
        {
            get { return m_Image; }
            set { m_Image = value; }
        }

        public string tooltip
        {
            get { return m_Tooltip; }
            set { m_Tooltip = value; }
        }

        // The control-ID hint of the content: the text alone counts.
        public override int GetHashCode()
        {
            if (string.IsNullOrEmpty(m_Text))
                return 0;
            return unchecked(m_Text.GetHashCode() * 37);
        }

        // The shared text record holding the text; its image and tooltip stay as they were.
        public static GUIContentRecord Temp(string text)
        {
            s_Text.m_Text = text;
            return s_Text;
        }

        // The shared image record holding the image; its text and tooltip stay as they were.
        public static GUIContentRecord Temp(Texture image)
        {
            s_Image.m_Image = image;
            return s_Image;
        }

        public static GUIContentRecord Temp(string text, Texture image)
        {
            s_TextImage.m_Text = text;
            s_TextImage.m_Image = image;
            return s_TextImage;
        }

        public static GUIContentRecord[] FromTexts(string[] texts)
        {
            GUIContentRecord[] records = new GUIContentRecord[texts.Length];
            for (int i = 0; i < texts.Length; ++i)
                records[i] = new GUIContentRecord(texts[i]);
            return records;
        }

        public static GUIContentRecord[] FromTextures(Texture[] images)
        {
            GUIContentRecord[] records = new GUIContentRecord[images.Length];
            for (int i = 0; i < images.Length; ++i)
                records[i] = new GUIContentRecord(images[i]);
            return records;
        }
    }
}
