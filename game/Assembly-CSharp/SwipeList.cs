// What the menu's swipe lists share: the content eases toward a target offset, and the
// finger's ray from the menu camera onto the list's collider turns a drag into a change of
// the target along one axis.
using VorixEngine;

public abstract class SwipeList : MonoBehaviour
{
    const float kEasing = 0.3f;

    public GameObject entryPrefab;
    public GameObject contentRoot;
    public Camera listCamera;
    public float spacing;
    public float offset;
    public float target;
    public bool dragging;
    public float dragDistance;
    public Vector3 lastPoint;
    public int count;
    public int holdFrames;

    protected float baseOffset;

    // The axis the list scrolls along: 0 for x, 1 for y.
    protected abstract int Axis { get; }

    // The content's local coordinate that scrolls.
    float ContentCoordinate
    {
        get { return contentRoot.transform.localPosition[Axis]; }
        set
        {
            Vector3 position = contentRoot.transform.localPosition;
            position[Axis] = value;
            contentRoot.transform.localPosition = position;
        }
    }

    bool m_HasBase;

    protected virtual void Awake()
    {
        CaptureBase();
    }

    protected virtual void Start()
    {
        CaptureBase();
    }

    // The content's resting place, taken once: when a list of the scene wakes, before another
    // script's Start fills it and displaces the content, else at the start of a list put
    // together in code.
    void CaptureBase()
    {
        if (m_HasBase || !contentRoot)
            return;
        baseOffset = ContentCoordinate;
        m_HasBase = true;
    }

    protected void PlaceContent()
    {
        ContentCoordinate = baseOffset + offset;
    }

    protected void EaseContent()
    {
        offset = Mathf.Lerp(offset, target, kEasing);
        PlaceContent();
    }

    // The point of the list's collider under the finger, when the finger is over it.
    protected bool FingerPoint(out Vector3 point)
    {
        RaycastHit hit;
        Ray ray = listCamera.ScreenPointToRay(Input.mousePosition);
        bool over = collider.Raycast(ray, out hit, float.PositiveInfinity);
        point = over ? hit.point : Vector3.zero;
        return over;
    }

    // The finger's movement along the list's axis since the last frame, while it is over the list.
    protected bool DragStep(out float delta)
    {
        Vector3 point;
        delta = 0.0f;
        if (!FingerPoint(out point))
            return false;
        delta = AlongAxis(lastPoint - point);
        lastPoint = point;
        return true;
    }

    float AlongAxis(Vector3 movement)
    {
        return movement[Axis];
    }

    // An entry made from the prefab under the content root at the local position; null when
    // there is no prefab.
    protected GameObject MakeEntry(Vector3 localPosition)
    {
        if (!entryPrefab)
            return null;
        GameObject entry = (GameObject)Instantiate(entryPrefab);
        entry.transform.parent = contentRoot.transform;
        entry.transform.localScale = Vector3.one;
        entry.transform.localPosition = localPosition;
        ++count;
        return entry;
    }
}
