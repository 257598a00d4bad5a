// The home page's button bar: which buttons show for the modes and flags, the blinking
// catalogue button, and the announcement of new unlocks and the progress card when the
// home page becomes current.
using VorixEngine;

public class CataloguePage : MonoBehaviour
{
    public GameObject catalogueButton;
    public ColoredQuadMeshBuilder unlockBlinker;
    public GameObject arrangeButton;
    public GameObject earlyProgressButton;
    public GameObject toolButton;
    public GameObject barExtra;
    public GameObject arrangeIndicator;
    public GameObject feedIndicator;
    public UnlockAnnouncement announcement;
    public UnlockCard progressCard;
    public MenuPage page;
    public bool cardPending;

    QuadFrameSelector m_ToolFrame;

    void Start()
    {
        if (!page)
            page = (MenuPage)GetComponent(typeof(MenuPage));
        m_ToolFrame = (QuadFrameSelector)toolButton.GetComponent(typeof(QuadFrameSelector));
    }

    void Update()
    {
        if (page.shown)
            RefreshButtons();
    }

    // The home page is about to become current.
    public void PageOpening()
    {
        ArmProgressCard();
    }

    // The home page has become current.
    public void PageActive()
    {
        OnHomeActivated();
    }

    void RefreshButtons()
    {
        MainMenu menu = MainMenu.instance;
        bool pickables = ProgressStore.ActivePickables > 0;
        MenuParts.Show(arrangeButton, pickables);
        if (!pickables)
            menu.arrangeMode = false;
        MenuParts.Show(arrangeIndicator, menu.arrangeMode);
        if (m_ToolFrame)
            m_ToolFrame.frameIndex = ProgressStore.ToolChoice;
        bool newUnlock = PlayerPrefs.GetInt(TankContents.kNewUnlockFlagKey, 0) == 1;
        unlockBlinker.SetAlpha(newUnlock ? Mathf.Sin(3.0f * Time.time) / 2.0f + 0.5f : 0.0f);
        if (ProgressStore.ThemeIndex == 0)
        {
            MenuParts.Show(catalogueButton, true);
            MenuParts.Show(earlyProgressButton, PlayerPrefs.GetInt(ProgressStore.kEarlyProgressKey, 0) == 1);
            MenuParts.Show(toolButton, PlayerPrefs.GetInt(TankContents.kKind2FlagKey, 0) == 1);
        }
        else
        {
            MenuParts.Show(catalogueButton, false);
            MenuParts.Show(earlyProgressButton, true);
            MenuParts.Show(toolButton, false);
        }
        MenuParts.Show(feedIndicator, menu.feedMode);
        if (menu.arrangeMode)
        {
            MenuParts.Show(earlyProgressButton, false);
            MenuParts.Show(catalogueButton, false);
            MenuParts.Show(barExtra, false);
        }
        else
        {
            MenuParts.Show(barExtra, true);
        }
    }

    public void OnHomeActivated()
    {
        if (ProgressStore.ThemeIndex != 0)
        {
            MenuParts.Show(announcement.gameObject, false);
            MenuParts.Show(progressCard.gameObject, false);
            return;
        }
        TankContents contents = TankContents.instance;
        if (contents)
            contents.RefreshUnlocks();
        UnlockQueue queue = UnlockQueue.instance;
        bool announce = queue && queue.QueueCount > 0;
        MenuParts.Show(announcement.gameObject, announce);
        if (announce)
            announcement.ShowAnnouncement();
        MainMenu.instance.catalogueOpen = announce;
        if (!cardPending || ProgressStore.Points < 2 || !contents)
        {
            MenuParts.Show(progressCard.gameObject, false);
            return;
        }
        CatalogueItem next = contents.NextUnlock();
        MenuParts.Show(progressCard.gameObject, next != null);
        if (next != null)
            progressCard.ShowProgress(next, contents.LatestUnlock());
        cardPending = false;
        MainMenu.instance.catalogueOpen = true;
    }

    public void ArmProgressCard()
    {
        cardPending = true;
    }
}
