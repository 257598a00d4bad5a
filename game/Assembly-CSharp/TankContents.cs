// The catalogue items the player has put into the tank: placing and taking out items,
// writing every change to the player preferences at once, rebuilding the tank from them at
// start (in full or for a theme), and the unlock state of each item.
using System.Collections;
using System.Collections.Generic;
using VorixEngine;

public class TankContents : MonoBehaviour
{
    const string kItemPrefix = "Item";
    const string kPlacedSuffix = "Placed";
    const string kAddedAtSuffix = "AddedAt";
    const string kUnlockSuffix = "Unlock";
    const string kPositionPrefix = "ItemX";
    public const string kKind2FlagKey = "Kind2Placed";
    public const string kNewUnlockFlagKey = "NewUnlock";
    public const string kUnlocksInitialisedKey = "UnlocksInitialised";
    public const string kExtraFlagKey = "ExtraPrefab";
    const string kThemeFolder = "Themes/";

    public const int kLocked = 0;
    public const int kNewlyUnlocked = 1;
    public const int kUnlockSeen = 2;

    // Adding this item also brings in the extra prefab.
    const int kExtraPrefabItemId = 80;
    // Unlock thresholds at or above this are never offered as the next unlock.
    const int kNoUnlockPoints = 5000000;
    const float kIdentifyDelay = 0.1f;

    public static TankContents instance;

    public CatalogueItem[] items;
    public Texture[] baseThemes;
    public string[] themeNames;
    public Texture[] extraThemes;
    public Object extraPrefab;
    // Every object instantiated here since the scene started, in order of creation.
    [System.NonSerialized]
    public List<GameObject> placed = new List<GameObject>();

    public static string PlacedKey(int id)
    {
        return kItemPrefix + id + kPlacedSuffix;
    }

    public static string AddedAtKey(int id)
    {
        return kItemPrefix + id + kAddedAtSuffix;
    }

    public static string UnlockKey(int id)
    {
        return kItemPrefix + id + kUnlockSuffix;
    }

    // Written by the touch picker when the player slides a placed item along the tank.
    public static string PositionKey(int id)
    {
        return kPositionPrefix + id;
    }

    void Awake()
    {
        if (instance)
            SingletonNotice.ReportDuplicate(this);
        instance = this;
        placed = new List<GameObject>();
        PlayerPrefs.SetInt(kKind2FlagKey, 0);
    }

    void Start()
    {
        ProgressStore.ActivePickables = 0;
        int theme = ProgressStore.ThemeIndex;
        if (themeNames != null && theme >= 1 && theme <= themeNames.Length)
        {
            RestoreThemeItems();
            PlaceTheme(themeNames[theme - 1]);
        }
        else
        {
            RestoreAll();
        }
        if (PlayerPrefs.GetInt(kUnlocksInitialisedKey, 0) == 0)
        {
            InitUnlocks();
            PlayerPrefs.SetInt(kUnlocksInitialisedKey, 1);
        }
    }

    public bool IsPlaced(int id)
    {
        return PlayerPrefs.GetInt(PlacedKey(id), 0) == 1;
    }

    public CatalogueItem FindItem(int id)
    {
        foreach (CatalogueItem item in Items())
        {
            if (item.itemId == id)
                return item;
        }
        return null;
    }

    // Loads the prefab and copies it; null when the path loads nothing.
    static GameObject InstantiateItem(string path)
    {
        Object source = Resources.Load(path);
        if (source == null)
            return null;
        return Instantiate(source) as GameObject;
    }

    static void Broadcast(GameObject target, string message)
    {
        target.BroadcastMessage(message, null, SendMessageOptions.DontRequireReceiver);
    }

    static void Broadcast(GameObject target, string message, int value)
    {
        target.BroadcastMessage(message, value, SendMessageOptions.DontRequireReceiver);
    }

    static void AddTag(GameObject target, CatalogueItem item)
    {
        TankItemTag tag = (TankItemTag)target.AddComponent(typeof(TankItemTag));
        tag.itemId = item.itemId;
        tag.kind = item.kind;
    }

    CatalogueItem[] Items()
    {
        return items != null ? items : new CatalogueItem[0];
    }

