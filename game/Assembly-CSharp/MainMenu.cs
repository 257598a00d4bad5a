// The menus: pages of 3D objects that a view rig moves between while the menu animation
// fades out and in. Presses and releases on menu colliders become button codes for the
// current page; the menu also shows tips, switches the tank's arrange and feed modes, opens
// the links, takes the tank's name from the keyboard and shares a picture of the tank by mail.
using System;
using System.Collections;
using VorixEngine;

public class MainMenu : MonoBehaviour
{
    // Above 0 asks the menu to show that tip; -1 closes the tips.
    public const string kTipRequestKey = "TipRequest";
    public const string kMenuVisibleKey = "MenuVisible";
    public const string kTankNameKey = "TankName";

    public const string kDefaultTankName = "My Tank";
    const string kGameScene = "Tank";
    const string kIntroClip = "MenuIntro";
    const string kOutClip = "MenuOut";
    const string kInClip = "MenuIn";
    const string kHomePageLink = "https://www.fennoway.example/";
    const string kSupportLink = "https://www.fennoway.example/support";
    const string kNewsLink = "https://www.fennoway.example/news";
    const string kMoreGamesLink = "https://www.fennoway.example/games";
    const string kUploadAddress = "https://pictures.fennoway.example/upload";
    const string kDatedNameFormat = "Tank {0:yyyy-MM-dd HH.mm.ss}";
    const string kNameSeparator = " - ";
    const int kMenuLayerMask = 1 << 11;
    const int kShortAbsence = 120;
    const int kLongAbsence = 2880;
    const float kPromptDelay = 2.0f;
    const float kIdleReturn = 5.0f;
    const float kReloadDelay = 1.1f;
    // ARGB32 without mipmaps.
    const int kPictureFormat = 5;

    public static MainMenu instance;

    public Material[] fadeMaterials;
    public GameObject viewRig;
    public Camera menuCamera;
    public MenuPage tipsPage;
    public MenuPage reloadPage;
    public MenuPage homePage;
    public MenuPage itemsPage;
    public MenuPage themePage;
    public MenuPage extrasPage;
    public MenuPage extrasPage1;
    public MenuPage extrasPage2;
    public MenuPage extrasPage3;
    // Page 12: starting the tank again, more games and the site.
    public MenuPage extrasPage4;
    public string mailSubject;
    public TextAsset mailTemplate;
    public RenderTexture shareTexture;
    public Behaviour relayTarget;

    public MenuPage currentPage;
    public MenuPage targetPage;
    public iPhoneKeyboard keyboard;
    public float menuAlpha;
    public int currentPageNumber;
    public bool inTransition;
    public bool promptDone;
    public float lastPageChange;
    // A touch on a movable tank item starts dragging it sideways.
    public bool arrangeMode;
    // The next tap in the tank drops food.
    public bool feedMode;
    // A page other than the tank pages is current, so the tank takes no touches.
    public bool tankBlocked;
    // The home page's bar shows an announcement or the progress card.
    public bool catalogueOpen;

    void Awake()
    {
        if (instance)
            SingletonNotice.ReportDuplicate(this);
        instance = this;
        inTransition = false;
        promptDone = false;
        PlayerPrefs.SetInt(TipRewards.kTapBlockKey, 0);
    }

    void Start()
    {
        inTransition = true;
        MoveViewTo(reloadPage);
        if (PlayerPrefs.GetInt(SessionClock.kWelcomeDoneKey, 0) == 0)
        {
            targetPage = tipsPage;
            PlayerPrefs.SetInt(kTipRequestKey, 1);
        }
        else
        {
            targetPage = homePage;
            homePage.shown = true;
            Broadcast(homePage, "PageOpening");
        }
        SetMenuAlpha(1.0f);
        menuAlpha = 1.0f;
        lastPageChange = Time.time;
        animation.Play(kIntroClip);
        arrangeMode = false;
        feedMode = false;
        tankBlocked = false;
    }

