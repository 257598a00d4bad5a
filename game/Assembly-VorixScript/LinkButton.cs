// Opens the game's web page in the system browser when its object is touched.
using VorixEngine;

public class LinkButton : MonoBehaviour
{
    const string kAddress = "https://www.fennoway.example/";

    public void Main()
    {
    }

    void OnMouseUp()
    {
        OpenLink();
    }

    public void OpenLink()
    {
        Application.OpenURL(kAddress);
    }
}
