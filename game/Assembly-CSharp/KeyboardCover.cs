// What the on-screen keyboard covers while it is open for the tank's name: its area along the
// bottom of the screen with rows of keys, and above it the text field with the text as typed.
// It goes with the menu's view, so the menu camera draws it over whatever page is up, in the
// window and in screenshots alike.
using VorixEngine;

public class KeyboardCover : MonoBehaviour
{
    // The field's bar above the keys, in screen points, and the least share of the screen the
    // keys take when the keyboard names no area inside the screen.
    const float kFieldBarPoints = 48.0f;
    const float kLeastKeysShare = 0.4f;
    const float kMargin = 0.5f;

    public MainMenu menu;
    public Camera menuCamera;
    public GameObject keys;
    public GameObject keyRows;
    public GameObject fieldBar;
    public GameObject fieldPlate;
    public TextMesh fieldText;
    public bool shown;
    public string typed;

    void Start()
    {
        Show(false);
    }

    void Update()
    {
        iPhoneKeyboard keyboard = menu.keyboard;
        bool open = keyboard != null && !keyboard.done && iPhoneKeyboard.visible;
        if (open != shown)
            Show(open);
        if (!open)
            return;
        Place(iPhoneKeyboard.area);
        string text = keyboard.text;
        if (text == typed)
            return;
        typed = text;
        fieldText.text = text + "_";
    }

    void Show(bool open)
    {
        shown = open;
        typed = null;
        foreach (GameObject part in new GameObject[] {keys, keyRows, fieldBar, fieldPlate, fieldText.gameObject})
            part.active = open;
    }

    // Lays the parts out in the camera's units from the keyboard's area in screen points (from
    // the top of the screen).
    void Place(Rect area)
    {
        float height = Screen.height;
        float unit = 2.0f * menuCamera.orthographicSize / height;
        float halfWidth = Screen.width * unit / 2.0f;
        float keysTop = area.height > 0.0f && area.y < height ? area.y : height;
        keysTop = Mathf.Min(keysTop, height * (1.0f - kLeastKeysShare));
        float top = menuCamera.orthographicSize;
        float keysHeight = (height - keysTop) * unit;
        float keysMiddle = top - keysTop * unit - keysHeight / 2.0f;
        float barHeight = kFieldBarPoints * unit;
        float barMiddle = top - keysTop * unit + barHeight / 2.0f;
        Stretch(keys, 0.0f, keysMiddle, 2.0f * halfWidth, keysHeight);
        Stretch(fieldBar, 0.0f, barMiddle, 2.0f * halfWidth, barHeight);
        Stretch(fieldPlate, 0.0f, barMiddle, 2.0f * (halfWidth - kMargin), barHeight * 0.7f);
        Move(keyRows, 0.0f, keysMiddle);
        Move(fieldText.gameObject, -halfWidth + 2.0f * kMargin, barMiddle);
    }

    static void Stretch(GameObject part, float x, float y, float width, float height)
    {
        Move(part, x, y);
        part.transform.localScale = new Vector3(width, height, 1.0f);
    }

    static void Move(GameObject part, float x, float y)
    {
        Vector3 position = part.transform.localPosition;
        part.transform.localPosition = new Vector3(x, y, position.z);
    }
}