    // Whether the live menu, if there is one, keeps touches away from the tank.
    public static bool IsTankBlocked()
    {
        return instance && instance.tankBlocked;
    }

    void Update()
    {
        SetMenuAlpha(menuAlpha);
        OfferReturnPrompt();
        if (Input.GetMouseButtonDown(0) && !inTransition)
            FireButtons(1);
        if (Input.GetMouseButtonUp(0) && !inTransition)
            FireButtons(0);
        ServeTipRequest();
        tankBlocked = currentPageNumber != 1 && currentPageNumber != 9;
        if (currentPageNumber == 1 && !arrangeMode && !feedMode && !catalogueOpen &&
            Time.time > lastPageChange + kIdleReturn)
        {
            ShowPage(tipsPage);
            Send(tipsPage, "SetTipsVisible", false, SendMessageOptions.RequireReceiver);
        }
        PlayerPrefs.SetInt(kMenuVisibleKey, currentPageNumber == 1 || currentPageNumber == 9 ? 1 : 0);
    }

    // Once per scene, after two seconds and with no unlock announcement pending.
    void OfferReturnPrompt()
    {
        if (promptDone || ProgressStore.Points <= 1 || Time.timeSinceLevelLoad <= kPromptDelay)
            return;
        if (UnlockQueue.instance && UnlockQueue.instance.pending)
            return;
        int absence = PlayerPrefs.GetInt(SessionClock.kAbsenceKey, -1);
        if (absence != -1)
        {
            if (absence < kShortAbsence && VorixEngine.Random.value > 0.85f)
                ShowTips("ShowShortAbsenceTip");
            else if (absence > kLongAbsence)
                ShowTips("ShowLongAbsenceTip");
        }
        promptDone = true;
    }

    void ShowTips(string tipMessage)
    {
        ShowPage(tipsPage);
        Send(tipsPage, tipMessage);
        Send(tipsPage, "SetTipsVisible", true, SendMessageOptions.DontRequireReceiver);
    }

    void ServeTipRequest()
    {
        int request = PlayerPrefs.GetInt(kTipRequestKey, 0);
        if (request > 0)
        {
            ShowPage(tipsPage);
            Send(tipsPage, "ShowTip", request, SendMessageOptions.DontRequireReceiver);
            Send(tipsPage, "SetTipsVisible", true, SendMessageOptions.DontRequireReceiver);
            PlayerPrefs.SetInt(kTipRequestKey, 0);
        }
        else if (request == -1)
        {
            PlayerPrefs.SetInt(SessionClock.kWelcomeDoneKey, 1);
            ShowPage(tipsPage);
            PlayerPrefs.SetInt(kTipRequestKey, 0);
            Send(tipsPage, "SetTipsVisible", false, SendMessageOptions.DontRequireReceiver);
        }
    }

    // Every menu collider under the pointer fires its code when its trigger matches, in hit order.
    void FireButtons(int fireOnPress)
    {
        catalogueOpen = false;
        // A touch is no idle moment: without this, a press after the card had been up for five
        // seconds would return to the tips page before the button under it is released.
        lastPageChange = Time.time;
        Ray ray = menuCamera.ScreenPointToRay(Input.mousePosition);
        foreach (RaycastHit hit in Physics.RaycastAll(ray, float.PositiveInfinity, kMenuLayerMask))
        {
            MenuButtonCode button = (MenuButtonCode)hit.collider.GetComponent(typeof(MenuButtonCode));
            if (button != null && button.fireOnPress == fireOnPress)
                OnMenuButton(button.buttonCode);
        }
    }

