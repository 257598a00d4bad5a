// The finger on the tank: in arrange mode a touch on a movable item starts its drag, in feed
// mode a tap drops food, and otherwise a held finger stirs the water: a trail and a sound
// follow it, the camera looks toward it, and after a short hold the fish notice.
using VorixEngine;

public class TouchDragInput : MonoBehaviour
{
    public const string kStirCountKey = "StirCount";

    const int kMovableItemMask = 1 << 14;
    const int kMenuLayerMask = 1 << 11;
    const float kStirDepth = 130.0f;
    const float kNearestFood = 160.0f;
    const float kFarthestFood = 200.0f;
    const string kFoodName = "Food";
    const int kNoticedAfterFrames = 25;
    const int kStirCountedAfterFrames = 400;

    public static TouchDragInput instance;

    public ParticleEmitter emitter;
    public AudioSource touchSound;
    // Food for tool choices 0, 1 and 2.
    public Object[] foodPrefabs = new Object[3];
    public int holdFrames;
    // 1 once a stir has lasted more than 25 frames, else 0.
    public int dragState;

    void Awake()
    {
        if (instance)
            SingletonNotice.ReportDuplicate(this);
        instance = this;
        dragState = 0;
    }

    void Start()
    {
        emitter = (ParticleEmitter)GetComponent(typeof(ParticleEmitter));
        touchSound = (AudioSource)Camera.main.GetComponent(typeof(AudioSource));
    }

    // Without a menu in the scene no mode is on and nothing blocks the tank.
    void Update()
    {
        MainMenu menu = MainMenu.instance;
        bool arrangeMode = menu && menu.arrangeMode;
        bool feedMode = menu && menu.feedMode;
        bool tankBlocked = menu && menu.tankBlocked;
        bool down = Input.GetMouseButtonDown(0);
        bool held = Input.GetMouseButton(0);
        if (arrangeMode && down)
            StartItemDrag();
        if (feedMode)
        {
            // A finger on a menu button belongs to the menu.
            if (Physics.Raycast(menu.menuCamera.ScreenPointToRay(Input.mousePosition), float.PositiveInfinity, kMenuLayerMask))
                return;
            if (down)
                DropFood();
        }
        if (held && !tankBlocked)
            FollowFinger();
        bool stirring = !arrangeMode && !feedMode && !tankBlocked;
        if (down && stirring && touchSound)
        {
            touchSound.Stop();
            touchSound.Play();
        }
        if (held && stirring)
            Stir();
        else
            StopStirring();
    }

    void StartItemDrag()
    {
        RaycastHit hit;
        if (Physics.Raycast(Camera.main.ScreenPointToRay(Input.mousePosition), out hit, float.PositiveInfinity, kMovableItemMask))
            hit.collider.gameObject.BroadcastMessage("BeginDrag", SendMessageOptions.DontRequireReceiver);
    }

    // Without a prefab for the tool, feed mode stays on.
    void DropFood()
    {
        int tool = ProgressStore.ToolChoice;
        Object prefab = foodPrefabs[tool == 1 || tool == 2 ? tool : 0];
        if (prefab == null)
            return;
        GameObject food = (GameObject)Instantiate(prefab);
        food.transform.position = FingerAt(Random.Range(kNearestFood, kFarthestFood));
        food.name = kFoodName + Random.Range(0, 100);
        TankRegistry.instance.AddItem(food);
        MainMenu.instance.feedMode = false;
    }

    Vector3 FingerAt(float depth)
    {
        Vector3 finger = Input.mousePosition;
        return Camera.main.ScreenToWorldPoint(new Vector3(finger.x, finger.y, depth));
    }

    void FollowFinger()
    {
        transform.position = FingerAt(kStirDepth);
        CameraTouchControl.instance.lookPoint = transform.position;
    }

    void Stir()
    {
        emitter.emit = true;
        transform.position = FingerAt(kStirDepth);
        ++holdFrames;
        if (holdFrames > kNoticedAfterFrames)
            dragState = 1;
        if (holdFrames <= kStirCountedAfterFrames)
            return;
        holdFrames = 0;
        PlayerPrefs.SetInt(kStirCountKey, PlayerPrefs.GetInt(kStirCountKey, 0) + 1);
    }

    void StopStirring()
    {
        dragState = 0;
        holdFrames = 0;
        if (emitter)
            emitter.emit = false;
    }
}