    void RestoreAll()
    {
        foreach (CatalogueItem item in Items())
        {
            if (!IsPlaced(item.itemId))
                continue;
            if (item.kind == 2)
                PlayerPrefs.SetInt(kKind2FlagKey, 1);
            GameObject made = InstantiateItem(item.resourcePath);
            if (made == null)
                continue;
            Broadcast(made, "AppearInstantly");
            Broadcast(made, "SetItemId", item.itemId);
            Broadcast(made, "AssignSlot", item.itemId);
            Broadcast(made, "PlacedInTank");
            string positionKey = PositionKey(item.itemId);
            if (PlayerPrefs.HasKey(positionKey))
            {
                Vector3 position = made.transform.position;
                position.x = PlayerPrefs.GetFloat(positionKey);
                made.transform.position = position;
            }
            AddTag(made, item);
            placed.Add(made);
        }
        if (PlayerPrefs.GetInt(kExtraFlagKey, 0) == 1)
            InstantiateExtra();
    }

    // Only the placed items of kind 3 come back in a theme, untagged and where their prefab
    // puts them.
    void RestoreThemeItems()
    {
        foreach (CatalogueItem item in Items())
        {
            if (!IsPlaced(item.itemId) || item.kind != 3)
                continue;
            GameObject made = InstantiateItem(item.resourcePath);
            if (made == null)
                continue;
            Broadcast(made, "AppearInstantly");
            Broadcast(made, "SetItemId", item.itemId);
            placed.Add(made);
        }
        InstantiateExtra();
    }

    void PlaceTheme(string name)
    {
        GameObject made = InstantiateItem(kThemeFolder + name);
        if (made == null)
            return;
        Broadcast(made, "AppearInstantly");
        placed.Add(made);
    }

    void InstantiateExtra()
    {
        if (extraPrefab != null)
            Instantiate(extraPrefab);
    }

    public void ToggleItem(int id)
    {
        CatalogueItem item = FindItem(id);
        if (item == null)
            return;
        if (IsPlaced(id))
            TakeOut(item);
        else
            PutIn(item);
    }

    void TakeOut(CatalogueItem item)
    {
        if (item.permanent)
            return;
        for (int i = placed.Count - 1; i >= 0; --i)
        {
            TankItemTag tag = TagOf(placed[i]);
            if (tag == null || tag.itemId != item.itemId)
                continue;
            RemovePlacedAt(i);
            PlayerPrefs.SetInt(PlacedKey(item.itemId), 0);
            if (item.kind == 2)
                PlayerPrefs.SetInt(kKind2FlagKey, 0);
            return;
        }
    }

    // The keys are written before the prefab loads, so an item whose prefab is missing still
    // counts as placed and is tried again at the next restore.
    void PutIn(CatalogueItem item)
    {
        int id = item.itemId;
        RemoveExclusive(item);
        PlayerPrefs.SetInt(PlacedKey(id), 1);
        PlayerPrefs.SetInt(AddedAtKey(id), ProgressStore.Points);
        GameObject made = InstantiateItem(item.resourcePath);
        if (made == null)
            return;
        AddTag(made, item);
        placed.Add(made);
        Broadcast(made, "BeginEntrance");
        made.SendMessage("PlayEntrance", null, SendMessageOptions.DontRequireReceiver);
        Broadcast(made, "AddedByPlayer");
        Broadcast(made, "PlacedInTank");
        Broadcast(made, "AssignSlot", id);
        StartCoroutine(DelayedIdentify(made, id));
        MarkUnlocksSeen();
        if (item.kind == 2)
            PlayerPrefs.SetInt(kKind2FlagKey, 1);
        if (id == kExtraPrefabItemId)
            InstantiateExtra();
    }

    IEnumerator DelayedIdentify(GameObject target, int id)
    {
        yield return new WaitForSeconds(kIdentifyDelay);
        if (!target)
            yield break;
        Broadcast(target, "AddedByPlayer");
        Broadcast(target, "SetItemId", id);
    }

    static bool IsExclusiveKind(int kind)
    {
        return kind == 2 || kind == 5 || kind == 6 || kind == 8 || kind == 9 || kind == 11;
    }