    public void OnMenuButton(int code)
    {
        switch (currentPageNumber)
        {
        case 1:
            HomeButton(code);
            break;
        case 2:
            WelcomeButton(code);
            break;
        case 3:
            ExtrasButton(code);
            break;
        case 4:
            ThemeButton(code);
            break;
        case 6:
            if (code == 2)
                ShowPage(extrasPage);
            else
                Send(extrasPage1, "SubPageButton", code, SendMessageOptions.RequireReceiver);
            break;
        case 7:
            if (code == 2)
                ShowPage(extrasPage);
            break;
        case 9:
            if (code == 0)
                OpenItems();
            else if (code == 2)
                ShowPage(homePage);
            break;
        case 11:
            ShareButton(code);
            break;
        case 12:
            if (code == 2)
                ShowPage(extrasPage);
            else if (code == 27)
                Application.OpenURL(kHomePageLink);
            else if (code == 28)
                ShowPage(reloadPage);
            else if (code == 29)
                NativePlugins.ShowWebPage(kMoreGamesLink);
            break;
        }
    }

    void OpenItems()
    {
        ShowPage(itemsPage);
        itemsPage.SendMessage("OpenItems");
    }

    void HomeButton(int code)
    {
        switch (code)
        {
        case 0:
            OpenItems();
            NativePlugins.RemoveAdBanner();
            break;
        case 1:
            ShowPage(extrasPage);
            NativePlugins.RemoveAdBanner();
            break;
        case 10:
            ShowPage(themePage);
            themePage.SendMessage("OpenThemes");
            break;
        case 12:
            if (feedMode)
                break;
            arrangeMode = false;
            feedMode = true;
            lastPageChange = Time.time;
            break;
        case 25:
            arrangeMode = !arrangeMode;
            feedMode = false;
            lastPageChange = Time.time;
            break;
        case 27:
            Application.OpenURL(kHomePageLink);
            break;
        }
    }

    void WelcomeButton(int code)
    {
        if (code == 2)
        {
            PlayerPrefs.SetInt(SessionClock.kWelcomeDoneKey, 1);
            if (TankContents.instance)
                TankContents.instance.MarkUnlocksSeen();
            ShowPage(homePage);
            return;
        }
        Send(currentPage, "PageButton", code, SendMessageOptions.RequireReceiver);
        if (code != 24)
            return;
        keyboard = iPhoneKeyboard.Open(PlayerPrefs.GetString(kTankNameKey, kDefaultTankName));
        StartCoroutine(EnterTankName());
    }

    void ExtrasButton(int code)
    {
        switch (code)
        {
        case 2:
            ShowPage(homePage);
            break;
        case 15:
            NativePlugins.ShowWebPage(kSupportLink);
            break;
        case 16:
            ShowPage(extrasPage1);
            break;
        case 17:
            ShowPage(extrasPage2);
            break;
        case 18:
            NativePlugins.ShowWebPage(kNewsLink);
            break;
        case 19:
            ShowPage(extrasPage4);
            break;
        case 20:
            Send(tipsPage, "SetTipsVisible", false, SendMessageOptions.RequireReceiver);
            ShowPage(extrasPage3);
            break;
        }
    }

    void ThemeButton(int code)
    {
        if (code == 2)
        {
            ShowPage(homePage);
            Send(themePage, "CloseThemes");
        }
        else if (code == 13)
        {
            Send(themePage, "ApplyTheme");
            Send(themePage, "CloseThemes");
            ShowPage(reloadPage);
        }
    }

    void ShareButton(int code)
    {
        if (code == 2)
        {
            ShowPage(homePage);
        }
        else if (code == 26)
        {
            StartCoroutine(ShareByMail());
            ShowPage(homePage);
        }
    }

    // Messages to a page that is not set are skipped.
    static void Broadcast(MenuPage page, string message)
    {
        if (page)
            page.BroadcastMessage(message, SendMessageOptions.DontRequireReceiver);
    }

    static void Send(MenuPage page, string message)
    {
        if (page)
            page.SendMessage(message, SendMessageOptions.DontRequireReceiver);
    }

    static void Send(MenuPage page, string message, object value, SendMessageOptions options)
    {
        if (page)
            page.SendMessage(message, value, options);
    }

