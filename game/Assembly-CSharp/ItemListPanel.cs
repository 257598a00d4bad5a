// The items page: seven category tabs, the unlocked items of the chosen category as rows to
// put into the tank or take out, the tank's name with the points, and what unlocks next.
using System.Collections.Generic;
using VorixEngine;

public class ItemListPanel : MonoBehaviour
{
    public const string kSelectedCategoryKey = "SelectedCategory";

    const string kAllUnlockedText = "Everything is unlocked!";
    const float kSelectedTabAlpha = 1.0f;
    const float kOtherTabAlpha = 0.6f;

    public TextMesh nameLabel;
    public TextMesh nextLabel;
    public QuadFrameSelector nextIcon;
    public ItemScrollList itemList;
    public ColoredQuadMeshBuilder[] tabs;
    public ColoredQuadMeshBuilder[] blinkQuads;
    public MenuPage page;

    Dictionary<int, int> m_CodeMap;
    string m_NameFormat;
    string m_NextFormat;

    public static int SelectedCategory
    {
        get { return PlayerPrefs.GetInt(kSelectedCategoryKey, 0); }
        set { PlayerPrefs.SetInt(kSelectedCategoryKey, value); }
    }

    void Awake()
    {
        m_CodeMap = new Dictionary<int, int> {{3, 1}, {4, 6}, {5, 2}, {6, 0}, {7, 3}, {8, 5}, {9, 4}};
        m_NameFormat = nameLabel.text;
        m_NextFormat = nextLabel.text;
    }

    void Start()
    {
        FillList();
        HighlightTabs();
    }

    void Update()
    {
        if (page.shown)
            BlinkNewTabs();
    }

    // The page's buttons; codes without a category are not this panel's.
    public void PageButton(int code)
    {
        SelectCategory(code);
    }

    public void SelectCategory(int code)
    {
        int category;
        if (!m_CodeMap.TryGetValue(code, out category))
            return;
        SelectedCategory = category;
        FillList();
        HighlightTabs();
    }

    public void TankNameChanged()
    {
        UpdateNameLabel();
    }

    public void UpdateNameLabel()
    {
        string tankName = PlayerPrefs.GetString(MainMenu.kTankNameKey, MainMenu.kDefaultTankName);
        nameLabel.text = string.Format(m_NameFormat, tankName, ProgressStore.Points);
    }

    public void OpenItems()
    {
        ShowNextUnlock();
    }

    void FillList()
    {
        itemList.ClearEntries();
        TankContents contents = TankContents.instance;
        if (!contents)
            return;
        int index = 0;
        int category = SelectedCategory;
        foreach (CatalogueItem item in contents.items)
        {
            if (ProgressStore.Points < item.unlockPoints || !contents.IsInCategory(category, item))
                continue;
            itemList.AddEntry(index, item.itemId, item.displayName);
            ++index;
        }
    }

    void HighlightTabs()
    {
        foreach (ColoredQuadMeshBuilder tab in tabs)
            tab.SetAlpha(kOtherTabAlpha);
        tabs[SelectedCategory].SetAlpha(kSelectedTabAlpha);
    }

    void BlinkNewTabs()
    {
        foreach (ColoredQuadMeshBuilder quad in blinkQuads)
            quad.SetAlpha(0.0f);
        TankContents contents = TankContents.instance;
        if (!contents || PlayerPrefs.GetInt(TankContents.kNewUnlockFlagKey, 0) != 1)
            return;
        float blink = Mathf.Sin(4.0f * Time.time) / 2.0f + 0.5f;
        foreach (CatalogueItem item in contents.items)
        {
            if (PlayerPrefs.GetInt(TankContents.UnlockKey(item.itemId), 0) != TankContents.kNewlyUnlocked)
                continue;
            for (int category = 0; category < blinkQuads.Length; ++category)
            {
                if (contents.IsInCategory(category, item))
                    blinkQuads[category].SetAlpha(blink);
            }
        }
    }

    void ShowNextUnlock()
    {
        FillList();
        HighlightTabs();
        UpdateNameLabel();
        CatalogueItem next = TankContents.instance ? TankContents.instance.NextUnlock() : null;
        if (next == null)
        {
            nextIcon.gameObject.active = false;
            nextLabel.text = kAllUnlockedText;
            return;
        }
        nextIcon.frameIndex = 0;
        nextIcon.frameIndex = Catalogue.CategoryOf(TankContents.instance, next);
        nextLabel.text = string.Format(m_NextFormat, next.unlockPoints - ProgressStore.Points);
    }
}
