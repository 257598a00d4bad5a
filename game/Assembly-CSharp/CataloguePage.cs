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
        arrangeButton.active = pickables;
        if (!pickables)
            menu.arrangeMode = false;
        arrangeIndicator.active = menu.arrangeMode;
        if (m_ToolFrame)
            m_ToolFrame.frameIndex = ProgressStore.ToolChoice;
        bool newUnlock = PlayerPrefs.GetInt(TankContents.kNewUnlockFlagKey, 0) == 1;
        unlockBlinker.SetAlpha(newUnlock ? Mathf.Sin(3.0f * Time.time) / 2.0f + 0.5f : 0.0f);
        if (ProgressStore.ThemeIndex == 0)
        {
            catalogueButton.active = true;
            earlyProgressButton.active = PlayerPrefs.GetInt(ProgressStore.kEarlyProgressKey, 0) == 1;
            toolButton.active = PlayerPrefs.GetInt(TankContents.kKind2FlagKey, 0) == 1;
        }
        else
        {
            catalogueButton.active = false;
            earlyProgressButton.active = true;
            toolButton.active = false;
        }
        feedIndicator.active = menu.feedMode;
        if (menu.arrangeMode)
        {
            earlyProgressButton.active = false;
            catalogueButton.active = false;
            barExtra.active = false;
        }
        else
        {
            barExtra.active = true;
        }
    }

    public void OnHomeActivated()
    {
        if (ProgressStore.ThemeIndex != 0)
        {
            announcement.gameObject.active = false;
            progressCard.gameObject.active = false;
            return;
        }
        TankContents contents = TankContents.instance;
        if (contents)
            contents.RefreshUnlocks();
        UnlockQueue queue = UnlockQueue.instance;
        bool announce = queue && queue.QueueCount > 0;
        announcement.gameObject.active = announce;
        if (announce)
            announcement.ShowAnnouncement();
        MainMenu.instance.catalogueOpen = announce;
        if (!cardPending || ProgressStore.Points < 2 || !contents)
        {
            progressCard.gameObject.active = false;
            return;
        }
        CatalogueItem next = contents.NextUnlock();
        progressCard.gameObject.active = next != null;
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