    public void ShowPage(MenuPage page)
    {
        inTransition = true;
        if ((page == homePage || page == itemsPage) && TankContents.instance)
            TankContents.instance.RefreshUnlocks();
        targetPage = page;
        targetPage.shown = true;
        animation.Stop();
        animation.Play(kOutClip);
        Broadcast(targetPage, "PageOpening");
        Broadcast(currentPage, "PageClosing");
        lastPageChange = Time.time;
    }

    public void OnTransitionMidpoint()
    {
        animation.Stop();
        animation.Play(kInClip);
        MoveViewTo(targetPage);
        Broadcast(currentPage, "PageHidden");
        Broadcast(targetPage, "PageArrived");
        if (currentPage)
            currentPage.shown = false;
    }

    public void OnTransitionEnd()
    {
        if (targetPage == reloadPage)
            Invoke("ReloadLevel", kReloadDelay);
        currentPage = targetPage;
        inTransition = false;
        currentPageNumber = currentPage.pageNumber;
        Broadcast(currentPage, "PageActive");
    }

    public void ReloadLevel()
    {
        Application.LoadLevel(kGameScene);
    }

    public void RecenterView()
    {
        MoveViewTo(currentPage);
    }

    public void MoveViewTo(MenuPage page)
    {
        Vector3 pagePosition = page.transform.position;
        Vector3 rig = viewRig.transform.position;
        viewRig.transform.position = new Vector3(pagePosition.x, pagePosition.y, rig.z);
    }

    // Runs every frame with the alpha the materials mostly hold already: writing that back would
    // change nothing.
    public void SetMenuAlpha(float alpha)
    {
        foreach (Material material in fadeMaterials)
        {
            Color color = material.GetColor(ShaderNames.kTint);
            if (color.a == alpha)
                continue;
            color.a = alpha;
            material.SetColor(ShaderNames.kTint, color);
        }
    }

    static void SetKeyboardRotation(bool allowed)
    {
        iPhoneKeyboard.autorotateToPortrait = allowed;
        iPhoneKeyboard.autorotateToPortraitUpsideDown = allowed;
        iPhoneKeyboard.autorotateToLandscapeLeft = allowed;
        iPhoneKeyboard.autorotateToLandscapeRight = allowed;
    }

    // Nothing is stored when no keyboard could be opened; the items page hears of it all the same.
    IEnumerator EnterTankName()
    {
        yield return new WaitForSeconds(0.1f);
        SetKeyboardRotation(true);
        if (keyboard != null)
        {
            while (!keyboard.done)
                yield return null;
            PlayerPrefs.SetString(kTankNameKey, keyboard.text);
        }
        Send(itemsPage, "TankNameChanged");
        SetKeyboardRotation(false);
    }

    // A picture of the tank from the share texture, uploaded under a fresh name; the mail
    // composer opens once the upload has finished, whatever the server answered.
    IEnumerator ShareByMail()
    {
        RenderTexture.active = shareTexture;
        Texture2D picture = new Texture2D(shareTexture.width, shareTexture.height, kPictureFormat, false);
        picture.ReadPixels(new Rect(0.0f, 0.0f, shareTexture.width, shareTexture.height), 0, 0);
        byte[] png = picture.EncodeToPNG();
        string uniqueName = Guid.NewGuid().ToString();
        string datedName = string.Format(kDatedNameFormat, DateTime.Now);
        WebForm form = new WebForm();
        form.AddTextField("name", datedName);
        form.AddBinaryField("picture", png, uniqueName, "image/png");
        WWW upload = new WWW(kUploadAddress, form);
        print("Uploading the tank's picture");
        yield return upload;
        print("Picture upload answered");
        print(upload.bytes != null ? System.Text.Encoding.UTF8.GetString(upload.bytes) : "");
        string body = string.Format(mailTemplate.text, datedName + kNameSeparator + uniqueName);
        NativePlugins.ComposeMail("", mailSubject, body, true);
    }
}