    // Kinds 8 and 11 form one group.
    static int PartnerKind(int kind)
    {
        if (kind == 11)
            return 8;
        if (kind == 8)
            return 11;
        return kind;
    }

    // Takes out every placed object of the item's exclusive kind (or its partner kind).
    void RemoveExclusive(CatalogueItem item)
    {
        if (!IsExclusiveKind(item.kind))
            return;
        int partner = PartnerKind(item.kind);
        for (int i = placed.Count - 1; i >= 0; --i)
        {
            TankItemTag tag = TagOf(placed[i]);
            if (tag == null || (tag.kind != item.kind && tag.kind != partner))
                continue;
            int removedId = tag.itemId;
            RemovePlacedAt(i);
            PlayerPrefs.SetInt(PlacedKey(removedId), 0);
        }
    }

    static TankItemTag TagOf(GameObject target)
    {
        if (!target)
            return null;
        return (TankItemTag)target.GetComponent(typeof(TankItemTag));
    }

    void RemovePlacedAt(int index)
    {
        GameObject target = placed[index];
        Broadcast(target, "RemovedFromTank");
        Destroy(target);
        placed.RemoveAt(index);
    }

    // The smallest threshold above the current points; the earlier entry wins a tie.
    public CatalogueItem NextUnlock()
    {
        int points = ProgressStore.Points;
        CatalogueItem next = null;
        foreach (CatalogueItem item in Items())
        {
            if (item.unlockPoints <= points || item.unlockPoints >= kNoUnlockPoints)
                continue;
            if (next == null || item.unlockPoints < next.unlockPoints)
                next = item;
        }
        return next;
    }

    // The largest positive threshold below the next unlock's; the earlier entry wins a tie.
    public CatalogueItem LatestUnlock()
    {
        CatalogueItem next = NextUnlock();
        if (next == null)
            return null;
        CatalogueItem latest = null;
        foreach (CatalogueItem item in Items())
        {
            if (item.unlockPoints <= 0 || item.unlockPoints >= next.unlockPoints)
                continue;
            if (latest == null || item.unlockPoints > latest.unlockPoints)
                latest = item;
        }
        return latest;
    }

    public void RefreshUnlocks()
    {
        PlayerPrefs.SetInt(kNewUnlockFlagKey, 0);
        int points = ProgressStore.Points;
        foreach (CatalogueItem item in Items())
        {
            string key = UnlockKey(item.itemId);
            if (PlayerPrefs.GetInt(key, 0) == kLocked && points >= item.unlockPoints)
            {
                PlayerPrefs.SetInt(key, kNewlyUnlocked);
                if (UnlockQueue.instance)
                    UnlockQueue.instance.AddNewUnlock(item);
            }
            if (PlayerPrefs.GetInt(key, 0) == kNewlyUnlocked)
                PlayerPrefs.SetInt(kNewUnlockFlagKey, 1);
        }
    }

    // First run only: items already within reach are not announced as new.
    void InitUnlocks()
    {
        int points = ProgressStore.Points;
        foreach (CatalogueItem item in Items())
        {
            string key = UnlockKey(item.itemId);
            if (PlayerPrefs.GetInt(key, 0) == kLocked && points >= item.unlockPoints && points > 0)
                PlayerPrefs.SetInt(key, kUnlockSeen);
        }
    }

    public void MarkUnlocksSeen()
    {
        foreach (CatalogueItem item in Items())
        {
            string key = UnlockKey(item.itemId);
            if (PlayerPrefs.GetInt(key, 0) == kNewlyUnlocked)
                PlayerPrefs.SetInt(key, kUnlockSeen);
        }
        PlayerPrefs.SetInt(kNewUnlockFlagKey, 0);
    }

    // The catalogue's seven tabs and the kinds each shows.
    public bool IsInCategory(int category, CatalogueItem item)
    {
        int kind = item.kind;
        switch (category)
        {
        case 0:
            return kind == 1 || kind == 2 || kind == 3 || kind == 10 || kind == 12;
        case 1:
            return kind == 4 || kind == 5;
        case 2:
            return kind == 7;
        case 3:
            return kind == 11;
        case 4:
            return kind == 6;
        case 5:
            return kind == 9;
        case 6:
            return kind == 8;
        default:
            return false;
        }
    }
}
