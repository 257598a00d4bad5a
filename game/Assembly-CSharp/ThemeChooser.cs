// The theme page: the tank's themes in a carousel, an apply button when the snapped theme
// differs from the current one and enough points are there, or a note of the points it needs.
using VorixEngine;

public class ThemeChooser : MonoBehaviour
{
    static readonly int[] kThemePoints = {0, 3000, 5000, 9000};
    static readonly string[] kRequirementTexts = {"", "3000 points", "5000 points", "9000 points"};

    public GameObject applyButton;
    public GameObject lockedInfo;
    public TextMesh lockedText;
    public string lockedFormat;
    public ThemeCarousel carousel;
    public MenuPage page;
    public bool dirty;

    void Start()
    {
        page = (MenuPage)GetComponent(typeof(MenuPage));
        // The search returns a component array, not a text mesh array.
        Component[] texts = lockedInfo.GetComponentsInChildren(typeof(TextMesh));
        if (texts.Length > 0)
        {
            lockedText = (TextMesh)texts[0];
            lockedFormat = lockedText.text;
        }
        else
        {
            Debug.LogError("The theme page's locked note has no text");
        }
        MenuParts.Show(lockedInfo, false);
    }

    void Update()
    {
        if (page.shown)
            RefreshApply();
    }

    public void OpenThemes()
    {
        FillThemes();
    }

    public void ApplyTheme()
    {
        ApplyChosenTheme();
    }

    public void CloseThemes()
    {
    }

    public void FillThemes()
    {
        carousel.ClearEntries();
        TankContents contents = TankContents.instance;
        int index = 0;
        int baseCount = contents.baseThemes.Length;
        for (int i = 0; i < baseCount; ++i)
            carousel.AddEntry(index++, i, contents.baseThemes[i]);
        for (int j = 0; j < contents.extraThemes.Length; ++j)
            carousel.AddEntry(index++, baseCount + j, contents.extraThemes[j]);
        MenuParts.Show(applyButton, false);
        MenuParts.Show(lockedInfo, false);
        dirty = true;
    }

    public void ApplyChosenTheme()
    {
        ProgressStore.ThemeIndex = carousel.SelectedValue;
    }

    // The hint when the page opens: input waits while the pictures slide in, and the nudge's
    // delayed snap picks the current theme once the fill that follows has added the pictures.
    public void PageOpening()
    {
        NudgeList();
    }

    public void NudgeList()
    {
        carousel.Nudge();
        dirty = true;
    }

    // Decided again after every drag; nothing shows while the current theme is snapped.
    void RefreshApply()
    {
        if (carousel.IsDragging)
        {
            MenuParts.Show(applyButton, false);
            MenuParts.Show(lockedInfo, false);
            dirty = true;
            return;
        }
        // Until the carousel has snapped to an entry there is no theme to offer: applying then
        // would store "no entry" as the tank's theme.
        int value = carousel.SelectedValue;
        if (!dirty || value < 0 || value == ProgressStore.ThemeIndex)
            return;
        bool allowed = true;
        if (value >= 1 && value <= 3 && ProgressStore.Points < kThemePoints[value])
        {
            allowed = false;
            if (lockedText)
                lockedText.text = string.Format(lockedFormat, kRequirementTexts[value]);
        }
        MenuParts.Show(applyButton, allowed);
        MenuParts.Show(lockedInfo, !allowed);
        dirty = false;
    }
}
