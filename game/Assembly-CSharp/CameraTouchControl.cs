// The tank camera: a two-finger pinch zooms by narrowing the field of view, and the camera
// pans toward the fish's average position (or, in the second camera mode, the point being
// dragged) within a window that depends on the zoom, the screen's shape and the layout. Its
// depth never changes.
using VorixEngine;

public class CameraTouchControl : MonoBehaviour
{
    const int kFishSlots = 10;
    // Reports beyond the ninth overwrite the last slot, which the average leaves out.
    const int kLastSlot = kFishSlots - 1;
    const float kPinchZoom = 0.07f;
    const float kPinchEasing = 0.03f;
    const float kPanEasing = 0.03f;
    const float kMaximumZoom = 2.0f;
    const float kRestHeight = 18.5f;

    public static CameraTouchControl instance;

    public Vector3[] fishPositions;
    public Vector3 home;
    public int fishCount;
    public bool pinching;
    public float pinchDistance;
    public float zoom;
    public Vector3 lookPoint;

    void Awake()
    {
        if (instance)
            SingletonNotice.ReportDuplicate(this);
        instance = this;
        fishPositions = new Vector3[kFishSlots];
        fishCount = 0;
    }

    void Start()
    {
        home = transform.position;
    }

    public void RecordFishPosition(Vector3 position)
    {
        fishPositions[fishCount] = position;
        fishCount = Mathf.Clamp(fishCount + 1, 0, kLastSlot);
    }

    // A third finger ends the pinch; two fingers again start a new one without a jump.
    void Update()
    {
        int touches = Input.touchCount;
        if (pinching && touches == 2)
        {
            float distance = TouchDistance();
            zoom = Mathf.Lerp(zoom, zoom + (distance - pinchDistance) * kPinchZoom, kPinchEasing);
            pinchDistance = distance;
        }
        if (touches == 2 && !pinching)
        {
            pinching = true;
            pinchDistance = TouchDistance();
        }
        if (touches != 2 && pinching)
            pinching = false;
    }

    static float TouchDistance()
    {
        return Vector2.Distance(Input.GetTouch(0).position, Input.GetTouch(1).position);
    }

    void LateUpdate()
    {
        Camera view = Camera.main;
        zoom = Mathf.Clamp(zoom, 0.0f, kMaximumZoom);
        bool alternate = ScreenInfo.Instance.alternateLayout;
        bool portrait = view.pixelWidth < view.pixelHeight;
        view.fieldOfView = !alternate && !portrait ? 14.6f - 3.0f * zoom : 16.0f - 3.0f * zoom;

        Vector3 interest = PointOfInterest();
        Vector3 position = Vector3.Lerp(transform.position, interest, kPanEasing);
        fishCount = 0;
        transform.position = ClampToWindow(position, alternate, portrait);
    }

    Vector3 PointOfInterest()
    {
        Vector3 interest;
        if (ProgressStore.CameraMode == 1)
        {
            interest = Vector3.Lerp(Vector3.zero, lookPoint, 0.5f);
            interest.x *= 2.0f;
            interest.z = home.z;
            return interest;
        }
        interest = Vector3.zero;
        for (int i = 0; i < fishCount; ++i)
            interest += fishPositions[i];
        if (fishCount > 0)
            interest /= fishCount;
        interest.z = home.z;
        lookPoint = interest;
        return interest;
    }

    Vector3 ClampToWindow(Vector3 position, bool alternate, bool portrait)
    {
        if (alternate)
        {
            position.x = portrait ? Mathf.Clamp(position.x, -16.0f, 16.0f) : 0.0f;
            position.y = kRestHeight;
            return position;
        }
        if (portrait)
        {
            float reach = 19.0f + 3.5f * zoom;
            position.x = Mathf.Clamp(position.x, -reach, reach);
            position.y = Mathf.Clamp(position.y, kRestHeight - 3.5f * zoom, kRestHeight + 3.5f * zoom);
            return position;
        }
        position.x = Mathf.Clamp(position.x, -5.0f * zoom, 5.0f * zoom);
        position.y = Mathf.Clamp(position.y, kRestHeight - 4.0f * zoom, 22.5f + 4.0f * zoom);
        return position;
    }
}
