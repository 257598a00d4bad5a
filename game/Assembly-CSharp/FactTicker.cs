// The tips page: the tip asked for, or a line answering a short or long absence, wrapped to
// 40 characters; the first-run or later object by the welcome, and the tap-block notice.
using VorixEngine;

public class FactTicker : MonoBehaviour
{
    const int kWrapWidth = 40;

    public TextMesh tipText;
    public GameObject firstRunObject;
    public GameObject laterObject;
    // Tips 1 to 5.
    public TextAsset[] tipAssets;
    public string[] shortAbsenceLines;
    public string[] longAbsenceLines;
    public GameObject tapBlockObject;
    public MenuPage page;

    void Start()
    {
        if (!page)
            page = (MenuPage)GetComponent(typeof(MenuPage));
        SetTipsVisible(false);
    }

    void Update()
    {
        if (!page.shown)
            return;
        bool welcomed = PlayerPrefs.GetInt(SessionClock.kWelcomeDoneKey, 0) == 1;
        firstRunObject.active = !welcomed;
        laterObject.active = welcomed;
        tapBlockObject.active = PlayerPrefs.GetInt(TipRewards.kTapBlockKey, 0) != 0;
    }

    public void ShowShortAbsenceTip()
    {
        ShowRandomLine(shortAbsenceLines);
    }

    public void ShowLongAbsenceTip()
    {
        ShowRandomLine(longAbsenceLines);
    }

    // An empty list leaves the text as it is.
    void ShowRandomLine(string[] lines)
    {
        if (lines == null || lines.Length == 0)
            return;
        tipText.text = TextWrap.WrapText(lines[Random.Range(0, lines.Length)], kWrapWidth);
    }

    public void ShowTip(int number)
    {
        if (number < 1 || number > 5 || tipAssets == null || number > tipAssets.Length)
            return;
        tipText.text = TextWrap.WrapText(tipAssets[number - 1].text, kWrapWidth);
    }

    public void SetTipsVisible(bool visible)
    {
        tipText.gameObject.SetActiveRecursively(visible);
    }
}
